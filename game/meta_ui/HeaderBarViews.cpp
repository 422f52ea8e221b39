/*
 * Fills the header places of a HUD with live views: a counter for each of four resources, a timer
 * under the keys and a profile badge with name, level and experience bar. Add drives it all: it
 * first sets the static hooks through which views open the shop and the profile, then builds one
 * flight template that the counters and the badge share. Each place gets a context naming its
 * object beside the view that shows it. Places the HUD lacks are skipped.
 */
#include "game/meta_ui/HeaderBarViews.h"

#include <any>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaContext.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/CanvasScreenHUD.h"
#include "game/meta_ui/CanvasScreenShop.h"
#include "game/meta_ui/PlayerInfoWindow.h"
#include "game/meta_ui/SettingsWindow.h"
#include "game/meta_views/MetaFlight.h"
#include "game/meta_views/MetaKeyTimerView.h"
#include "game/meta_views/MetaPlayerView.h"
#include "game/meta_views/MetaResourceBasicView.h"
#include "game/meta_views/MetaResourceHUDView.h"
#include "game/progression/MetaKey.h"
#include "game/progression/MetaPlayer.h"
#include "game/progression/MetaResource.h"
#include "game/ui_kit/Icons.h"
#include "game/ui_kit/Kit.h"
#include "game/ui_kit/Theme.h"

namespace {

using Kit::TextStyle;

// The object is set right after the context is added, as its initial object. The pointer is stored
// as given, without a null check.
VL::MetaSystem::MetaContext* ContextOn(Engine::RectTransform* place, VL::MetaSystem::MetaObject* object) {
    auto* context = place->GetGameObject()->AddComponent<VL::MetaSystem::MetaContext>();
    context->m_InitialObject = object;
    return context;
}

void AddCounter(Engine::RectTransform* place, MetaResource* resource, MetaFlight* flight) {
    if (!place) return;
    const float width = place->SizeDelta().x;
    // The counter is never handed the resource itself; the context on the same object carries it.
    ContextOn(place, resource);
    auto* counter = place->GetGameObject()->AddComponent<MetaResourceHUDView>();
    counter->m_InteractButton = Kit::AddButton(place->GetGameObject());
    // The label is 56 narrower than the place and shifted right by 22. At a width of 200 it is 144
    // wide and, measured from the centre, runs from -50 to 94, leaving 50 free on the left and 6
    // on the right.
    counter->m_CountText = Kit::Label("Count", place, {width - 56.0f, 44.0f}, {22.0f, 0.0f}, TextStyle::Number);
    // The longest counts ("20/20") keep clear of the counter's frame.
    counter->m_CountText->SetFontSize(Kit::FontSizeOf(TextStyle::Number) * 0.9f);
    counter->m_ChangeAnimTransform = place;
    counter->m_FlightTemplate = flight;
    counter->m_FlightTarget = place;
}

}  // namespace

void HeaderBarViews::OpenProfile(MetaPlayer& player) {
    if (!VL::WindowSystem::WindowManager::Initialized()) return;
    // The player travels as a handle inside std::any, so whoever unpacks it must ask for exactly
    // Engine::Handle<MetaPlayer>. Before the window manager is initialized the call does nothing.
    VL::WindowSystem::WindowManager::Instance()->OpenWindow<PlayerInfoWindow>(
        std::any(Engine::Handle<MetaPlayer>(&player)), {}, {}, true);
}

MetaFlight* HeaderBarViews::BuildFlightTemplate() {
    Engine::GameObject* object = Engine::GameObject::CreateTemplate("RewardFlight");
    auto* rect = object->AddComponent<Engine::RectTransform>();
    rect->SetSizeDelta({64.0f, 64.0f});
    // The context starts without an object, since one template serves every resource and the
    // profile badge.
    object->AddComponent<VL::MetaSystem::MetaContext>();
    auto* flight = object->AddComponent<MetaFlight>();
    // All four fragments start at the centre, on top of each other. They are created before the
    // icon and so precede it among the children.
    for (int i = 0; i < 4; ++i)
        flight->m_Fragments.emplace_back(
            Engine::RectTransform::Of(Kit::Icon("Spark", rect, Icons::Star, 22.0f, {0.0f, 0.0f}, Theme::Colors().positive)
                                          ->GetGameObject()));
    auto* icon = object->AddComponent<MetaResourceBasicView>();
    icon->m_IconImage = Kit::Icon("Icon", rect, Icons::Gold, 56.0f, {0.0f, 0.0f});
    return flight;
}

// Meant to run once per HUD, as each call adds the components and labels again. A null HUD is
// handed straight back.
CanvasScreenHUD* HeaderBarViews::Add(CanvasScreenHUD* hud) {
    if (!hud) return hud;
    MetaResourceHUDView::s_OpenShop = &CanvasScreenShop::OpenForResource;
    MetaPlayerView::s_OpenProfile = &HeaderBarViews::OpenProfile;
    // A type_info object lives until the program ends, so keeping its address is fine.
    hud->m_SettingsWindowType = &typeid(SettingsWindow);
    MetaFlight* flight = BuildFlightTemplate();
    AddCounter(hud->m_ResGold.Get(), MetaResource::gold(), flight);
    AddCounter(hud->m_ResGems.Get(), MetaResource::gems(), flight);
    AddCounter(hud->m_ResKeys.Get(), MetaResource::keys(), flight);
    AddCounter(hud->m_ResBoost.Get(), MetaResource::boost(), flight);
    if (Engine::RectTransform* keys = hud->m_ResKeys.Get()) {
        auto* timer = keys->GetGameObject()->AddComponent<MetaKeyTimerView>();
        // Just under the keys card and inside the header bar's strip, clear of its lower edge.
        Engine::RectTransform* rect = Kit::Rect("KeyTimer", keys, {110.0f, 22.0f}, {0.0f, -41.0f});
        timer->m_timerRect = rect;
        timer->m_timerText = Kit::Label("Time", rect, {110.0f, 22.0f}, {0.0f, 0.0f}, TextStyle::Small);
        timer->m_timerText->SetFontSize(Kit::FontSizeOf(TextStyle::Small) - 2.0f);
    }
    if (Engine::RectTransform* profile = hud->m_Profile.Get()) {
        ContextOn(profile, MetaPlayer::local());
        auto* badge = profile->GetGameObject()->AddComponent<MetaPlayerView>();
        badge->m_InteractButton = hud->m_ProfileButton;
        // The picture is found by the child's name; if that child is renamed, the badge has no
        // avatar image to update.
        if (Engine::Transform* avatar = profile->Find("Avatar"))
            badge->m_AvatarImage = avatar->GetGameObject()->GetComponent<Engine::Image>();
        badge->m_nameText = Kit::Label("Name", profile, {180.0f, 34.0f}, {30.0f, 14.0f}, TextStyle::Body);
        // The number sits on the avatar's lower right corner; a dark plate under it keeps it
        // readable over any picture, a wide car's as well as the star.
        Engine::Image* plate = Kit::Card("LevelPlate", profile, {48.0f, 40.0f}, {-80.0f, -24.0f});
        // The plate is made before the level label so that it lies under it, and is larger by 2 on
        // each side: 48 by 40 against 44 by 36.
        plate->SetColor(Theme::Colors().lockBadge);
        // Taps on the plate must not stop at it, since it covers part of the profile.
        plate->SetRaycastTarget(false);
        badge->m_levelText = Kit::Label("Level", profile, {44.0f, 36.0f}, {-80.0f, -24.0f}, TextStyle::Number);
        badge->m_levelText->SetFontSize(Kit::FontSizeOf(TextStyle::Number) * 0.76f);
        Engine::Image* track = Kit::BarTrack("ExpTrack", profile, {180.0f, 14.0f}, {30.0f, -22.0f});
        Engine::RectTransform* bar = Kit::Rect("ExpBar", track->GetTransform(), {176.0f, 10.0f}, {-88.0f, 0.0f});
        // The pivot moves to the left edge so that the bar grows rightwards from a fixed end. The
        // position refers to the pivot and is therefore set again afterwards: the full bar runs
        // from -88 to 88 inside the 180 wide track, a margin of 2 at each end, and a half-width
        // bar from -88 to 0.
        bar->SetPivot({0.0f, 0.5f});
        bar->SetAnchoredPosition({-88.0f, 0.0f});
        bar->GetGameObject()->AddComponent<Engine::Image>()->SetColor(Theme::Colors().barFill);
        badge->m_ExpBarTransform = bar;
        badge->m_ChangeAnimTransform = profile;
        badge->m_FlightTemplate = flight;
        badge->m_FlightTarget = profile;
    }
    return hud;
}
