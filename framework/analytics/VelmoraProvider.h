#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "engine/platform/Http.h"
#include "framework/analytics/AnalyticsProvider.h"

namespace VL::Analytics {

// The game's own telemetry: handles no game events, but posts a heartbeat form describing the
// device and the installation to m_EndPointURL at start-up, whenever the application regains
// focus, and then every 720 seconds of real time (30 seconds after a failed post), counted on a
// steady clock whatever pace the frames keep: an unpaced headless run steps its frames far
// faster than they say. Exactly one heartbeat chain runs; each restart posts at once and
// restarts the timing.
//
// The endpoint is a setting of the game's data and empty by default: then the provider refuses
// at start-up and nothing is ever sent. Only https is accepted (certificates are verified by
// the HTTP client), and plain http only for a loopback address; the client holds every
// redirect to the same rule. A post never blocks the frame: the routine only
// waits for the client's completion, at most RequestTimeout seconds.
class VelmoraProvider : public AnalyticsProvider {
public:
    static constexpr float NextTimout = 720.0f;
    static constexpr float RetryTimout = 30.0f;
    static constexpr float RequestTimeout = 10.0f;

    // The setting of the game's data (VL/ProjectPrefs) that names the endpoint; the sync scene
    // gives its value to m_EndPointURL. Shipped empty.
    static constexpr const char* EndPointSetting = "VelmoraProvider/EndPointURL";

    // The collection endpoint, an https address whose path is "/sync"; empty sends nothing.
    std::string m_EndPointURL;

    // The target test; then the endpoint must be set (else a quiet refusal) and allowed by
    // Engine::Http::IsUrlAllowed (else a refusal with the warning "Telemetry is off: <reason>").
    // On success the form is built.
    bool Initialize(const AnalyticsSettings& settings) override;
    // Starts the heartbeat (the manager calls it once at start-up).
    void OnUser() override;
    // A focus gain restarts the heartbeat; a focus loss does nothing.
    void OnApplicationFocus(bool hasFocus) override;

    // When initialised: stops the running chain (if any) and starts a new one whose first post
    // goes out now.
    void SendHeartbeat();
    bool IsInitialized() const { return heartbeatForm.has_value(); }

    // The form, read fresh from the device each time: native_id, ver, referrer, valid,
    // os_version, gpu, cpu, memory, width, height, dpi, installer, platform_id, in that order.
    static Engine::HttpForm HeartbeatForm();

    // The clock the waits between posts count, in seconds: the system's steady clock unless
    // another is set (a test sets the engine's own); an empty function puts it back.
    using Clock = std::function<double()>;
    static void SetClock(Clock clock);
    static double Now();

private:
    Engine::Routine HeartbeatRoutine();

    std::optional<Engine::HttpForm> heartbeatForm;
    Engine::RoutineHandle heartbeat;
    static inline Clock s_clock;
};

}  // namespace VL::Analytics
