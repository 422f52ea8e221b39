#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleString.h"
#include "framework/meta_system/MetaAction.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_ui/ExpandableWindow.h"
#include "game/meta_views/CarViewWindows.h"

// The details of the part item a car's slot needs, with the way to obtain it and the install
// button. Opened with a Context; it closes with ResultInstall when the player installs, and the
// opener installs the part. While it is open it follows the part's count, so crafting or
// finding the part makes the install button appear. Without a Context it shows its template
// and its install button does nothing.
class PartItemWindow : public ExpandableWindow {
public:
    using Context = PartItemWindowContext;
    static constexpr const char* ResultInstall = "Install";

    PartItemWindow() = default;
    PartItemWindow(const PartItemWindow&) = default;

    // The context when it is a Context, else null.
    const Context* GetContext() const { return WindowScreen::GetContext<Context>(); }

    // Set on the template; any of them may be unset.
    std::vector<Engine::Handle<VL::MetaSystem::MetaContext>> m_Contexts;
    Engine::Handle<Engine::Button> m_InstallButton;
    Engine::Handle<Engine::Button> m_InstallInactiveButton;
    std::vector<Engine::Handle<Engine::GameObject>> m_InstalledGroup;
    Engine::Handle<Engine::RichTextLabel> m_RequiredLevelText;
    VL::LocaleSystem::LocaleString m_RequiredLevelFormat;

    // Install shows when the car's level suffices, a part is in stock and the slot is free;
    // the inactive install when the slot is free but the level or the stock is short; the
    // installed group when the slot holds the part; the required level while it is short.
    void RefreshInstallUI();
    // Closes with ResultInstall when the slot is free, the car's level suffices and a part is
    // in stock; otherwise nothing.
    void OnInstallClicked();
    void OnItemCountChanged(VL::MetaSystem::MetaObject& metaObject, const std::string& metaProperty);

    void Start() override;

protected:
    void OnWindowOpening() override;
    void OnWindowOpened() override;
    void OnWindowClosing() override;

private:
    MetaPartItem* Item() const;

    // The part whose count is listened to, so that exactly that listener goes again.
    Engine::Handle<MetaPartItem> m_listened;
};
