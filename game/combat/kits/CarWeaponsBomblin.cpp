/*
 * Carries a bomb from the attack clip to its damage. AttackTarget only triggers the animation; the
 * clip's event then leads to ThrowBomb, which launches a pooled bomb at a slot. Its landing
 * callback, OnPrimaryHit, looks up who stands there now, deals damage and launches two secondary
 * bombs, which end in OnSecondaryHit. Slot number and wave number travel in the callbacks, and
 * both hit methods check them on landing.
 */
#include "game/combat/kits/CarWeaponsBomblin.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarAudio.h"
#include "game/battle/LaneManager.h"
#include "game/battle/MatchManager.h"
#include "game/combat/AbilityParams.h"
#include "game/combat/kits/KitSupport.h"
#include "game/effects/StalwartParticleSystem.h"

namespace {

// The upper bound is inclusive. The value -1, used below for a bomb without a slot, falls outside
// the range.
bool ValidSlot(int slot) { return slot >= 0 && slot <= LaneManager::MAX_POSITION_NUMBER; }

LaneManager* Lanes() { return LaneManager::Initialized() ? LaneManager::Instance() : nullptr; }

// The cars of the other team than `car`'s, dead ones included; empty without a director.
const std::vector<Car*>& OpposingTeam(const Car* car) {
    // The function returns a reference, so the empty result must be an object that outlives the
    // call.
    static const std::vector<Car*> none;
    IMatchDirector* director = BattleServices::Director();
    if (!director || !car) return none;
    return car->IsAlly() ? director->EnemyCars() : director->AllyCars();
}

}  // namespace



// ---- BombProjectile ----

CarWeaponsBomblin* BombProjectile::Weapons() const { return dynamic_cast<CarWeaponsBomblin*>(m_weapons.Get()); }

// Held as a handle to the component base class, because the weapons class is only forward declared
// where the bomb is defined; Weapons() casts it back.
void BombProjectile::SetWeapons(CarWeaponsBomblin* weapons) { m_weapons = Engine::Handle<Engine::Component>(weapons); }

void BombProjectile::OnReach() {
    StalwartParticleSystem* effect = (m_isPrimary ? m_primaryBombExplosion : m_secondaryBombExplosion).Get();
    const SoundSample& sound = m_isPrimary ? m_primaryBombExplosionSFX : m_secondaryBombExplosionSFX;
    if (effect)
        if (auto* blast = effect->GetPooledInstance<StalwartParticleSystem>(Owner())) {
            // Placed before it is activated, so the blast starts at the landing point and not
            // where the pooled effect was last used.
            blast->GetTransform()->SetPosition(GetTransform()->Position());
            blast->Activate();
        }
    if (CarWeaponsBomblin* weapons = Weapons()) weapons->PlayHitSFX(sound);
    FadeableArcProjectile::OnReach();
}

bool BombProjectile::LaunchForce(Engine::Vector3 worldStart, Engine::Vector3 target, std::function<void()> onReachCallback,
                                 float arcHeight, float travelTime) {
    // The bomb's only routine is its flight: stop it and clear the flight state as a return
    // to the pool would, without leaving the bomb listed as idle.
    StopAllRoutines();
    ArcProjectile::OnReturnToPool();
    CarWeaponsBomblin* weapons = Weapons();
    return Launch(worldStart, target, std::move(onReachCallback), arcHeight, travelTime,
                  weapons ? weapons->CarManager() : nullptr);
}

// ---- CarWeaponsBomblin ----

void CarWeaponsBomblin::AttackTarget() {
    // Nothing is thrown here. The bomb leaves when the clip sends its event, so a car without an
    // animation throws nothing by this path.
    if (Car* car = CarManager())
        if (CarAnimation* animation = car->Animation()) animation->SetTrigger(m_attackAnimationTrigger);
}

void CarWeaponsBomblin::OnAnimationEventNotify(const std::string& message) {
    CarWeapons::OnAnimationEventNotify(message);
    // The target is read when the event fires, not when the clip started, so a change in between
    // counts; ThrowBomb turns away a null target.
    if (message == throwBombMessage) ThrowBomb(CurrentTarget());
}

void CarWeaponsBomblin::ThrowBombAtCurrentTarget() { ThrowBomb(CurrentTarget()); }

BombProjectile* CarWeaponsBomblin::TakeBomb() {
    BombProjectile* templateBomb = m_bombProjectileTemplate.Get();
    if (!templateBomb) return nullptr;
    BombProjectile* bomb = templateBomb->GetPooledInstance<BombProjectile>();
    if (!bomb) return nullptr;
    // Set on each take, since a reused bomb may still refer to its previous throw. OnReach needs
    // the weapons to play the hit sound.
    bomb->SetOwner(CarManager());
    bomb->SetWeapons(this);
    return bomb;
}

void CarWeaponsBomblin::ThrowBomb(Car* target) {
    LaneManager* lanes = Lanes();
    Car* car = CarManager();
    if (!target || !m_bombProjectileTemplate || !lanes || !car) return;
    // A target off the grid has no slot to aim at.
    const int slot = target->GetLanePosition();
    if (!ValidSlot(slot)) return;
    BombProjectile* bomb = TakeBomb();
    if (!bomb) return;
    const Engine::Vector3 aim = lanes->GetAnchorPosition(slot, false);
    const int wave = KitMatch::CurrentWaveNumber();
    Engine::Transform* spawn = m_projectileSpawnTransform.Get();
    const Engine::Vector3 start = spawn ? spawn->Position() : car->PositionWorld();
    // The flight can outlast this component; the handle then tests false and the landing does
    // nothing here.
    Engine::Handle<CarWeaponsBomblin> self(this);
    bomb->Launch(
        start, aim,
        [self, slot, wave] {
            if (self) self->OnPrimaryHit(slot, wave);
        },
        m_arcHeight, m_projectileTravelTime, car);
    // Must be set on each launch: a pooled bomb keeps the flag from its last flight, and OnReach
    // picks effect and sound by it.
    bomb->SetIsPrimary(true);
}

void CarWeaponsBomblin::OnPrimaryHit(int lanePosition, int launchWaveNumber) {
    LaneManager* lanes = Lanes();
    Car* car = CarManager();
    if (!lanes || !car || !ValidSlot(lanePosition)) return;
    const int wave = KitMatch::CurrentWaveNumber();
    Car* primary = lanes->AtPosition(lanePosition);
    // An empty slot or an invalid target ends the attack here, so no secondary bombs follow. A
    // charmed thrower skips the team check on the next line.
    if (!primary || !primary->IsValidTarget()) return;
    if (!car->IsCharmed() && primary->IsAlly() == car->IsAlly()) return;
    // Only the damage depends on the wave; the secondary bombs still launch, carrying the old
    // number.
    if (launchWaveNumber == wave)
        primary->TakeDamage(car, BasicAttackAbility(), BasicAttackDamageType(), BasicAttackMultiplier(), true, true, true);
    if (OpposingTeam(car).empty()) return;

    const Engine::Vector3 start = lanes->GetAnchorPosition(lanePosition, false);
    const float width = lanes->LaneWidth();

    // Toward the side: the partner slot of the lane.
    int sideSlot = lanes->GetNeighborPos(lanePosition);
    Engine::Vector3 sideAim;
    Car* neighbour = lanes->GetNeighbor(lanePosition);
    if (!neighbour) {
        const bool toPlusX = Engine::Random::Range(0, 2) == 1;
        sideAim = start + Engine::Vector3(toPlusX ? 0.25f * width : -0.25f * width, 0.0f, 0.0f);
        // The bomb lands a quarter lane width to a random side, and -1 records that it was aimed
        // at no slot.
        sideSlot = -1;
    } else if (neighbour == car) {
        // The partner slot holds the thrower itself, so the aim moves half a lane width away from
        // that anchor, toward +x for an odd slot and -x for an even one.
        const bool ownSlotOdd = car->GetLanePosition() % 2 != 0;
        sideAim = lanes->GetAnchorPosition(sideSlot, true) +
                  Engine::Vector3(ownSlotOdd ? 0.5f * width : -0.5f * width, 0.0f, 0.0f);
        sideSlot = -1;
    } else {
        sideAim = lanes->GetAnchorPosition(sideSlot, true);
    }
    LaunchSecondary(start, sideAim, sideSlot, primary, launchWaveNumber);

    // One lane further, as seen from the thrower.
    int beyond = lanePosition;
    // Each lane has two slots, so halving gives the lane. With the thrower in slot 1 (lane 0) and
    // the hit in slot 4 (lane 2), beyond becomes 6; from the same lane the direction is random.
    const int ownLane = car->GetLanePosition() / 2;
    const int hitLane = lanePosition / 2;
    if (ownLane < hitLane)
        beyond += 2;
    else if (hitLane < ownLane)
        beyond -= 2;
    else
        beyond += Engine::Random::Range(0, 2) == 0 ? 2 : -2;
    // Flipping the lowest bit swaps the two slots of a lane, 6 with 7, without leaving it.
    if (Engine::Random::Range(0, 2) == 0) beyond ^= 1;
    Engine::Vector3 beyondAim;
    if (!ValidSlot(beyond)) {
        const float length = lanes->LaneLength();
        // Past the edge of the grid the bomb flies one lane length on. A hit in slot 1 going down
        // gives -1 or -2, thus -z; the sign is used before beyond is reset.
        beyondAim = start + Engine::Vector3(0.0f, 0.0f, lanePosition < beyond ? length : -length);
        beyond = -1;
    } else {
        beyondAim = lanes->GetAnchorPosition(beyond, false);
    }
    LaunchSecondary(start, beyondAim, beyond, primary, launchWaveNumber);
}

void CarWeaponsBomblin::LaunchSecondary(Engine::Vector3 start, Engine::Vector3 end, int slot, Car* primary, int wave) {
    BombProjectile* bomb = TakeBomb();
    if (!bomb) return;
    Engine::Handle<CarWeaponsBomblin> self(this);
    Engine::Handle<Car> primaryHandle(primary);
    // The team is noted at launch because the primary car may be gone when this bomb lands; the
    // handle then serves only to recognise that car.
    const bool primaryIsAlly = primary->IsAlly();
    bomb->Launch(
        start, end,
        [self, slot, primaryHandle, primaryIsAlly, wave] {
            if (self) self->OnSecondaryHit(slot, primaryHandle.Get(), primaryIsAlly, wave);
        },
        m_secondaryBombArcHeight, m_secondaryProjectileTravelTime, CarManager());
    bomb->SetIsPrimary(false);
}

void CarWeaponsBomblin::OnSecondaryHit(int lanePosition, Car* primaryTarget, bool primaryTeamIsAlly,
                                       int launchWaveNumber) {
    LaneManager* lanes = Lanes();
    Car* car = CarManager();
    if (!lanes || !car) return;
    Car* victim = lanes->TryAtPosition(lanePosition);
    // If the slot has emptied, the other car of the lane is hit instead. That can be the primary
    // victim: a side bomb for slot 5 falls back to slot 4, so the next line excludes it from a
    // second hit.
    if (!victim) victim = lanes->TryGetNeighbor(lanePosition);
    if (!victim || victim == car || victim == primaryTarget || !victim->IsValidTarget()) return;
    if (victim->IsAlly() != primaryTeamIsAlly || launchWaveNumber != KitMatch::CurrentWaveNumber()) return;
    victim->TakeDamage(car, BasicAttackAbility(), BasicAttackDamageType(), SecondaryAttackMultiplier(), false, true, true);
}

float CarWeaponsBomblin::SecondaryAttackMultiplier() {
    // The last argument is the fallback for a missing parameter, the same half as without ability
    // data: a basic multiplier of 1.2 gives 0.6.
    if (const MetaAbilityData* basic = BasicAttackAbility())
        return AbilityParam(basic, 2, BasicAttackAbilityLevel(), 0.5f * BasicAttackMultiplier());
    return 0.5f * BasicAttackMultiplier();
}

void CarWeaponsBomblin::PlayHitSFX(const SoundSample& sample) {
    Car* car = CarManager();
    CarAudio* audio = car ? car->Audio() : nullptr;
    if (!audio) return;
    const double now = Engine::Time::ScaledTimeAsDouble();
    // Both bomb kinds share this timer, and a dropped sound does not restart it: of hits at 10.0,
    // 10.3 and 10.6 seconds, the first and third are heard. The empty optional lets the first
    // sound through at any time.
    if (m_lastHitSFXPlayTime && now - *m_lastHitSFXPlayTime < MinTimeBetweenHitSFX) return;
    audio->Play(sample, false);
    m_lastHitSFXPlayTime = now;
}
