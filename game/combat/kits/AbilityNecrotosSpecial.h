#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/combat/CarAbility.h"
#include "game/battle/BattleServices.h"
#include "game/battle/CarContainer.h"
#include "game/combat/HomingProjectile.h"

class AbilityNecrotosSpecial;
class CarWeaponsNecrotos;
class StalwartParticleSystem;
namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

// The drain's ghost: flies from a drained car back to the return point on the Necrotos and
// heals it on arrival.
class NecrotosSpecialGhost : public HomingProjectile {
public:
    NecrotosSpecialGhost() = default;
    NecrotosSpecialGhost(const NecrotosSpecialGhost& other) : HomingProjectile(other), m_spawnOnHit(other.m_spawnOnHit) {}

    Engine::Handle<StalwartParticleSystem> m_spawnOnHit;

    AbilityNecrotosSpecial* Owner() const;
    void SetOwner(AbilityNecrotosSpecial* owner);
    // Sent to a point fixed to the container (in its local space).
    void Launch(CarContainer* target, Engine::Vector3 localPoint);

    void OnReach() override;
    void SpawnOnHit();

private:
    Engine::Handle<Engine::Component> m_owner;
    Engine::Handle<CarContainer> m_targetContainer;
};

// The Necrotos's special: a drain of every enemy at once. Started by the clip's
// "BeginSpawningGhosts" or by the activation (which restarts it), it takes the opposing team's
// living cars as they are, then in m_tickCount ticks m_timeBetweenTicks apart (scaled time) hurts
// each of them that still shows its HUD and sends a ghost from each back to the car, which heals
// by SkillHealValue per ghost. The weapons hold fire while it drains; it ends when the ticks are
// over and (by default) every ghost has arrived, or early when the car dies or no drained car is
// left, or on an interrupt; launched ghosts still heal after it.
//
// The ghosts need the return point named m_returnTransformName on the car. It is looked up at
// the ability's first frame; a drain that starts without it logs an error and ends at once with
// the weapons firing again and the casting flag cleared, instead of failing in its first tick.
class AbilityNecrotosSpecial : public CarAbility {
public:
    static constexpr const char* activateGlyphMessage = "ActivateGlyph";
    static constexpr const char* deactivateGlyphMessage = "DeactivateGlyph";
    static constexpr const char* beginSpawningGhostsMessage = "BeginSpawningGhosts";

    AbilityNecrotosSpecial() = default;
    AbilityNecrotosSpecial(const AbilityNecrotosSpecial& other)
        : CarAbility(other),
          m_tickCount(other.m_tickCount),
          m_timeBetweenTicks(other.m_timeBetweenTicks),
          m_ghostTemplate(other.m_ghostTemplate),
          m_returnTransformName(other.m_returnTransformName),
          m_waitForGhostsToReturnToEndSkill(other.m_waitForGhostsToReturnToEndSkill),
          m_tickFX(other.m_tickFX),
          m_glyphToActivateName(other.m_glyphToActivateName),
          m_acitvateOnSkillEnd(other.m_acitvateOnSkillEnd),
          m_drainSFX(other.m_drainSFX),
          m_endSFX(other.m_endSFX),
          m_drainSoundPath(other.m_drainSoundPath),
          m_endSoundPath(other.m_endSoundPath) {}

    int32_t m_tickCount = 6;
    float m_timeBetweenTicks = 0.75f;
    Engine::Handle<NecrotosSpecialGhost> m_ghostTemplate;
    std::string m_returnTransformName;
    bool m_waitForGhostsToReturnToEndSkill = true;
    Engine::Handle<StalwartParticleSystem> m_tickFX;
    std::string m_glyphToActivateName;
    std::string m_acitvateOnSkillEnd;
    SoundSample m_drainSFX;
    SoundSample m_endSFX;
    // Sample paths loaded through the battle's audio at the first frame (samples set win).
    std::string m_drainSoundPath;
    std::string m_endSoundPath;

    // 1 without ability data or car stats; else the car's Health stat times parameter 3.
    float SkillHealValue() const;
    bool IsDraining() const { return m_spawnRoutine.IsRunning(); }
    Engine::Transform* ReturnTransform() const;
    Engine::GameObject* Glyph() const { return m_glyphToActivate.Get(); }

    void Start() override;
    bool CanCast() override;
    bool Cast(bool forceCast) override;
    bool Interrupt() override;
    void AbilityActivation() override;
    void OnAnimationEventNotifySkills(const std::string& message) override;
    void ToggleGlyph(bool active);

private:
    Engine::Routine SpawnRoutine();
    void StartDrain();
    // The drain's end: weapons free, glyph off, casting flag cleared, routine forgotten.
    void EndDrain(bool resetTargeting);
    CarWeaponsNecrotos* Weapons() const;

    Engine::Handle<Engine::Transform> m_returnTransform;
    Engine::Handle<Engine::GameObject> m_glyphToActivate;
    Engine::Handle<Engine::GameObject> m_activateOnSkillEndObject;
    Engine::RoutineHandle m_spawnRoutine;
    Engine::Handle<Engine::Component> m_weapons;
};
