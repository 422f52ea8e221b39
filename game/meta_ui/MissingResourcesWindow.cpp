/*
 * Tells the player how much of a currency is lacking and closes once the shortfall is gone.
 * RefreshCountUI works out the difference and writes the message; its result tells HandleCount
 * whether the window still has a purpose. A listener on the resource's count, held from opened to
 * closing, runs HandleCount again at each change. The shop button leads to the shop and closes all
 * windows, while BuildTemplate lays the window out in code.
 */
#include "game/meta_ui/MissingResourcesWindow.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Log.h"
#include "framework/utils/Extensions.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Helpers.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenShop.h"
#include "game/progression/MetaResource.h"
#include "game/shell/UiBlocks.h"
#include "game/ui_kit/Icons.h"
#include "game/ui_kit/Kit.h"
#include "game/meta_views/MetaResourceBasicView.h"
#include "game/meta_views/MetaViewTexts.h"
#include "framework/utils/NumberFormat.h"

using Utils::Helpers;
using VL::MetaSystem::Meta;

void MissingResourcesWindow::Start() {
    WindowScreen::Start();
    // The click handler holds a handle instead of a raw pointer, so a click after the window is
    // gone does nothing.
    Engine::Handle<MissingResourcesWindow> self(this);
    Helpers::AddListenerOnClick(m_GoToShopButton, [self] {
        if (MissingResourcesWindow* window = self.Get()) window->OnGoToShopClick();
    });
}

// True while something is still missing. With 500 required and 380 owned, missing is 120 and the
// result is true; at 500 owned it is 0, the result is false and the old text stays. No context or
// no resource also gives false, but a missing label does not.
bool MissingResourcesWindow::RefreshCountUI() {
    const Context* context = GetContext();
    MetaResource* resource = context ? context->Resource.Get() : nullptr;
    if (!resource) return false;
    const int32_t missing = context->RequiredCount - resource->count();
    if (missing <= 0) return false;
    if (m_MessageText) {
        if (VL::LocaleSystem::LocaleString::IsNullOrEmpty(m_MessageFormat)) {
            Helpers::SetText(m_MessageText, VL::Utils::NumberFormat::Count(missing));
        } else {
            Engine::Handle<MetaResource> owner(resource);
            Helpers::SetText(m_MessageText, m_MessageFormat.Resolve([owner, missing](const std::string& key) -> std::optional<std::string> {
                const auto is = [&key](const char* name) { return VL::Utils::Extensions::EqualsIgnoreCase(key, name); };
                // The count needs only the captured number, so it resolves even when the resource
                // is gone. The name and the icon need the resource.
                if (is(MissingCountKey)) return VL::Utils::NumberFormat::Count(missing);
                MetaResource* r = owner.Get();
                if (r && is(MissingNameKey)) return MetaViewTexts::Display(r->displayName);
                if (r && is(MissingIconKey)) {
                    // A resource type without an icon yields an empty string, so the key vanishes
                    // from the message instead of staying unresolved.
                    const char* icon = Icons::OfResource(r->type);
                    return icon ? Helpers::ColorTag(MetaResourceBasicView::TintOf(*r)) + Helpers::SpriteTag(icon) +
                                      std::string(Helpers::ColorCloseTag)
                                : std::string();
                }
                // Other keys are left to the resource itself, so a message can use whatever keys
                // it resolves.
                if (r) return r->ResolveKey(key);
                return std::nullopt;
            }));
        }
    }
    return true;
}

void MissingResourcesWindow::OnWindowOpening() {
    WindowScreen::OnWindowOpening();
    // The result is ignored because HandleCount closes the window only in the Opened state;
    // OnWindowOpened makes that decision.
    RefreshCountUI();
}

void MissingResourcesWindow::OnWindowOpened() {
    WindowScreen::OnWindowOpened();
    const Context* context = GetContext();
    if (MetaResource* resource = context ? context->Resource.Get() : nullptr) {
        Meta::AddObjectPropertyListener(*resource, MetaResource::countProperty,
                                        VL::MetaSystem::MetaAction(this, &MissingResourcesWindow::OnResourceCountChanged));
        // Remembered apart from the context, so that StopListening removes the listener from the
        // very resource it was added to.
        m_listened = resource;
    }
    // Catches a count that changed while the window was opening, before the listener was there.
    HandleCount();
}

void MissingResourcesWindow::OnWindowClosing() {
    WindowScreen::OnWindowClosing();
    StopListening();
}

void MissingResourcesWindow::StopListening() {
    // The action must name the same object and method as the one added in OnWindowOpened for the
    // removal to match it.
    if (MetaResource* resource = m_listened.Get())
        Meta::RemObjectPropertyListener(*resource, MetaResource::countProperty,
                                        VL::MetaSystem::MetaAction(this, &MissingResourcesWindow::OnResourceCountChanged));
    // Makes a second call do nothing.
    m_listened = nullptr;
}

void MissingResourcesWindow::HandleCount() {
    // The refresh comes first, so the message is updated in any state. The state test keeps a
    // change that arrives while the window is closing from closing it again.
    if (RefreshCountUI() || state() != State::Opened) return;
    const Context* context = GetContext();
    // Without a currency nothing was bought: the window reports no success.
    CloseWindow(std::any(context && context->Resource));
}

void MissingResourcesWindow::OnResourceCountChanged(VL::MetaSystem::MetaObject&, const std::string&) { HandleCount(); }

void MissingResourcesWindow::OnGoToShopClick() {
    // Without a screen manager the route to the shop is skipped, but the windows still close
    // below.
    if (CanvasScreenManager::Initialized()) {
        CanvasScreenManager* manager = CanvasScreenManager::Instance();
        const Context* context = GetContext();
        // The route of the header bar's counters: the shop on the product that sells the currency.
        if (MetaResource* resource = context ? context->Resource.Get() : nullptr)
            CanvasScreenShop::OpenForResource(*resource);
        else if (!manager->IsScreenCurrent<CanvasScreenShop>())
            manager->SwitchScreen(CanvasScreenManager::ScreenRole::Shop, {}, true);
        // The switch was refused (no shop screen): the windows still close.
        if (!manager->IsScreenCurrent<CanvasScreenShop>())
            Engine::Log::Warning("MissingResourcesWindow: no shop screen to go to.", GetGameObject());
    }
    if (VL::WindowSystem::WindowManager::Initialized()) VL::WindowSystem::WindowManager::Instance()->CloseAllWindows(true);
}

MissingResourcesWindow* MissingResourcesWindow::BuildTemplate() {
    Engine::GameObject* object = UiBlocks::WindowObject("MissingResourcesWindow");
    const Engine::Vector2 size{680.0f, 400.0f};
    Engine::RectTransform* panel = Kit::Panel("Panel", object->GetTransform(), size, {0.0f, 0.0f});
    auto* window = object->AddComponent<MissingResourcesWindow>();
    Kit::Label("Title", panel, {size.x - 80.0f, 64.0f}, {0.0f, 130.0f}, Kit::TextStyle::Title, TitleKey);
    window->m_MessageFormat.SetKey(MessageKey);
    window->m_MessageText = Kit::Label("Message", panel, {size.x - 80.0f, 120.0f}, {0.0f, 20.0f}, Kit::TextStyle::Body);
    const Engine::Vector2 buttonSize{260.0f, Theme::Sizes().buttonHeight};
    // Measured from the panel's centre: down half its height (200), then up by the large space and
    // half a button, so the buttons' lower edge sits one large space above the panel's bottom.
    const float y = -size.y * 0.5f + Theme::Space().large + buttonSize.y * 0.5f;
    // At 260 wide and centred on 160 and -160, the two buttons leave 60 between them and 50 to
    // each side of the 680 wide panel.
    window->m_GoToShopButton = Kit::Button("GoToShop", panel, buttonSize, {160.0f, y}, Theme::ButtonKind::Desired, ShopKey);
    window->SetCloseButtons({Kit::Button("Close", panel, buttonSize, {-160.0f, y}, Theme::ButtonKind::Default, CloseKey)});
    return window;
}
