#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleString.h"
#include "game/meta_ui/CanvasScreen.h"
#include "game/meta_ui/CanvasScreenRewardsChestSlot.h"
#include "game/meta_ui/SlidePanel.h"
#include "game/meta_ui/IRewardsScreen.h"

class MetaStage;
namespace VL::MetaSystem {
class MetaObject;
}

// The screen that ends a won fight or a raid: one slot per chest of the fight record, opened
// for one key each (a tap per chest, or all closed chests at once), their contents flying to
// the header bar's counters; then back to the hub, or with Play again to the stage screen.
// Leaving clears the fight record. The opening plays with sounds once per fight record; a
// later show of the same record (coming back from the shop) has everything in place at once.
// When the player's level-up rewards are pending, the input catcher covers the screen during
// an animation, and its end (or a tap on the catcher) grants them and opens the level-up window.
class CanvasScreenRewards : public CanvasScreen, public IRewardsScreen {
public:
    CanvasScreenRewards() = default;
    CanvasScreenRewards(const CanvasScreenRewards&) = default;

    Engine::Handle<Engine::Button> m_InputCatcher;
    Engine::Handle<Engine::Button> m_PlayAgainButton;
    Engine::Handle<Engine::Button> m_OpenAllButton;
    Engine::Handle<Engine::Button> m_ContinueButton;
    Engine::Handle<Engine::GameObject> m_HeaderElement;
    Engine::Handle<Engine::GameObject> m_CostElement;
    Engine::Handle<SlidePanel> m_ButtonPanel;
    float m_HeaderElementTime = 0.4f;
    float m_CostElementTime = 0.4f;
    float m_SlotShowDelay = 0.2f;
    float m_SlotOpenDelay = 0.2f;
    Engine::Handle<Engine::GameObject> m_ChestTemplate;
    std::vector<Engine::Handle<CanvasScreenRewardsChestSlot>> m_ChestSlots;
    Engine::Handle<Engine::Image> m_OpenPriceIcon;
    Engine::Handle<Engine::RichTextLabel> m_OpenPriceText;
    VL::LocaleSystem::LocaleString m_OpenPriceFormat;
    Engine::Handle<Engine::RichTextLabel> m_OpenAllPriceText;
    VL::LocaleSystem::LocaleString m_OpenAllPriceFormat;
    VL::LocaleSystem::LocaleString m_ExitQuestionText;
    VL::LocaleSystem::LocaleString m_ExitPositiveText;
    VL::LocaleSystem::LocaleString m_ExitNegativeText;

    // The skippable animation registered now, or an empty handle.
    const Engine::Sequence& CurrentAnim() const { return m_CurrentAnim; }

    // Binds every slot to the fight record again.
    void SetupChests(bool alsoRefreshPriceUI) override;
    // Completes the registered animation (its callbacks run); false when none was running.
    bool SkipCurrentAnim() override;

    void OnPlayAgainButtonClick();
    void OnOpenAllButtonClick();
    void OnContinueButtonClick();
    void OnInputCatcherClick();
    void OnSlotClick(int index);
    int CalculateClosedChests() const;

    void Start() override;
    void OnScreenWillShow() override;
    Engine::Routine ScreenShowAnim() override;
    void OnScreenWillHide() override;
    void OnScreenDidHide() override;
    bool ScreenCanGoBack() override { return true; }
    void ScreenGoBack() override { HandleExit(false); }

private:
    void OnPriceResourceCountChanged(VL::MetaSystem::MetaObject& object, const std::string& property);
    void RefreshPriceUI();
    Engine::Sequence CreateScreenOpeningAnim(bool withSounds);
    Engine::Sequence CreateOpenAllAnim();
    void SetCurrentAnim(Engine::Sequence sequence, bool allowSkip);
    void HandleInteruption();
    bool IsInterruptionRequired() const;
    void HandleExit(bool again);
    void OnExit(bool again);
    // The slots that show a chest of the fight record: all of them, or as many as it has.
    int ShownSlots() const;

    Engine::Sequence m_CurrentAnim;
    bool m_listening = false;
};
