/*
 * Binds the cars of the last team to a fixed row of views each time the screen is about to show,
 * and at start wires three buttons to role switches through the screen manager. Without the meta
 * registry the team is empty; without the screen manager a click does nothing.
 */
#include "game/meta_ui/CanvasScreenHub.h"

#include <algorithm>

#include "framework/meta_system/Meta.h"
#include "framework/utils/Helpers.h"

using Role = CanvasScreenManager::ScreenRole;

std::vector<MetaCar*> CanvasScreenHub::LastTeam() {
    std::vector<MetaCar*> team;
    if (!VL::MetaSystem::Meta::Initialized()) return team;
    for (MetaCar* car : VL::MetaSystem::Meta::Instance()->FindObjects<MetaCar>())
        if (car->inLastTeam()) team.push_back(car);
    std::stable_sort(team.begin(), team.end(), [](const MetaCar* a, const MetaCar* b) {
        if (a->size != b->size) return a->size > b->size;
        if (a->carLane != b->carLane) return a->carLane < b->carLane;
        return a->priority < b->priority;
    });
    return team;
}

void CanvasScreenHub::SetupActiveTeam() {
    if (m_ActiveTeamViews.empty()) return;
    const std::vector<MetaCar*> team = LastTeam();
    // Walks the views, not the team: with three views and two cars the third is bound to null,
    // which drops a car left from an earlier show.
    for (std::size_t i = 0; i < m_ActiveTeamViews.size(); ++i)
        if (MetaCarView* view = m_ActiveTeamViews[i].Get()) view->SetObject(i < team.size() ? team[i] : nullptr);
}

void CanvasScreenHub::OnScreenWillShow() {
    CanvasScreen::OnScreenWillShow();
    SetupActiveTeam();
}

void CanvasScreenHub::Start() {
    CanvasScreen::Start();
    // The listeners hold a handle, so a click that finds the hub gone does nothing.
    const Engine::Handle<CanvasScreenHub> self(this);
    const auto open = [self](Role role) {
        return [self, role] {
            if (CanvasScreenHub* hub = self.Get()) hub->Open(role);
        };
    };
    Utils::Helpers::AddListenerOnClick(m_BattleButton, open(Role::MetaMap));
    Utils::Helpers::AddListenerOnClick(m_CollectionButton, open(Role::Collection));
    Utils::Helpers::AddListenerOnClick(m_ShopButton, open(Role::Shop));
}

void CanvasScreenHub::Open(Role role) {
    if (!CanvasScreenManager::Initialized()) return;
    CanvasScreenManager::Instance()->SwitchScreen(role);
}
