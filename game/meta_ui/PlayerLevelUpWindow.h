#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/locale_system/LocaleString.h"
#include "game/meta_ui/CelebrationWindow.h"
#include "game/progression/ProgressionHooks.h"

// One row of the level-up window: a title and, for a change, the value before and after.
class PlayerLevelUpWindowBar : public Engine::Component {
public:
    PlayerLevelUpWindowBar() = default;
    PlayerLevelUpWindowBar(const PlayerLevelUpWindowBar&) = default;

    Engine::Handle<Engine::RichTextLabel> m_TitleText;
    Engine::Handle<Engine::GameObject> m_ValueElement;
    Engine::Handle<Engine::RichTextLabel> m_PrevValueText;
    Engine::Handle<Engine::RichTextLabel> m_CurrValueText;
    float m_TitleScale = 10.0f;
    float m_TitleTime = 0.2f;
    float m_ValueTime = 0.4f;

    // Sets the three labels; none clears a label.
    void Setup(const std::optional<std::string>& title, const std::optional<std::string>& prevValue,
               const std::optional<std::string>& currValue);
    // The title's entrance (empty without a title label).
    Engine::Sequence CreatePreSequence();
    // The value element's pop (empty without one).
    Engine::Sequence CreateSequence();
};

// The celebration of a rise of the player's level: the new level, one row per feature the new
// levels unlock, and rows for the level, the key limit and the key count that rose, then a
// pulsing tap-to-continue text. Opened by the level-up rewards with a Context. A first tap on
// the fade while the opening plays completes it; the next closes the window. Its text says "tap
// to continue": a tap on its panel counts as a tap on the fade.
class PlayerLevelUpWindow : public CelebrationWindow, public Engine::IPointerClickHandler {
public:
    using Context = PlayerLevelUpContext;
    static constexpr const char* s_playerLevelupTweenID = "TapToContinue_PlayerLevelUp";

    PlayerLevelUpWindow() = default;
    PlayerLevelUpWindow(const PlayerLevelUpWindow&) = default;

    VL::AudioSystem::AudioSamplePtr m_OpeningSound;
    Engine::Handle<Engine::GameObject> m_ReachedElement;
    Engine::Handle<Engine::RichTextLabel> m_tapToContinueText;
    Engine::Handle<Engine::RichTextLabel> m_LevelText;
    VL::LocaleSystem::LocaleString m_LevelTextFormat;
    Engine::Handle<Engine::GameObject> m_BarsRoot;
    Engine::Handle<PlayerLevelUpWindowBar> m_UnlockedOddBar;
    Engine::Handle<PlayerLevelUpWindowBar> m_UnlockedEvenBar;
    Engine::Handle<PlayerLevelUpWindowBar> m_ChangeOddBar;
    Engine::Handle<PlayerLevelUpWindowBar> m_ChangeEvenBar;
    VL::LocaleSystem::LocaleString m_UnitLevelName;
    VL::LocaleSystem::LocaleString m_KeyLimitName;
    VL::LocaleSystem::LocaleString m_KeyCountName;

    const Context* GetContext() const { return WindowScreen::GetContext<Context>(); }
    const std::vector<Engine::Handle<PlayerLevelUpWindowBar>>& Bars() const { return m_Bars; }

    PlayerLevelUpWindowBar* AddUnlockBar(const std::string& title);
    PlayerLevelUpWindowBar* AddChangeBar(const std::string& title, const std::string& prevValue,
                                         const std::string& currValue);
    PlayerLevelUpWindowBar* AddBar(const PlayerLevelUpWindowBar* rowTemplate, const std::optional<std::string>& title,
                                   const std::optional<std::string>& prevValue,
                                   const std::optional<std::string>& currValue);
    void OnDestroy() override;
    // A tap that reached the window's own elements: handled as a tap on the fade.
    void OnPointerClick(Engine::PointerEventData& eventData) override;

protected:
    void OnWindowOpening() override;
    void OnWindowClosing() override;
    Engine::Routine WindowOpeningAnim() override;
    // Opened without its opening animation, the window pulses its tap text at once: the player
    // is told how to go on however the window was opened.
    void OnWindowOpened() override;

private:
    void StartTapToContinue();

    std::vector<Engine::Handle<PlayerLevelUpWindowBar>> m_Bars;
};
