#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "framework/analytics/AnalyticsTypes.h"

namespace VL::Analytics {

// What every provider receives at start-up.
class AnalyticsSettings {
public:
    // True unless the build is a development build.
    bool production() const { return m_production; }
    void SetProduction(bool value) { m_production = value; }
    // The device's unique identifier: the installation's id.
    const std::string& userID() const { return m_userID; }
    void SetUserID(std::string value) { m_userID = std::move(value); }
    const std::string& appVersion() const { return m_appVersion; }
    void SetAppVersion(std::string value) { m_appVersion = std::move(value); }
    // The version cut before its second '.' (1.4.2 gives 1.4).
    const std::string& appVersionXY() const { return m_appVersionXY; }
    void SetAppVersionXY(std::string value) { m_appVersionXY = std::move(value); }

private:
    bool m_production = true;
    std::string m_userID;
    std::string m_appVersion;
    std::string m_appVersionXY;
};

// Turns the analytics manager's events into the calls of one destination. Placed under the
// manager's object; each decides at start-up, from the kind of build, whether it takes part.
// Every event operation does nothing unless overridden. Main thread.
class AnalyticsProvider : public Engine::Component {
public:
    // Whether the provider takes part in builds of one kind.
    struct Target {
        bool Allowed = false;
    };

    Target production;
    Target development;

    // True when the provider takes part. A refused provider is destroyed with its object.
    virtual bool Initialize(const AnalyticsSettings& settings) = 0;
    virtual void FlushEvents() {}
    // The application started (once per start).
    virtual void OnUser() {}
    // The application started for the first time on this device.
    virtual void OnInstall() {}
    virtual void OnInvolved(const std::string& /*name*/) {}
    virtual void OnLevelUp(int32_t /*level*/, DataPtr /*data*/) {}
    // `price` is the store's exact localised price.
    virtual void EventBusiness(const std::string& /*currency*/, const PurchaseSystem::Decimal& /*price*/,
                               const std::string& /*itemType*/,
                               const std::string& /*itemId*/, const std::string& /*cartType*/,
                               const std::optional<std::string>& /*receipt*/,
                               const std::optional<std::string>& /*signature*/) {}
    virtual void EventResource(AnalyticsResource /*op*/, const std::string& /*resource*/, float /*amount*/,
                               const std::string& /*itemType*/, const std::string& /*itemId*/) {}
    virtual void EventProgression(AnalyticsProgression /*op*/, const AnalyticsPath& /*path*/,
                                  std::optional<int32_t> /*score*/) {}
    virtual void EventMilestone(AnalyticsMilestone /*op*/, const AnalyticsPath& /*path*/, DataPtr /*data*/) {}
    virtual void EventDesign(const AnalyticsPath& /*path*/, DataPtr /*data*/) {}

protected:
    // The target in force for these settings: production's in a production build.
    const Target& TargetFor(const AnalyticsSettings& settings) const {
        return settings.production() ? production : development;
    }
};

// Texts the providers share.
namespace ProviderTexts {
// The level as at least three digits, zero-padded: 7 gives "007", 1234 stays "1234".
std::string LevelText(int32_t level);
// The first element unchanged (even empty), then ':' and each later non-empty element.
std::string PathName(const AnalyticsPath& path);
// `prefix`, then ':' and each non-empty path element (the first included).
std::string MilestoneName(const std::string& prefix, const AnalyticsPath& path);
// "start", "complete", "fail".
const char* StatusWord(AnalyticsProgression op);
// "Valid" = true, "Version" = appVersion, "VersionXY" = appVersionXY.
EventData VersionData(const AnalyticsSettings& settings);
}  // namespace ProviderTexts

}  // namespace VL::Analytics
