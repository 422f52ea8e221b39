#include "game/battle/MatchManager.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/meta_system/Meta.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/battle/ChunkManager.h"
#include "game/battle/IGameplayTutorial.h"
#include "game/battle/TimeManager.h"
#include "game/effects/BattleQueries.h"
#include "game/shell/NamedObject.h"
#include "game/shell/ReloadSceneButton.h"
#include "game/shell/SceneLoader.h"

MatchManager::MatchManager(const MatchManager& other)
    : SceneSingleton(other),
      IMatchDirector(),
      ICarEventListener(),
      VL::SceneSystem::ISceneLoadingElement(),
      m_useDataFromMeta(other.m_useDataFromMeta),
      m_autoPause(other.m_autoPause),
      m_allyCarsToSpawn(other.m_allyCarsToSpawn),
      m_carContainer(other.m_carContainer),
      m_winText(other.m_winText),
      m_allyWinColor(other.m_allyWinColor),
      m_allyWinText(other.m_allyWinText),
      m_enemyWinColor(other.m_enemyWinColor),
      m_enemyWinText(other.m_enemyWinText),
      m_pauseWindow(other.m_pauseWindow) {
    for (const auto& wave : other.m_enemyWaves) m_enemyWaves.push_back(wave ? std::make_shared<CarWave>(*wave) : nullptr);
}

Engine::Routine MatchManager::OnInitialize() {
    BattleServices::SetDirector(this);
    // The weapons, specials and casters read the match's phase and auto-play from here.
    CombatServices::SetMatch(this);
    BattleQueries::IsPausedSeverly = [] { return MatchManager::Initialized() && MatchManager::Instance()->IsPausedSeverly(); };
    // Meta data comes from the hub: an arena without one (a test arena) keeps its own records
    // and does not wait for the hub, the road or the loader. The waits never create a manager.
    if (m_useDataFromMeta && VL::MetaSystem::Meta::Instantiated()) {
        while (!VL::MetaSystem::Meta::Initialized()) co_await Engine::NextFrame();
        while (ChunkManager::Instantiated() && !ChunkManager::Initialized()) co_await Engine::NextFrame();
        while (!SceneLoader::Initialized()) co_await Engine::NextFrame();
        ApplyDataFromMeta();
    }
    m_autoPlay = false;
    if (Engine::GameObject* bars = NamedObject::Find(BarContainerName)) m_barContainer = bars;
    if (Engine::GameObject* reload = NamedObject::Find(ReloadSceneButtonName))
        m_reloadSceneButton = reload->GetComponent<ReloadSceneButton>();
    m_isTutorialPresent = TutorialInScene();
    co_await EventDispatcher::WaitUntilInitialized();
    EventDispatcher* bus = EventDispatcher::Instance();
    bus->Subscribe(this);
    bus->OnMatchEnded.Add([self = Engine::Handle<MatchManager>(this)] {
        if (MatchManager* director = self.Get()) director->m_matchEnded = true;
    });
    bus->OnMatchStarted.Add([self = Engine::Handle<MatchManager>(this)] {
        if (MatchManager* director = self.Get()) director->m_matchStarted = true;
    });
}

bool MatchManager::TutorialInScene() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return false;
    bool found = false;
    runtime->ForEachComponent([&](Engine::Component* component) { found = found || dynamic_cast<IGameplayTutorial*>(component); },
                              true);
    return found;
}

std::vector<Car*> MatchManager::Alive(const std::vector<Car*>& cars) {
    std::vector<Car*> out;
    for (Car* car : cars)
        if (car && car->IsAlive()) out.push_back(car);
    return out;
}

ApproachDirection MatchManager::CurrentWaveApproach() const {
    if (m_isTutorialPresent || !m_currentWave) return ApproachDirection::Back;
    return m_currentWave->GetApproachDirection();
}

Car* MatchManager::SpawnCar(const CarToSpawn& record, bool isAlly) {
    CarContainer* templateContainer = record.template_.Get();
    if (!templateContainer) {
        Engine::Log::Warning(NoTemplateWarning, GetGameObject());
        return nullptr;
    }
    CarContainer* container = CarContainer::Instantiate(templateContainer, CarContainerBehaviour::GAMEPLAY);
    if (!container) return nullptr;
    Engine::Transform* node = container->GetTransform();
    node->SetPosition(node->Position() + Engine::Vector3(0.0f, 0.0f, -1.0f) * 10000.0f);
    container->GetGameObject()->SetActive(true);
    Car* car = container->GetCar();
    if (!car) return nullptr;
    car->SetIsAlly(isAlly);
    container->GetGameObject()->SetName(std::string(isAlly ? "Ally_" : "Enemy_") + std::to_string(car->CarID()) + "_" +
                                        templateContainer->GetGameObject()->Name());
    if (Engine::Transform* parent = m_carContainer.Get()) node->SetParent(parent, true);
    car->SetTemplate(templateContainer);
    car->SetMetaData(record.metaCar, record.carLevel, record.starLevel, record.tierLevel);
    car->SetEnergy(record.startEnergy);
    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->EmitOnCarCreated(car);
    return car;
}

void MatchManager::OnCarCreated(Car* car) {
    // A car leaves the lists from its OnDestroy, which only a component that woke is sent: one
    // that never woke is not listed, so that no list can keep it past its end.
    if (!car || !car->IsAwake()) return;
    (car->IsAlly() ? m_allyCars : m_enemyCars).push_back(car);
    if (!m_spawningBatch) RebuildAllCars();
}

void MatchManager::OnCarDestroyed(Car* car) {
    if (!car) return;
    Forget(car);
    CheckWinCondition();
}

void MatchManager::CarRemoved(Car* car) { Forget(car); }

bool MatchManager::Forget(Car* car) {
    bool found = false;
    for (std::vector<Car*>* cars : {&m_allyCars, &m_enemyCars}) {
        auto it = std::find(cars->begin(), cars->end(), car);
        if (it == cars->end()) continue;
        cars->erase(it);
        found = true;
    }
    if (found) RebuildAllCars();
    return found;
}

void MatchManager::RebuildAllCars() {
    m_allCars.clear();
    m_allCars.insert(m_allCars.end(), m_allyCars.begin(), m_allyCars.end());
    m_allCars.insert(m_allCars.end(), m_enemyCars.begin(), m_enemyCars.end());
    std::stable_sort(m_allCars.begin(), m_allCars.end(), [](const Car* a, const Car* b) { return a->CarID() < b->CarID(); });
}

void MatchManager::CheckWinCondition() {
    if (m_isTutorialPresent) return;
    // A decided match stays decided: a later destruction (the other side's last car in the same
    // frame) must not end it a second time.
    if (m_matchEnded) return;
    if (m_allyCars.empty()) {
        EndMatch(false);
        return;
    }
    if (!m_enemyCars.empty()) return;
    // No enemy is left. Before the coming wave has spawned its enemies that is the pause between
    // waves, not a clear: an ally lost meanwhile (a charmed team-mate's shot in flight, a hit
    // from a dead car) must neither start a second wave nor end the match.
    if (m_waveComing && m_waveRoutine.IsRunning()) return;
    if (m_currentWaveIndex + 1 >= NumberOfWaves()) {
        EndMatch(true);
        return;
    }
    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->EmitOnWaveCleared();
    if (TimeManager::Initialized()) TimeManager::Instance()->SetState(TimeManagerState::NORMAL);
    StartWave();
}

void MatchManager::StartWave() {
    StopWave();
    m_waveComing = true;
    m_waveRoutine = StartRoutine(WaveRoutine());
}

void MatchManager::StopWave() {
    // A routine may stop itself: its frames go when its running step returns.
    if (m_waveRoutine.IsRunning()) StopRoutine(m_waveRoutine);
    m_waveRoutine = {};
    m_waveComing = false;
}

void MatchManager::EndMatch(bool allyWin) {
    m_allyWon = allyWin;
    if (TimeManager::Initialized()) TimeManager::Instance()->SetState(TimeManagerState::NORMAL);
    m_matchEnded = true;
    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->EmitOnMatchEnded();
    m_canUseSkills = false;
    // No further wave comes and none is released after the end.
    StopWave();
    StartRoutine(DriveOffRoutine(allyWin));
}

void MatchManager::SkipMatch(bool allyWin) {
    if (allyWin) {
        // Before the allies take the field there is no fight to skip yet.
        if (m_waveComing && m_allyCars.empty()) return;
        // Between waves no death decides the match, so the skip does; the wave on its way does
        // not come, so that the index cannot move past the last wave.
        const bool betweenWaves = m_enemyCars.empty() && !m_allyCars.empty();
        if (betweenWaves) StopWave();
        m_currentWaveIndex = NumberOfWaves() - 1;
        if (betweenWaves) {
            CheckWinCondition();
            return;
        }
    }
    // Each death takes the car out of its list: the losers are held by handle meanwhile.
    for (const auto& car : Snapshot(allyWin ? m_enemyCars : m_allyCars))
        if (Car* c = car.Get()) c->Die();
}
