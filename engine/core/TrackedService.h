#pragma once
#include <functional>
#include <vector>

#include "engine/core/Runtime.h"

namespace Engine {

// A runtime service with static access to the current runtime's instance, and frame hooks
// that it removes from its runtime when it goes.
template <class T>
class TrackedService : public RuntimeService {
public:
    TrackedService() : m_runtime(Runtime::Current()) {}
    ~TrackedService() override {
        if (m_runtime)
            for (int hook : m_hooks) m_runtime->RemoveFrameHook(hook);
    }
    TrackedService(const TrackedService&) = delete;
    TrackedService& operator=(const TrackedService&) = delete;

    // The current runtime's service, created on first use; null without a runtime.
    static T* Get() {
        Runtime* rt = Runtime::Current();
        return rt ? &rt->GetService<T>() : nullptr;
    }
    // The current runtime's service if it exists; never creates one.
    static T* Find() {
        Runtime* rt = Runtime::Current();
        return rt ? rt->FindService<T>() : nullptr;
    }

    Runtime* Owner() const { return m_runtime; }

protected:
    void AddHook(FrameStage stage, std::function<void()> hook) {
        if (m_runtime) m_hooks.push_back(m_runtime->AddFrameHook(stage, std::move(hook)));
    }

private:
    Runtime* m_runtime;
    std::vector<int> m_hooks;
};

}  // namespace Engine
