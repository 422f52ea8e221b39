/*
 * Posts a form describing the device to a configured endpoint, again and again, from a single
 * routine. Initialize decides whether posting is allowed and fills heartbeatForm, whose presence
 * the other entry points test before they start anything. Start-up and each focus gain go through
 * SendHeartbeat, which replaces the running routine.
 */
#include "framework/analytics/VelmoraProvider.h"

#include <chrono>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/InstallId.h"
#include "engine/ui/Screen.h"

namespace VL::Analytics {

bool VelmoraProvider::Initialize(const AnalyticsSettings& settings) {
    if (!TargetFor(settings).Allowed) return false;
    if (m_EndPointURL.empty()) return false;
    std::string reason;
    if (!Engine::Http::IsUrlAllowed(m_EndPointURL, reason)) {
        Engine::Log::Warning("Telemetry is off: " + reason);
        return false;
    }
    // Marks the provider as initialised; the routine builds a new form for each post.
    heartbeatForm = HeartbeatForm();
    return true;
}

void VelmoraProvider::OnUser() { SendHeartbeat(); }

void VelmoraProvider::OnApplicationFocus(bool hasFocus) {
    if (hasFocus && heartbeatForm) SendHeartbeat();
}

void VelmoraProvider::SendHeartbeat() {
    if (!heartbeatForm) return;
    // Without this stop, each focus gain would add another chain posting alongside the old one.
    if (heartbeat) StopRoutine(heartbeat);
    heartbeat = StartRoutine(HeartbeatRoutine());
}

Engine::HttpForm VelmoraProvider::HeartbeatForm() {
    const Engine::DeviceInfo info = Engine::Device::Info();
    Engine::HttpForm form;
    form.AddField("native_id", Engine::GetInstallId());
    form.AddField("ver", info.appVersion);
    form.AddField("referrer", "unknown");
    form.AddField("valid", 1);
    form.AddField("os_version", info.operatingSystem);
    form.AddField("gpu", info.graphicsDeviceName);
    form.AddField("cpu", info.processorType);
    form.AddField("memory", info.systemMemorySize);
    form.AddField("width", Engine::Screen::Width());
    form.AddField("height", Engine::Screen::Height());
    // The cast drops any fraction of the dpi.
    form.AddField("dpi", static_cast<int64_t>(Engine::Screen::Dpi()));
    form.AddField("installer", info.installerName);
    form.AddField("platform_id", "and");
    return form;
}

// The clock is shared by all instances. A wait under way keeps an end time taken from the old
// clock, so switch clocks before a heartbeat starts.
void VelmoraProvider::SetClock(Clock clock) { s_clock = std::move(clock); }

double VelmoraProvider::Now() {
    if (s_clock) return s_clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Engine::Routine VelmoraProvider::HeartbeatRoutine() {
    for (;;) {
        std::shared_ptr<Engine::HttpRequest> request = Engine::Http::PostForm(m_EndPointURL, HeartbeatForm(), RequestTimeout);
        // The predicate holds its own reference to the request, so the request stays alive while
        // it is polled.
        Engine::WaitUntil done([request] { return request->IsDone(); });
        co_await done;
        // The answer's body is not read: only success or failure sets the next wait.
        const float wait = request->IsError() ? RetryTimout : NextTimout;
        request.reset();
        // Counted from the end of the request, not its start: finishing at 100 seconds, the next
        // post is due at 820 after a success and at 130 after a failure.
        const double until = Now() + wait;
        Engine::WaitUntil later([until] { return Now() >= until; });
        co_await later;
    }
}

}  // namespace VL::Analytics
