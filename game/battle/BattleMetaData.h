#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/progression/CarTypes.h"
#include "game/progression/LaneSort.h"
#include "game/progression/MetaCarStats.h"

class CarContainer;
class MetaAbility;
class MetaPartItem;
struct MetaAbilityParams;

// Part items counted in place of a car's own (a designer's overwrite); empty entries are skipped.
using PartItemList = std::vector<Engine::Handle<MetaPartItem>>;

// The side of the road a wave comes from.
enum class ApproachDirection : int32_t { Back = 0, Front = 1 };

// What the battle reads of a car's progression object. The progression model's car implements
// it (directly or through an adapter); battles without meta data have none.
class IMetaCarData {
public:
    virtual ~IMetaCarData() = default;
    // The car's battle template; may be absent.
    virtual CarContainer* Template() const = 0;
    virtual int32_t StarLevel() const = 0;
    virtual int32_t CarLevel() const = 0;
    virtual int32_t Tier() const = 0;
    virtual CarLane Lane() const = 0;
    virtual int32_t Priority() const = 0;
    virtual int32_t Range() const = 0;
    // A new snapshot at the given levels (the saved ones where none is given): with
    // withCurrentItems the items installed in the car count as well. `items`, when given,
    // replaces every part the car would count: only its present entries add their stats.
    virtual std::shared_ptr<MetaCarStats> CalculateStats(std::optional<int32_t> carLevel, std::optional<int32_t> starLevel,
                                                         std::optional<int32_t> tier, bool withCurrentItems,
                                                         const PartItemList* items = nullptr) const = 0;
};

// What the battle reads of one ability of a car. Every ability instance holds its own copy, so
// the shared record is never written by a battle.
struct MetaAbilityData {
    const IMetaCarData* owner = nullptr;
    MetaAbilityType abilityType = MetaAbilityType::Basic;
    MetaAbilityDamageType abilityDamageType = MetaAbilityDamageType::Physical;
    bool unavoidable = false;
    int32_t unlocksAtTier = 1;
    // The ability's component template (an object holding an ICarAbility); may be absent.
    Engine::Handle<Engine::GameObject> template_;
    float energyOnHit = 10.0f;
    // The saved ability level.
    int32_t level = 1;
    // The progression record the copy was made from, for its parameters (GetParam); may be
    // absent. Read only.
    const MetaAbility* record = nullptr;
    // Parameters this copy uses in place of the record's (a script's override); none: the record's.
    std::shared_ptr<const MetaAbilityParams> parameters;
};
