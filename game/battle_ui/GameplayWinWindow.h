#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/meta_system/MetaContainer.h"
#include "framework/meta_system/MetaLink.h"
#include "framework/meta_system/MetaView.h"
#include "game/battle_ui/BattleUiWidgets.h"
#include "game/battle_ui/GameplayResultWindow.h"
#include "game/progression/FightHooks.h"

// The window that closes a won battle. Opened by the fight record with a Context, it shows the
// stars won, the player experience and the gold won and one card per car that gained
// experience, and it grants the rewards as it opens: the cards' start values are read from
// the cars before the grant, so each card animates from the car's state before the fight to
// its state after. Without a Context it shows nothing of the result and grants nothing (the
// fight record then grants when the window closes). A tap on the backdrop completes the opening
// animation, the next one closes the window returning MetaFight::Action::None; the back key
// closes it with no value. The window says "tap anywhere": a tap on its panel counts as a tap on
// the backdrop.
class GameplayWinWindow : public GameplayResultWindow, public Engine::IPointerClickHandler {
public:
    using Context = FightWinContext;
    static constexpr const char* StartCarLevelProperty = "startCarLevel";
    static constexpr const char* StartExperienceProgressProperty = "startExperienceProgress";

    GameplayWinWindow() = default;
    GameplayWinWindow(const GameplayWinWindow&) = default;

    // The context when it is a Context, else null.
    const Context* GetContext() const { return WindowScreen::GetContext<Context>(); }
    // The card links given to the card container: a copy of each car reward with its start
    // level and experience progress added.
    const std::vector<VL::MetaSystem::MetaLink>& CardLinks() const { return m_CardLinks; }
    int32_t ContextStars() const { return m_ContextStars; }

    // A tap that reached the window's own elements: handled as a tap on the backdrop.
    void OnPointerClick(Engine::PointerEventData& eventData) override;

    // Set on the template; every reference may be unset.
    VL::AudioSystem::AudioSamplePtr m_OpeningSound;
    Engine::Handle<Engine::GameObject> m_BaseElement;
    Engine::Handle<Engine::GameObject> m_TextElement;
    VL::AudioSystem::AudioSamplePtr m_StarSound;
    std::vector<Engine::Handle<Engine::Graphic>> m_Stars;
    VL::AudioSystem::AudioSamplePtr m_ExpRewardSound;
    Engine::Handle<Engine::GameObject> m_ExpRewardElement;
    Engine::Handle<Engine::RichTextLabel> m_ExpRewardText;
    VL::AudioSystem::AudioSamplePtr m_GoldRewardSound;
    Engine::Handle<Engine::GameObject> m_GoldRewardElement;
    Engine::Handle<Engine::RichTextLabel> m_GoldRewardText;
    // A view on an object that also carries an IAnimatedExpCard.
    Engine::Handle<VL::MetaSystem::MetaView> m_CardTemplate;
    Engine::Handle<VL::MetaSystem::MetaContainer> m_CardContainer;
    Engine::Handle<ISlidePanel> m_CardPanel;
    float m_BaseElementTime = 0.4f;
    float m_TextElementTime = 0.4f;
    float m_RewardsElementTime = 0.4f;
    float m_RewardScale = 10.0f;
    float m_RewardTime = 0.3f;
    float m_StarScale = 10.0f;
    float m_StarTime = 0.2f;
    // Stagger between the cards' starts in seconds; negative: one after another.
    float m_CardDelay = -1.0f;

protected:
    void OnWindowOpening() override;
    Engine::Routine WindowOpeningAnim() override;

private:
    void AppendBlock(Engine::Sequence& sequence, Engine::GameObject* block, const VL::AudioSystem::AudioSamplePtr& sound,
                     Engine::RichTextLabel* text);
    void AppendCards(Engine::Sequence& sequence);

    int32_t m_ContextStars = 0;
    std::vector<VL::MetaSystem::MetaLink> m_CardLinks;
};
