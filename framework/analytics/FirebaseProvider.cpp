/*
 * Turns the game's analytics calls into calls on an app-analytics service, and supplies a service
 * that writes them as text lines. Initialize has to accept the settings before events arrive,
 * because it makes sure there is a service for Log to call. It then either finishes the set-up at
 * once or asks for a repair, whose end is carried back to the main thread and checked again. Event
 * data is converted to a typed parameter list in Log just before it is handed over.
 */
#include "framework/analytics/FirebaseProvider.h"

#include <fmt/format.h>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/platform/MainThreadQueue.h"

namespace VL::Analytics {

using namespace ProviderTexts;

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, which then reads as the general failure.
    return "UnavailableOther";
}

std::string AppAnalyticsLogService::ParametersText(const std::vector<AppAnalyticsParameter>& parameters) {
    if (parameters.empty()) return {};
    std::string text = "{";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i) text += ", ";
        // An int64_t 3 named "level" and a text "hard" named "mode" give "{level(3), mode(hard)}".
        text += parameters[i].name + "(" +
                std::visit([](const auto& v) { return fmt::format("{}", v); }, parameters[i].value) + ")";
    }
    return text + "}";
}

void AppAnalyticsLogService::FixDependenciesAsync(std::function<void()> done) {
    // There is nothing to repair here, so the callback runs before this call returns, on the
    // caller's thread; an empty callback is skipped.
    if (done) done();
}
void AppAnalyticsLogService::SetAnalyticsCollectionEnabled(bool enabled) {
    m_sink(std::string("CollectionEnabled ") + (enabled ? "True" : "False"));
}
void AppAnalyticsLogService::SetUserProperty(const std::string& name, const std::string& value) {
    m_sink("UserProperty " + name + " " + value);
}
void AppAnalyticsLogService::SetUserId(const std::string& userId) { m_sink("UserId " + userId); }
void AppAnalyticsLogService::SetCurrentScreen(const std::string& screenName, const std::string& screenClass) {
    m_sink("Screen " + screenName + " " + screenClass);
}
void AppAnalyticsLogService::LogEvent(const std::string& name, const std::vector<AppAnalyticsParameter>& parameters) {
    // No space is put before the brace: "Event app_open" without parameters, "Event
    // name{level(3)}" with one.
    m_sink("Event " + name + ParametersText(parameters));
}

std::vector<AppAnalyticsParameter> FirebaseProvider::Parameters(DataPtr data) {
    std::vector<AppAnalyticsParameter> parameters;
    if (!data) return parameters;
    for (const auto& [key, value] : data->Entries()) {
        // Skipped first, because the last branch would otherwise send the valueless entry as a
        // text.
        if (std::holds_alternative<std::monostate>(value)) continue;
        // Each get_if matches the exact stored type, so both integer widths and both float widths
        // need a branch. Widening keeps the stored value: a float 0.1 arrives as the double
        // 0.10000000149011612.
        if (const auto* i = std::get_if<int32_t>(&value)) parameters.push_back({key, int64_t{*i}});
        else if (const auto* l = std::get_if<int64_t>(&value)) parameters.push_back({key, *l});
        else if (const auto* f = std::get_if<float>(&value)) parameters.push_back({key, double{*f}});
        else if (const auto* d = std::get_if<double>(&value)) parameters.push_back({key, *d});
        else parameters.push_back({key, ValueText(value)});
    }
    return parameters;
}

bool FirebaseProvider::Initialize(const AnalyticsSettings& s) {
    if (!TargetFor(s).Allowed) return false;
    // Stored before either path below, since CompleteSetUp reads the user id from it, possibly
    // much later.
    settings = s;
    if (!service) service = std::make_shared<AppAnalyticsLogService>();
    if (service->CheckDependencies() == DependencyStatus::Available) {
        CompleteSetUp();
        return true;
    }
    // The repair may end on a thread of the service; the set-up reads the scenes, which belong
    // to the main thread, and the provider may be gone by then.
    const Engine::Handle<FirebaseProvider> self(this);
    service->FixDependenciesAsync([self] {
        Engine::MainThreadQueue::Post([self] {
            if (FirebaseProvider* provider = self.Get()) provider->OnDependenciesFixed();
        });
    });
    return true;
}

// Asks the service again, because the end of a repair does not say whether it worked. On failure
// the provider stays in place with m_setUp false: the scene handler is not added, while Log goes
// on passing events to the service.
void FirebaseProvider::OnDependenciesFixed() {
    const DependencyStatus status = service->CheckDependencies();
    if (status == DependencyStatus::Available)
        CompleteSetUp();
    else
        Engine::Log::Error(std::string(DependencyError) + DependencyStatusName(status));
}

// Runs on the main thread, either straight from Initialize or after a repair. A second run would
// repeat the service calls but not the subscription.
void FirebaseProvider::CompleteSetUp() {
    service->SetAnalyticsCollectionEnabled(true);
    service->SetUserProperty("valid", "true");
    service->SetUserId(settings->userID());
    Engine::Scene* active = Engine::SceneManager::GetActiveScene();
    // With no active scene the screen name is empty, and the call is still made.
    service->SetCurrentScreen(active ? active->Name() : std::string(), ScreenClass);
    // The m_setUp test keeps the handler from being added twice, which would report each scene
    // change twice.
    if (!m_setUp) Engine::SceneManager::ActiveSceneChanged().Add(this, &FirebaseProvider::OnActiveSceneChanged);
    m_setUp = true;
}

void FirebaseProvider::OnActiveSceneChanged(Engine::Scene* /*previous*/, Engine::Scene* next) {
    service->SetCurrentScreen(next ? next->Name() : std::string(), ScreenClass);
}

void FirebaseProvider::OnDestroy() {
    // Removes the handler only if CompleteSetUp added it; left in place, it would be called on a
    // destroyed provider.
    if (m_setUp) Engine::SceneManager::ActiveSceneChanged().Remove(this, &FirebaseProvider::OnActiveSceneChanged);
}

void FirebaseProvider::Log(const std::string& name, DataPtr data) { service->LogEvent(name, Parameters(data)); }

void FirebaseProvider::OnUser() { Log(AppOpenEvent, nullptr); }

void FirebaseProvider::OnInstall() {
    service->SetUserProperty("install_version", settings->appVersion());
    service->SetUserProperty("install_version_xy", settings->appVersionXY());
    Log("user_install", nullptr);
}

void FirebaseProvider::OnInvolved(const std::string& name) {
    // An empty name gives "user_involved"; "shop" gives "user_involved_shop".
    Log(name.empty() ? std::string("user_involved") : "user_involved_" + name, nullptr);
}

void FirebaseProvider::OnLevelUp(int32_t level, DataPtr data) { Log("user_level_" + LevelText(level), data); }

void FirebaseProvider::EventProgression(AnalyticsProgression op, const AnalyticsPath& path,
                                        std::optional<int32_t> score) {
    const EventData parameters = ProgressionParameters(op, path, score);
    // Passing the address of a local is fine because Log copies the entries into its own list
    // before it returns.
    Log(ProgressionEvent, &parameters);
}

void FirebaseProvider::EventMilestone(AnalyticsMilestone op, const AnalyticsPath& path, DataPtr data) {
    const EventData parameters = MilestoneParameters(path, data);
    // Any operation other than Started is logged under the beaten event's name.
    Log(op == AnalyticsMilestone::Started ? m_MilestoneStartedEvent : m_MilestoneBeatenEvent, &parameters);
}

void FirebaseProvider::EventDesign(const AnalyticsPath& path, DataPtr data) {
    // The first path element becomes the event name, so an empty path has nothing to log, and
    // front() on it would be undefined.
    if (path.empty()) return;
    const EventData parameters = DesignParameters(path, data);
    Log(path.front(), &parameters);
}

}  // namespace VL::Analytics
