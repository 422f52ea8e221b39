#pragma once
#include <any>
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/scene_system/SceneLoader.h"

// The game's scene loader: it knows the sync, meta, arena and tutorial scenes by name, offers
// one request per scene, and shows its loading display (a canvas on its own object) while a
// switch pass runs, with the music held. At the end of a pass the display fades out over 0.3
// seconds of real time while the global time scale is held at 0.
//
// The loader and its display are one persistent object of the sync scene, which sets the
// scene names and the display references; a loader created on demand would have neither.
class SceneLoader : public VL::SceneSystem::SceneLoader<SceneLoader> {
public:
    // The request priorities: a request below the pending one is dropped.
    enum class Priority : int32_t {
        // Ordinary navigation.
        Default = 0,
        // The battle tutorial at start-up, and leaving the tutorial scene.
        Tutorial = 1,
        // Entering the arena for a fight (also restarting an interrupted one) and returning from it.
        Fight = 2,
        Forced = 3,
    };

    static constexpr float FadeDuration = 0.3f;
    static constexpr const char* LoadingText = "Loading";

    // The scene names, set on the loader's object. The arena scene is the match scene.
    std::string syncScene;
    std::string metaScene;
    std::string matchScene;
    std::string tutorialScene;

    // The active scene's name equals the setting exactly (case-sensitive).
    bool inSync() const { return CurrentScene() == syncScene; }
    bool inMeta() const { return CurrentScene() == metaScene; }
    bool inTutorial() const { return CurrentScene() == tutorialScene; }
    bool inArena() const { return CurrentScene() == matchScene; }

    // The loading display is enabled: from the start of a pass until its fade-out has ended,
    // that is the fade's 0.3 seconds longer than loading().
    bool isLoadingScreenVisible() const;

    using VL::SceneSystem::SceneLoader<SceneLoader>::SwitchTo;
    void SwitchTo(const std::string& sceneName, Priority priority, std::any context = {});
    void SwitchToSync(Priority priority);
    // `context` carries the fight's ArenaContext.
    void SwitchToArena(Priority priority, std::any context = {});
    // `context` carries an ArenaResultContext, or nothing.
    void SwitchToMeta(Priority priority, std::any context = {});
    void SwitchToTutorial(Priority priority);

    // The label of the display (optional); set to "Loading" at the end of every fade.
    void SetLoadingText(Engine::RichTextLabel* label) { m_loadingText = label; }
    // The spinner of the display (optional); activated at the end of every fade.
    void SetCircle(Engine::GameObject* circle) { m_circle = circle; }
    Engine::Canvas* GetCanvas() const { return canvas.Get(); }

protected:
    // Takes the canvas of the loader's own object; finishes at once.
    Engine::Routine OnInitialize() override;
    // Enables the display and holds the music. A fade still running from the previous pass is
    // stopped first, with the time scale it had saved restored and the display reset, so that
    // overlapping passes can never leave the game at time scale 0.
    void OnShowLoading() override;
    // Releases the music, then fades the display out through the canvas's group with the time
    // scale at 0; without a group the display disappears at once and the time scale is untouched.
    void OnHideLoading() override;

private:
    // The end of a fade: the display off, its group opaque again, the spinner on, the label reset.
    void FinishFade();
    // The display as every later pass shows it: opaque, with the spinner and "Loading".
    void ResetDisplay();

    Engine::Handle<Engine::RichTextLabel> m_loadingText;
    Engine::Handle<Engine::GameObject> m_circle;
    Engine::Handle<Engine::Canvas> canvas;
    Engine::TweenRef m_fade;
};
