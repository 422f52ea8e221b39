#include "framework/analytics/VelmoraProvider.h"

#include <cctype>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/InstallId.h"
#include "engine/ui/Screen.h"

namespace VL::Analytics {

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    // 127.0.0.0/8 written as four decimal parts.
    if (host.rfind("127.", 0) != 0) return false;
    // "127." is the first part; the second begins here.
    int parts = 2;
    int digits = 0;
    for (std::size_t i = 4; i < host.size(); ++i) {
        const char c = host[i];
        if (c == '.') {
            if (digits == 0) return false;
            ++parts;
            digits = 0;
        } else if (std::isdigit(static_cast<unsigned char>(c)) && digits < 3) {
            ++digits;
        } else {
            return false;
        }
    }
    return parts == 4 && digits > 0;
}

}  // namespace

bool VelmoraProvider::IsEndpointAllowed(const std::string& url, std::string& reason) {
    const std::size_t schemeEnd = url.find("://");
    const std::string scheme = schemeEnd == std::string::npos ? "" : Lower(url.substr(0, schemeEnd));
    if (scheme == "https") {
        if (url.size() > schemeEnd + 3) return true;
        reason = "the endpoint has no host";
        return false;
    }
    if (scheme != "http") {
        reason = "the endpoint must be an https address";
        return false;
    }
    const std::size_t hostStart = schemeEnd + 3;
    const std::size_t authorityEnd = url.find_first_of("/?#", hostStart);
    const std::string authority =
        Lower(url.substr(hostStart, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - hostStart));
    std::string host = authority;
    if (authority.find('@') == std::string::npos) {
        if (!host.empty() && host.front() == '[') {
            const std::size_t close = host.find(']');
            host = close == std::string::npos ? "" : host.substr(0, close + 1);
        } else if (const std::size_t colon = host.find(':'); colon != std::string::npos) {
            host = host.substr(0, colon);
        }
        if (IsLoopbackHost(host)) return true;
    }
    reason = "plain http is accepted only for a loopback address";
    return false;
}

bool VelmoraProvider::Initialize(const AnalyticsSettings& settings) {
    if (!TargetFor(settings).Allowed) return false;
    if (m_EndPointURL.empty()) return false;
    std::string reason;
    if (!IsEndpointAllowed(m_EndPointURL, reason)) {
        Engine::Log::Warning("Telemetry is off: " + reason);
        return false;
    }
    heartbeatForm = HeartbeatForm();
    return true;
}

void VelmoraProvider::OnUser() { SendHeartbeat(); }

void VelmoraProvider::OnApplicationFocus(bool hasFocus) {
    if (hasFocus && heartbeatForm) SendHeartbeat();
}

void VelmoraProvider::SendHeartbeat() {
    if (!heartbeatForm) return;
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
    form.AddField("dpi", static_cast<int64_t>(Engine::Screen::Dpi()));
    form.AddField("installer", info.installerName);
    form.AddField("platform_id", "and");
    return form;
}

Engine::Routine VelmoraProvider::HeartbeatRoutine() {
    for (;;) {
        std::shared_ptr<Engine::HttpRequest> request = Engine::Http::PostForm(m_EndPointURL, HeartbeatForm(), RequestTimeout);
        Engine::WaitUntil done([request] { return request->IsDone(); });
        co_await done;
        // The answer's body is not read: only success or failure sets the next wait.
        const float wait = request->IsError() ? RetryTimout : NextTimout;
        request.reset();
        co_await Engine::WaitForSecondsRealtime(wait);
    }
}

}  // namespace VL::Analytics
