#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"
#include "framework/meta_system/MetaLink.h"
#include "framework/window_system/WindowScreen.h"

// One reward with a claim button that grants it. Opened with a Context. The reward cannot be
// lost: the back key and a tap on the fade claim it as the button does, and a window opened
// without a Context logs an error and closes at once without granting anything.
class RewardCollectWindow : public WindowScreen {
public:
    struct Context {
        const Engine::Sprite* rewardSprite = nullptr;
        // The reward: its object's properties grow by the pairs' values.
        std::optional<VL::MetaSystem::MetaLink> reward;
        int32_t rewardCount = 1;
        std::function<void()> onRewardClaimedCallback;
        std::string analyticsSourceType = "Unknown";
        std::string analyticsSourceID = "Unknown";
    };

    RewardCollectWindow() = default;
    RewardCollectWindow(const RewardCollectWindow&) = default;

    // The context when it is a Context, else null.
    const Context* GetContext() const { return WindowScreen::GetContext<Context>(); }

    // Set on the template; any of them may be unset.
    Engine::Handle<Engine::Button> claimButton;
    Engine::Handle<Engine::Image> rewardImage;
    Engine::Handle<Engine::RichTextLabel> countText;
    // The gift's name as the player reads it (a currency's, an item's or a car's display name),
    // so that a picture alone never has to say what was given.
    Engine::Handle<Engine::RichTextLabel> nameText;

    // Grants the reward once (a second call does nothing), runs the claimed callback, asks for
    // a save, tells analytics where a currency came from, and closes the window.
    void OnClaim();
    bool Claimed() const { return m_claimed; }

    // The back key claims the reward instead of dropping it.
    bool OnCancel() override;
    // A tap on the fade claims it too.
    void OnFadeClicked() override;
    void Start() override;

protected:
    void OnWindowOpening() override;
    void OnWindowOpened() override;

private:
    bool m_claimed = false;
};
