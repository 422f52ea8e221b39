#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

class Car;
class CarAbility;

// Casts a car's special by itself once its energy is full: always for enemies while the battle
// settings allow enemy casting, for allies only while ally casting is allowed and the player
// switched auto-play on. It waits m_delayBeforeCastingSkill seconds of game time after the last
// time any car reached full energy (so casts do not all fire in one frame), and holds back
// while no opposing car is targetable and above 10 % of its hit points.
class CarAbilityAutoCaster : public Engine::Component {
public:
    // Casting waits while every opponent is at this share of its hit points or less.
    static constexpr float MinimumOpponentHealth = 0.1f;

    CarAbilityAutoCaster() = default;
    CarAbilityAutoCaster(const CarAbilityAutoCaster& other)
        : Engine::Component(other), m_carManager(other.m_carManager), m_delayBeforeCastingSkill(other.m_delayBeforeCastingSkill) {}

    Engine::Handle<Car> m_carManager;
    float m_delayBeforeCastingSkill = 0.75f;

    CarAbility* SkillToCast() const;
    double FullEnergyTime() const { return m_fullEnergyTime; }
    bool Initialized() const { return m_initialized; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Routine StartRoutineBody();
    void OnCarFullEnergy(Car* car);

    Engine::Handle<Engine::Component> m_skillToCast;
    double m_fullEnergyTime = 0.0;
    bool m_initialized = false;
    bool m_subscribed = false;
};
