/*
 * Shows a player's profile and passes that player on to the rename and avatar windows. Opening
 * runs Setup, which copies the player's current values into the labels; the two child windows
 * report back through callbacks, a rename by running Setup again and an avatar choice by updating
 * the player and the picture. Closing restores the default picture that Setup relies on for a
 * player without an avatar.
 */
#include "game/meta_ui/PlayerInfoWindow.h"

#include <string>

#include "framework/utils/Helpers.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/ChangeNameWindow.h"
#include "game/meta_ui/ChooseAvatarWindow.h"
#include "game/meta_views/MetaAvatarView.h"
#include "game/meta_views/MetaPlayerView.h"
#include "game/progression/MetaPlayer.h"
#include "framework/utils/NumberFormat.h"

namespace {

using VL::Utils::Helpers;
using VL::WindowSystem::WindowManager;

// The context that hands `player` to another window: its handle, or none.
std::any PlayerContext(MetaPlayer* player) {
    // An empty value, not a handle to nothing, so the opened window gets no context at all.
    if (!player) return {};
    return Engine::Handle<MetaPlayer>(player);
}

}  // namespace

MetaPlayer* PlayerInfoWindow::GetContext() const { return WindowScreen::GetContext<MetaPlayer>(); }

std::string PlayerInfoWindow::ExperienceText(int32_t level, int32_t levelExp, int32_t levelExpLimit, int32_t levelCap) {
    // The cap is tested first: at level 50 of 50 the text is "MAX" whatever the experience, while
    // at level 49 both counts are shown.
    if (level >= levelCap) return "MAX";
    return VL::Utils::NumberFormat::Count(levelExp) + " / " + VL::Utils::NumberFormat::Count(levelExpLimit);
}

void PlayerInfoWindow::Start() {
    WindowScreen::Start();
    // The click listeners hold a handle, not the bare pointer, so a click that comes after the
    // window is gone does nothing.
    Engine::Handle<PlayerInfoWindow> self(this);
    Helpers::AddListenerOnClick(m_SwitchAvatarButton, [self] {
        if (PlayerInfoWindow* window = self.Get()) window->OnAvatarSwitchClick();
    });
    Helpers::AddListenerOnClick(m_ChangeNameButtons, [self] {
        if (PlayerInfoWindow* window = self.Get()) window->OnChangeNameClicked();
    });
    m_AvatarImageDefaultSprite.Remember(m_AvatarImage.Get());
}

void PlayerInfoWindow::OnWindowOpening() {
    WindowScreen::OnWindowOpening();
    // Before the first Setup shows the player's avatar in it.
    m_AvatarImageDefaultSprite.Remember(m_AvatarImage.Get());
    if (MetaPlayer* player = GetContext()) Setup(*player);
}

void PlayerInfoWindow::OnWindowClosed() {
    WindowScreen::OnWindowClosed();
    // Setup leaves the picture alone for a player without an avatar, so without this reset a
    // window opened again could still show the previous player's.
    m_AvatarImageDefaultSprite.Show(m_AvatarImage.Get(), nullptr);
}

void PlayerInfoWindow::Setup(MetaPlayer& player) {
    m_NameLine.Show(m_NameText.Get(), player);
    Helpers::SetText(m_LevelText, std::to_string(player.level()));
    Helpers::SetText(m_XPText, ExperienceText(player.level(), player.levelExp(), player.levelExpLimit(), MetaPlayer::MaxLevel()));
    Helpers::SetText(m_ServerText, MetaPlayer::server());
    Helpers::SetText(m_IDText, MetaPlayer::id());
    // An avatar without a picture keeps the default one rather than a blank square.
    if (MetaAvatar* avatar = player.avatar().Get()) m_AvatarImageDefaultSprite.Show(m_AvatarImage.Get(), avatar);
    // Compared by address: it must be the local player's own object, not one with equal values.
    Helpers::SetActiveSceneObject(m_SwitchAvatarButton, &player == MetaPlayer::local());
}

void PlayerInfoWindow::OnChangeNameClicked() {
    if (!WindowManager::Initialized()) return;
    // The result arrives once the other window closes, and this one may be gone by then; the
    // handle is asked again inside the callback.
    Engine::Handle<PlayerInfoWindow> self(this);
    WindowManager::Instance()->OpenWindow<ChangeNameWindow>(
        PlayerContext(GetContext()), [self](VL::WindowSystem::Window* window, const std::any& value) {
            if (PlayerInfoWindow* info = self.Get()) info->OnChangeNameClosed(window, value);
        });
}

void PlayerInfoWindow::OnChangeNameClosed(VL::WindowSystem::Window*, const std::any&) {
    if (MetaPlayer* player = GetContext()) Setup(*player);
}

void PlayerInfoWindow::OnAvatarSwitchClick() {
    if (!WindowManager::Initialized()) return;
    Engine::Handle<PlayerInfoWindow> self(this);
    WindowManager::Instance()->OpenWindow<ChooseAvatarWindow>(
        PlayerContext(GetContext()), [self](VL::WindowSystem::Window* window, const std::any& value) {
            if (PlayerInfoWindow* info = self.Get()) info->OnChooseAvatarWindowClosed(window, value);
        });
}

void PlayerInfoWindow::OnChooseAvatarWindowClosed(VL::WindowSystem::Window*, const std::any& value) {
    MetaPlayer* player = GetContext();
    MetaAvatar* avatar = VL::ScreenSystem::ContextAs<MetaAvatar>(value);
    if (!player || !avatar) return;
    player->SetAvatar(Engine::Handle<MetaAvatar>(avatar));
    // Just the picture is redrawn; the labels keep what the last Setup wrote.
    m_AvatarImageDefaultSprite.Show(m_AvatarImage.Get(), avatar);
}
