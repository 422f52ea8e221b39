#pragma once
#include <vector>

#include "engine/core/Scene.h"
#include "framework/window_system/Window.h"
#include "framework/window_system/WindowManager.h"

// The sync scene: the persistent managers (the hub with its components, the fight record among
// them, which holds the pass until the hub has loaded; the scene loader with its loading
// display, the window manager with its fade and the game's window templates, the input
// manager), and the Sync object that then sends the game on to the meta scene.
class SyncScene {
public:
    static constexpr const char* LoaderObjectName = "SceneLoader";
    static constexpr const char* CircleObjectName = "Circle";
    static constexpr const char* LoadingTextObjectName = "LoadingText";
    // The display is drawn above every other interface.
    static constexpr int LoadingSortingOrder = 1000;
    // The audio manager's clip for samples that yield none, and the back key's cancel sound.
    static constexpr const char* DefaultSound = "Audio/Click";
    static constexpr const char* CancelSample = "Audio/Samples/Cancel";
    // Played when a click on the window backdrop closes the top window.
    static constexpr const char* FadeClickSample = "Audio/Samples/FadeClick";

    // The texts the game is written in: without this locale table it does not start.
    static constexpr const char* EnglishLocaleTable = "Locales/en";
    // The animator controllers of the car models.
    static constexpr const char* CarModelFolder = "Game/Cars";

    static constexpr const char* WindowManagerObjectName = "WindowManager";
    // The fight record's setting: start-up does not skip the battle tutorial, so a fresh
    // installation (and a restart before the tutorial was completed) starts in it.
    static constexpr bool SkipGameplayTutorial = false;

    static void Build(Engine::Scene& scene);
    // The window manager's object: the root canvas of the windows, carrying the manager, its
    // fade as a child and the given templates. Call it while the scene builds (or under an
    // Engine::DeferActivation scope), so that the fade is there when the manager wakes.
    static VL::WindowSystem::WindowManager* BuildWindowManager(const std::vector<VL::WindowSystem::Window*>& templates);
};
