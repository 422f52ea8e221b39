#pragma once
#include <vector>

#include "engine/core/Scene.h"
#include "game/battle/ArenaContext.h"

// The tutorial scene: the arena's battle (ArenaScene) without a stage of its own, the tutorial's
// canvases, and the battle tutorial the game ships (TutorialScript), which runs the battle.
class TutorialScene {
public:
    static void Build(Engine::Scene& scene);
    // Everything but the script: the battle on the tutorial's road, whose pauses the script's
    // own steps end (a special's cast does not resume the match here), and the tutorial's
    // canvases.
    static void BuildStage(Engine::Scene& scene);
    // The road the tutorial's battle runs on, which a stage gives every other battle.
    static std::vector<MetaChunkData> Road();
};
