#pragma once
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

// The game's scenes: their names, their builders and the build list. Index 0 is the start
// scene and index 1 the sync scene; the meta, arena and tutorial scenes follow, reached by
// the scene loader through the names set on it.
class GameScenes {
public:
    static constexpr const char* StartScene = "Start";
    static constexpr const char* SyncScene = "Sync";
    static constexpr const char* MetaScene = "Meta";
    static constexpr const char* ArenaScene = "Arena";
    static constexpr const char* TutorialScene = "Tutorial";

    static constexpr int StartSceneIndex = 0;
    static constexpr int SyncSceneIndex = 1;

    // The size the interface is laid out for. Every canvas scales with the window against it,
    // following the width or the height, whichever keeps all of the reference on the screen.
    static constexpr float InterfaceWidth = 1280.0f;
    static constexpr float InterfaceHeight = 720.0f;
    static Engine::CanvasScaling InterfaceScaling();

    // The build index a run asked to start in `scene` begins with (empty: the game's own start).
    // The meta, arena and tutorial scenes stand on the managers the start and sync scenes make,
    // so those begin at the start scene and the sync scene sends the game on to the one asked
    // for; any other scene begins itself. -1 when no scene has that name.
    static int FirstSceneIndex(const std::string& scene);

    // Start, Sync, Meta, Arena, Tutorial, in that order. Each builder first makes the
    // interface scaling the default of every canvas.
    static std::vector<Engine::SceneBuildEntry> BuildList();
    // Sets the build list on the current engine.
    static void Register();

    // The start scene: it checks the expansion file and the storage permission (Init) and goes
    // on to the sync scene once both are in order.
    static void BuildStartScene(Engine::Scene& scene);
    // The music samples of the meta scene and of the battles.
    static constexpr const char* MetaMusic = "Audio/Samples/MusicMeta";
    static constexpr const char* BattleMusic = "Audio/Samples/MusicBattle";

    // The arena holds the battle (ArenaScene), the tutorial scene the battle with the battle
    // tutorial (TutorialScene); the meta scene its showroom (MetaShowroom) under the screens (ScreenTemplates).
    static void BuildMetaScene(Engine::Scene& scene);
    static void BuildArenaScene(Engine::Scene& scene);
    static void BuildTutorialScene(Engine::Scene& scene);
};
