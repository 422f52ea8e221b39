/*
 * Builds the shop's object tree in code: the screen object with its header bar settings, the
 * category tabs, the scrolling row and the card template the list keeps. BuildTemplate calls
 * BuildList, which calls BuildCard and hands the result to the list as m_Template. Card views
 * receive their alternatives as groups of objects laid over one another, so the views decide at
 * run time which of them show. Sizes and offsets are in interface units, measured from the
 * parent's centre unless anchors say otherwise.
 */
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/meta_system/MetaContainer.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_ui/CanvasScreenHUDConfig.h"
#include "game/meta_ui/MetaScreenObject.h"
#include "game/meta_ui/CanvasScreenShop.h"
#include "game/meta_ui/ScrollEdgeCue.h"
#include "game/meta_ui/ScrollRectSnap.h"
#include "game/meta_views/MetaProductBasicView.h"
#include "game/meta_views/MetaProductMarkerViews.h"
#include "game/ui_kit/Icons.h"
#include "game/ui_kit/Kit.h"

namespace {

using Kit::TextStyle;

constexpr Engine::Vector2 CardSize{290.0f, 400.0f};
// The list is 30 units taller than a card, 15 above and 15 below. Centred at -70 it reaches up to
// 145, while the tabs at 200 end at 168, so changing one of these heights or offsets can make tabs
// and cards overlap.
constexpr Engine::Vector2 ListSize{1180.0f, 430.0f};
constexpr float ListY = -70.0f;
constexpr float TabsY = 200.0f;
constexpr Engine::Vector2 TabSize{250.0f, 64.0f};
constexpr float ScrollCueWidth = 112.0f;

// The icon's name serves as the object's name too. The fixed offset of 55 puts the icons of all
// groups on the same spot of the card.
Engine::GameObject* IconGroup(Engine::Transform* parent, const char* icon, float size, Engine::Color tint) {
    return Kit::Icon(icon, parent, icon, size, {0.0f, 55.0f}, tint)->GetGameObject();
}

// A product card: the name, the icon of what it gives (a larger heap of gems for a larger pack),
// its frame by type, a badge for the large packs, the description and the purchase button with
// the price; a product not on sale yet shows a note in place of the button.
MetaProductBasicView* BuildCard() {
    Engine::GameObject* object = Engine::GameObject::CreateTemplate("ProductCard");
    auto* rect = object->AddComponent<Engine::RectTransform>();
    rect->SetSizeDelta(CardSize);
    object->AddComponent<VL::MetaSystem::MetaContext>();
    const Theme::Palette& colors = Theme::Colors();

    auto* types = object->AddComponent<MetaProductTypeView>();
    // Both frames take the same place and size, and the type view is given one group for each. The
    // body is added after them and is 12 units smaller in both directions, which leaves a 6 unit
    // border of frame visible.
    Engine::Image* basic = Kit::RarityFrame("BasicFrame", rect, CardSize, {0.0f, 0.0f}, 0);
    Engine::Image* premium = Kit::RarityFrame("PremiumFrame", rect, CardSize, {0.0f, 0.0f}, 4);
    types->m_BasicGroup = {basic->GetGameObject()};
    types->m_PremiumGroup = {premium->GetGameObject()};
    Kit::Card("Body", rect, {CardSize.x - 12.0f, CardSize.y - 12.0f}, {0.0f, 0.0f});

    auto* card = object->AddComponent<MetaProductBasicView>();
    Engine::RichTextLabel* name = Kit::Label("Name", rect, {CardSize.x - 24.0f, 48.0f}, {0.0f, 160.0f}, TextStyle::Button);
    // The longest names fit a little smaller than the kit's button text.
    name->SetFontSize(name->FontSize() * 0.92f);
    card->m_NameText = name;

    auto* icons = object->AddComponent<MetaProductIconView>();
    icons->m_PackageGroup = {IconGroup(rect, Icons::Chest, 120.0f, Engine::Color::White())};
    icons->m_PackagePortrait = Kit::Icon("Portrait", rect, "", 190.0f, {0.0f, 55.0f});
    icons->m_XpItemsGroup = {IconGroup(rect, Icons::Experience, 110.0f, colors.experience)};
    icons->m_KeysGroup = {IconGroup(rect, Icons::Keys, 110.0f, colors.key)};
    icons->m_BoostsGroup = {IconGroup(rect, Icons::Boost, 110.0f, colors.boost)};
    icons->m_CoinsGroup = {IconGroup(rect, Icons::Gold, 110.0f, colors.gold)};
    // Pointers to the five groups let the loop fill them by index. The icon grows by 14 per step:
    // 70, 84, 98, 112 and 126, so m_Gems1Group holds the smallest and m_Gems5Group the largest.
    MetaObjectGroup* gems[] = {&icons->m_Gems1Group, &icons->m_Gems2Group, &icons->m_Gems3Group, &icons->m_Gems4Group,
                               &icons->m_Gems5Group};
    for (int i = 0; i < 5; ++i) *gems[i] = {IconGroup(rect, Icons::Gems, 70.0f + 14.0f * static_cast<float>(i), colors.gem)};

    auto* quantity = object->AddComponent<MetaProductQuantityView>();
    // With a card width of 290 the badge's centre is at 145 - 62 = 83 and its right edge at 131,
    // 14 units inside the card's edge.
    Engine::Image* mega = Kit::Card("MegaBadge", rect, {96.0f, 36.0f}, {CardSize.x * 0.5f - 62.0f, 112.0f});
    mega->SetColor(colors.desired);
    Kit::Label("Text", mega->GetTransform(), {90.0f, 32.0f}, {0.0f, 0.0f}, TextStyle::Small, "Shop.Mega")
        ->SetColor(colors.textOnButton);
    quantity->m_MegaGroup = {mega->GetGameObject()};

    card->m_DescText = Kit::Label("Description", rect, {CardSize.x - 24.0f, 84.0f}, {0.0f, -52.0f}, TextStyle::Small);

    Engine::RichTextLabel* price = nullptr;
    // The price label comes back through the last argument, so m_PriceText can be set only after
    // this call.
    Engine::Button* buy = Kit::PricedButton("Buy", rect, {CardSize.x - 50.0f, 64.0f}, {0.0f, -150.0f}, Theme::ButtonKind::Desired, {}, price);
    card->m_PurchaseButton = buy;
    card->m_PriceText = price;
    // The button and the note below have the same size and place. They are kept in opposite groups
    // so that one can stand in for the other without moving anything.
    card->m_ActiveGroup = {buy->GetGameObject()};
    Engine::RichTextLabel* soon =
        Kit::Label("NotOnSale", rect, {CardSize.x - 50.0f, 64.0f}, {0.0f, -150.0f}, TextStyle::Small, "Shop.NotOnSale");
    soon->SetColor(colors.textMuted);
    card->m_InactiveGroup = {soon->GetGameObject()};

    card->m_PurchaseGoldSound = VL::AudioSystem::AudioSample::Load("Audio/Samples/PurchaseGold");
    card->m_PurchaseGemsSound = VL::AudioSystem::AudioSample::Load("Audio/Samples/PurchaseGems");
    card->m_PurchaseOtherSound = VL::AudioSystem::AudioSample::Load("Audio/Samples/PurchaseOther");
    card->m_PurchaseQuestion.SetKey("Shop.Question");
    return card;
}

// The list: three tabs over a horizontally snapping row of cards.
MetaProductCategoryCollection* BuildList(Engine::RectTransform* root) {
    // The list component sits on a rect stretched over the whole screen object, and the tabs and
    // the scroll view are its children.
    auto* list = Engine::RectTransform::Create("ProductList", root)->GetGameObject()->AddComponent<MetaProductCategoryCollection>();
    Engine::RectTransform* listRect = Engine::RectTransform::Of(list->GetGameObject());
    listRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    listRect->SetSizeDelta({0.0f, 0.0f});
    list->m_StartingCategory = MetaProductCategory::Reinforcements;

    // Ties a tab's name and text key to the two handles of the list it must fill; the loop writes
    // through these pointers. A further tab needs a row here, a higher loop bound and a new centre
    // in the position formula.
    struct Tab {
        const char* name;
        const char* key;
        Engine::Handle<Engine::Button>* button;
        Engine::Handle<Engine::GameObject>* chosen;
    } tabs[] = {
        {"Reinforcements", "Shop.Tab.Reinforcements", &list->m_ReinforcementsSelectButton, &list->m_ReinforcementsSelectedElement},
        {"Supplies", "Shop.Tab.Supplies", &list->m_SuppliesSelectButton, &list->m_SuppliesSelectedElement},
        {"Gems", "Shop.Tab.Gems", &list->m_GemsSelectButton, &list->m_GemsSelectedElement},
    };
    for (int i = 0; i < 3; ++i) {
        // Subtracting 1 centres three tabs: with a step of 250 + 16 = 266 they stand at -266, 0
        // and 266.
        const Engine::Vector2 place{(static_cast<float>(i) - 1.0f) * (TabSize.x + 16.0f), TabsY};
        Kit::KitTab* tab = Kit::Tab(tabs[i].name, listRect, TabSize, place, tabs[i].key, false);
        *tabs[i].button = tab->GetGameObject()->GetComponent<Engine::Button>();
        // A second tab in the chosen look goes on the same spot, and being created later it covers
        // the one that selects.
        Kit::KitTab* chosen = Kit::Tab((std::string(tabs[i].name) + "Chosen").c_str(), listRect, TabSize, place, tabs[i].key, true);
        // The chosen tab only marks the category; taps pass through it to nothing.
        chosen->GetGameObject()->GetComponent<Engine::Button>()->SetInteractable(false);
        *tabs[i].chosen = chosen->GetGameObject();
    }

    // The row spans the page's width; a category whose cards fit shows them centred, a longer
    // one starts at its first card and scrolls.
    Engine::RectTransform* view = Kit::Rect("Scroll", listRect, ListSize, {0.0f, ListY});
    view->SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    // With the anchors stretched sideways, the width is the parent's width plus this delta. At the
    // default screen width that gives 1180; a page 200 units wider gives 1380.
    view->SetSizeDelta({ListSize.x - Engine::Screen::kDefaultWidth, ListSize.y});
    // The mask needs a graphic on its own object to cut the cards to. It is transparent and also
    // switched off for drawing, so just the clipping remains.
    view->GetGameObject()->AddComponent<Engine::Image>()->SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    view->GetGameObject()->AddComponent<Engine::Mask>()->SetShowMaskGraphic(false);
    Engine::RectTransform* content = Engine::RectTransform::Create("Content", view);
    // Anchor and pivot both lie on the left edge, so the content grows to the right as cards are
    // added and its first card stays at the start of the view.
    content->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    content->SetPivot({0.0f, 0.5f});
    content->SetSizeDelta({ListSize.x, CardSize.y});
    // Keeps the content from shrinking below 1180 when the fitter sizes it. Two cards need 2 * 290
    // plus 32 of padding and one spacing, far less than that, and the row's centre alignment then
    // puts them in the middle.
    content->GetGameObject()->AddComponent<Engine::LayoutElement>()->SetMinWidth(ListSize.x);
    auto* row = content->GetGameObject()->AddComponent<Engine::HorizontalLayoutGroup>();
    row->SetSpacing(Theme::Space().medium);
    row->SetPadding({16, 16, 0, 0});
    row->SetChildAlignment(Engine::TextAnchor::MiddleCenter);
    // With expanding and size control both off, cards keep the 290 by 400 of their template and
    // spare width stays outside the group of cards instead of being spread between them.
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    row->SetChildControlWidth(false);
    row->SetChildControlHeight(false);
    // Makes the content as wide as its cards require, which is the width the scroll view needs to
    // know how far it can move.
    content->GetGameObject()->AddComponent<Engine::ContentSizeFitter>()->SetHorizontalFit(
        Engine::ContentSizeFitter::FitMode::PreferredSize);
    auto* scroll = view->GetGameObject()->AddComponent<Engine::ScrollRect>();
    scroll->SetContent(content);
    scroll->SetVertical(false);
    scroll->SetMovementType(Engine::ScrollRect::MovementType::Elastic);
    auto* snapper = view->GetGameObject()->AddComponent<ScrollRectSnap>();
    snapper->m_Horizontal = ScrollRectSnap::SnapType::Automatic;
    // A row longer than the view fades out at the end it goes on past, with an arrow that way.
    ScrollEdgeCue::Add(scroll, ScrollCueWidth);

    // The container sits on the object with the layout group, so that cards placed under it are
    // lined up by the row.
    list->m_Container = content->GetGameObject()->AddComponent<VL::MetaSystem::MetaContainer>();
    list->m_Snapper = snapper;
    list->m_Template = BuildCard();
    return list;
}

}  // namespace

CanvasScreenShop* CanvasScreenShop::BuildTemplate() {
    using Modes = CanvasScreenHUDModes::ResourcesPanelMode;
    Engine::GameObject* object = MetaScreenTemplateParts::ScreenObject(
        "CanvasScreenShop", CanvasScreenHUDConfig::LeftPanelMode::BackWithDescription,
        CanvasScreenHUDConfig::RightPanelMode::BackToHub, Modes::Gold | Modes::Gems | Modes::Keys);
    auto* root = object->GetComponent<Engine::RectTransform>();
    // ScreenObject has to have added this component already, since it is used here without being
    // created.
    auto* config = object->GetComponent<CanvasScreenHUDConfig>();
    config->m_Header.SetKey("Shop.Header");
    config->m_Description.SetKey("Shop.Description");
    // The returned list is not needed: the shop looks for it among its children in OnInitialize
    // and takes the first it finds.
    BuildList(root);
    return object->AddComponent<CanvasScreenShop>();
}
