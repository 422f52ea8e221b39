/*
 * Puts a real MatchManager on top of the arena and drives it frame by frame until a wave, a result
 * or another condition is reached. BuildBattle has to run first, because it sets the `match`
 * pointer that RunUntilReleased, StuckCars and KillAll dereference without a check. Record
 * supplies the car templates for both sides, and RunUntil is the stepping loop behind the other
 * waits. Outcomes come back through `results`, filled by the director's callback, and through the
 * shared `trace`.
 */
#include "tests/game/support/BattleFixture.h"

#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/battle/CameraManager.h"
#include "game/shell/SceneLoader.h"

namespace ArenaTest {

// The cooldown is stored even without a log. The car must sit on the same game object, since its
// name is built before the log is checked.
void FakeWaveWeapons::SetAttackCooldown(float seconds) {
    cooldown = seconds;
    std::ostringstream text;
    text << "release " << GetGameObject()->GetComponent<Car>()->ToString() << " " << seconds;
    if (log) log->Add(text.str());
}

CarToSpawn BattleFixture::Record(const std::string& model) {
    CarSetup setup;
    setup.model = model;
    setup.realMovement = true;
    // One trigger is enough to give the template an animator; an empty list would leave it without
    // one.
    setup.triggers = {"Interrupt"};
    CarContainer* templateContainer = MakeCarTemplate(setup);
    templateContainer->GetGameObject()->AddComponent<FakeMaterialFade>();
    templateContainer->GetCar()->GetGameObject()->AddComponent<FakeWaveWeapons>()->log = &trace;
    CarToSpawn record;
    record.template_ = templateContainer;
    return record;
}

void BattleFixture::BuildBattle(int allies, const std::vector<WaveSetup>& waves, bool withCamera) {
    BuildArena();
    Engine::GameObject::Create("SceneLoader")->AddComponent<SceneLoader>();
    BuildLaneGrid();
    if (withCamera) {
        rig = Engine::GameObject::Create("Rig");
        Engine::GameObject* lens = Engine::GameObject::Create("Lens", rig->GetTransform());
        auto* camera = lens->AddComponent<Engine::Camera>();
        camera->SetAspect(1.0f);
        camera->SetFieldOfView(60.0f);
        rig->GetTransform()->SetPosition({0.0f, 10.0f, 0.0f});
        rig->GetTransform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
        // Activation is held back until this block ends, so the camera manager already has its rig
        // and mode when it wakes.
        Engine::DeferActivation defer;
        cameras = Engine::GameObject::Create("CameraManager")->AddComponent<CameraManager>();
        cameras->m_cameraToMove = rig;
        cameras->m_followMode = CameraManagerMode::IDLE;
    }
    // A line-up set by the test wins and `allies` is then ignored. Otherwise each slot gets a
    // template of its own.
    if (lineUp.empty())
        for (int i = 0; i < allies; ++i) lineUp.emplace_back(Record("Ally"));
    std::vector<std::shared_ptr<CarWave>> enemyWaves;
    for (const WaveSetup& w : waves) {
        auto wave = std::make_shared<CarWave>();
        wave->m_approachDirection = w.approach;
        // Records replace the count instead of adding to it: enemies = 3 with one record gives a
        // wave of one car.
        if (!w.records.empty())
            for (const CarToSpawn& r : w.records) wave->m_cars.emplace_back(r);
        else
            for (int i = 0; i < w.enemies; ++i) wave->m_cars.emplace_back(Record("Foe"));
        enemyWaves.push_back(wave);
    }
    Engine::GameObject* directorObject = Engine::GameObject::Create("Match");
    {
        // The inner scope ends the deferral before the bus handlers and the first step, with the
        // line-up, waves and callback already in place.
        Engine::DeferActivation defer;
        match = directorObject->AddComponent<MatchManager>();
        match->m_useDataFromMeta = false;
        match->m_allyCarsToSpawn = lineUp;
        match->m_enemyWaves = enemyWaves;
        match->SetPauseWindow(window);
        match->SetResultHandOff([this](bool win, int wave, int died) { results.push_back({win, wave, died}); });
    }
    // Subscribed before the first step, so events the director raises during that frame are traced
    // too.
    bus->OnPreWaveSpawn.Add([this] { trace.Add("pre-spawn"); });
    bus->OnWaveSpawned.Add([this] { trace.Add("spawned"); });
    bus->OnAllyCarsSpawned.Add([this] { trace.Add("allies"); });
    bus->OnWaveCleared.Add([this] { trace.Add("cleared"); });
    bus->OnMatchEnded.Add([this] { trace.Add("ended"); });
    Step();
}

// The condition is tested before each step and once more after the last one. If it already holds,
// no frame passes; with zero seconds it is only tested.
bool BattleFixture::RunUntil(const std::function<bool()>& done, float seconds) {
    for (float t = 0.0f; t < seconds; t += kFrame) {
        if (done()) return true;
        Step();
    }
    return done();
}

bool BattleFixture::RunUntilReleased(float seconds) {
    // Both parts are needed: a match that has not started is not between waves in any useful
    // sense, so it must not count as released.
    return RunUntil([this] { return !match->IsBetweenWaves() && match->HasMatchStarted(); }, seconds);
}

bool BattleFixture::RunToEnd(float seconds) {
    // Results are not cleared here, so a second call after a result returns true without stepping.
    return RunUntil([this] { return !results.empty(); }, seconds);
}

std::vector<std::string> BattleFixture::StuckCars() const {
    std::vector<std::string> stuck;
    for (bool allies : {true, false})
        for (Car* car : allies ? match->AllyCars() : match->EnemyCars()) {
            if (!car || car->IsDead()) continue;
            const std::pair<CarStatus, const char*> flags[] = {{CarStatus::UNTARGETABLE, "untargetable"},
                                                               {CarStatus::DAMAGE_IMMUNE, "damage-immune"},
                                                               {CarStatus::CHARMED, "charmed"}};
            // Each flag is tested on its own bit, so one car can add several entries, for example
            // charmed and casting.
            for (const auto& [flag, what] : flags)
                if ((car->Status() & flag) != CarStatus::NONE) stuck.push_back(car->ToString() + ": " + what);
            if (car->IsCastingSkill()) stuck.push_back(car->ToString() + ": casting");
        }
    return stuck;
}

void BattleFixture::KillAll(bool allies) {
    // Handles are collected first because a death may change the director's lists during the loop;
    // a car destroyed by an earlier death then resolves to null and is skipped.
    std::vector<Engine::Handle<Car>> cars;
    for (Car* car : allies ? match->AllyCars() : match->EnemyCars()) cars.emplace_back(car);
    for (auto& car : cars)
        if (Car* c = car.Get()) c->Die();
}

}  // namespace ArenaTest
