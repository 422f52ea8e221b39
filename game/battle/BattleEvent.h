#pragma once
#include <array>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <typeindex>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

// One event of the battle bus. Handlers run in the order they were added, synchronously, over
// the list as it stood when the raise began (a handler added during a raise is first called on
// the next one; one removed during a raise is still called in it). The same handler may be
// added more than once; removing takes out its last occurrence. A handler that throws is logged
// as an error naming the event, and the raise goes on with the next handler, so that one
// listener's failure never costs the listeners after it their notification.
template <class... Args>
class BattleEvent {
public:
    explicit BattleEvent(const char* name) : m_name(name) {}
    BattleEvent(const BattleEvent&) = delete;
    BattleEvent& operator=(const BattleEvent&) = delete;

    // owner: the engine object whose destruction ends the handler, for a receiver that is an
    // interface of a component; an engine-object receiver is its own owner.
    template <class R>
    void Add(R* receiver, void (R::*method)(Args...), Engine::Object* owner = nullptr) {
        if (!receiver) return;
        Member m;
        m.receiver = Address(receiver);
        m.type = std::type_index(typeid(R));
        std::memcpy(m.key.data(), &method, sizeof(method));
        if constexpr (std::is_base_of_v<Engine::Object, R>) owner = receiver;
        Engine::Handle<Engine::Object> alive(owner);
        const bool tracked = owner != nullptr;
        m.token = AddGuarded([receiver, method, alive, tracked](Args... args) {
            if (tracked && !alive) return;  // a destroyed receiver is skipped
            (receiver->*method)(args...);
        });
        m_members.push_back(m);
    }
    template <class R>
    void Remove(R* receiver, void (R::*method)(Args...)) {
        if (!receiver) return;
        std::array<unsigned char, kKeySize> key{};
        std::memcpy(key.data(), &method, sizeof(method));
        for (auto it = m_members.rbegin(); it != m_members.rend(); ++it) {
            if (it->receiver == Address(receiver) && it->type == std::type_index(typeid(R)) && it->key == key) {
                m_event.Remove(it->token);
                m_members.erase(std::next(it).base());
                return;
            }
        }
    }
    // A plain handler; the token removes it again.
    Engine::Event<>::Token Add(std::function<void(Args...)> handler) {
        if (!handler) return 0;
        return AddGuarded(std::move(handler));
    }
    void Remove(Engine::Event<>::Token token) { m_event.Remove(token); }

    void Invoke(Args... args) const { m_event.Invoke(args...); }
    std::size_t Count() const { return m_event.Count(); }
    const std::string& Name() const { return m_name; }

private:
    static constexpr std::size_t kKeySize = 2 * sizeof(void*);
    struct Member {
        const void* receiver = nullptr;
        std::type_index type = std::type_index(typeid(void));
        std::array<unsigned char, kKeySize> key{};
        Engine::Event<>::Token token = 0;
    };
    template <class R>
    static const void* Address(R* receiver) {
        if constexpr (std::is_base_of_v<Engine::Object, R>)
            return static_cast<const Engine::Object*>(receiver);
        else
            return receiver;
    }
    Engine::Event<>::Token AddGuarded(std::function<void(Args...)> handler) {
        return m_event.Add([name = m_name, handler = std::move(handler)](Args... args) {
            try {
                handler(args...);
            } catch (const std::exception& e) {
                Engine::Log::Error("EventDispatcher: a handler of " + name + " failed: " + e.what());
            } catch (...) {
                Engine::Log::Error("EventDispatcher: a handler of " + name + " failed: unknown exception");
            }
        });
    }

    std::string m_name;
    Engine::Event<Args...> m_event;
    std::vector<Member> m_members;
};
