#pragma once
#include <any>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace VL::Utils {

// Runs a routine while keeping the last value it published with co_yield, so that a caller
// can wait for the routine and then read its outcome. The wrapped routine reports an expected
// failure by yielding a std::exception_ptr: that ends it at once, with the error as the result.
// Copies share one result.
class RoutineWithResult {
public:
    // Starts `target` on `owner` at once; its first step runs inside the constructor.
    RoutineWithResult(Engine::Component* owner, Engine::Routine target);

    // The started routine: stop it through its owner or co_await it.
    const Engine::RoutineHandle& routine() const { return m_routine; }
    // The value the routine yielded last: its outcome, the error it yielded, or empty when it
    // never yielded. Kept after the routine has ended.
    const std::any& result() const { return *m_result; }
    // True when the result is an error object.
    bool HasError() const { return m_result->type() == typeid(std::exception_ptr); }

private:
    std::shared_ptr<std::any> m_result;
    Engine::RoutineHandle m_routine;
};

// Starting a routine with a result from a component.
class ScriptComponentExtensions {
public:
    static RoutineWithResult StartRoutineWithResult(Engine::Component* owner, Engine::Routine target) {
        return RoutineWithResult(owner, std::move(target));
    }
};

}  // namespace VL::Utils
