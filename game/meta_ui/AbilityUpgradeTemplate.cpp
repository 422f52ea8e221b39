/*
 * Builds the upgrade controls of an ability in code and wires them to a new
 * MetaAbilityUpgradeView. Add creates the labels and, through PricedButton, the button, then
 * stores handles to them in the view. What is visible is left to groups: the upgrade block joins
 * the basic view's unlocked group, the top-level note its maximum-level group, and the button and
 * the car-level note go into opposite groups of the new view.
 */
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
    // The label is 20 units narrower than the button: a 260 wide button gets a 240 wide price
    // line.
    price = Kit::Label("Price", button->GetTransform(), {size.x - 20.0f, 28.0f}, {0.0f, -12.0f}, TextStyle::Small);
    price->SetColor(Theme::Colors().textOnButton);
    return button;
}

MetaAbilityUpgradeView* Add(MetaAbilityBasicView& basic, Engine::Transform* body, Vector2 levelRow, Vector2 button) {
    auto* view = basic.GetGameObject()->AddComponent<MetaAbilityUpgradeView>();
    // The group spans the body, so its rows stand where the body's coordinates put them.
    Engine::Transform* block = Kit::Rect("Upgrade", body, {0.0f, 0.0f}, {0.0f, 0.0f});
    basic.m_UnlockedGroup.emplace_back(block->GetGameObject());

    // Relative to the row's centre the first level spans -160 to -30, the arrow -20 to 20 and the
    // second level 30 to 160, which leaves gaps of 10.
    const float width = 130.0f, apart = 95.0f;
    view->m_LevelFormat = VL::LocaleSystem::LocaleString(ItemWindowTemplates::AbilityLevelKey);
    view->m_LevelFromText = H<Engine::RichTextLabel>(
        Kit::Label("From", block, {width, 36.0f}, {levelRow.x - apart, levelRow.y}, TextStyle::Body));
    Kit::Label("Arrow", block, {40.0f, 36.0f}, levelRow, TextStyle::Body)->SetText(">");
    view->m_LevelToText = H<Engine::RichTextLabel>(
        Kit::Label("To", block, {width, 36.0f}, {levelRow.x + apart, levelRow.y}, TextStyle::Body));

    const Vector2 size{260.0f, Theme::Sizes().buttonHeight};
    Engine::RichTextLabel* price = nullptr;
    Engine::Button* upgrade = PricedButton("UpgradeButton", block, size, button, Theme::ButtonKind::Desired, UpgradeKey, price);
    view->m_UpgradeButton = H<Engine::Button>(upgrade);
    view->m_UpgradeCostText = H<Engine::RichTextLabel>(price);
    view->m_UpgradePossibleGroup = {H<Engine::GameObject>(upgrade->GetGameObject())};
    // Takes the same size and place as the button, so only one of the two groups should be visible
    // at a time.
    Engine::RichTextLabel* needs = Kit::Label("NeedsCarLevel", block, size, button, TextStyle::Body);
    needs->SetColor(Theme::Colors().negative);
    view->m_UnitLevelRequiredText = H<Engine::RichTextLabel>(needs);
    view->m_UnitLevelRequiredFormat = VL::LocaleSystem::LocaleString(NeedsCarLevelKey);
    view->m_UpgradeImpossibleGroup = {H<Engine::GameObject>(needs->GetGameObject())};

    // Placed in the body and not in the block, so hiding the unlocked group does not hide this
    // note, which uses the same row.
    Engine::RichTextLabel* top = Kit::Label("MaxLevel", body, {440.0f, 36.0f}, levelRow, TextStyle::Body, MaxLevelKey);
    basic.m_maxLevelGroup.emplace_back(top->GetGameObject());
    return view;
}

}  // namespace AbilityUpgradeTemplate
