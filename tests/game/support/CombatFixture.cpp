/*
 * Spawns cars with recording weapons and abilities, so that targeting, attack sequences and skill
 * preparation show up as ordered trace lines. PlaceCombatCar edits a template, spawns it through
 * the director and steps until the weapons are initialised. BuildCombatArena must come first: it
 * creates the bus and hands the fake match to the global CombatServices, which the destructor
 * resets.
 */
#include "tests/game/support/CombatFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace CombatTest {

namespace {
std::string NameOf(const Car* car) { return car ? car->ToString() : "null"; }
// This is the engine's absolute frame count, while Frame() counts from the build, so the two
// numbers differ by m_frameAtBuild.
std::string FrameText() { return "@" + std::to_string(Engine::Time::FrameCount()); }
}  // namespace

// The base method is not called: an attack leaves a trace line and nothing else.
void RecordingWeapons::AttackTarget() {
    if (log) log->Add(NameOf(CarManager()) + " attack " + NameOf(CurrentTarget()) + " " + FrameText());
}
void RecordingWeapons::OnTargetAcquired(Car* target) {
    if (log) log->Add(NameOf(CarManager()) + " target " + NameOf(target));
}
void RecordingWeapons::OnSequenceStart() {
    if (log) log->Add(NameOf(CarManager()) + " sequence start " + FrameText());
}
void RecordingWeapons::OnSequenceFinish() {
    // The base runs first, so the finish line follows anything the base does or logs.
    CarWeapons::OnSequenceFinish();
    if (log) log->Add(NameOf(CarManager()) + " sequence finish " + FrameText());
}

void RecordingAbility::AbilityActivation() {
    if (log) log->Add(m_skillName + " activate");
}

AbilityPreparationBlock Block(AbilityPreparationType type, float seconds, std::string name) {
    AbilityPreparationBlock b;
    b.m_type = type;
    b.m_param1 = seconds;
    b.m_param2 = std::move(name);
    return b;
}

CombatFixture::CombatFixture() { meta.initialized = true; }

// CombatServices holds a pointer to the `match` member, so it is reset while that member still
// exists.
CombatFixture::~CombatFixture() { CombatServices::Reset(); }

void CombatFixture::BuildCombatArena() {
    BuildArena();
    CombatServices::SetMatch(&match);
    bus->OnCarBeginSkillPreparation.Add([this](Car* c) { trace.Add("begin " + NameOf(c)); });
    bus->OnCarEndSkillPreparation.Add([this](Car* c) { trace.Add("end " + NameOf(c)); });
    // Taken after BuildArena, so frames run while the arena was built are not counted: built at
    // frame 1 and now at 4, Frame() gives 3.
    m_frameAtBuild = Engine::Time::FrameCount();
}

int64_t CombatFixture::Frame() const { return Engine::Time::FrameCount() - m_frameAtBuild; }

Car* CombatFixture::PlaceCombatCar(const CombatCar& combatCar) {
    CarContainer* container = MakeCarTemplate(combatCar.setup);
    Car* templateCar = container->GetCar();
    templateCar->SetRange(combatCar.range);
    templateCar->SetBaseHitPoints(combatCar.hitPoints);
    Engine::GameObject* scripts = templateCar->GetGameObject();
    // Removed at once, not at the end of the frame, so the template does not carry two sets of
    // weapons when it is spawned.
    Engine::Object::DestroyImmediate(scripts->GetComponent<ArenaTest::FakeWeapons>());
    if (combatCar.weapons) {
        auto* weapons = scripts->AddComponent<RecordingWeapons>();
        weapons->log = &trace;
        weapons->m_attackSequence = combatCar.sequence;
        weapons->m_preferredTarget = combatCar.rule;
    }
    // Runs after the default setup and before the spawn, so it can override anything set above.
    if (combatCar.customize) combatCar.customize(container);
    CarToSpawn record;
    record.template_ = container;
    record.metaCar = combatCar.setup.metaCar;
    record.startEnergy = combatCar.setup.startEnergy;
    record.carLevel = combatCar.setup.level;
    Car* car = director.SpawnCar(record, combatCar.setup.ally);
    if (!car) return nullptr;
    // Stops as soon as the weapons are initialised, after five frames at most. With no
    // RecordingWeapons the test never succeeds, so a weaponless car gets all five frames plus the
    // one below, six in total.
    for (int i = 0; i < 5 && !(WeaponsOf(car) && WeaponsOf(car)->Initialized()); ++i) Step();
    if (!combatCar.weapons) Step();
    return car;
}

Car* CombatFixture::PlaceCombatCar(bool ally, int lanePosition, float hitPoints, int range) {
    CombatCar combatCar;
    combatCar.setup.ally = ally;
    combatCar.setup.lanePosition = lanePosition;
    combatCar.hitPoints = hitPoints;
    combatCar.range = range;
    return PlaceCombatCar(combatCar);
}

Engine::Handle<Engine::GameObject> CombatFixture::MakeSpecial(const std::string& name,
                                                              std::vector<AbilityPreparationBlock> chain) {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate(name);
    auto* a = t->AddComponent<RecordingAbility>();
    // The log and the chain are set on the template; RecordingAbility's copy constructor passes
    // the log on to each copy.
    a->log = &trace;
    a->m_skillName = name;
    a->m_preparationChain = std::move(chain);
    return Engine::Handle<Engine::GameObject>(t);
}

RecordingWeapons* CombatFixture::WeaponsOf(Car* car) const {
    // Null for a null car and also for weapons of another type, so callers can poll it while a car
    // is starting.
    return car ? dynamic_cast<RecordingWeapons*>(car->Weapons()) : nullptr;
}

RecordingAbility* CombatFixture::SpecialOf(Car* car, std::size_t index) const {
    const auto skills = car->InstantiatedSkills();
    // An index past the end gives null, as does an ability that is not a RecordingAbility.
    return index < skills.size() ? dynamic_cast<RecordingAbility*>(skills[index]) : nullptr;
}

}  // namespace CombatTest
