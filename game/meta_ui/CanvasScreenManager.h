#pragma once
#include <any>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"
#include "framework/locale_system/LocaleString.h"
#include "framework/screen_system/ScreenManager.h"
#include "framework/utils/IInputCancelHandler.h"
#include "game/meta_ui/CanvasScreen.h"

// The screen manager of the meta scene: it owns the full-screen pages of the meta game and the
// shared header bar above them, and every other part of the meta game switches screens through
// it. A scene manager (SceneSingleton): wait for Initialized before using Instance.
//
// On top of the framework's screen stack it
//  - picks the first screen, and the back stack under it, from the fight record when the meta
//    scene opens (this is where every battle lands);
//  - fades a full-screen overlay in and out around every animated switch (m_FadeTime each way);
//  - hides the header bar's right panel on the shop when the shop is entered from the rewards
//    screen.
// Switches requested while one runs wait for it (the framework serialises them), so a run of
// switches ends with exactly one screen shown.
//
// The screens it must know by their part in the game (the first-screen table, the shop rule,
// the back button's and the missing-resources window's tests) are registered with their role:
// AddScreenTemplate(template, ScreenRole::Hub). A switch to a role without a screen is refused
// with an error; a first screen that needs one opens the hub instead, with a warning.
//
// The back key: one step back while there is one; on the last screen a quit question (true
// quits), except while the scene loader's loading screen still shows, when the key is left to
// the handlers below.
class CanvasScreenManager : public VL::ScreenSystem::ScreenManager<CanvasScreenManager>,
                            public VL::Utils::IInputCancelHandler {
public:
    enum class ScreenRole : int32_t { Hub, MetaMap, Stage, SelectTeam, Collection, Shop, Vehicle, Rewards, Cheats, Count };
    using ScreenStackEntry = VL::ScreenSystem::ScreenStackEntry;
    using ScreenStackList = VL::ScreenSystem::ScreenStackList;

    static constexpr float DefaultFadeTime = 0.15f;

    // The overlay drawn above the screens during a switch (optional; without it switches are
    // immediate): an interface group with an alpha, whose object is active only while it shows.
    Engine::Handle<Engine::CanvasGroup> m_FadeGroup;
    // Seconds of each half of the switch fade.
    float m_FadeTime = DefaultFadeTime;
    // The text of the quit question asked by the back key on the last screen.
    VL::LocaleSystem::LocaleString m_ExitQuestion;

    // Set-up, before the manager wakes: appends a screen template, in the role given. The first
    // template is the framework's fall-back first screen.
    void AddScreenTemplate(CanvasScreen* screenTemplate, std::optional<ScreenRole> role = std::nullopt);
    // The exact class registered for the role; null when none is.
    const std::type_info* RoleType(ScreenRole role) const;

    // A current screen exists and its exact class is T (a subclass does not count).
    template <class T>
    bool IsScreenCurrent() const {
        VL::ScreenSystem::Screen* current = Current();
        return current && typeid(*current) == typeid(T);
    }
    // A current screen exists and its exact class is the one registered for the role.
    bool IsScreenCurrent(ScreenRole role) const;

    // The created screen of exactly class T; null when there is none.
    template <class T>
    T* GetScreen() const {
        return dynamic_cast<T*>(FindCreated(typeid(T)));
    }
    // The created screen in the role; null when there is none.
    CanvasScreen* GetScreen(ScreenRole role) const;

    using ScreenManagerBase::SwitchScreen;
    // The framework's switch to the screen in the role; refused with an error (null) when the
    // role has no screen.
    CanvasScreen* SwitchScreen(ScreenRole role, std::any context = {}, bool animate = true,
                               const std::optional<ScreenStackList>& stack = std::nullopt);
    // A back-stack entry for the screen in the role; none when the role has no screen.
    std::optional<ScreenStackEntry> RoleEntry(ScreenRole role, std::any context = {}) const;

    // The back key (see the class comment); true when the key was taken.
    bool OnCancel() override;
    // Opens the quit question (the back key's on the first screen), or gets the open one back: a
    // yes quits the game. False without a window manager.
    bool AskExitQuestion(bool animate = true);

protected:
    Engine::Routine OnInitialize() override;
    void OnAfterInitialize() override;
    void OnFinalize() override;
    Engine::Routine ScreenHideAnim(VL::ScreenSystem::Screen* from, VL::ScreenSystem::Screen* to) override;
    Engine::Routine ScreenShowAnim(VL::ScreenSystem::Screen* from, VL::ScreenSystem::Screen* to) override;
    void OnShowFirstScreen() override;
    void OnScreenSwitched(VL::ScreenSystem::Screen* from, VL::ScreenSystem::Screen* to) override;

private:
    VL::ScreenSystem::Screen* FindCreated(const std::type_info& type) const;
    bool IsInRole(const VL::ScreenSystem::Screen* screen, ScreenRole role) const;
    Engine::Routine Fade(float alpha, bool deactivateAtEnd);
    // The first switch, to the role over the stack (bottom first) when `withStack`; on the hub
    // with a warning when a role it needs has no screen.
    void ShowFirst(ScreenRole role, std::any context, std::vector<std::pair<ScreenRole, std::any>> stackEntries,
                   bool withStack);

    std::vector<Engine::Handle<VL::ScreenSystem::Screen>> m_templates;
    std::array<const std::type_info*, static_cast<std::size_t>(ScreenRole::Count)> m_roleTypes{};
};

// The role's name, for logs ("Hub", "Shop", ...).
const char* ToString(CanvasScreenManager::ScreenRole role);
