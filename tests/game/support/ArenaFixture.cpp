/*
 * Builds a small battle arena for tests and writes what happens in it to one shared trace, as
 * lines whose order can be checked. BuildArena() installs the fixture's own services and connects
 * the car events; cars then come from templates assembled in code and are spawned through the
 * director, which learns of them by the creation event. Fakes for movement, weapons, HUD,
 * abilities and sound stand where the real parts would, most of them reporting to the trace.
 * Chance is fixed by seeds and by scripted combat rolls. The services and the roll source point
 * into the fixture, so its destructor takes them down again.
 */
#include "tests/game/support/ArenaFixture.h"

#include <map>
#include <sstream>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "framework/utils/Extensions.h"
#include "framework/utils/ObjectPool.h"
#include "framework/utils/Rand.h"
#include "game/battle/CarAnimationEvents.h"
#include "game/battle/CarCalculations.h"
#include "game/battle/CarMovement.h"
#include "game/effects/BattleQueries.h"

namespace ArenaTest {

namespace {
std::string Num(float v) {
    std::ostringstream s;
    // Default stream formatting, so whole numbers have no decimals in the trace: 12.0f gives "12"
    // and 12.5f gives "12.5".
    s << v;
    return s.str();
}
std::string NameOf(const Car* car) { return car ? car->ToString() : "null"; }
// Looks for the car on the component's own object, which is where MakeCarTemplate() puts both;
// without one the trace says "null".
std::string CarOf(const Engine::Component* c) {
    const Car* car = c->GetGameObject()->GetComponent<Car>();
    return NameOf(car);
}
}  // namespace

// Works straight on the transform, so a position that is set can be read back at once, with no
// travel in between.
Engine::Vector3 FakeMovement::PositionWorld() const { return GetTransform()->Position(); }
void FakeMovement::SetPositionWorld(const Engine::Vector3& p) { GetTransform()->SetPosition(p); }

void FakeWeapons::CancelAttack(bool reset) {
    // Without a log the call is silently ignored, so the fake also works outside a traced arena.
    if (log) log->Add("weapons " + CarOf(this) + " cancel " + (reset ? "true" : "false"));
}
void FakeWeapons::OnAnimationEventNotify(const std::string& message) {
    if (log) log->Add("weapons " + CarOf(this) + " " + message);
}
void FakeHUD::UpdateBarValueAndVisibility() {
    if (log) log->Add("hud " + CarOf(this) + " refresh");
}
void FakeHUD::OnAnimationEventNotifyHUD(const std::string& message) {
    if (log) log->Add("hud " + CarOf(this) + " " + message);
}
// Succeeds every time, even when nothing was being prepared, and leaves a line in either case.
bool FakeAbility::Interrupt() {
    if (log) log->Add(label + " interrupt");
    preparing = false;
    return true;
}
void FakeAbility::ForcePreparationFinish() {
    if (log) log->Add(label + " finish");
    preparing = false;
}
void FakeAbility::OnAnimationEventNotifySkills(const std::string& message) {
    if (log) log->Add(label + " " + message);
}

void FakeSound::Pause() {
    // Only the paused flag changes; `playing` is left alone, so pausing is not the same as
    // stopping.
    paused = true;
    if (m_log) m_log->Add("pause " + m_name);
}
void FakeSound::Resume() {
    paused = false;
    if (m_log) m_log->Add("resume " + m_name);
}
void FakeSound::Stop() {
    playing = false;
    if (m_log) m_log->Add("stop " + m_name);
    // A stopped sound also detaches, so the trace reads "stop x" and then "detach x", unless it
    // was detached earlier.
    Detach();
}
void FakeSound::Detach() {
    // Makes a repeated call harmless: one sound gives at most one "detach" line.
    if (detached) return;
    detached = true;
    if (m_log) m_log->Add("detach " + m_name);
}

// Writes each combat text as a line, such as "text Heal", the car and the amount. Stun, Charm and
// Immune have no amount, so their lines end with the car.
struct ArenaFixture::Texts : ICombatTexts {
    TestSupport::Recorder* log;
    explicit Texts(TestSupport::Recorder* l) : log(l) {}
    void Add(const char* kind, Car* car, float v) { log->Add(std::string("text ") + kind + " " + NameOf(car) + " " + Num(v)); }
    void PhysicalDamage(Car* c, float v) override { Add("PhysicalDamage", c, v); }
    void PhysicalCritDamage(Car* c, float v) override { Add("PhysicalCritDamage", c, v); }
    void SpecialDamage(Car* c, float v) override { Add("SpecialDamage", c, v); }
    void SpecialCritDamage(Car* c, float v) override { Add("SpecialCritDamage", c, v); }
    void PhysicalMiss(Car* c, float v) override { Add("PhysicalMiss", c, v); }
    void SpecialMiss(Car* c, float v) override { Add("SpecialMiss", c, v); }
    void Heal(Car* c, float v) override { Add("Heal", c, v); }
    void Stun(Car* c) override { log->Add("text Stun " + NameOf(c)); }
    void Charm(Car* c) override { log->Add("text Charm " + NameOf(c)); }
    void Immune(Car* c) override { log->Add("text Immune " + NameOf(c)); }
};

// Audio without any sound: a sample is simply a shared string holding its path, which serves as
// the name in the trace.
struct ArenaFixture::Audio : IBattleAudio {
    TestSupport::Recorder* log;
    bool initialized = true;
    std::map<std::string, SoundSample> samples;
    std::vector<std::shared_ptr<FakeSound>> sounds;
    explicit Audio(TestSupport::Recorder* l) : log(l) {}
    bool IsInitialized() const override { return initialized; }
    SoundHandlePtr Play(const SoundSample& sample) override {
        // A missing sample plays nothing, returns null and leaves no line in the trace.
        if (!sample) return nullptr;
        // The sample's type is erased, so this cast is valid only for samples that hold a string,
        // as those from LoadSample() do.
        const std::string name = *std::static_pointer_cast<const std::string>(sample);
        log->Add("play " + name);
        auto sound = std::make_shared<FakeSound>(log, sample, name, 1.0f);
        // Kept for the fixture's lifetime, stopped sounds included, so that PlayingSounds() can
        // hand out plain pointers.
        sounds.push_back(sound);
        return sound;
    }
    SoundSample LoadSample(const std::string& path) override {
        // The same path returns the same pointer each time, so samples can be compared by
        // identity.
        auto& s = samples[path];
        if (!s) s = std::make_shared<const std::string>(path);
        return s;
    }
};

ArenaFixture::ArenaFixture() : m_texts(std::make_unique<Texts>(&trace)), m_audio(std::make_unique<Audio>(&trace)) {
    // All three generators get a fixed seed, so every test starts from the same sequence whatever
    // ran before it.
    VL::Utils::Rand::SetSeed(12345);
    Engine::Random::InitState(12345);
    VL::Utils::Extensions::SeedShuffle(12345);
    director.fixture = this;
    Step();  // the clock starts above 0
}

ArenaFixture::~ArenaFixture() {
    for (auto& s : m_audio->sounds) s->Silence();
    // The scripted source captures this fixture, so it must be removed before the fixture is gone.
    CombatRoll::SetSource({});
    // The services hold plain pointers to members of this object and would dangle after it.
    BattleServices::Reset();
    // The battle camera answers the presentation's queries while it runs.
    BattleQueries::Reset();
    // Car numbers are part of the spawned objects' names; starting again from 0 keeps them
    // independent of earlier tests.
    Car::NextCarID = 0;
}

// Call this before placing cars: the director's lists are filled only by the handlers added here.
// The services are installed first, so the objects created afterwards can already find them.
void ArenaFixture::BuildArena() {
    BattleServices::SetDirector(&director);
    BattleServices::SetCombatTexts(m_texts.get());
    BattleServices::SetTimeScale(&timeScale);
    BattleServices::SetAudio(m_audio.get());
    BattleServices::SetMeta(&meta);
    Engine::GameObject* cam = Engine::GameObject::Create("Main Camera");
    cam->AddComponent<Engine::Camera>();
    director.object = Engine::GameObject::Create("MatchManager");
    bus = Engine::GameObject::Create("EventDispatcher")->AddComponent<EventDispatcher>();
    {
        // Keeps the settings manager from waking until it has been given the settings to load.
        Engine::DeferActivation defer;
        settingsManager = Engine::GameObject::Create("GameSettingsManager")->AddComponent<GameSettingsManager>();
        // Passes on a separate object made from `settings`, so a test has to change them before
        // calling BuildArena().
        settingsManager->SetSettingsToLoad(std::make_shared<GameSettingsData>(settings));
    }
    // The side is read once, when the event arrives, so it must be set on the car before that.
    bus->OnCarCreated.Add([this](Car* c) {
        trace.Add("created " + NameOf(c));
        (c->IsAlly() ? director.allies : director.enemies).push_back(c);
    });
    bus->OnCarDestroyed.Add([this](Car* c) {
        trace.Add("destroyed " + NameOf(c));
        // Clears the car from both lists whichever side it was on, so neither keeps a pointer to a
        // destroyed car.
        std::erase(director.allies, c);
        std::erase(director.enemies, c);
    });
    bus->OnCarHealthChanged.Add([this](Car* c) { trace.Add("health " + NameOf(c)); });
    bus->OnCarFullEnergy.Add([this](Car* c) { trace.Add("full " + NameOf(c)); });
}

// Needed before PlaceCar() when a car with real movement should start at a given lane position;
// without a grid that step is skipped.
LaneManager* ArenaFixture::BuildLaneGrid() {
    lanes = Engine::GameObject::Create("LaneManager")->AddComponent<LaneManager>();
    Step();
    return lanes;
}

// A dead car stays listed until its destruction is announced, so the living ones are picked out on
// each call.
std::vector<Car*> ArenaFixture::Director::AllyCarsAlive() const {
    std::vector<Car*> out;
    for (Car* c : allies)
        if (c && c->IsAlive()) out.push_back(c);
    return out;
}

std::vector<Car*> ArenaFixture::Director::EnemyCarsAlive() const {
    std::vector<Car*> out;
    for (Car* c : enemies)
        if (c && c->IsAlive()) out.push_back(c);
    return out;
}

// Makes a gameplay copy of the template and fills it in; null if there is no copy or no car in it.
// The event comes last, so listeners see a car that already has its side, data and energy.
Car* ArenaFixture::Director::SpawnCar(const CarToSpawn& record, bool isAlly) {
    CarContainer* copy = CarContainer::Instantiate(record.template_.Get(), CarContainerBehaviour::GAMEPLAY);
    if (!copy) return nullptr;
    Car* car = copy->GetCar();
    if (!car) return nullptr;
    car->SetIsAlly(isAlly);
    // For example, car 3 made from a template named "Truck" becomes "Ally_3_Truck" or
    // "Enemy_3_Truck".
    copy->GetGameObject()->SetName(std::string(isAlly ? "Ally_" : "Enemy_") + std::to_string(car->CarID()) + "_" +
                                   record.template_->GetGameObject()->Name());
    car->SetTemplate(record.template_.Get());
    car->SetMetaData(record.metaCar, record.carLevel, record.starLevel, record.tierLevel);
    car->SetEnergy(record.startEnergy);
    // Without a dispatcher the car is still returned, but nothing adds it to the director's lists.
    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->EmitOnCarCreated(car);
    return car;
}

// Puts the car and its parts on a "Scripts" child and the collider, event receiver and optional
// animator on a "Model" child. The result is only a template; SpawnCar() makes the car that
// fights.
CarContainer* ArenaFixture::MakeCarTemplate(const CarSetup& setup) {
    Engine::GameObject* root = Engine::GameObject::CreateTemplate(setup.model);
    Engine::GameObject* scripts = Engine::GameObject::Create("Scripts", root->GetTransform());
    Engine::GameObject* model = Engine::GameObject::Create("Model", root->GetTransform());
    auto* container = root->AddComponent<CarContainer>();
    container->m_deactivateInMeta.emplace_back(scripts);
    Car* car = scripts->AddComponent<Car>();
    car->SetCarSkills(setup.abilities);
    scripts->AddComponent<CarAnimation>();
    scripts->AddComponent<CarAudio>();
    // The fake takes its lane position right here. Real movement does not; PlaceCar() sets it on
    // the spawned car.
    if (setup.realMovement)
        scripts->AddComponent<CarMovement>();
    else
        scripts->AddComponent<FakeMovement>()->lanePosition = setup.lanePosition;
    car->SetCarLane(setup.lane);
    car->SetCarLanePriority(setup.lanePriority);
    car->SetRange(setup.range);
    scripts->AddComponent<FakeWeapons>()->log = &trace;
    scripts->AddComponent<FakeHUD>()->log = &trace;
    // A car with no triggers gets no animator at all. Otherwise the controller has one idle state
    // and the named triggers, enough for them to be set.
    if (!setup.triggers.empty()) {
        auto controller = std::make_shared<Engine::AnimatorController>(setup.model);
        for (const auto& t : setup.triggers) controller->AddParameter(t, Engine::AnimatorControllerParameterType::Trigger);
        const int layer = controller->AddLayer("Base Layer");
        controller->AddState(layer, "Idle");
        model->AddComponent<Engine::Animator>()->SetController(controller);
    }
    model->AddComponent<CarAnimationEvents>();
    model->AddComponent<Engine::BoxCollider>()->SetSize(setup.colliderSize);
    return container;
}

// Template, spawn, lane, stats and one frame, in that order. The creation event has therefore
// fired before the lane position and the stats given here are applied.
Car* ArenaFixture::PlaceCar(const CarSetup& setup) {
    CarToSpawn record;
    record.template_ = MakeCarTemplate(setup);
    record.metaCar = setup.metaCar;
    record.startEnergy = setup.startEnergy;
    record.carLevel = setup.level;
    Car* car = director.SpawnCar(record, setup.ally);
    if (!car) return nullptr;
    // With fake movement the cast gives null and the step is skipped. Positions outside 0 to
    // MAX_POSITION_NUMBER are ignored, leaving the car where it was.
    if (auto* m = dynamic_cast<CarMovement*>(car->Movement());
        m && lanes && setup.lanePosition >= 0 && setup.lanePosition <= LaneManager::MAX_POSITION_NUMBER)
        m->SetLanePosition(setup.lanePosition);
    // Without stats in the setup the car keeps what SpawnCar() gave it.
    if (setup.stats) {
        auto stats = std::make_shared<MetaCarStats>();
        stats->SetLevel(setup.level);
        stats->SetMod(setup.mod);
        stats->SetBaseStats(*setup.stats);
        car->SetMetaStats(stats);
    }
    Step();
    return car;
}

// The label becomes both the template's name and the start of its trace lines, so different labels
// keep abilities apart.
Engine::Handle<Engine::GameObject> ArenaFixture::MakeAbilityTemplate(const std::string& label, bool preparing) {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate(label);
    auto* a = t->AddComponent<FakeAbility>();
    a->log = &trace;
    a->label = label;
    a->preparing = preparing;
    return Engine::Handle<Engine::GameObject>(t);
}

bool ArenaFixture::Hit(Car* target, Car* source, const MetaAbilityData* ability, MetaAbilityDamageType type,
                       float multiplier, bool canGainEnergy, bool canAvoid, bool canCrit) {
    // The name is taken before the damage, since the hit may be the target's last. The "hit" line
    // follows everything the damage itself traced.
    const std::string name = NameOf(target);
    const bool landed = target->TakeDamage(source, ability, type, multiplier, canGainEnergy, canAvoid, canCrit);
    trace.Add("hit " + name + " <- " + NameOf(source) + ": " + (landed ? "true" : "false"));
    return landed;
}

// Fixes the coming combat rolls in order; once they run out each roll is 0.5. With {0.1, 0.9} the
// third draw gives 0.5 and the count of draws stands at 3, so a test can see that more were drawn
// than it scripted. A new call replaces the list and restarts the count.
void ArenaFixture::ScriptRolls(std::vector<float> rolls) {
    m_rolls = std::move(rolls);
    m_rollsDrawn = 0;
    CombatRoll::SetSource([this] {
        const float v = m_rollsDrawn < static_cast<int>(m_rolls.size()) ? m_rolls[m_rollsDrawn] : 0.5f;
        ++m_rollsDrawn;
        return v;
    });
}

// Delivers an animation event by hand, with no clip playing, to every receiver on the car's model
// object. A car without a model gets nothing.
void ArenaFixture::InjectAnimationEvent(Car* car, const std::string& function, const std::string& message,
                                        const SoundSample& sample) {
    Engine::AnimationEvent event;
    event.functionName = function;
    event.stringParameter = message;
    if (sample) event.objectReferenceParameter = sample;
    Engine::Transform* model = car->Model();
    if (!model) return;
    Engine::GameObject* go = model->GetGameObject();
    for (std::size_t i = 0; i < go->ComponentCount(); ++i)
        if (auto* r = dynamic_cast<Engine::IAnimationEventReceiver*>(go->ComponentAt(i))) r->OnAnimationEvent(event);
}

SoundSample ArenaFixture::Sample(const std::string& name) { return m_audio->LoadSample(name); }

// The pointers belong to the fixture and stay valid as long as it does; the list itself is a
// snapshot, not updated when a sound stops.
std::vector<FakeSound*> ArenaFixture::PlayingSounds() const {
    std::vector<FakeSound*> out;
    for (auto& s : m_audio->sounds)
        if (s->IsPlaying()) out.push_back(s.get());
    return out;
}

std::size_t ArenaFixture::PoolCount(VL::Utils::PooledObject* templateObject) const {
    return VL::Utils::ObjectPool::GetPool(templateObject)->AvailableCount();
}

}  // namespace ArenaTest
