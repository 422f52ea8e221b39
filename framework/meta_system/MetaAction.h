#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/core/Handle.h"

namespace VL::MetaSystem {

class MetaObject;

// A change listener: called with the changed object and the property name its setter passed.
// Two actions are equal when they call the same method on the same receiver; an action made
// from a plain function object equals only its own copies. A receiver that is an engine
// object and has been destroyed is skipped.
class MetaAction {
public:
    using Function = std::function<void(MetaObject&, const std::string&)>;

    explicit MetaAction(Function function) : m_function(std::move(function)), m_serial(NextSerial()) {}

    template <class R>
    MetaAction(R* receiver, void (R::*method)(MetaObject&, const std::string&))
        : m_receiverType(typeid(R)), m_receiverAddress(receiver) {
        static_assert(sizeof(method) <= sizeof(m_methodKey), "unsupported member function pointer");
        std::memcpy(m_methodKey.data(), &method, sizeof(method));
        if constexpr (std::is_base_of_v<Engine::Object, R>) {
            m_receiver = Engine::Handle<Engine::Object>(static_cast<Engine::Object*>(receiver));
            m_tracksReceiver = true;
        }
        m_function = [receiver, method](MetaObject& object, const std::string& property) {
            (receiver->*method)(object, property);
        };
    }

    void operator()(MetaObject& metaObject, const std::string& propertyName) const {
        if (m_tracksReceiver && !m_receiver) return;
        if (m_function) m_function(metaObject, propertyName);
    }

    friend bool operator==(const MetaAction& a, const MetaAction& b) {
        if (a.m_serial != 0 || b.m_serial != 0) return a.m_serial == b.m_serial;
        return a.m_receiverType == b.m_receiverType && a.m_receiverAddress == b.m_receiverAddress &&
               a.m_methodKey == b.m_methodKey;
    }

private:
    static uint64_t NextSerial() {
        static uint64_t next = 1;
        return next++;
    }

    Function m_function;
    uint64_t m_serial = 0;
    std::type_index m_receiverType = typeid(void);
    const void* m_receiverAddress = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> m_methodKey{};
    Engine::Handle<Engine::Object> m_receiver;
    bool m_tracksReceiver = false;
};

}  // namespace VL::MetaSystem
