/*
 * Assembles the root object of a screen template in code. ScreenObject creates the template,
 * stretches its rect, adds the canvas, the raycaster and the header bar configuration, and passes
 * a page that hides the world on to OwnBackground. That function puts a coloured image behind the
 * page's content, using the same Stretch helper.
 */
#include "game/meta_ui/MetaScreenObject.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/ui_kit/Theme.h"

Engine::RectTransform* MetaScreenTemplateParts::Stretch(Engine::RectTransform* rect) {
    // With the anchors on the parent's corners, a zero size delta means exactly the parent's size,
    // and the rect follows when the parent is resized.
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
    return rect;
}

Engine::GameObject* MetaScreenTemplateParts::ScreenObject(const char* name, CanvasScreenHUDConfig::LeftPanelMode left,
                                                          CanvasScreenHUDConfig::RightPanelMode right,
                                                          CanvasScreenHUDConfig::ResourcesPanelMode resources,
                                                          PageWorld world) {
    Engine::GameObject* object = Engine::GameObject::CreateTemplate(name);
    Stretch(object->AddComponent<Engine::RectTransform>());
    object->AddComponent<Engine::Canvas>();
    object->AddComponent<Engine::GraphicRaycaster>();
    auto* config = object->AddComponent<CanvasScreenHUDConfig>();
    config->m_BackPanelMode = CanvasScreenHUDConfig::BackPanelMode::Default;
    config->m_LeftPanelMode = left;
    config->m_RightPanelMode = right;
    config->m_ResourcesPanelMode = resources;
    config->m_ShowsWorld = world == PageWorld::Shown;
    if (world == PageWorld::Hidden) OwnBackground(object);
    return object;
}

void MetaScreenTemplateParts::OwnBackground(Engine::GameObject* page) {
    // A page without this configuration component still gets its backdrop.
    if (auto* config = page->GetComponent<CanvasScreenHUDConfig>()) config->m_ShowsWorld = false;
    Engine::RectTransform* backdrop = Stretch(Engine::RectTransform::Create("Backdrop", page->GetTransform()));
    // Siblings are drawn in order, so the first one stays under the others.
    backdrop->SetAsFirstSibling();
    auto* image = backdrop->GetGameObject()->AddComponent<Engine::Image>();
    image->SetColor(Theme::Colors().background);
    image->SetRaycastTarget(false);
}
