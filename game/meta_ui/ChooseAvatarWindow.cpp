/*
 * Sorts the loaded avatars, deals them into two containers as tiles and turns a tap on an unlocked
 * tile into the window's result. Opening fills the containers through Setup, and closing empties
 * them. Setup itself never clears, so tiles from an earlier opening must be gone before it runs
 * again.
 */
#include "game/meta_ui/ChooseAvatarWindow.h"

#include <algorithm>

#include "framework/meta_system/Meta.h"
#include "game/progression/MetaPlayer.h"

MetaPlayer* ChooseAvatarWindow::GetContext() const { return WindowScreen::GetContext<MetaPlayer>(); }

std::vector<MetaAvatar*> ChooseAvatarWindow::SortedAvatars() {
    std::vector<MetaAvatar*> avatars;
    if (VL::MetaSystem::Meta::Initialized()) avatars = VL::MetaSystem::Meta::Instance()->FindObjects<MetaAvatar>();
    // Locked avatars come first, so locked 3, unlocked 1 and locked 2 become locked 2, locked 3,
    // unlocked 1.
    std::stable_sort(avatars.begin(), avatars.end(), [](const MetaAvatar* a, const MetaAvatar* b) {
        if (a->unlocked() != b->unlocked()) return !a->unlocked();
        return a->order < b->order;
    });
    return avatars;
}

void ChooseAvatarWindow::OnWindowOpening() {
    WindowScreen::OnWindowOpening();
    if (MetaPlayer* player = GetContext()) Setup(*player);
}

void ChooseAvatarWindow::Setup(MetaPlayer&) {
    const MetaAvatarView* tileTemplate = m_ViewTemplate.Get();
    for (MetaAvatar* avatar : SortedAvatars()) {
        VL::MetaSystem::MetaContainer* container = avatar->basic() ? m_BasicContainer.Get() : m_UnitContainer.Get();
        if (container) container->Add(avatar, tileTemplate);
    }
    Engine::Handle<ChooseAvatarWindow> self(this);
    // Listeners are added in a second pass, over the tiles the containers now hold. Each captures
    // handles to the window and its avatar, so a late tap finds null instead of a dangling
    // pointer.
    for (VL::MetaSystem::MetaContainer* container : {m_BasicContainer.Get(), m_UnitContainer.Get()}) {
        if (!container) continue;
        for (const Engine::Handle<VL::MetaSystem::MetaView>& view : container->contents()) {
            auto* tile = dynamic_cast<MetaAvatarView*>(view.Get());
            if (!tile) continue;
            Engine::Handle<MetaAvatar> avatar(tile->GetObject());
            tile->OnClick.Add([self, avatar] {
                if (ChooseAvatarWindow* window = self.Get()) window->OnAvatarClick(avatar.Get());
            });
        }
    }
}

void ChooseAvatarWindow::OnAvatarClick(MetaAvatar* avatar) {
    // The lock is checked at the tap, not when the tile was made, so an avatar unlocked meanwhile
    // can be chosen.
    if (!avatar || !avatar->unlocked()) return;
    CloseWindow(Engine::Handle<MetaAvatar>(avatar), true);
}

void ChooseAvatarWindow::OnWindowClosed() {
    WindowScreen::OnWindowClosed();
    if (VL::MetaSystem::MetaContainer* basic = m_BasicContainer.Get()) basic->Clear();
    if (VL::MetaSystem::MetaContainer* unit = m_UnitContainer.Get()) unit->Clear();
}
