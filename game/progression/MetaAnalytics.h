#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "framework/analytics/AnalyticsTypes.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaComponent.h"
#include "game/progression/ProgressionHooks.h"

// A meta object that counts wins for the analytics figure Grinds: the campaign's stages.
class IMetaGrinds {
public:
    virtual ~IMetaGrinds() = default;
    virtual int32_t Grinds() const = 0;
};

// The common figures the model attaches to its analytics events, read at the moment an event
// is built, and the bridge from the progression's hooks to the analytics facade. A meta
// component on the hub's object without saved fields or messages.
//
// While initialised it is the installed progression hooks: resource gains and spendings, design
// events (with the figures the caller names) and player level-ups (with all nine figures) go to
// AnalyticsManager; the window requests go on to the hooks that were installed before it.
// Every figure is 0 while the objects it reads are not there yet.
class MetaAnalytics : public VL::MetaSystem::MetaComponent<MetaAnalytics>, public IProgressionHooks {
public:
    static constexpr const char* GrindsParam = "Grinds";
    static constexpr const char* UnitsUnlockedParam = "UnitsUnlocked";
    static constexpr const char* UnitsAbleParam = "UnitsAble";
    static constexpr const char* GemsSpentParam = "GemsSpent";
    static constexpr const char* GoldSpentParam = "GoldSpent";
    static constexpr const char* GemsCurrentParam = "GemsCurrent";
    static constexpr const char* GoldCurrentParam = "GoldCurrent";
    static constexpr const char* RealTimeParam = "RealTime";
    static constexpr const char* GameTimeParam = "GameTime";

    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaAnalytics>& c);

    // The sum of Grinds over the hub's IMetaGrinds objects (wins counted per stage).
    static int32_t Grinds();
    // The cars that are unlocked.
    static int32_t UnitsUnlocked();
    // The collectible cars not unlocked whose tokens reach their unlock cost.
    static int32_t UnitsAble();
    // `spent` and `count` of the gems and of the gold.
    static int32_t GemsSpent();
    static int32_t GoldSpent();
    static int32_t GemsCurrent();
    static int32_t GoldCurrent();
    // The trusted real time since installation in days, never below 0.
    static float RealTime();
    // The play time since installation in hours, never below 0.
    static float GameTime();

    // The figure of one of the keys above; none for any other key.
    static std::optional<VL::Analytics::AnalyticsValue> Figure(const std::string& key);
    // The figures of `keys` in their order; an unknown key is left out with a warning.
    static VL::Analytics::EventData Figures(const std::vector<std::string>& keys);

    void ResourceSource(const std::string& resource, float amount, const std::string& itemType,
                        const std::string& itemId) override;
    void ResourceSink(const std::string& resource, float amount, const std::string& itemType,
                      const std::string& itemId) override;
    void Design(const std::vector<std::string>& parts, const std::vector<std::string>& figures) override;
    void LevelUp(int32_t level) override;
    void OpenMissingResources(MetaResource& resource, int32_t requiredCount) override;
    void OpenPlayerLevelUp(const PlayerLevelUpContext& context) override;

    // Gone (destroyed, or finalised at quit): the hooks installed before it are back, unless
    // others were installed after it.
    void OnDestroy() override;

protected:
    Engine::Routine OnInitialize() override;
    void OnFinalize() override;

private:
    void Uninstall();

    // The hooks installed before this one, which receive the window requests.
    IProgressionHooks* m_next = nullptr;
    bool m_installed = false;
};
