#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Handle.h"
#include "game/battle/BattleMetaData.h"

class MetaCar;

// A progression car as the battle reads it. There is one per car, made on first use and kept
// for the program's run, so the battle's cars and spawn records may hold it as long as they
// like; once its car is gone it answers as a car without data (no template, level 1).
class MetaCarBattleData : public IMetaCarData {
public:
    // The car's battle data; null for no car.
    static const IMetaCarData* For(const MetaCar* car);
    // The progression car behind battle data made by For; null for any other data.
    static const MetaCar* CarOf(const IMetaCarData* data);

    explicit MetaCarBattleData(const MetaCar* car);

    // The CarContainer at the root of the car's template object.
    CarContainer* Template() const override;
    int32_t StarLevel() const override;
    int32_t CarLevel() const override;
    int32_t Tier() const override;
    CarLane Lane() const override;
    int32_t Priority() const override;
    int32_t Range() const override;
    std::shared_ptr<MetaCarStats> CalculateStats(std::optional<int32_t> carLevel, std::optional<int32_t> starLevel,
                                                 std::optional<int32_t> tier, bool withCurrentItems,
                                                 const PartItemList* items = nullptr) const override;

private:
    Engine::Handle<MetaCar> m_car;
};
