/*
 * Runs a timed drain that hurts the opposing team in ticks and sends a homing ghost back from each
 * victim to heal the caster. Start resolves names, sounds and tick count once; an activation or a
 * clip message then starts SpawnRoutine, which does the work across frames. Each ghost keeps a
 * handle to the ability that launched it and asks it for the heal value on arrival, so healing is
 * separate from the routine and can happen after it has ended. The m_spawnRoutine handle shows
 * whether a drain is running, and EndDrain or Interrupt puts the car, weapons and glyph back.
 */
#include "game/combat/kits/AbilityNecrotosSpecial.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "game/battle/Car.h"
#include "game/battle/CarAudio.h"
#include "game/battle/CarContainer.h"
#include "game/combat/AbilityParams.h"
#include "game/combat/kits/CarWeaponsNecrotos.h"
#include "game/effects/StalwartParticleSystem.h"

using Engine::Quaternion;
using Engine::Vector3;

namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    // The size test comes first because std::equal takes its length from `a` alone and would read
    // past the end of a shorter `b`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, so a plain char has
               // to go through unsigned char first.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The first transform under `root` (itself included, inactive ones too, hierarchy order)
// named `name` ignoring case; null for an empty name.
Engine::Transform* FindIgnoringCase(Engine::Transform* root, const std::string& name) {
    if (!root || name.empty()) return nullptr;
    if (SameNameIgnoringCase(root->GetGameObject()->Name(), name)) return root;
    for (std::size_t i = 0; i < root->ChildCount(); ++i)
        if (Engine::Transform* found = FindIgnoringCase(root->GetChild(i), name)) return found;
    return nullptr;
}

Engine::Transform* ContainerTransform(const Car* car) {
    CarContainer* container = car ? car->Container() : nullptr;
    return container ? container->GetTransform() : nullptr;
}

}  // namespace

// ---- The ghost -----------------------------------------------------------------------------

AbilityNecrotosSpecial* NecrotosSpecialGhost::Owner() const {
    return dynamic_cast<AbilityNecrotosSpecial*>(m_owner.Get());
}
void NecrotosSpecialGhost::SetOwner(AbilityNecrotosSpecial* owner) { m_owner = Engine::Handle<Engine::Component>(owner); }

void NecrotosSpecialGhost::Launch(CarContainer* target, Vector3 localPoint) {
    m_targetContainer = target;
    SetTargetRelativePosition(target, localPoint);
}

// Heals when the container aimed at is still the one the owner's car has; with the ability or car
// gone, the ghost arrives without healing. The heal value is read now, not at launch, so a change
// of level or stats during the flight counts. Clearing the target afterwards means another arrival
// without a new Launch heals nothing.
void NecrotosSpecialGhost::OnReach() {
    AbilityNecrotosSpecial* owner = Owner();
    Car* car = owner ? owner->CarManager() : nullptr;
    if (car && m_targetContainer && m_targetContainer.Get() == car->Container()) car->Heal(car, owner->SkillHealValue());
    m_targetContainer = {};
    HomingProjectile::OnReach();
}

void NecrotosSpecialGhost::SpawnOnHit() {
    AbilityNecrotosSpecial* owner = Owner();
    if (!m_spawnOnHit) return;
    auto* fx = m_spawnOnHit->GetPooledInstance<StalwartParticleSystem>(owner ? owner->CarManager() : nullptr);
    if (!fx) return;
    fx->GetTransform()->SetPosition(GetTransform()->Position());
}

// ---- The special ---------------------------------------------------------------------------

CarWeaponsNecrotos* AbilityNecrotosSpecial::Weapons() const { return dynamic_cast<CarWeaponsNecrotos*>(m_weapons.Get()); }
Engine::Transform* AbilityNecrotosSpecial::ReturnTransform() const { return m_returnTransform.Get(); }

// With a Health stat of 1000 and a parameter of 0.05, each ghost heals 50. The fallback handed in
// for the parameter is 0, whereas missing ability data or stats give a flat 1.
float AbilityNecrotosSpecial::SkillHealValue() const {
    const Car* car = CarManager();
    const MetaAbilityData* ability = MetaAbility().get();
    if (!ability || !car || !car->MetaStats()) return 1.0f;
    return car->MetaStats()->Item(CarStat::Health) * AbilityParam(ability, 3, Level(), 0.0f);
}

void AbilityNecrotosSpecial::Start() {
    CarAbility::Start();
    Car* car = CarManager();
    if (!car) return;
    // The cast leaves the handle null when the car carries another kind of weapons, so users of
    // Weapons() test for null.
    m_weapons = Engine::Handle<Engine::Component>(dynamic_cast<CarWeaponsNecrotos*>(car->Weapons()));
    Engine::Transform* root = ContainerTransform(car);
    if (Engine::Transform* t = FindIgnoringCase(root, m_glyphToActivateName)) m_glyphToActivate = t->GetGameObject();
    if (Engine::Transform* t = FindIgnoringCase(root, m_acitvateOnSkillEnd)) m_activateOnSkillEndObject = t->GetGameObject();
    m_returnTransform = FindIgnoringCase(root, m_returnTransformName);
    if (!m_returnTransform)
        Engine::Log::Error("AbilityNecrotosSpecial: no return point named \"" + m_returnTransformName +
                               "\" on the car; its drain cannot send ghosts back",
                           GetGameObject());
    // A fractional parameter is rounded down, so 6.9 gives 6 ticks. The count also divides the
    // damage in SpawnRoutine, so changing it alters the pacing but not the summed multiplier of a
    // full drain.
    if (MetaAbility() && car->MetaStats())
        m_tickCount = static_cast<int32_t>(std::floor(AbilityParam(MetaAbility().get(), 2, Level(), static_cast<float>(m_tickCount))));
    if (IBattleAudio* audio = BattleServices::Audio()) {
        if (!m_drainSFX && !m_drainSoundPath.empty()) m_drainSFX = audio->LoadSample(m_drainSoundPath);
        if (!m_endSFX && !m_endSoundPath.empty()) m_endSFX = audio->LoadSample(m_endSoundPath);
    }
}

// Refusing while the routine runs keeps a regular cast from overlapping a drain. AbilityActivation
// does not come through here and replaces a running drain instead.
bool AbilityNecrotosSpecial::CanCast() {
    const Car* car = CarManager();
    return CarAbility::CanCast() && m_ghostTemplate && !m_spawnRoutine.IsRunning() && car && car->HasAbilityEnemyTargets();
}

bool AbilityNecrotosSpecial::Cast(bool forceCast) {
    if (!CarAbility::Cast(forceCast)) return false;
    if (Car* car = CarManager())
        if (ICarWeapons* w = car->Weapons())
            if (auto* weapons = dynamic_cast<CarWeapons*>(w)) weapons->ResetTargetingAndSequence();
    return true;
}

// The old routine must be stopped before its handle is overwritten, or two drains would tick side
// by side. EndDrain is not called in between; the new routine sets the casting flags again or
// clears them itself.
void AbilityNecrotosSpecial::AbilityActivation() {
    if (m_spawnRoutine.IsRunning()) StopRoutine(m_spawnRoutine);
    m_spawnRoutine = {};
    StartDrain();
}

void AbilityNecrotosSpecial::StartDrain() { m_spawnRoutine = StartRoutine(SpawnRoutine()); }

// A begin message is ignored while a drain runs, so the clip cannot restart one that the
// activation has already started.
void AbilityNecrotosSpecial::OnAnimationEventNotifySkills(const std::string& message) {
    CarAbility::OnAnimationEventNotifySkills(message);
    if (message == activateGlyphMessage)
        ToggleGlyph(true);
    else if (message == deactivateGlyphMessage)
        ToggleGlyph(false);
    else if (message == beginSpawningGhostsMessage && !m_spawnRoutine.IsRunning())
        StartDrain();
}

// The two objects are switched in opposition: one shows during the drain, the other outside it.
// Switching off also cuts the drain sound and plays the end sound, so each path that ends a drain
// gets its audio from here.
void AbilityNecrotosSpecial::ToggleGlyph(bool active) {
    if (Engine::GameObject* glyph = m_glyphToActivate.Get()) glyph->SetActive(active);
    if (Engine::GameObject* other = m_activateOnSkillEndObject.Get()) other->SetActive(!active);
    if (active) return;
    if (Car* car = CarManager())
        if (CarAudio* audio = car->Audio()) {
            audio->InterruptSounds({m_drainSFX});
            audio->Play(m_endSFX, false);
        }
}

// Does the clean-up of EndDrain from outside the routine, so it also has to stop it; otherwise the
// next tick would still hurt the victims. Ghosts in flight are left alone.
bool AbilityNecrotosSpecial::Interrupt() {
    if (CarWeaponsNecrotos* weapons = Weapons()) {
        weapons->SetIsCastingUlt(false);
        weapons->ResetTargetingAndSequence();
    }
    if (m_spawnRoutine.IsRunning()) StopRoutine(m_spawnRoutine);
    m_spawnRoutine = {};
    ToggleGlyph(false);
    if (Car* car = CarManager()) car->SetIsCastingSkill(false);
    return CarAbility::Interrupt();
}

// Called from within SpawnRoutine just before it finishes, which is why the handle is merely
// dropped and not stopped. Targeting is reset on the normal end but not on the early exits.
void AbilityNecrotosSpecial::EndDrain(bool resetTargeting) {
    if (CarWeaponsNecrotos* weapons = Weapons()) {
        weapons->SetIsCastingUlt(false);
        if (resetTargeting) weapons->ResetTargetingAndSequence();
    }
    m_spawnRoutine = {};
    ToggleGlyph(false);
    if (Car* car = CarManager()) car->SetIsCastingSkill(false);
}

Engine::Routine AbilityNecrotosSpecial::SpawnRoutine() {
    Car* car = CarManager();
    if (!car) co_return;
    // Set ahead of the checks below; their early exits go through EndDrain, which clears it again.
    car->SetIsCastingSkill(true);
    if (!m_ghostTemplate) {
        EndDrain(false);
        co_return;
    }
    Engine::Transform* returnPoint = m_returnTransform.Get();
    if (!returnPoint) {
        Engine::Log::Error("AbilityNecrotosSpecial: the drain of " + car->ToString() + " has no return point \"" +
                               m_returnTransformName + "\"; it ends at once",
                           GetGameObject());
        EndDrain(false);
        co_return;
    }
    if (CarWeaponsNecrotos* weapons = Weapons()) weapons->SetIsCastingUlt(true);
    ToggleGlyph(true);

    // Taken once, so cars that join the other team during the drain are not hit. Handles are used
    // because a car may be destroyed during the waits between ticks.
    std::vector<Engine::Handle<Car>> snapshot;
    if (IMatchDirector* director = BattleServices::Director())
        for (Car* c : car->IsAlly() ? director->EnemyCarsAlive() : director->AllyCarsAlive()) snapshot.emplace_back(c);
    std::vector<Engine::Handle<NecrotosSpecialGhost>> launched;
    if (CarAudio* audio = car->Audio()) audio->Play(m_drainSFX, true);

    for (int32_t remaining = m_tickCount; remaining > 0; --remaining) {
        // Counts living cars even if their HUD is hidden. With none left, or the caster dead, the
        // drain ends at once without waiting for ghosts.
        const bool anyAlive = std::any_of(snapshot.begin(), snapshot.end(), [](const Engine::Handle<Car>& h) {
            return h && !h->IsDead();
        });
        if (car->IsDead() || !anyAlive) {
            EndDrain(false);
            co_return;
        }
        std::vector<Car*> victims;
        for (const Engine::Handle<Car>& h : snapshot)
            if (Car* c = h.Get(); c && !c->IsDead() && !c->ISHUDHidden()) victims.push_back(c);
        // Reached when cars are alive but all of them hide their HUD. Unlike the exit above, this
        // goes on to the wait for ghosts and the normal end.
        if (victims.empty()) break;
        std::vector<Engine::Handle<Car>> handles(victims.begin(), victims.end());
        // Each victim is looked up again right before use, so one that disappeared during an
        // earlier hit of the same tick is skipped.
        for (const Engine::Handle<Car>& h : handles) {
            Car* victim = h.Get();
            if (!victim) continue;
            if (m_tickFX)
                if (auto* fx = m_tickFX->GetPooledInstance<StalwartParticleSystem>(victim)) {
                    if (Engine::Transform* model = victim->Model()) {
                        fx->GetTransform()->SetParent(model);
                        fx->GetTransform()->SetLocalPosition(Vector3::Zero());
                    }
                    fx->Activate();
                }
            if (m_ghostTemplate)
                if (auto* ghost = m_ghostTemplate->GetPooledInstance<NecrotosSpecialGhost>()) {
                    ghost->GetTransform()->SetPositionAndRotation(victim->PositionWorldCenter(),
                                                                  Quaternion::LookRotation(Vector3::Up(), Vector3::Forward()));
                    ghost->SetOwner(this);
                    Engine::Transform* container = ContainerTransform(car);
                    // The return point is converted to the container's local space, so the ghost's
                    // goal moves along with the car.
                    ghost->Launch(car->Container(), container->InverseTransformPoint(returnPoint->Position()));
                    launched.emplace_back(ghost);
                }
            // Each tick deals an equal share: a multiplier of 3 over 6 ticks gives 0.5 per hit, or
            // 3 in total for a victim hit by all of them.
            victim->TakeDamage(car, MetaAbility().get(), AbilityDamageType(),
                               AbilityDamageMultiplier() / static_cast<float>(m_tickCount), false, true, true);
        }
        // The pause follows the last tick too, so 6 ticks at 0.75 seconds take 4.5 seconds before
        // the wait for ghosts begins.
        co_await Engine::WaitForSeconds(m_timeBetweenTicks);
    }

    // Waiting for the ghosts one after another lasts as long as the slowest, since those already
    // inactive cost no frame. A ghost that was destroyed has a null handle and counts as returned.
    if (m_waitForGhostsToReturnToEndSkill)
        for (const Engine::Handle<NecrotosSpecialGhost>& ghost : launched)
            while (ghost && ghost->GetGameObject()->ActiveSelf()) co_await Engine::NextFrame();
    EndDrain(true);
}
