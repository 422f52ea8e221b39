#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace VL::LocaleSystem {

// A function that answers a text key with a text, or with none when it does not know the key,
// and that can be compared with another one: two resolvers are equal when they are the same
// free function, the same method of the same receiver, or copies of one resolver made from a
// lambda. An empty resolver (the default) is none. A receiver that is an engine object is held
// by handle: once it is destroyed the resolver answers none.
// Extra holds the arguments after the key (the registered resolvers' output flag).
template <class... Extra>
class KeyResolver {
public:
    using Result = std::optional<std::string>;
    using Function = std::function<Result(const std::string&, Extra...)>;

    KeyResolver() = default;

    // A free function; equal to every resolver made from the same function.
    KeyResolver(Result (*function)(const std::string&, Extra...)) {
        if (!function) return;
        m_call = function;
        m_kind = Kind::Free;
        std::memcpy(m_method.data(), &function, sizeof(function));
    }

    // A lambda or other callable; equal only to copies of this resolver.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, KeyResolver> &&
                                                std::is_invocable_r_v<Result, F&, const std::string&, Extra...>>>
    KeyResolver(F function) : m_call(std::move(function)), m_kind(Kind::Callable), m_token(NextToken()) {}

    // A method of `receiver`; equal to every resolver of the same receiver and method.
    template <class R>
    KeyResolver(R* receiver, Result (R::*method)(const std::string&, Extra...)) {
        BindMethod(receiver, method);
    }
    template <class R>
    KeyResolver(const R* receiver, Result (R::*method)(const std::string&, Extra...) const) {
        BindMethod(receiver, method);
    }

    explicit operator bool() const { return m_kind != Kind::None; }

    // The answer for `key`; none from an empty resolver and from one whose receiver is gone.
    Result operator()(const std::string& key, Extra... extra) const {
        if (m_kind == Kind::None) return std::nullopt;
        if (m_receiver.WasAssigned() && !m_receiver) return std::nullopt;
        return m_call(key, std::forward<Extra>(extra)...);
    }

    friend bool operator==(const KeyResolver& a, const KeyResolver& b) {
        if (a.m_kind != b.m_kind) return false;
        switch (a.m_kind) {
            case Kind::None: return true;
            case Kind::Free: return a.m_method == b.m_method;
            case Kind::Callable: return a.m_token == b.m_token;
            case Kind::Method:
                return a.m_receiverType == b.m_receiverType && a.m_method == b.m_method &&
                       a.m_receiverAddress == b.m_receiverAddress && a.m_receiver.Slot() == b.m_receiver.Slot() &&
                       a.m_receiver.Generation() == b.m_receiver.Generation();
        }
        return false;
    }

private:
    enum class Kind : uint8_t { None, Free, Callable, Method };
    static constexpr std::size_t kMethodKeySize = 2 * sizeof(void*);

    template <class R, class M>
    void BindMethod(R* receiver, M method) {
        static_assert(sizeof(method) <= kMethodKeySize, "unsupported member function pointer");
        if (!receiver || !method) return;
        using Plain = std::remove_const_t<R>;
        m_kind = Kind::Method;
        m_receiverType = std::type_index(typeid(Plain));
        std::memcpy(m_method.data(), &method, sizeof(method));
        if constexpr (std::is_base_of_v<Engine::Object, Plain>) {
            // Identified by its handle alone, which a copy of the receiver's hierarchy redirects.
            m_receiver = Engine::Handle<Engine::Object>(const_cast<Plain*>(receiver));
            Engine::Handle<Engine::Object> held = m_receiver;
            m_call = [held, method](const std::string& key, Extra... extra) -> Result {
                auto* object = static_cast<R*>(static_cast<Plain*>(held.Get()));
                return (object->*method)(key, std::forward<Extra>(extra)...);
            };
        } else {
            m_receiverAddress = static_cast<const void*>(receiver);
            m_call = [receiver, method](const std::string& key, Extra... extra) -> Result {
                return (receiver->*method)(key, std::forward<Extra>(extra)...);
            };
        }
    }

    static uint64_t NextToken() {
        static uint64_t next = 1;
        return next++;
    }

    Function m_call;
    Kind m_kind = Kind::None;
    uint64_t m_token = 0;
    std::array<unsigned char, kMethodKeySize> m_method{};
    std::type_index m_receiverType = std::type_index(typeid(void));
    const void* m_receiverAddress = nullptr;
    Engine::Handle<Engine::Object> m_receiver;
};

// A caller's resolver: answers the placeholder keys of one call with values of its own object.
using MutableResolver = KeyResolver<>;

// A resolver registered with the locale system for every lookup. The second argument is an
// output flag that the lookup sets to false before each call and never reads.
using Resolver = KeyResolver<bool&>;

}  // namespace VL::LocaleSystem
