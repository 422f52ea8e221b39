/*
 * Holds one car's battle state (hit points, energy, status flags, levels and ability instances)
 * and answers questions about its place among the other cars. Awake finds the companion
 * components; Start's routine then waits for the settings and the director, sets the hit points,
 * builds the abilities and only then marks the car initialised. Movement, weapons, HUD, animation
 * and sound may each be missing, and the code tests for that before using them. Changes are
 * announced through the car's own events and the EventDispatcher, and the director is told when
 * the component is destroyed.
 */
#include "game/battle/Car.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/battle/BattleServices.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarAudio.h"
#include "game/battle/ChunkManager.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarStatsOverride.h"
#include "framework/utils/ObjectPool.h"
#include "game/battle/DelayedDestroy.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/battle/EventDispatcher.h"

namespace {

// False for NaN, which is why StartRoutineBody tests for NaN separately.
bool ApproximatelyZero(float v) { return std::fabs(v) < 1e-6f; }

template <class I>
Engine::InterfaceHandle<I> FindCompanion(const Engine::GameObject* go) {
    return Engine::InterfaceHandle<I>(go->GetComponent<I>());
}

}  // namespace

// Takes over the values set on the template only. The side, the meta data, the status and the
// ability instances are not copied, and the companions are looked up again in Awake.
Car::Car(const Car& other)
    : Engine::Component(other),
      m_carSkills(other.m_carSkills),
      m_hitPoints(other.m_hitPoints),
      m_energy(other.m_energy),
      m_range(other.m_range),
      m_lane(other.m_lane),
      m_lanePriority(other.m_lanePriority),
      m_damageMultiplier(other.m_damageMultiplier),
      m_healthMultiplier(other.m_healthMultiplier) {}

void Car::Awake() {
    m_isCastingSkill = false;
    // OnSceneUnloading sets the counter back to 0, so an id does not tell cars of different scenes
    // apart.
    m_carID = NextCarID++;
    Engine::GameObject* go = GetGameObject();
    m_animation = go->GetComponent<CarAnimation>();
    m_movement = FindCompanion<ICarMovement>(go);
    m_weapons = FindCompanion<ICarWeapons>(go);
    m_hud = FindCompanion<ICarHUD>(go);
    m_audio = go->GetComponent<CarAudio>();
    m_container = go->GetComponentInParent<CarContainer>(true);
    // The collider is searched for from the container downward, so it may sit on a branch beside
    // this object rather than under it.
    if (CarContainer* c = m_container.Get())
        m_collider = c->GetGameObject()->GetComponentInChildren<Engine::Collider>(true);
}

void Car::Start() { StartRoutine(StartRoutineBody()); }

Engine::Routine Car::StartRoutineBody() {
    co_await GameSettingsManager::WaitUntilInitialized();
    Engine::WaitUntil director([] { return BattleServices::DirectorReady(); });
    co_await director;

    // The base is the template's value: the wave spawner has already scaled this car's current
    // hit points by the wave's health multiplier, which must not count twice.
    float base = m_hitPoints;
    if (CarContainer* t = Template())
        if (Car* templateCar = t->GetCar()) base = templateCar->m_hitPoints;
    // With a template value of 200 and a multiplier of 1.5 the maximum is 300. Had the base been
    // this car's own, already scaled 300, it would come out as 450. Meta stats, when set, replace
    // the base but are multiplied too.
    float max = (m_metaStats ? m_metaStats->Item(CarStat::Health) : base) * m_healthMultiplier;
    // A maximum of 0 (or one that is not a number) would leave HitPointsNormalized undefined and,
    // for NaN, the car unkillable.
    if (std::isnan(max) || ApproximatelyZero(max)) max = std::numeric_limits<float>::min();
    m_hitPointsMax = max;
    m_hitPoints = max;
    // Written directly instead of through SetEnergy, so starting at full energy raises no
    // full-energy event.
    if (m_isAlly)
        if (GameSettingsData* s = BattleSettings()) m_energy = s->startEnergy;
    if (ICarHUD* hud = HUD()) hud->UpdateBarValueAndVisibility();
    InitializeCarSkills();
    if (Engine::Transform* parent = GetTransform()->Parent())
        GetGameObject()->SetName("Scripts_" + parent->GetGameObject()->Name());
    // Set last, because WaitUntilInitialized lets its waiters go on this flag and they may rely on
    // the hit points and abilities.
    m_initialized = true;
}

// Returns whether every flag of f was set already. The attack is cancelled only when some flag was
// missing, so renewing a running stun does not cancel again. Listeners receive the old status and
// run after the new one is stored.
bool Car::SetStatus(CarStatus f) {
    const CarStatus old = m_status;
    const bool allSetBefore = (old & f) == f;
    m_status = old | f;
    if ((f & (CarStatus::STUNNED | CarStatus::CHARMED)) != CarStatus::NONE && !allSetBefore)
        if (ICarWeapons* w = Weapons()) w->CancelAttack(true);
    if (m_status != old) OnStatusChanged.Invoke(old);
    return allSetBefore;
}

// False when any flag of f was missing, yet those that were set are still cleared and announced.
bool Car::RemoveStatus(CarStatus f) {
    const CarStatus old = m_status;
    const bool allSetBefore = (old & f) == f;
    m_status = old & ~f;
    if (m_status != old) OnStatusChanged.Invoke(old);
    return allSetBefore;
}

void Car::SetISHUDHidden(bool v) {
    SetFlag(CarStatus::HUD_HIDDEN, v);
    if (ICarHUD* hud = HUD()) hud->UpdateBarValueAndVisibility();
}

// The value is stored as given, even above the maximum or below 0, and no death follows from it
// here; HitPointsNormalized does the clamping.
void Car::SetHitPoints(float value) {
    if (std::isnan(value)) {
        Engine::Log::Warning("Car " + ToString() + ": refused hit points that are not a number", GetGameObject());
        return;
    }
    m_hitPoints = value;
}

float Car::HitPointsNormalized() const {
    const float n = m_hitPoints / m_hitPointsMax;
    if (std::isnan(n)) return 0.0f;
    return std::clamp(n, 0.0f, 1.0f);
}

bool Car::Heal(Car* /*source*/, float healValue) {
    if (IsDead()) return false;
    // max(NaN, 0) must not let a NaN through to the hit points.
    const float amount = healValue > 0.0f ? healValue : 0.0f;
    m_hitPoints = std::min(m_hitPoints + amount, m_hitPointsMax);
    // The text shows the amount asked for, not the part that fitted: healing 50 at 180 of 200 ends
    // at 200 and shows 50.
    if (ICombatTexts* texts = BattleServices::CombatTexts()) texts->Heal(this, amount);
    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->EmitOnCarHealthChanged(this);
    return true;
}

// The full-energy event marks the step from below the maximum to the maximum, so setting full
// energy again stays silent. Values above the maximum are cut; there is no lower limit.
void Car::SetEnergy(float value) {
    const float old = m_energy;
    m_energy = std::min(value, MAX_ENERGY);
    if (m_energy == MAX_ENERGY && old < MAX_ENERGY && EventDispatcher::Initialized())
        EventDispatcher::Instance()->EmitOnCarFullEnergy(this);
    // Comes after the event test, so a refill made by this setting raises no event of its own.
    if (m_isAlly)
        if (GameSettingsData* s = BattleSettings(); s && s->infiniteEnergy) m_energy = MAX_ENERGY;
}

// Bypasses SetEnergy, so neither the full-energy event nor the infinite-energy setting applies.
void Car::SetEnergyNormalized(float value) { m_energy = std::clamp(value, 0.0f, 1.0f) * MAX_ENERGY; }

void Car::GainEnergyFromHit(const MetaAbilityData* source) {
    SetEnergy(m_energy + (source ? source->energyOnHit : DefaultEnergyOnHit));
}

void Car::GainEnergyFromKill() {
    GameSettingsData* s = BattleSettings();
    SetEnergy(m_energy + (s ? s->energyOnKill : 35.0f));
}

// The side must be set before this call, since CalculateStats depends on m_isAlly. The hit points
// are not touched here: StartRoutineBody derives them from m_metaStats later. Without a meta car
// the container's override, if it has one, is applied instead.
void Car::SetMetaData(const IMetaCarData* metaCar, int carLevel, int starLevel, int tierLevel) {
    if (metaCar) {
        m_metaCar = metaCar;
        m_lane = metaCar->Lane();
        m_lanePriority = metaCar->Priority();
        m_range = metaCar->Range();
        m_carLevel = carLevel;
        m_starLevel = starLevel;
        m_tierLevel = tierLevel;
        m_metaStats = metaCar->CalculateStats(carLevel, starLevel, tierLevel, m_isAlly);
        return;
    }
    if (CarContainer* c = Container())
        if (CarStatsOverride* o = c->OverrideStats()) o->Apply(this);
}

// Changes the maximum but not the current hit points, and does not apply the health multiplier. A
// health stat of about 0 leaves the maximum alone, so HitPointsNormalized gets no zero divisor
// from it.
void Car::SetMetaStats(std::shared_ptr<MetaCarStats> stats) {
    m_metaStats = std::move(stats);
    if (m_metaStats) {
        const float health = m_metaStats->Item(CarStat::Health);
        if (!ApproximatelyZero(health)) m_hitPointsMax = health;
    }
}

void Car::SetTemplate(CarContainer* t) { m_template = t; }
CarContainer* Car::Template() const { return m_template.Get(); }
CarAnimation* Car::Animation() const { return m_animation.Get(); }
CarContainer* Car::Container() const { return m_container.Get(); }
CarAudio* Car::Audio() const { return m_audio.Get(); }
Engine::Collider* Car::Collider() const { return m_collider.Get(); }

std::string Car::ToString() const {
    if (CarContainer* c = Container()) return c->GetGameObject()->Name();
    return "Car";
}

// The condition holds a handle, not this, because the wait can outlast the car. It also ends when
// the car is destroyed or dead, so a caller must check the car again afterwards.
Engine::Routine Car::WaitUntilInitialized() {
    Engine::Handle<Car> self(this);
    Engine::WaitUntil ready([self] { return !self || self->m_initialized || self->IsDead(); });
    co_await ready;
}

Engine::Routine Car::WaitUntilIdle() {
    Engine::Handle<Car> self(this);
    Engine::WaitUntil idle([self] { return !self || self->InIdle(); });
    co_await idle;
}

// A car without an animation component counts as idle unless it is casting, so WaitUntilIdle does
// not hang on it.
bool Car::InIdle() const {
    if (m_isCastingSkill) return false;
    CarAnimation* a = Animation();
    return !a || a->InIdle();
}

// The effect and sounds start first, then the status changes, the event goes out and the root is
// switched off last, so listeners still find the car's objects active. The car is deactivated, not
// destroyed, and a second call returns at once.
void Car::Die() {
    if (IsDead()) return;
    m_isCastingSkill = false;
    Engine::GameObject* root = Container() ? Container()->GetGameObject() : GetGameObject();
    GameSettingsData* s = BattleSettings();
    if (s && s->deathExplosionFXTemplate) {
        if (auto* fx = s->deathExplosionFXTemplate.Get()->GetPooledInstance<DelayedDestroy>()) {
            fx->Activate(true);
            fx->GetTransform()->SetPosition(root->GetTransform()->Position());
            // The explosion travels with the road without becoming part of a chunk, which
            // recycling switches off.
            if (ChunkManager::Initialized()) ChunkManager::Instance()->CarryWithRoad(fx->GetTransform());
        }
    }
    if (s && !s->carExplosionSFX.empty())
        if (CarAudio* audio = Audio())
            if (IBattleAudio* port = BattleServices::Audio()) audio->Play(port->LoadSample(s->carExplosionSFX), false);
    // Played by a source on the director's object, which is not switched off with the car's root
    // below.
    if (s && !s->deathSound.empty())
        if (IMatchDirector* d = BattleServices::Director())
            if (Engine::GameObject* o = d->DirectorObject())
                if (auto* source = o->GetComponent<Engine::AudioSource>())
                    if (auto clip = Engine::AudioClip::Load(s->deathSound)) source->PlayOneShot(clip);
    SetStatus(CarStatus::DEAD | CarStatus::CAN_ATTACK | CarStatus::CAN_MOVE);
    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->EmitOnCarDestroyed(this);
    root->SetActive(false);
}

void Car::OnSceneUnloading() { NextCarID = 0; }

void Car::OnDestroy() {
    if (IMatchDirector* director = BattleServices::Director()) director->CarRemoved(this);
}

// Keeps one entry per slot, null where the instance is gone or carries no ability, so indices
// match m_instantiatedCarSkills and callers must test each entry.
std::vector<ICarAbility*> Car::InstantiatedSkills() const {
    std::vector<ICarAbility*> out;
    out.reserve(m_instantiatedCarSkills.size());
    for (const auto& h : m_instantiatedCarSkills) out.push_back(h ? h->GetComponent<ICarAbility>() : nullptr);
    return out;
}

// Chooses the ability templates, then creates one child instance for each. The templates come from
// the hub's records when meta data is in use and the car has a meta car, otherwise from the list
// already on the car. Afterwards m_carSkills and m_instantiatedCarSkills have the same length and
// order, with null at an empty slot.
void Car::InitializeCarSkills() {
    IMatchDirector* director = BattleServices::Director();
    const bool useMeta = director && director->UseDataFromMeta() && BattleServices::MetaReady();
    std::vector<const MetaAbilityData*> owned;
    bool ownerListBuilt = false;
    if (useMeta && m_metaCar) {
        ownerListBuilt = true;
        m_carSkills.clear();
        for (const MetaAbilityData* a : BattleServices::Meta()->Abilities()) {
            if (!a || !a->template_ || a->owner != m_metaCar) continue;
            // The tier lock binds allies only: an ability unlocked at tier 3 is withheld from an
            // ally of tier 2 but given to an enemy.
            if (m_isAlly && a->unlocksAtTier > m_metaCar->Tier()) continue;
            owned.push_back(a);
            m_carSkills.push_back(a->template_);
        }
    }
    m_instantiatedCarSkills.clear();
    if (m_carSkills.empty()) return;
    std::vector<Engine::Handle<Engine::GameObject>> templates;
    // For example, A, empty, A, B becomes A, empty, B.
    for (const auto& t : m_carSkills) {
        // An empty entry keeps its slot; a repeated template is dropped.
        if (t && std::find(templates.begin(), templates.end(), t) != templates.end()) continue;
        templates.push_back(t);
    }
    m_carSkills = templates;
    m_instantiatedCarSkills.resize(templates.size());
    for (std::size_t i = 0; i < templates.size(); ++i) {
        Engine::GameObject* t = templates[i].Get();
        if (!t) continue;
        Engine::GameObject* instance = Engine::GameObject::Instantiate(t, GetTransform());
        instance->GetTransform()->SetLocalPosition(Engine::Vector3(0.0f, 0.0f, 0.0f));
        ICarAbility* ability = instance->GetComponent<ICarAbility>();
        if (ability) {
            ability->SetCarManager(this);
            if (useMeta) {
                const MetaAbilityData* record = nullptr;
                // Records of different owners can share a template. When the list came from the
                // hub, only this car's own unlocked records are searched; otherwise the first
                // record in the hub's order with that template is used.
                if (ownerListBuilt) {
                    for (const MetaAbilityData* a : owned)
                        if (a->template_ == templates[i]) { record = a; break; }
                } else {
                    for (const MetaAbilityData* a : BattleServices::Meta()->Abilities())
                        if (a && a->template_ && a->template_ == templates[i]) { record = a; break; }
                }
                if (record) {
                    // The ability gets its own copy, so a change it makes does not reach the hub's
                    // record.
                    ability->SetMetaAbility(std::make_shared<MetaAbilityData>(*record));
                    // An ally's ability uses the level stored in its record, an enemy's the level
                    // of the car.
                    if (m_metaCar) ability->SetLevel(m_isAlly ? record->level : m_carLevel);
                }
            }
        }
        m_instantiatedCarSkills[i] = instance;
    }
}

bool Car::IsPreparing() const {
    for (ICarAbility* a : InstantiatedSkills())
        if (a && a->IsPreparing()) return true;
    return false;
}

// Abilities that are not preparing are passed over, so the animation is told to ignore a finish
// only where one was forced.
void Car::ForceSkillPreparationFinish() {
    for (ICarAbility* a : InstantiatedSkills()) {
        if (!a || !a->IsPreparing()) continue;
        a->ForcePreparationFinish();
        if (CarAnimation* anim = Animation()) anim->IgnoreNextAnimationFinish();
    }
}

// All or nothing: every ability is asked before anything changes, so a single refusal leaves the
// attack and the other abilities running. A car without abilities can be interrupted.
bool Car::TryToInterrupt() {
    const auto skills = InstantiatedSkills();
    for (ICarAbility* a : skills)
        if (a && !a->CanInterrupt()) return false;
    if (ICarWeapons* w = Weapons()) w->CancelAttack(true);
    for (ICarAbility* a : skills)
        if (a) a->Interrupt();
    m_lastInterruptTime = Engine::Time::UnscaledTimeAsDouble();
    OnInterrupt.Invoke();
    return true;
}

void Car::OnAnimationEventNotify(const std::string& message) {
    if (message == becomeUntargetableMessage)
        SetStatus(CarStatus::UNTARGETABLE);
    else if (message == becomeTargetableMessage)
        RemoveStatus(CarStatus::UNTARGETABLE);
}

void Car::OnAnimationEventNotifySkills(const std::string& message) {
    for (ICarAbility* a : InstantiatedSkills())
        if (a) a->OnAnimationEventNotifySkills(message);
}

// Opponents with a hidden HUD do not count, so this can be false while living enemies remain.
bool Car::HasAbilityEnemyTargets() const {
    IMatchDirector* d = BattleServices::Director();
    if (!d) return false;
    for (Car* c : m_isAlly ? d->EnemyCarsAlive() : d->AllyCarsAlive())
        if (c && !c->ISHUDHidden()) return true;
    return false;
}

// Points at the director's own list, dead cars included, so a caller should not keep it; TeamAlive
// returns a separate vector. Null until the director is ready.
const std::vector<Car*>* Car::Team() const {
    if (!BattleServices::DirectorReady()) return nullptr;
    IMatchDirector* d = BattleServices::Director();
    return m_isAlly ? &d->AllyCars() : &d->EnemyCars();
}

std::vector<Car*> Car::TeamAlive() const {
    if (!BattleServices::DirectorReady()) return {};
    IMatchDirector* d = BattleServices::Director();
    return m_isAlly ? d->AllyCarsAlive() : d->EnemyCarsAlive();
}

Engine::Vector3 Car::PositionWorld() const {
    if (ICarMovement* m = Movement()) return m->PositionWorld();
    return GetTransform()->Position();
}

void Car::SetPositionWorld(const Engine::Vector3& position) {
    if (ICarMovement* m = Movement())
        m->SetPositionWorld(position);
    else
        GetTransform()->SetPosition(position);
}

Engine::Transform* Car::Model() const { return Container() ? Container()->Model() : nullptr; }

Engine::Vector3 Car::PositionModel() const {
    Engine::Transform* m = Model();
    return m ? m->Position() : Engine::Vector3(0.0f, 0.0f, 0.0f);
}

Engine::Vector3 Car::PositionWorldCenter() const {
    if (CarContainer* c = Container())
        if (Engine::BoxCollider* box = c->Collider()) return box->GetBounds().center;
    return PositionWorld();
}

// Folds every negative position into -1, the one value for a car without a place.
int32_t Car::GetLanePosition() const {
    ICarMovement* m = Movement();
    const int p = m ? m->LanePosition() : -1;
    return p < 0 ? -1 : p;
}

// Leaves mine and theirs unset when it returns false, so callers must test the result before
// reading them.
bool Car::BothMove(const Car* other, int& mine, int& theirs) const {
    ICarMovement* m = Movement();
    ICarMovement* o = other ? other->Movement() : nullptr;
    if (!m || !o) return false;
    mine = m->LanePosition();
    theirs = o->LanePosition();
    return true;
}

// Two positions share a row, p / 2, and a higher row is further ahead: position 4 (row 2) is in
// front of 3 (row 1) but not of 5 (row 2).
bool Car::IsInFrontOf(const Car* other) const {
    int p, q;
    return BothMove(other, p, q) && q / 2 < p / 2;
}

bool Car::IsBehind(const Car* other) const {
    int p, q;
    return BothMove(other, p, q) && p / 2 < q / 2;
}

bool Car::IsInFrontOfByOneLane(const Car* other) const {
    int p, q;
    return BothMove(other, p, q) && p / 2 - q / 2 == 1;
}

bool Car::IsBehindByOneLane(const Car* other) const {
    int p, q;
    return BothMove(other, p, q) && q / 2 == p / 2 + 1;
}

// The remainder tells the side: positions 2 and 6 share one, 2 and 5 do not.
bool Car::IsOnTheSameSideAs(const Car* other) const {
    int p, q;
    return BothMove(other, p, q) && p % 2 == q % 2;
}

bool Car::IsNeighborOf(int position) const {
    ICarMovement* m = Movement();
    if (!m || position < 0 || position > 11) return false;
    const int p = m->LanePosition();
    // The neighbour is the other position of the same row: 4 pairs with 5, and 5 with 4. A car at
    // -1 works out to -2, which no accepted position equals.
    return position == (p % 2 == 0 ? p + 1 : p - 1);
}

bool Car::IsNeighborOf(const Car* other) const {
    if (!other || !other->Movement()) return false;
    return IsNeighborOf(other->Movement()->LanePosition());
}

// Counted in rows, so row neighbours are 0 apart. A missing movement on either side gives INT_MAX,
// which compares as farther than any real distance.
int Car::DistanceTo(const Car* other) const {
    int p, q;
    if (!BothMove(other, p, q)) return INT_MAX;
    return std::abs(p / 2 - q / 2);
}

bool Car::InRangeOf(const Car* other) const {
    int p, q;
    if (!BothMove(other, p, q)) return false;
    // The range tested is the other car's, so this asks whether the other can reach this one.
    // Positions 1 and 5 are rows 0 and 2, and a range of 2 just suffices.
    return other->Range() >= DistanceTo(other);
}

// A null car is reported as farthest away, so a search for the nearest does not prefer it.
float Car::DistanceToWorld(const Car* other) const {
    if (!other) return std::numeric_limits<float>::max();
    return Engine::Vector3::Distance(PositionWorld(), other->PositionWorld());
}

bool Car::EnemiesAreInFront() const {
    IMatchDirector* d = BattleServices::Director();
    // Without a director the approach counts as Back, which gives false for an ally and true for
    // an enemy.
    const ApproachDirection a = d ? d->CurrentWaveApproach() : ApproachDirection::Back;
    return m_isAlly ? a == ApproachDirection::Front : a == ApproachDirection::Back;
}
