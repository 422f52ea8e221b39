#pragma once
#include "engine/math/Color.h"
#include <memory>
#include <string>

#include "engine/math/Vector3.h"
#include "game/battle/BattleMetaData.h"

class Car;
class CarWeapons;

// What the car unit and its relay need of the car's weapons component (the combat kits').
class ICarWeapons {
public:
    virtual ~ICarWeapons() = default;
    // Puts the next attack off; with the reset, also breaks off the attack animation.
    virtual void CancelAttack(bool withAnimationReset) = 0;
    virtual void OnAnimationEventNotify(const std::string& message) = 0;
    // The combat kits' weapons behind this interface, or null for other weapons: spares their
    // many look-ups a frame a cast.
    virtual CarWeapons* AsCombatWeapons() { return nullptr; }
};

// What the car needs of one of its special-ability components (the combat kits').
class ICarAbility {
public:
    virtual ~ICarAbility() = default;
    virtual void SetCarManager(Car* car) = 0;
    virtual Car* CarManager() const = 0;
    // The ability's private copy; may be empty.
    virtual void SetMetaAbility(std::shared_ptr<MetaAbilityData> ability) = 0;
    virtual const std::shared_ptr<MetaAbilityData>& MetaAbility() const = 0;
    virtual void SetLevel(int32_t level) = 0;
    virtual bool IsPreparing() const = 0;
    virtual bool CanInterrupt() const = 0;
    virtual bool Interrupt() = 0;
    virtual void ForcePreparationFinish() = 0;
    virtual void OnAnimationEventNotifySkills(const std::string& message) = 0;
};

// What the car and its relay need of the car's health bar (the battle presentation's).
class ICarHUD {
public:
    virtual ~ICarHUD() = default;
    virtual void UpdateBarValueAndVisibility() = 0;
    virtual void OnAnimationEventNotifyHUD(const std::string& message) = 0;
};

// The tinted marker under a car's model that shows its team (a component found among the
// container's descendants, inactive ones included). A debuff may swap its colour for a while and
// put the old one back. Without a sprite it reads opaque black and ignores writes.
class ICarTeamIndicator {
public:
    virtual ~ICarTeamIndicator() = default;
    virtual Engine::Color GetColor() const = 0;
    virtual void SetColor(Engine::Color color) = 0;
};

// What the car's lane queries read of its movement component. Lane positions run 0..11,
// -999 for a car without one.
class ICarMovement {
public:
    virtual ~ICarMovement() = default;
    virtual int LanePosition() const = 0;
    int Lane() const { return LanePosition() / 2; }
    virtual Engine::Vector3 PositionWorld() const = 0;
    virtual void SetPositionWorld(const Engine::Vector3& position) = 0;
};
