#pragma once

class MetaTutorial;
namespace Engine {
class Transform;
}

// The meta tutorial's runner and its canvas, built in code for the meta scene: the full-screen
// fade with its button, the bobbing arrow with its button, and the speech box (its own canvas
// above the screens' windows, the box with its backgrounds, speaker picture, name, line and
// tail, tapped anywhere to advance). Registers the scene object "UICamera" when the scene has
// none, since the speech box waits for it.
class MetaTutorialCanvas {
public:
    static constexpr const char* RunnerName = "MetaTutorial";
    // Below the windows (100 and up), so that a window a step waits for shows over the fade;
    // a step raises it with SET_FADE_SORTING_ORDER where a window must stay under the fade.
    static constexpr int TutorialSortingOrder = 90;
    // The speech box stays above the windows.
    static constexpr int DialogueSortingOrder = 400;

    // The runner, not yet given its sequences; build it inside a DeferActivation scope (or a
    // scene build) and fill m_sequences before it wakes.
    static MetaTutorial* Build(Engine::Transform* parent = nullptr);
};
