#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <memory>
#include <typeindex>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

namespace Engine {

// A multicast event. Handlers run in subscription order over the list as it stood when the
// raise began: handlers added or removed by a handler take effect from the next raise.
// A member handler is identified by (receiver, method), so removing it works like adding it;
// a receiver that is an engine object and has been destroyed is skipped. A lambda handler
// is identified by the token Add returns.
// A handler that throws is caught at its call and logged as an error ("Event: a handler of
// 'Receiver' failed: reason" for a member handler, "Event: a handler failed: reason" for a
// lambda), and the raise goes on with the next handler: one listener's failure never costs the
// others their call, nor the raiser its frame.
// Copying an event (as Instantiate copies components) keeps the member handlers, whose
// receivers are redirected into the copy where they pointed into the original, and drops
// the lambdas, whose captures cannot be redirected.
template <class... Args>
class Event {
public:
    using Token = uint64_t;

    Event() = default;
    Event(const Event& other) { CopyMembersFrom(other); }
    Event& operator=(const Event& other) {
        if (this != &other) {
            m_entries.reset();
            CopyMembersFrom(other);
        }
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    Token Add(std::function<void(Args...)> handler) {
        if (!handler) return 0;
        Entry e;
        e.token = NextToken();
        e.lambda = std::move(handler);
        Mutable().push_back(std::move(e));
        return Mutable().back().token;
    }

    template <class R>
    void Add(R* receiver, void (R::*method)(Args...)) {
        static_assert(sizeof(method) <= kMethodKeySize, "unsupported member function pointer");
        if (!receiver) return;
        Entry e;
        e.token = NextToken();
        e.receiverType = std::type_index(typeid(R));
        e.receiverInfo = &typeid(R);
        std::memcpy(e.methodKey.data(), &method, sizeof(method));
        if constexpr (std::is_base_of_v<Object, R>) {
            e.receiver = Handle<Object>(static_cast<Object*>(receiver));
            e.invoke = [method](void* r, Args... args) { (static_cast<R*>(static_cast<Object*>(r))->*method)(args...); };
        } else {
            e.rawReceiver = receiver;
            e.invoke = [method](void* r, Args... args) { (static_cast<R*>(r)->*method)(args...); };
        }
        Mutable().push_back(std::move(e));
    }

    // Removes the last matching member handler, as removing a delegate does.
    template <class R>
    void Remove(R* receiver, void (R::*method)(Args...)) {
        if (!receiver || !m_entries) return;
        std::array<unsigned char, kMethodKeySize> key{};
        std::memcpy(key.data(), &method, sizeof(method));
        auto& entries = Mutable();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->invoke && it->receiverType == std::type_index(typeid(R)) && it->methodKey == key &&
                it->ReceiverPointer() == ReceiverAddress(receiver)) {
                entries.erase(std::next(it).base());
                return;
            }
        }
    }

    void Remove(Token token) {
        if (!token || !m_entries) return;
        auto& entries = Mutable();
        std::erase_if(entries, [token](const Entry& e) { return e.token == token; });
    }

    void RemoveAll() { m_entries.reset(); }
    std::size_t Count() const { return m_entries ? m_entries->size() : 0; }
    bool Empty() const { return Count() == 0; }

    void Invoke(Args... args) const {
        if (!m_entries) return;
        std::shared_ptr<const std::vector<Entry>> snapshot = m_entries;
        for (const Entry& e : *snapshot) {
            try {
                if (e.lambda) {
                    e.lambda(args...);
                } else if (e.receiver.WasAssigned()) {
                    if (Object* o = e.receiver.Get()) e.invoke(o, args...);
                } else {
                    e.invoke(e.rawReceiver, args...);
                }
            } catch (const std::exception& error) {
                ReportFailure(e, error.what());
            } catch (...) {
                ReportFailure(e, "unknown exception");
            }
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    static constexpr std::size_t kMethodKeySize = 2 * sizeof(void*);

    struct Entry {
        Token token = 0;
        std::function<void(Args...)> lambda;
        std::function<void(void*, Args...)> invoke;
        Handle<Object> receiver;
        void* rawReceiver = nullptr;
        std::type_index receiverType = std::type_index(typeid(void));
        const std::type_info* receiverInfo = nullptr;
        std::array<unsigned char, kMethodKeySize> methodKey{};

        const void* ReceiverPointer() const {
            return receiver.WasAssigned() ? static_cast<const void*>(receiver.Get()) : rawReceiver;
        }
    };

    template <class R>
    static const void* ReceiverAddress(R* receiver) {
        if constexpr (std::is_base_of_v<Object, R>)
            return static_cast<const void*>(static_cast<Object*>(receiver));
        else
            return receiver;
    }

    static void ReportFailure(const Entry& e, const char* reason) {
        const std::string handler = e.receiverInfo ? "a handler of '" + TypeNameOf(*e.receiverInfo) + "'" : "a handler";
        Log::Error("Event: " + handler + " failed: " + reason);
    }

    static Token NextToken() {
        static Token next = 1;
        return next++;
    }

    std::vector<Entry>& Mutable() {
        if (!m_entries)
            m_entries = std::make_shared<std::vector<Entry>>();
        else if (m_entries.use_count() > 1)
            m_entries = std::make_shared<std::vector<Entry>>(*m_entries);
        return *m_entries;
    }

    void CopyMembersFrom(const Event& other) {
        if (!other.m_entries) return;
        std::size_t n = 0;
        for (const Entry& e : *other.m_entries)
            if (!e.lambda) ++n;
        if (n == 0) return;
        auto copy = std::make_shared<std::vector<Entry>>();
        copy->reserve(n);
        for (const Entry& e : *other.m_entries)
            if (!e.lambda) copy->push_back(e);
        m_entries = std::move(copy);
    }

    std::shared_ptr<std::vector<Entry>> m_entries;
};

// Removes a lambda handler from its event when it goes out of scope.
class ScopedConnection {
public:
    ScopedConnection() = default;
    template <class... Args>
    ScopedConnection(Event<Args...>& event, std::function<void(Args...)> handler)
        : m_remove([&event, token = event.Add(std::move(handler))] { event.Remove(token); }) {}
    ScopedConnection(ScopedConnection&& other) noexcept : m_remove(std::exchange(other.m_remove, nullptr)) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            m_remove = std::exchange(other.m_remove, nullptr);
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { Disconnect(); }

    void Disconnect() {
        if (m_remove) std::exchange(m_remove, nullptr)();
    }

private:
    std::function<void()> m_remove;
};

}  // namespace Engine
