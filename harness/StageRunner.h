#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Runtime;
}
class MetaCar;
class MetaStage;

// Plays stages of the game headless, as fast as the machine allows, through the game's own
// scenes: the start and sync scenes over the data folder set by the caller, then each stage from
// the fight record (MetaFight::Run) to its result and back to the meta scene. The result windows
// never open, so a win's rewards are granted at once. It serves the battle benchmark, the
// campaign run and the reproducibility and soak tests; it is not a part of the game.
class StageRunner {
public:
    struct Result {
        // The result came back within the time limit.
        bool finished = false;
        bool win = false;
        int32_t wave = -1;
        int32_t alliesDied = -1;
        int32_t stars = -1;
        // Frames stepped, and seconds of battle time passed, while the arena was loaded.
        int64_t frames = 0;
        double battleSeconds = 0.0;
        // The battle's own frames: those stepped while the arena stood loaded (its director
        // initialised, the loader idle and its screen gone), and the processor seconds they
        // took, the arena's load left out.
        int64_t fightFrames = 0;
        double fightSeconds = 0.0;
        // The longest of those frames, in processor seconds.
        double longestFightFrame = 0.0;
        // The frames from the start of the fight until the arena stood, their processor
        // seconds and the longest of them: the arena's load.
        int64_t loadFrames = 0;
        double loadSeconds = 0.0;
        double longestLoadFrame = 0.0;
        // Cars spawned on each side.
        int allies = 0;
        int enemies = 0;
        // Once a second of battle time, one line per car: side and place in its list, position, hit points and
        // status; then the result line. Empty unless asked for.
        std::vector<std::string> digest;
        // Why the stage was not played (an unknown stage, an empty team); empty otherwise.
        std::string error;
    };

    explicit StageRunner(Engine::Runtime& runtime);
    ~StageRunner();
    StageRunner(const StageRunner&) = delete;
    StageRunner& operator=(const StageRunner&) = delete;

    // Registers the game's scenes (the battle tutorial counted as skipped unless told
    // otherwise) and asks for the start scene, stepping nothing: the caller steps the game up.
    void Start(bool skipBattleTutorial = true);
    // Start, then steps until the meta scene stands with its loader idle; false when it did not
    // within `maxFrames`.
    bool Boot(int maxFrames = 2000);

    // Seeds every random source the game draws from: the engine's uniform source, the program's
    // reproducible Rand and the shuffles' own generator (a special's bomb slots). A run seeded
    // with fewer of them plays differently from one start to the next.
    static void SeedRandomSources(uint32_t seed);
    // Seconds of processor time this thread has used: unlike the wall clock, it does not count
    // the time other programs of a shared machine take.
    static double ThreadSeconds();
    // The scene loader is up, loads nothing and shows no loading screen.
    static bool LoaderIdle();

    // Seeds the engine's and the program's random sources and the shuffles' generator with
    // `seed`, so that the same seed, save and team give the same battle; runs the stage with
    // `team` (the saved line-up when empty) and steps until the meta scene stands again or
    // `timeLimitSeconds` of frames have passed.
    Result Play(std::string_view stageId, uint32_t seed, const std::vector<MetaCar*>& team = {},
                bool keepDigest = false, double timeLimitSeconds = 900.0);

    // The team the meta scene's stage panel fights with: the last team (a new game's starting
    // cars), at most five.
    static std::vector<MetaCar*> LineUp();
    // The campaign's stages of one difficulty ("Normal", "Hard") in chain order: by chapter
    // order, then stage number.
    static std::vector<MetaStage*> Stages(std::string_view difficulty);

    // Called once a second of battle time while the arena is loaded (checks of a soak run).
    std::function<void()> eachBattleSecond;

    // The frame length the stages are stepped with.
    float frameSeconds = 1.0f / 60.0f;

private:
    bool InMetaAndIdle() const;
    Engine::Runtime& m_runtime;
    struct Hooks;
    std::unique_ptr<Hooks> m_hooks;
};
