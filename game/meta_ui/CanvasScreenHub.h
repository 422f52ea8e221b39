#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "game/meta_ui/CanvasScreen.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/IRewardsScreen.h"
#include "game/meta_views/MetaTypedViews.h"

// The home page of the meta game, at the bottom of every back stack: the car team of the last
// fight, and the ways on into battle (the chapter map), the car collection and the shop.
class CanvasScreenHub : public CanvasScreen, public IActiveTeamScreen {
public:
    CanvasScreenHub() = default;
    CanvasScreenHub(const CanvasScreenHub&) = default;

    // Set on the template; each may be absent.
    Engine::Handle<Engine::Button> m_BattleButton;
    Engine::Handle<Engine::Button> m_CollectionButton;
    Engine::Handle<Engine::Button> m_ShopButton;
    // One view per team position, in display order; an absent view drops its car from display
    // rather than moving the others up.
    std::vector<Engine::Handle<MetaCarView>> m_ActiveTeamViews;

    // Every car of the last fight's team, biggest first, then by lane (front first), then by
    // priority; cars equal in all three keep the order in which the meta registry lists them.
    static std::vector<MetaCar*> LastTeam();
    // Binds car i of the last team to position view i, or nothing when there are fewer cars.
    void SetupActiveTeam() override;

    void OnScreenWillShow() override;
    void Start() override;

private:
    // An animated switch to the screen in the role, without context, keeping the history.
    void Open(CanvasScreenManager::ScreenRole role);
};
