#pragma once
#include <any>
#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleString.h"
#include "framework/window_system/WindowScreen.h"

class MetaResource;
namespace VL::MetaSystem {
class MetaObject;
}

// Tells the player how many units of a currency an action lacks and offers the way to the shop
// on the product that sells it, the header bar's counters' route. While it is open it follows the currency's count and closes itself, with
// true, as soon as the player owns enough (also in the step that opens it fully). Every other way
// of closing gives none.
class MissingResourcesWindow : public WindowScreen {
public:
    static constexpr const char* MissingCountKey = "MissingCount";
    // The message's other keys: the currency's name and its icon (an inline sprite in the
    // currency's colour), so the message says what is missing.
    static constexpr const char* MissingNameKey = "MissingName";
    static constexpr const char* MissingIconKey = "MissingIcon";
    static constexpr const char* TitleKey = "MissingResources.Title";
    static constexpr const char* MessageKey = "MissingResources.Message";
    static constexpr const char* ShopKey = "MissingResources.Shop";
    static constexpr const char* CloseKey = "MissingResources.Close";

    struct Context {
        // The currency that is short.
        Engine::Handle<MetaResource> Resource;
        // What the action needs.
        int32_t RequiredCount = 0;
    };

    Engine::Handle<Engine::Button> m_GoToShopButton;
    Engine::Handle<Engine::RichTextLabel> m_MessageText;
    // With "MissingCount" for the amount missing and the currency's own keys; empty: the plain number.
    VL::LocaleSystem::LocaleString m_MessageFormat;

    const Context* GetContext() const { return WindowScreen::GetContext<Context>(); }
    // Shows what is missing; true while something is.
    bool RefreshCountUI();
    // Closes the window once nothing is missing: with true when the player owns enough, with
    // false when it was opened without a currency (nothing was bought).
    void HandleCount();
    void OnResourceCountChanged(VL::MetaSystem::MetaObject& object, const std::string& property);
    // To the shop on the currency's product (CanvasScreenShop::OpenForResource; without a
    // currency just to the shop); then every window closes with its cancel value.
    void OnGoToShopClick();

    void Start() override;

    // The game's template: a title, the message, the way to the shop and a close button.
    static MissingResourcesWindow* BuildTemplate();

protected:
    void OnWindowOpening() override;
    void OnWindowOpened() override;
    void OnWindowClosing() override;

private:
    void StopListening();
    Engine::Handle<MetaResource> m_listened;
};
