#include "game/scenes/MetaScreenTemplateParts.h"

#include "engine/ui/Canvas.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaCarIcon.h"
#include "game/meta_views/MetaViewTexts.h"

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

void MetaCarTileView::OnChanged() {
    MetaCarView::OnChanged();
    Show(GetObject());
}

void MetaCarTileView::OnObjectReset() {
    MetaCarView::OnObjectReset();
    Show(nullptr);
}

void MetaCarTileView::Show(const MetaCar* car) {
    Utils::Helpers::SetText(m_NameText, car ? MetaViewTexts::Display(car->displayName) : std::string());
    Utils::Helpers::SetText(m_LevelText, car ? MetaViewTexts::Display(LevelKey) + " " + std::to_string(car->carLevel())
                                             : std::string());
    ShowCarPortrait(m_IconImage.Get(), car ? MetaCarIcon(car) : nullptr);
}
