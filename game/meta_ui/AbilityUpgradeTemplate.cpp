#include "game/meta_ui/AbilityUpgradeTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleString.h"
#include "game/meta_ui/ItemWindowTemplates.h"
#include "game/meta_views/MetaAbilityBasicView.h"
#include "game/meta_views/MetaAbilityUpgradeView.h"
#include "game/ui_kit/Kit.h"

namespace AbilityUpgradeTemplate {

using Engine::Vector2;
using Kit::TextStyle;
template <class T>
using H = Engine::Handle<T>;

Engine::Button* PricedButton(const char* name, Engine::Transform* parent, Vector2 size, Vector2 position,
                             Theme::ButtonKind kind, const std::string& key, Engine::RichTextLabel*& price) {
    Engine::Button* button = Kit::Button(name, parent, size, position, kind, key);
    // The button's text moves up for the price under it.
    if (auto* text = dynamic_cast<Engine::RectTransform*>(button->GetTransform()->Find("Text"))) {
        text->SetAnchoredPosition(text->AnchoredPosition() + Vector2{0.0f, 14.0f});
        text->SetSizeDelta({text->SizeDelta().x, 40.0f});
    }
    price = Kit::Label("Price", button->GetTransform(), {size.x - 20.0f, 28.0f}, {0.0f, -12.0f}, TextStyle::Small);
    price->SetColor(Theme::Colors().textOnButton);
    return button;
}

MetaAbilityUpgradeView* Add(MetaAbilityBasicView& basic, Engine::Transform* body, Vector2 position) {
    auto* view = basic.GetGameObject()->AddComponent<MetaAbilityUpgradeView>();
    Engine::Transform* block = Kit::Rect("Upgrade", body, {460.0f, 170.0f}, position);
    basic.m_UnlockedGroup.emplace_back(block->GetGameObject());

    const float levelY = 50.0f, width = 150.0f;
    view->m_LevelFormat = VL::LocaleSystem::LocaleString(ItemWindowTemplates::AbilityLevelKey);
    view->m_LevelFromText = H<Engine::RichTextLabel>(Kit::Label("From", block, {width, 36.0f}, {-105.0f, levelY}, TextStyle::Body));
    Kit::Label("Arrow", block, {60.0f, 36.0f}, {0.0f, levelY}, TextStyle::Body)->SetText(">");
    view->m_LevelToText = H<Engine::RichTextLabel>(Kit::Label("To", block, {width, 36.0f}, {105.0f, levelY}, TextStyle::Body));

    Engine::RichTextLabel* price = nullptr;
    Engine::Button* upgrade = PricedButton("UpgradeButton", block, {240.0f, Theme::Sizes().buttonHeight}, {0.0f, -30.0f},
                                           Theme::ButtonKind::Desired, UpgradeKey, price);
    view->m_UpgradeButton = H<Engine::Button>(upgrade);
    view->m_UpgradeCostText = H<Engine::RichTextLabel>(price);
    view->m_UpgradePossibleGroup = {H<Engine::GameObject>(upgrade->GetGameObject())};
    Engine::RichTextLabel* needs = Kit::Label("NeedsCarLevel", block, {440.0f, 36.0f}, {0.0f, -30.0f}, TextStyle::Body);
    needs->SetColor(Theme::Colors().negative);
    view->m_UnitLevelRequiredText = H<Engine::RichTextLabel>(needs);
    view->m_UnitLevelRequiredFormat = VL::LocaleSystem::LocaleString(NeedsCarLevelKey);
    view->m_UpgradeImpossibleGroup = {H<Engine::GameObject>(needs->GetGameObject())};

    Engine::RichTextLabel* top = Kit::Label("MaxLevel", body, {440.0f, 36.0f}, {position.x, position.y + levelY}, TextStyle::Body,
                                            MaxLevelKey);
    basic.m_maxLevelGroup.emplace_back(top->GetGameObject());
    return view;
}

}  // namespace AbilityUpgradeTemplate
