#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "game/combat/CarWeapons.h"
#include "game/battle/BattleServices.h"
#include "game/battle/CarContainer.h"
#include "game/combat/HomingProjectile.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

class CarWeaponsNecrotos;

// The Necrotos's basic shot: a homing ghost sent at the target's container. It hurts only when
// it arrives within DamageRadius of the container (a car that drove away meanwhile is missed),
// and always plays its sound.
class NecrotosBasicGhost : public HomingProjectile {
public:
    static constexpr float DamageRadius = 5.0f;

    NecrotosBasicGhost() = default;
    NecrotosBasicGhost(const NecrotosBasicGhost& other)
        : HomingProjectile(other), m_hitSFX(other.m_hitSFX), m_hitSoundPath(other.m_hitSoundPath) {}

    SoundSample m_hitSFX;
    // The hit sound's sample path, loaded through the battle's audio at the first arrival when
    // no sample is set.
    std::string m_hitSoundPath;

    CarWeaponsNecrotos* Owner() const;
    void SetOwner(CarWeaponsNecrotos* owner);
    // The target set together with its container (kept for the damage rule at arrival).
    void Launch(CarContainer* target);

    void OnReach() override;

private:
    Engine::Handle<Engine::Component> m_owner;
    Engine::Handle<CarContainer> m_targetContainer;
};

// The Necrotos's ghost spire: no clip and no wait for idle; every attack launches a basic ghost
// from the spawn point, and the next target is chosen at once (range ignored), so the ghosts of
// one sequence may go to different cars. A whole sequence deals one basic hit's worth. While
// its special drains, it holds fire.
class CarWeaponsNecrotos : public CarWeapons {
public:
    CarWeaponsNecrotos() = default;
    CarWeaponsNecrotos(const CarWeaponsNecrotos& other)
        : CarWeapons(other),
          m_bulletSpawnTransform(other.m_bulletSpawnTransform),
          m_bullet(other.m_bullet),
          m_shootSoundPath(other.m_shootSoundPath) {}

    Engine::Handle<Engine::Transform> m_bulletSpawnTransform;
    Engine::Handle<NecrotosBasicGhost> m_bullet;
    std::string m_shootSoundPath;

    bool IsCastingUlt() const { return m_isCastingUlt; }
    void SetIsCastingUlt(bool v) { m_isCastingUlt = v; }

    bool ShouldChangeTarget() override;
    float BasicAttackMultiplier() override;
    void OnPostAttack(Car* target) override;
    void AttackTarget() override;
    bool CanAttack() override;
    bool WaitForIdleAfterAttack() override { return false; }

    void Awake() override;

private:
    bool m_isCastingUlt = false;
};

// The Necrotos car's battle template ("Necrotos") and its special's ("AbilityNecrotosSpecial").
Engine::GameObject* BuildNecrotosCar();
Engine::GameObject* BuildNecrotosSpecial();
