#pragma once
#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"
#include "framework/window_system/WindowScreen.h"
#include "game/meta_views/MetaAvatarView.h"
#include "game/meta_views/MetaPlayerView.h"

class MetaAvatar;
class MetaPlayer;

// A player's profile: name, level, experience into the level, server, id and avatar, with the
// buttons that open the rename and avatar windows on top of it. Opened with the player as its
// context (the header bar's player badge opens it for the local player). It shows what the
// player was when it opened and after each rename; it does not follow the player otherwise.
// The name is shown as plain text: markup in it is not read.
class PlayerInfoWindow : public WindowScreen {
public:
    PlayerInfoWindow() = default;
    PlayerInfoWindow(const PlayerInfoWindow&) = default;

    // The player of the context, or null.
    MetaPlayer* GetContext() const;
    // Fills the labels and the avatar from `player`; the switch-avatar button is shown only for
    // the local player.
    void Setup(MetaPlayer& player);

    // Open the avatar window or the rename window on top, animated, with this window's player.
    void OnAvatarSwitchClick();
    void OnChangeNameClicked();
    // Show the player again after a rename, whatever the value.
    void OnChangeNameClosed(VL::WindowSystem::Window* window, const std::any& value);
    // An avatar chosen (the value is a MetaAvatar's handle) becomes the player's and is shown; any other
    // value changes nothing.
    void OnChooseAvatarWindowClosed(VL::WindowSystem::Window* window, const std::any& value);

    // "MAX" at the level cap, else "<exp> / <limit>".
    static std::string ExperienceText(int32_t level, int32_t levelExp, int32_t levelExpLimit, int32_t levelCap);

    // The window base's start step, then the listeners; remembers the avatar image's sprite.
    void Start() override;

    // Builds the window's template (outside every scene) and returns its window.
    static PlayerInfoWindow* BuildTemplate();

    // Set on the template; each may be unset.
    Engine::Handle<Engine::RichTextLabel> m_NameText;
    Engine::Handle<Engine::RichTextLabel> m_LevelText;
    Engine::Handle<Engine::RichTextLabel> m_XPText;
    Engine::Handle<Engine::RichTextLabel> m_ServerText;
    Engine::Handle<Engine::RichTextLabel> m_IDText;
    Engine::Handle<Engine::Button> m_SwitchAvatarButton;
    std::vector<Engine::Handle<Engine::Button>> m_ChangeNameButtons;
    Engine::Handle<Engine::Image> m_AvatarImage;
    // The avatar image's sprite (and colour) on the template, remembered when the window first
    // starts or opens and put back when it closes.
    AvatarDefaultPicture m_AvatarImageDefaultSprite;
    PlayerNameLine m_NameLine;

protected:
    void OnWindowOpening() override;
    void OnWindowClosed() override;

};
