#include "game/scenes/CollectionScreenTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaContainer.h"
#include "game/meta_tutorial/MetaTutorialScript.h"
#include "game/meta_ui/CanvasScreenCollection.h"
#include "game/meta_ui/CarViewTemplates.h"
#include "game/meta_views/MetaCarBasicView.h"
#include "game/meta_views/MetaCarTokensView.h"
#include "game/meta_views/MetaInteractiveView.h"
#include "game/scenes/MetaScreenTemplateParts.h"
#include "game/shell/NamedObject.h"
#include "game/ui_kit/Kit.h"
#include "game/ui_kit/Theme.h"

namespace {

using Config = CanvasScreenHUDConfig;
using Resources = CanvasScreenHUDModes::ResourcesPanelMode;

// Tall enough for the card's texts and, under them, a picture of the car a player can make out.
constexpr Engine::Vector2 CardSize{290.0f, 330.0f};

// A car's card with its picture; the whole card takes the tap.
MetaCarView* CardTemplate() {
    Engine::GameObject* object = CarViewTemplates::CarCardEntry(CardSize, true);
    auto* tap = object->AddComponent<MetaInteractiveView>();
    tap->m_InteractButton = Kit::AddButton(object);
    auto* card = object->GetComponent<MetaCarCardView>();
    // The name and three tags a little smaller than the kit's texts (a long name shrinks further
    // to clear the lock badge).
    if (Engine::RichTextLabel* name = card->m_NameText.Get()) name->SetFontSize(name->FontSize() * 0.85f);
    if (Engine::RichTextLabel* tags = card->m_TagsText.Get()) tags->SetFontSize(tags->FontSize() * 0.75f);
    // A locked car's card shows how far its tokens go towards unlocking it (tokens over the
    // tokens to unlock), at the card's foot, in full colour over the greyed card.
    const float width = CardSize.x - 40.0f, foot = -CardSize.y * 0.5f;
    Engine::RectTransform* locked = Kit::Rect("LockedTokens", object->GetTransform(), {width, 64.0f}, {0.0f, foot + 44.0f});
    card->m_LockedGroup.emplace_back(locked->GetGameObject());
    auto* tokens = object->AddComponent<MetaCarTokensView>();
    Engine::Image* plate = Kit::Card("Plate", locked, {width + 16.0f, 64.0f}, {0.0f, 0.0f});
    plate->SetColor(Theme::Colors().lockBadge);
    plate->SetRaycastTarget(false);
    tokens->m_TokensBar = CarViewTemplates::FillBar("Tokens", locked, {width - 16.0f, Theme::Sizes().barHeight}, {0.0f, 13.0f},
                                                    Theme::Colors().gem);
    Engine::RichTextLabel* count = Kit::Label("TokensText", locked, {width - 16.0f, 28.0f}, {0.0f, -14.0f}, Kit::TextStyle::Small);
    tokens->m_TokensText = count;
    tokens->m_TokensTextFormat = VL::LocaleSystem::LocaleString(CarViewTemplates::TokensKey);
    return card;
}

}  // namespace

CanvasScreen* CollectionScreenTemplate::Build() {
    Engine::GameObject* object = MetaScreenTemplateParts::ScreenObject(
        "Collection", Config::LeftPanelMode::BackWithDescription, Config::RightPanelMode::BackToHub,
        Resources::Gold | Resources::Gems | Resources::Keys);
    auto* config = object->GetComponent<Config>();
    config->m_Header.SetKey(HeaderKey);
    config->m_Description.SetKey(DescriptionKey);
    auto* screen = object->AddComponent<CanvasScreenCollection>();
    const Theme::Spacing& space = Theme::Space();

    // The page under the header bar, over the showroom, scrolls the rows of cards up and down;
    // as many cards make a row as the page's width holds.
    Engine::RectTransform* view = MetaScreenTemplateParts::Stretch(Engine::RectTransform::Create("Cars", screen->GetTransform()));
    view->SetOffsetMax({0.0f, -MetaScreenTemplateParts::HeaderBarHeight});
    view->GetGameObject()->AddComponent<Engine::Image>()->SetColor(Theme::Colors().background);
    view->GetGameObject()->AddComponent<Engine::Mask>()->SetShowMaskGraphic(true);
    Engine::RectTransform* content = Engine::RectTransform::Create("Content", view);
    content->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    content->SetPivot({0.5f, 1.0f});
    content->SetSizeDelta({0.0f, 0.0f});
    auto* grid = content->GetGameObject()->AddComponent<Engine::GridLayoutGroup>();
    grid->SetCellSize(CardSize);
    grid->SetSpacing({space.medium, space.medium});
    const auto pad = static_cast<int32_t>(space.medium);
    grid->SetPadding({pad, pad, static_cast<int32_t>(space.medium), pad});
    grid->SetConstraint(Engine::GridLayoutGroup::Constraint::Flexible);
    grid->SetChildAlignment(Engine::TextAnchor::UpperCenter);
    // A wheel notch moves the cards by one of their rows.
    CarViewTemplates::VerticalScroll(view, content, CardSize.y + space.medium);

    screen->m_CarContainer = content->GetGameObject()->AddComponent<VL::MetaSystem::MetaContainer>();
    content->GetGameObject()->AddComponent<NamedObject>()->globalName = MetaTutorialScript::CollectionCarsContainer;
    screen->m_CarTemplate = CardTemplate();
    return screen;
}
