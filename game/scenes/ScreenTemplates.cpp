/*
 * Builds the object that holds the meta scene's screen manager, with what the manager needs to
 * make its pages. A fixed table pairs each template builder with its role. BuildManager walks that
 * table in order, calls each builder and hands the result to the manager, then adds a fade overlay
 * under the same root. Activation is deferred for the whole function, so the manager has its
 * header, templates and fade group before it wakes.
 */
#include "game/scenes/ScreenTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/meta_ui/CanvasScreenHUD.h"
#include "game/meta_ui/CanvasScreenRewards.h"
#include "game/meta_ui/CanvasScreenRewardsTemplate.h"
#include "game/meta_ui/CanvasScreenShop.h"
#include "game/meta_ui/HeaderBarViews.h"
#include "game/meta_ui/MetaScreenSwitchOverManager.h"
#include "game/scenes/CheatsScreenTemplate.h"
#include "game/scenes/CollectionScreenTemplate.h"
#include "game/scenes/HubScreenTemplate.h"
#include "game/scenes/MetaMapScreenTemplate.h"
#include "game/scenes/StageScreenTemplates.h"
#include "game/scenes/VehicleScreenTemplate.h"
#include "game/ui_kit/Theme.h"

namespace {

using Role = CanvasScreenManager::ScreenRole;

// The table stores plain function pointers without parameters, so the argument has to be fixed in
// a wrapper.
CanvasScreen* BuildMapScreen() { return MetaMapScreenTemplate::Build(true); }
CanvasScreen* BuildShopScreen() { return CanvasScreenShop::BuildTemplate(); }
CanvasScreen* BuildRewardsScreen() { return CanvasScreenRewardsTemplate::Build(); }

// With anchors at the parent's corners and no size delta, the rect takes exactly its parent's size
// and follows when that changes.
Engine::RectTransform* FullScreen(const char* name, Engine::Transform* parent) {
    Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    return rect;
}

}  // namespace

const std::vector<ScreenTemplates::Entry>& ScreenTemplates::Entries() {
    // Filled once, on the first call, and holds only pointers and roles: no template exists until
    // its build function is called.
    static const std::vector<Entry> entries{
        {&HubScreenTemplate::Build, Role::Hub},
        {&BuildMapScreen, Role::MetaMap},
        {&StageScreenTemplates::BuildStageScreen, Role::Stage},
        {&StageScreenTemplates::BuildSelectTeamScreen, Role::SelectTeam},
        {&VehicleScreenTemplate::Build, Role::Vehicle},
        {&CollectionScreenTemplate::Build, Role::Collection},
        {&BuildShopScreen, Role::Shop},
        {&BuildRewardsScreen, Role::Rewards},
        // A development run's only.
        {&CheatsScreenTemplate::Build, Role::Cheats},
    };
    return entries;
}

CanvasScreenManager* ScreenTemplates::BuildManager() {
    // Given its templates before it wakes.
    Engine::DeferActivation defer;
    Engine::RectTransform* root = FullScreen(ObjectName, nullptr);
    Engine::GameObject* object = root->GetGameObject();
    object->AddComponent<Engine::Canvas>();
    object->AddComponent<Engine::GraphicRaycaster>();
    auto* manager = object->AddComponent<CanvasScreenManager>();
    // The views' screen switches (a stage card's show-screen button) go through the manager.
    object->AddComponent<MetaScreenSwitchOverManager>();
    manager->m_ExitQuestion.SetKey(ExitQuestionKey);
    // The header bar with its counters, key timer and player badge.
    manager->SetHUDTemplate(HeaderBarViews::Add(CanvasScreenHUD::BuildTemplate()));
    // A builder that returns null is skipped, and its role gets no template from this loop.
    for (const Entry& entry : Entries())
        if (CanvasScreen* screenTemplate = entry.build()) manager->AddScreenTemplate(screenTemplate, entry.role);

    // The switch fade: it takes the taps while it shows, so nothing is pressed mid-switch.
    Engine::RectTransform* fade = FullScreen("ScreenFade", root);
    auto* canvas = fade->GetGameObject()->AddComponent<Engine::Canvas>();
    // Lets this nested canvas sort by its own order below instead of with the root canvas.
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(FadeSortingOrder);
    fade->GetGameObject()->AddComponent<Engine::GraphicRaycaster>();
    fade->GetGameObject()->AddComponent<Engine::Image>()->SetColor(Theme::Colors().background);
    manager->m_FadeGroup = fade->GetGameObject()->AddComponent<Engine::CanvasGroup>();
    // Starts inactive, so it neither covers the screens nor catches taps until it is switched on.
    fade->GetGameObject()->SetActive(false);
    return manager;
}
