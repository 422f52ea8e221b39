#include "game/meta_ui/MetaScreenObject.h"

#include "engine/ui/Canvas.h"

Engine::RectTransform* MetaScreenTemplateParts::Stretch(Engine::RectTransform* rect) {
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
    return rect;
}

Engine::GameObject* MetaScreenTemplateParts::ScreenObject(const char* name, CanvasScreenHUDConfig::LeftPanelMode left,
                                                          CanvasScreenHUDConfig::RightPanelMode right,
                                                          CanvasScreenHUDConfig::ResourcesPanelMode resources) {
    Engine::GameObject* object = Engine::GameObject::CreateTemplate(name);
    Stretch(object->AddComponent<Engine::RectTransform>());
    object->AddComponent<Engine::Canvas>();
    object->AddComponent<Engine::GraphicRaycaster>();
    auto* config = object->AddComponent<CanvasScreenHUDConfig>();
    config->m_BackPanelMode = CanvasScreenHUDConfig::BackPanelMode::Default;
    config->m_LeftPanelMode = left;
    config->m_RightPanelMode = right;
    config->m_ResourcesPanelMode = resources;
    return object;
}
