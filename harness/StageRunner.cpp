/*
 * Drives the game frame by frame without a player: Start registers the scenes, Boot steps until
 * the meta scene is idle, and Play runs one stage and measures it. Play needs Meta and MetaFight
 * to be up, which Boot waits for. Its loop steps the runtime, sorts each frame into loading or
 * fighting, samples the battle once a second and stops when the fight is decided and the meta
 * scene is idle again. The fight hooks are shared with the game through IFightHooks from the first
 * Play until the runner is destroyed.
 */
#include "harness/StageRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Extensions.h"
#include "framework/utils/Rand.h"
#include "game/battle/Car.h"
#include "game/battle/MatchManager.h"
#include "game/meta_ui/CanvasScreenHub.h"
#include "game/progression/FightHooks.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaStage.h"
#include "game/scenes/GameScenes.h"
#include "game/shell/SceneLoader.h"

using VL::MetaSystem::Meta;

// No result window opens: the fight record then grants a win's rewards at once and returns to
// the meta scene by itself.
struct StageRunner::Hooks : IFightHooks {};

namespace {

std::string ActiveScene() {
    Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
    return scene ? scene->Name() : std::string();
}

// The index restarts for each side and null entries do not use one up, so a line such as "3 E0"
// names the first enemy present at second 3. Before the director exists nothing is added.
void AppendCars(std::vector<std::string>& digest, double second) {
    if (!MatchManager::Initialized()) return;
    MatchManager* match = MatchManager::Instance();
    char line[256];
    // Cars by their place in the director's lists: their ids count on across battles.
    for (bool ally : {true, false}) {
        int index = 0;
        for (Car* car : ally ? match->AllyCars() : match->EnemyCars()) {
            if (!car) continue;
            const Engine::Vector3 p = car->PositionWorld();
            std::snprintf(line, sizeof line, "%.0f %s%d %.4f %.4f %.4f %.3f %u", second, ally ? "A" : "E", index++, p.x, p.y,
                          p.z, car->HitPoints(), static_cast<unsigned>(car->Status()));
            digest.emplace_back(line);
        }
    }
}

// The arena is loaded and its battle runs: the director is initialised and the loader is idle
// with its screen gone.
bool ArenaStands() {
    if (ActiveScene() != GameScenes::ArenaScene || !MatchManager::Initialized()) return false;
    // Without a loader there is no loading to wait for, so the arena counts as standing;
    // LoaderIdle answers false in the same case.
    if (!SceneLoader::Instantiated()) return true;
    SceneLoader* loader = SceneLoader::EarlyInstance();
    return !loader->loading() && !loader->isLoadingScreenVisible();
}

}  // namespace

StageRunner::StageRunner(Engine::Runtime& runtime) : m_runtime(runtime), m_hooks(std::make_unique<Hooks>()) {}

// Members are destroyed after this body, so the installed pointer is cleared while m_hooks still
// lives; otherwise the game would keep a dangling one.
StageRunner::~StageRunner() { IFightHooks::Install(nullptr); }

// The value means something only as a difference between two calls on the same thread.
double StageRunner::ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool StageRunner::LoaderIdle() {
    if (!SceneLoader::Instantiated()) return false;
    SceneLoader* loader = SceneLoader::EarlyInstance();
    return loader->IsInitialized() && !loader->loading() && !loader->isLoadingScreenVisible();
}

bool StageRunner::InMetaAndIdle() const { return ActiveScene() == GameScenes::MetaScene && LoaderIdle(); }

void StageRunner::Start(bool skipBattleTutorial) {
    // The stages are played from the meta scene: a run starts past the battle tutorial.
    auto list = GameScenes::BuildList();
    if (skipBattleTutorial) {
        auto& sync = list[GameScenes::SyncSceneIndex].build;
        // The old builder is captured by copy, since sync is a reference to the very entry being
        // replaced. It runs first because the Meta object has to exist before the flag can be set
        // on it.
        sync = [build = sync](Engine::Scene& scene) {
            build(scene);
            if (Engine::GameObject* meta = Engine::GameObject::Find("Meta"))
                if (auto* fight = meta->GetComponent<MetaFight>()) fight->m_skipGameplayTutorial = true;
        };
    }
    Engine::SceneManager::SetBuildList(std::move(list));
    Engine::SceneManager::LoadSceneAsync(GameScenes::StartSceneIndex);
}

bool StageRunner::Boot(int maxFrames) {
    Start();
    for (int i = 0; i < maxFrames; ++i) {
        m_runtime.Step(frameSeconds);
        if (InMetaAndIdle() && Meta::Initialized() && MetaFight::Initialized()) return true;
    }
    return false;
}

void StageRunner::SeedRandomSources(uint32_t seed) {
    Engine::Random::InitState(seed);
    // The remainder plus one keeps the value within 1 to 2147483646, so it is never zero and fits
    // an int32_t: seed 0 gives 1, seed 4294967295 gives 4.
    VL::Utils::Rand::SetSeed(static_cast<int32_t>(seed % 2147483646u) + 1);
    VL::Utils::Extensions::SeedShuffle(seed);
}

std::vector<MetaCar*> StageRunner::LineUp() {
    // The last team, as the hub shows it: the cars of the last fight, at most a full line-up.
    std::vector<MetaCar*> team = CanvasScreenHub::LastTeam();
    if (team.size() > static_cast<std::size_t>(MetaCar::MaxSelectedCars)) team.resize(MetaCar::MaxSelectedCars);
    return team;
}

std::vector<MetaStage*> StageRunner::Stages(std::string_view difficulty) {
    std::vector<MetaStage*> stages;
    // Any text other than "Hard" selects the Normal stages.
    const StageDifficulty d = difficulty == "Hard" ? StageDifficulty::Hard : StageDifficulty::Normal;
    for (const auto& s : MetaStage::globalStages(d))
        if (MetaStage* stage = s.Get()) stages.push_back(stage);
    return stages;
}

StageRunner::Result StageRunner::Play(std::string_view stageId, uint32_t seed, const std::vector<MetaCar*>& team,
                                      bool keepDigest, double timeLimitSeconds) {
    Result result;
    // The cast gives null when the id belongs to an object that is not a stage, which then ends in
    // the same error as an unknown id.
    auto* stage = Meta::Initialized() ? dynamic_cast<MetaStage*>(Meta::Instance()->FindObject(stageId)) : nullptr;
    if (!stage || !MetaFight::Initialized()) {
        result.error = "no stage \"" + std::string(stageId) + "\"";
        return result;
    }
    const std::vector<MetaCar*> cars = team.empty() ? LineUp() : team;
    if (cars.empty()) {
        result.error = "no car to fight with";
        return result;
    }
    IFightHooks::Install(m_hooks.get());
    // Seeding comes right before Run, so that draws made earlier, while booting or in a previous
    // stage, do not shift this battle.
    SeedRandomSources(seed);

    MetaFight* fight = MetaFight::Instance();
    fight->Run(stage, cars, true);
    // The limit counts every stepped frame, loading included: 900 seconds at 1/60 are about 54000
    // frames.
    const auto limit = static_cast<int64_t>(timeLimitSeconds / frameSeconds);
    bool enteredArena = false;
    bool arenaStood = false;
    double arenaStart = 0.0;
    double nextSample = 0.0;
    for (int64_t i = 0; i < limit; ++i) {
        // Taken before the step, so a frame is charged to the state it began in.
        const bool fighting = ArenaStands();
        const double before = ThreadSeconds();
        m_runtime.Step(frameSeconds);
        const double took = ThreadSeconds() - before;
        arenaStood = arenaStood || fighting;
        if (fighting) {
            ++result.fightFrames;
            result.fightSeconds += took;
            result.longestFightFrame = std::max(result.longestFightFrame, took);
        } else if (!arenaStood) {
            ++result.loadFrames;
            result.loadSeconds += took;
            result.longestLoadFrame = std::max(result.longestLoadFrame, took);
        }
        // Checked after the step and by scene name alone, so frames also counts those under the
        // loading screen and can exceed fightFrames.
        const bool inArena = ActiveScene() == GameScenes::ArenaScene;
        if (inArena) {
            if (!enteredArena) {
                enteredArena = true;
                arenaStart = Engine::Time::ScaledTimeAsDouble();
                nextSample = 0.0;
            }
            ++result.frames;
            result.battleSeconds = Engine::Time::ScaledTimeAsDouble() - arenaStart;
            if (MatchManager::Initialized()) {
                MatchManager* match = MatchManager::Instance();
                result.allies = std::max(result.allies, static_cast<int>(match->AllyCars().size()));
                result.enemies = std::max(result.enemies, static_cast<int>(match->EnemyCars().size()));
            }
            // The first sample falls on the first arena frame, at second 0. Lines carry the second
            // that was due, not the exact time, and a frame takes at most one sample, so a jump
            // over several seconds is caught up on the following frames.
            if (result.battleSeconds >= nextSample) {
                if (keepDigest) AppendCars(result.digest, nextSample);
                if (eachBattleSecond) eachBattleSecond();
                nextSample += 1.0;
            }
        }
        // Having entered the arena is required because the meta scene may still be the active one
        // just after Run.
        if (enteredArena && fight->CurrentState() != MetaFight::State::Running && InMetaAndIdle()) {
            result.finished = true;
            break;
        }
    }
    // This is also reached when the limit runs out: finished is then false, and wave, alliesDied
    // and stars stay at -1 if the fight has no stats.
    result.win = fight->CurrentState() == MetaFight::State::Win;
    if (const auto& stats = fight->Stats()) {
        result.wave = stats->WaveIndex;
        result.alliesDied = stats->AlliesDied;
        result.stars = stats->Stars;
    }
    if (keepDigest) {
        char line[128];
        std::snprintf(line, sizeof line, "result %s wave %d died %d stars %d frames %lld", result.win ? "win" : "loss",
                      result.wave, result.alliesDied, result.stars, static_cast<long long>(result.frames));
        result.digest.emplace_back(line);
    }
    return result;
}
