/*
 * Reads progress figures from the meta hub, the resources and the clock, and passes progression
 * hook calls on to AnalyticsManager. A figure is computed when asked for and nothing is cached:
 * Figure maps a key to its reader, Figures gathers several into event data, and Design and LevelUp
 * attach that data to their events. Initialising saves the current hooks in m_next before
 * installing this object, so window requests can travel on along the chain. Finalising and
 * destroying both undo the installation through Uninstall.
 */
#include "game/progression/MetaAnalytics.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/meta_system/Meta.h"
#include "game/progression/AnalyticsNames.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaTimeManager.h"

namespace {

using VL::Analytics::AnalyticsManager;
using VL::MetaSystem::Meta;

// Checks Initialized before Instance, so a figure asked for too early finds null and its reader
// answers 0.
Meta* LoadedHub() { return Meta::Initialized() ? Meta::Instance() : nullptr; }

template <class Test>
int32_t CountCars(Test test) {
    Meta* hub = LoadedHub();
    if (!hub) return 0;
    const std::vector<MetaCar*> cars = hub->FindObjects<MetaCar>();
    return static_cast<int32_t>(std::count_if(cars.begin(), cars.end(), [&](const MetaCar* car) { return test(*car); }));
}

// The span in units of `ticksPerUnit` ticks, never below 0.
float Units(VL::MetaSystem::TimeSpan span, double ticksPerUnit) {
    // Divides in double and narrows to float last, because tick counts are large. A span of 36
    // hours in units of a day gives 1.5, and a negative span gives 0.
    return std::max(0.0f, static_cast<float>(static_cast<double>(span.ticks) / ticksPerUnit));
}

MetaTimeManager* Clock() { return MetaTimeManager::Initialized() ? MetaTimeManager::Instance() : nullptr; }

constexpr double TicksPerHour = static_cast<double>(VL::MetaSystem::TimeSpan::TicksPerSecond) * 3600.0;

}  // namespace

void MetaAnalytics::Describe(VL::MetaSystem::MetaClassBuilder<MetaAnalytics>&) {}

int32_t MetaAnalytics::Grinds() {
    Meta* hub = LoadedHub();
    if (!hub) return 0;
    int32_t sum = 0;
    // The cast selects objects by interface, so a new kind of object joins the sum by implementing
    // IMetaGrinds, with no list to extend here.
    for (const auto& object : hub->MetaObjects())
        if (const auto* counted = dynamic_cast<const IMetaGrinds*>(object.get())) sum += counted->Grinds();
    return sum;
}

int32_t MetaAnalytics::UnitsUnlocked() {
    return CountCars([](const MetaCar& car) { return car.unlocked(); });
}

int32_t MetaAnalytics::UnitsAble() {
    // Reaching the cost exactly is enough: with tokensToUnlock at 50, a locked collectible car
    // holding 50 tokens counts and one holding 49 does not. Once unlocked, a car leaves this
    // figure and enters UnitsUnlocked.
    return CountCars(
        [](const MetaCar& car) { return car.collectible && !car.unlocked() && car.tokens() >= car.tokensToUnlock; });
}

int32_t MetaAnalytics::GemsSpent() { return MetaResource::gems() ? MetaResource::gems()->spent() : 0; }
int32_t MetaAnalytics::GoldSpent() { return MetaResource::gold() ? MetaResource::gold()->spent() : 0; }
int32_t MetaAnalytics::GemsCurrent() { return MetaResource::gems() ? MetaResource::gems()->count() : 0; }
int32_t MetaAnalytics::GoldCurrent() { return MetaResource::gold() ? MetaResource::gold()->count() : 0; }

float MetaAnalytics::RealTime() {
    MetaTimeManager* clock = Clock();
    return clock ? Units(clock->realTimeSinceInstall(), static_cast<double>(VL::MetaSystem::TimeSpan::TicksPerDay))
                 : 0.0f;
}

float MetaAnalytics::GameTime() {
    MetaTimeManager* clock = Clock();
    return clock ? Units(clock->gameTimeSinceInstall(), TicksPerHour) : 0.0f;
}

std::optional<VL::Analytics::AnalyticsValue> MetaAnalytics::Figure(const std::string& key) {
    using Whole = int32_t (*)();
    // Only the int32_t readers fit this table's function pointer type. The two float figures are
    // compared separately below, so they keep their fractions.
    static const std::pair<const char*, Whole> wholes[] = {
        {GrindsParam, &Grinds},         {UnitsUnlockedParam, &UnitsUnlocked}, {UnitsAbleParam, &UnitsAble},
        {GemsSpentParam, &GemsSpent},   {GoldSpentParam, &GoldSpent},         {GemsCurrentParam, &GemsCurrent},
        {GoldCurrentParam, &GoldCurrent},
    };
    for (const auto& [name, read] : wholes)
        if (key == name) return read();
    if (key == RealTimeParam) return RealTime();
    if (key == GameTimeParam) return GameTime();
    return std::nullopt;
}

VL::Analytics::EventData MetaAnalytics::Figures(const std::vector<std::string>& keys) {
    VL::Analytics::EventData data;
    for (const std::string& key : keys) {
        if (std::optional<VL::Analytics::AnalyticsValue> value = Figure(key))
            data.Set(key, std::move(*value));
        else
            Engine::Log::Warning("MetaAnalytics: unknown figure '" + key + "'");
    }
    return data;
}

Engine::Routine MetaAnalytics::OnInitialize() {
    // The current hooks must be read before Install. Afterwards Current would be this object, and
    // a window request forwarded to m_next would call itself without end.
    m_next = &IProgressionHooks::Current();
    IProgressionHooks::Install(this);
    m_installed = true;
    return {};
}

void MetaAnalytics::OnFinalize() { Uninstall(); }

void MetaAnalytics::OnDestroy() {
    Uninstall();
    MetaComponent<MetaAnalytics>::OnDestroy();
}

// Can run twice, from OnFinalize and then OnDestroy. Clearing m_installed makes the second call do
// nothing, so it cannot put m_next back over hooks installed in between.
void MetaAnalytics::Uninstall() {
    // Only undo our own installation: hooks installed after this one stay.
    if (m_installed && &IProgressionHooks::Current() == this) IProgressionHooks::Install(m_next);
    m_installed = false;
}

void MetaAnalytics::ResourceSource(const std::string& resource, float amount, const std::string& itemType,
                                   const std::string& itemId) {
    AnalyticsManager::ResourceSource(resource, amount, itemType, itemId);
}

void MetaAnalytics::ResourceSink(const std::string& resource, float amount, const std::string& itemType,
                                 const std::string& itemId) {
    AnalyticsManager::ResourceSink(resource, amount, itemType, itemId);
}

void MetaAnalytics::Design(const std::vector<std::string>& parts, const std::vector<std::string>& figures) {
    const VL::Analytics::EventData data = Figures(figures);
    AnalyticsManager::Design(parts, &data);
}

void MetaAnalytics::LevelUp(int32_t level) {
    // The hook passes no keys here, so the list comes from CarEventFigures, unlike Design, where
    // the caller chooses.
    const VL::Analytics::EventData data = Figures(CarEventFigures());
    AnalyticsManager::LevelUp(level, &data);
}

void MetaAnalytics::OpenMissingResources(MetaResource& resource, int32_t requiredCount) {
    // Without earlier hooks, as before OnInitialize, m_next is null and the request is dropped.
    if (m_next) m_next->OpenMissingResources(resource, requiredCount);
}

void MetaAnalytics::OpenPlayerLevelUp(const PlayerLevelUpContext& context) {
    if (m_next) m_next->OpenPlayerLevelUp(context);
}
