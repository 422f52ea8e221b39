#pragma once
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"

namespace Engine {

// A runtime service that can also be looked up without being created. Components call
// Find() from hooks that may run while the runtime tears down (OnDisable, OnDestroy), when
// the services are already gone and GetService would make a new one. The service removes
// its frame hooks from the runtime that created it.
template <class T>
class TrackedService : public RuntimeService {
public:
    TrackedService() : m_runtime(Runtime::Current()) { Registry().emplace_back(m_runtime, this); }
    ~TrackedService() override {
        auto& registry = Registry();
        registry.erase(std::remove_if(registry.begin(), registry.end(),
                                      [this](const auto& entry) { return entry.second == this; }),
                       registry.end());
        for (int hook : m_hooks) m_runtime->RemoveFrameHook(hook);
    }
    TrackedService(const TrackedService&) = delete;
    TrackedService& operator=(const TrackedService&) = delete;

    // The current runtime's service, created on first use; null without a runtime.
    static T* Get() {
        Runtime* rt = Runtime::Current();
        if (!rt) return nullptr;
        if (T* existing = Find()) return existing;
        return &rt->GetService<T>();
    }
    // The current runtime's service if it exists; never creates one.
    static T* Find() {
        Runtime* rt = Runtime::Current();
        for (auto& [owner, service] : Registry())
            if (owner == rt) return static_cast<T*>(service);
        return nullptr;
    }

    Runtime* Owner() const { return m_runtime; }

protected:
    void AddHook(FrameStage stage, std::function<void()> hook) {
        if (m_runtime) m_hooks.push_back(m_runtime->AddFrameHook(stage, std::move(hook)));
    }

private:
    // Holds the base, since the registration runs before T is constructed.
    static std::vector<std::pair<Runtime*, TrackedService*>>& Registry() {
        static std::vector<std::pair<Runtime*, TrackedService*>> registry;
        return registry;
    }

    Runtime* m_runtime;
    std::vector<int> m_hooks;
};

}  // namespace Engine
