/*
 * Times the simulation step of a small battle put together by hand. Setup creates the services,
 * clones the cars from one template and sets them on the lanes; Frame then only steps the runtime
 * by 1/60 s inside the timed loop. The order in Setup matters: services, one step, cars, another
 * step, and last the places on the lanes. The three benchmarks share this path and differ only in
 * two flags, so the gaps between their times show what the push apart and the movement cost.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "framework/utils/Singleton.h"
#include "game/battle/BattleServices.h"
#include "game/battle/CameraManager.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarMovement.h"
#include "game/battle/EventDispatcher.h"
#include "game/battle/GameSettingsManager.h"
#include "game/battle/LaneManager.h"

// One battle frame of the lane grid's movers: twelve cars on their anchors, every one wandering
// and pushing apart from the others in its late step, and the battle camera centring all cars;
// next to the same frame without the push apart, and with the cars standing still.
namespace LaneGridBench {

// A match director that answers from two plain vectors. Setup fills them while it makes the cars,
// and no car leaves them, so the alive lists are the full lists; those two are returned by value
// and cost a vector copy on each call.
struct Director final : IMatchDirector {
    std::vector<Car*> allies, enemies;
    bool IsInitialized() const override { return true; }
    bool UseDataFromMeta() const override { return false; }
    const std::vector<Car*>& AllyCars() const override { return allies; }
    const std::vector<Car*>& EnemyCars() const override { return enemies; }
    std::vector<Car*> AllyCarsAlive() const override { return allies; }
    std::vector<Car*> EnemyCarsAlive() const override { return enemies; }
    ApproachDirection CurrentWaveApproach() const override { return ApproachDirection::Front; }
    Car* SpawnCar(const CarToSpawn&, bool) override { return nullptr; }
    Engine::GameObject* DirectorObject() const override { return nullptr; }
};

struct Setup {
    explicit Setup(bool moving, bool avoiding) {
        Engine::Log::SetConsoleEnabled(false);
        VL::Utils::Singleton<>::ResetForTests();
        // The services get a pointer to a member of this Setup, so the destructor has to take it
        // back before the member goes.
        BattleServices::SetDirector(&director);
        Engine::GameObject::Create("EventDispatcher")->AddComponent<EventDispatcher>();
        {
            // The guard lives to the end of this block, so the settings are in place before the
            // component is activated.
            Engine::DeferActivation defer;
            auto* settings = Engine::GameObject::Create("GameSettingsManager")->AddComponent<GameSettingsManager>();
            settings->SetSettingsToLoad(std::make_shared<GameSettingsData>());
        }
        Engine::GameObject::Create("LaneManager")->AddComponent<LaneManager>();
        Engine::GameObject* rig = Engine::GameObject::Create("Rig");
        Engine::GameObject::Create("Lens", rig->GetTransform())->AddComponent<Engine::Camera>();
        rig->GetTransform()->SetPosition({0.0f, 40.0f, 0.0f});
        rig->GetTransform()->SetEulerAngles({60.0f, 0.0f, 0.0f});
        {
            Engine::DeferActivation defer;
            auto* cameras = Engine::GameObject::Create("CameraManager")->AddComponent<CameraManager>();
            cameras->m_cameraToMove = rig;
            cameras->FollowAllCars();
        }
        runtime.Step(1.0f / 60.0f);

        Engine::GameObject* root = Engine::GameObject::CreateTemplate("Car");
        Engine::GameObject* scripts = Engine::GameObject::Create("Scripts", root->GetTransform());
        Engine::GameObject* model = Engine::GameObject::Create("Model", root->GetTransform());
        auto* container = root->AddComponent<CarContainer>();
        container->m_model = model->GetTransform();
        scripts->AddComponent<Car>();
        auto* movement = scripts->AddComponent<CarMovement>();
        // Set on the template before the loop clones it, so this one assignment serves all the
        // cars.
        movement->m_avoidance = avoiding;
        model->AddComponent<Engine::BoxCollider>()->SetSize({4.0f, 2.0f, 6.0f});
        for (int p = 0; p <= LaneManager::MAX_POSITION_NUMBER; ++p) {
            CarContainer* copy = CarContainer::Instantiate(container, CarContainerBehaviour::GAMEPLAY);
            Car* car = copy->GetCar();
            // Positions 0 to 5 are allies and the rest enemies; the same test picks the vector
            // below.
            car->SetIsAlly(p < 6);
            car->SetCanMove(moving);
            (p < 6 ? director.allies : director.enemies).push_back(car);
        }
        runtime.Step(1.0f / 60.0f);
        for (Car* car : director.allies) Place(car);
        for (Car* car : director.enemies) Place(car);
    }
    void Place(Car* car) {
        CarMovement* m = CarMovement::Of(car);
        // The counter runs on across both calling loops: allies get lanes 0 to 5 and enemies go on
        // from 6. Each lane is therefore given out once.
        m->SetLanePosition(next++);
        m->SetPositionToAnchor();
    }
    ~Setup() {
        // The runtime quits while the director and the singletons are still registered, so
        // whatever runs during shutdown can still reach them.
        runtime.Quit();
        BattleServices::Reset();
        VL::Utils::Singleton<>::ResetForTests();
    }
    Director director;
    Engine::Runtime runtime;
    int next = 0;
};

void Frame(benchmark::State& state, bool moving, bool avoiding) {
    // Built outside the loop, so the loading and the two warm-up steps are not in the measured
    // time.
    Setup setup(moving, avoiding);
    for (auto _ : state) setup.runtime.Step(1.0f / 60.0f);
    state.counters["frames"] = static_cast<double>(state.iterations());
}

void BM_TwelveCarsMovingAndPushingApart(benchmark::State& state) { Frame(state, true, true); }
void BM_TwelveCarsMovingWithoutPushing(benchmark::State& state) { Frame(state, true, false); }
void BM_TwelveCarsStandingStill(benchmark::State& state) { Frame(state, false, false); }
BENCHMARK(BM_TwelveCarsMovingAndPushingApart);
BENCHMARK(BM_TwelveCarsMovingWithoutPushing);
BENCHMARK(BM_TwelveCarsStandingStill);

}  // namespace LaneGridBench
