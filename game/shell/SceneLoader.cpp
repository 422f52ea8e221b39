/*
 * Turns the game's named scene requests into calls of the base loader and runs the loading display
 * around each pass. The overloads end in the base SwitchTo, with the priority as a plain integer.
 * OnShowLoading and OnHideLoading work as a pair: the first enables the canvas and holds the
 * music, the second releases it and starts a fade that owns the time scale until it ends.
 */
#include "game/shell/SceneLoader.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/UiTweens.h"
#include "framework/audio_system/AudioManager.h"

bool SceneLoader::isLoadingScreenVisible() const {
    Engine::Canvas* display = canvas.Get();
    return display && display->Enabled();
}

void SceneLoader::SwitchTo(const std::string& sceneName, Priority priority, std::any context) {
    SwitchTo(sceneName, static_cast<int32_t>(priority), std::move(context));
}

void SceneLoader::SwitchToSync(Priority priority) { SwitchTo(syncScene, priority); }

void SceneLoader::SwitchToArena(Priority priority, std::any context) {
    SwitchTo(matchScene, priority, std::move(context));
}

void SceneLoader::SwitchToMeta(Priority priority, std::any context) {
    SwitchTo(metaScene, priority, std::move(context));
}

void SceneLoader::SwitchToTutorial(Priority priority) { SwitchTo(tutorialScene, priority); }

Engine::Routine SceneLoader::OnInitialize() {
    canvas = GetComponent<Engine::Canvas>();
    return {};
}

void SceneLoader::OnShowLoading() {
    if (m_fade.IsActive()) {
        // Ending the fade puts the time scale back through OnKill; FinishFade has not run at this
        // point, so the display is reset here.
        m_fade.Kill();
        ResetDisplay();
    }
    if (Engine::Canvas* display = canvas.Get()) display->SetEnabled(true);
    VL::AudioSystem::AudioManager::SetHoldMusic(true);
    Engine::Log::Info("SceneLoader: loading screen shown in scene '" + CurrentScene() + "'");
}

void SceneLoader::OnHideLoading() {
    VL::AudioSystem::AudioManager::SetHoldMusic(false);
    Engine::Log::Info("SceneLoader: loading screen hidden in scene '" + CurrentScene() + "'");
    Engine::Canvas* display = canvas.Get();
    if (!display) return;
    Engine::CanvasGroup* group = display->GetComponent<Engine::CanvasGroup>();
    if (!group) {
        display->SetEnabled(false);
        return;
    }
    // Read before it is zeroed: a game running at 0.5 stands at 0 during the fade and gets 0.5
    // back.
    const float savedTimeScale = Engine::Time::TimeScale();
    // The fade needs SetUpdate(true) because of this: a tween on scaled time would not advance at
    // scale 0.
    Engine::Time::SetTimeScale(0.0f);
    Engine::Handle<SceneLoader> self(this);
    // The time scale comes back however the fade ends: completed, stopped by the next pass,
    // or ended because the display went away.
    m_fade = Engine::UiTweens::Fade(group, 0.0f, FadeDuration)
                 .SetUpdate(true)
                 .OnComplete([self] {
                     if (SceneLoader* loader = self.Get()) loader->FinishFade();
                 })
                 .OnKill([savedTimeScale] { Engine::Time::SetTimeScale(savedTimeScale); });
}

void SceneLoader::FinishFade() {
    if (Engine::Canvas* display = canvas.Get()) display->SetEnabled(false);
    ResetDisplay();
}

void SceneLoader::ResetDisplay() {
    // The next pass only enables the canvas, so a group left at alpha 0 would make its display
    // invisible.
    if (Engine::Canvas* display = canvas.Get())
        if (auto* group = display->GetComponent<Engine::CanvasGroup>()) group->SetAlpha(1.0f);
    if (Engine::GameObject* circle = m_circle.Get()) circle->SetActive(true);
    if (Engine::RichTextLabel* label = m_loadingText.Get()) label->SetText(LoadingText);
}
