#pragma once
#include <cstdint>
#include <optional>

#include "framework/meta_system/MetaTime.h"
#include "game/progression/MetaResource.h"

// The keys currency with regeneration: while fewer keys than `limit` are held, one key is
// added for every keyGenerationTime minutes of trusted time (MetaTimeManager), up to the limit.
// Full: count >= limit and no lastKeyTime; regenerating: count < limit and lastKeyTime the
// start of the running interval.
class MetaKey : public MetaResource {
public:
    static constexpr const char* lastKeyTimeProperty = "lastKeyTime";
    static constexpr const char* limitProperty = "limit";
    // The key limit of a new game, before the player's level row sets it.
    static constexpr int32_t NewGameLimit = 20;

    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaKey>& c);

    std::optional<VL::MetaSystem::DateTime> lastKeyTime() const { return _lastKeyTime; }
    void SetLastKeyTime(std::optional<VL::MetaSystem::DateTime> value) {
        PropertySetter(_lastKeyTime, value, lastKeyTimeProperty);
    }
    int32_t limit() const { return _limit; }
    void SetLimit(int32_t value) { PropertySetter(_limit, value, limitProperty); }

    // lastKeyTime + keyGenerationTime minutes, or none without a lastKeyTime.
    std::optional<VL::MetaSystem::DateTime> nextKeyTime() const;
    // nextKeyTime - the trusted now; -1 tick without a next key time.
    VL::MetaSystem::TimeSpan nextKeyTimeSpan() const;
    bool canGenerateKey() const { return count() < limit(); }

    // One regeneration step at the trusted time `now` (the per-frame message passes the
    // trusted clock's utcNow).
    void Regenerate(VL::MetaSystem::DateTime now);

    std::optional<VL::MetaSystem::DateTime> _lastKeyTime;
    int32_t _limit = 0;

protected:
    void OnPropertyChanged(const std::string& propertyName, const VL::MetaSystem::MetaValue& before,
                           const VL::MetaSystem::MetaValue& after) override;
    void MetaAwake();
    // A saved lastKeyTime later than the trusted clock is read as its now, with a warning. The
    // limit of the player's current level replaces the saved one; without a player or a level
    // row the saved limit stays.
    void MetaStart();
    void MetaUpdate();
};
