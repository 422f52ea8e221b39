#pragma once
#include <any>
#include <type_traits>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace VL::ScreenSystem {

// Screens and windows are shown with a context: any value, or none (an empty std::any). A
// context record (a plain struct) is stored by value. An engine object, such as a meta object,
// is stored as an Engine::Handle to its own class or to Engine::Object, never as a raw pointer,
// so that it reads as missing once it has been destroyed. A std::nullptr_t counts as none.

// The context as a T, or null when it is missing or of another type. For an engine object
// class T the object itself; for any other T a pointer to the record held by the context.
template <class T>
auto ContextAs(const std::any& context) {
    if constexpr (std::is_base_of_v<Engine::Object, T>) {
        if (const auto* typed = std::any_cast<Engine::Handle<T>>(&context)) return typed->Get();
        if (const auto* plain = std::any_cast<Engine::Handle<Engine::Object>>(&context))
            return dynamic_cast<T*>(plain->Get());
        return static_cast<T*>(nullptr);
    } else {
        return std::any_cast<T>(&context);
    }
}

// The context with a std::nullptr_t turned into none, so that "no value" has one form.
inline std::any NormalizedContext(std::any context) {
    if (context.has_value() && context.type() == typeid(std::nullptr_t)) context.reset();
    return context;
}

}  // namespace VL::ScreenSystem
