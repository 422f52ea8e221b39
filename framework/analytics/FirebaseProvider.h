#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Scene.h"
#include "framework/analytics/AnalyticsLog.h"
#include "framework/analytics/AppEventProvider.h"

namespace VL::Analytics {

// Whether the app-analytics service can run on this device, as the service reports it.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
// The status's name ("Available", "UnavailableMissing").
const char* DependencyStatusName(DependencyStatus status);

// One parameter of an app-analytics event: an integer, a floating-point number or a text.
struct AppAnalyticsParameter {
    std::string name;
    std::variant<int64_t, double, std::string> value;

    bool operator==(const AppAnalyticsParameter&) const = default;
};

// The calls of the app-analytics service that its provider makes. The service's own library is
// not part of the game; AppAnalyticsLogService stands in for it.
class IAppAnalyticsService {
public:
    virtual ~IAppAnalyticsService() = default;
    virtual DependencyStatus CheckDependencies() = 0;
    // Starts the service's repair of its dependencies; `done` runs once when it ends, possibly on
    // a thread of the service.
    virtual void FixDependenciesAsync(std::function<void()> done) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetCurrentScreen(const std::string& screenName, const std::string& screenClass) = 0;
    // The parameters in order; none for an event without.
    virtual void LogEvent(const std::string& name, const std::vector<AppAnalyticsParameter>& parameters) = 0;
};

// Writes each call as one line, by default appended to "analytics-appanalytics.log" in the
// data folder. Its dependencies are always available.
class AppAnalyticsLogService : public IAppAnalyticsService {
public:
    static constexpr const char* FileName = "analytics-appanalytics.log";
    explicit AppAnalyticsLogService(AnalyticsLineSink sink = DataFolderLog(FileName)) : m_sink(std::move(sink)) {}

    // "{name(value), ...}", nothing for no parameters.
    static std::string ParametersText(const std::vector<AppAnalyticsParameter>& parameters);

    DependencyStatus CheckDependencies() override { return DependencyStatus::Available; }
    void FixDependenciesAsync(std::function<void()> done) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetUserId(const std::string& userId) override;
    void SetCurrentScreen(const std::string& screenName, const std::string& screenClass) override;
    void LogEvent(const std::string& name, const std::vector<AppAnalyticsParameter>& parameters) override;

private:
    AnalyticsLineSink m_sink;
};

// The app-analytics mapping: the app-open and install events with version properties, level and
// involvement events, and progression, milestone and design events named and parametrised as
// for the social network. The service's set-up may finish later: when its dependencies are not
// available at start-up, their repair is started and the provider completes its set-up (which
// reads the active scene) on the main thread once the repair ends; it counts as accepted
// meanwhile, and its events go to the service as they come.
class FirebaseProvider : public AppEventProvider {
public:
    static constexpr const char* AppOpenEvent = "app_open";
    // The screen class given with the current screen: the screens the service sees are scenes.
    static constexpr const char* ScreenClass = "Scene";
    static constexpr const char* DependencyError = "Could not resolve all Firebase dependencies: ";

    // The service; when none is set at start-up, an AppAnalyticsLogService over the data folder.
    std::shared_ptr<IAppAnalyticsService> service;

    // An event's data as the service's parameters, in order: integers as integers, floats as
    // floating-point numbers, anything else as its text; an entry without a value is left out.
    static std::vector<AppAnalyticsParameter> Parameters(DataPtr data);

    bool Initialize(const AnalyticsSettings& settings) override;
    void OnDestroy() override;
    void OnUser() override;
    void OnInstall() override;
    void OnInvolved(const std::string& name) override;
    void OnLevelUp(int32_t level, DataPtr data) override;
    void EventProgression(AnalyticsProgression op, const AnalyticsPath& path, std::optional<int32_t> score) override;
    void EventMilestone(AnalyticsMilestone op, const AnalyticsPath& path, DataPtr data) override;
    void EventDesign(const AnalyticsPath& path, DataPtr data) override;

    // Whether the set-up has completed (collection on, user id and current screen set).
    bool IsSetUp() const { return m_setUp; }

private:
    // Main thread: the dependency answer after a repair.
    void OnDependenciesFixed();
    void CompleteSetUp();
    void OnActiveSceneChanged(Engine::Scene* previous, Engine::Scene* next);
    void Log(const std::string& name, DataPtr data);

    bool m_setUp = false;
};

}  // namespace VL::Analytics
