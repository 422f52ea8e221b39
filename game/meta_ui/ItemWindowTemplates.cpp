/*
 * Builds the object trees of five windows from kit pieces and stores those pieces in the fields of
 * view components, which fill them with game data later. Small builders make the recurring parts:
 * item card, stat row, path step, ingredient and stage row. A window builder creates a root, puts
 * panels under it, adds the views and the window component, and wires labels, images and buttons
 * into them; windows that show meta objects also receive the contexts or views concerned. Row
 * templates are separate objects, handed to a view next to the container they belong to. Positions
 * count from the parent's centre unless a rect is pinned to an edge.
 */
#include "game/meta_ui/ItemWindowTemplates.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaContainer.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_ui/AbilityUpgradeTemplate.h"
#include "game/meta_ui/AbilityWindow.h"
#include "game/meta_ui/CarInfoWindow.h"
#include "game/meta_ui/CarViewTemplates.h"
#include "game/meta_ui/CarTokenWindow.h"
#include "game/meta_ui/PartItemWindow.h"
#include "game/meta_ui/RewardCollectWindow.h"
#include "game/meta_views/MetaCarBasicView.h"
#include "game/meta_views/MetaCarSmallViews.h"
#include "game/meta_views/MetaInteractiveView.h"
#include "game/meta_views/MetaItemBasicView.h"
#include "game/meta_views/MetaItemObtainElementView.h"
#include "game/meta_views/MetaItemRequiredCountView.h"
#include "game/meta_views/MetaPartItemBasicView.h"
#include "game/meta_views/MetaPartItemObtainView.h"
#include "game/meta_views/MetaStageBasicView.h"
#include "game/meta_views/MetaStageScreenButtons.h"
#include "game/meta_views/MetaStatValueView.h"
#include "game/meta_views/MetaAbilityBasicView.h"
#include "game/meta_views/MetaAbilityUpgradeView.h"
#include "game/shell/UiBlocks.h"
#include "game/ui_kit/Icons.h"
#include "game/ui_kit/Kit.h"
#include "game/ui_kit/KitFitHeight.h"
#include "game/ui_kit/KitPictures.h"
#include "game/ui_kit/Theme.h"

namespace ItemWindowTemplates {
namespace {

using Kit::TextStyle;
using Theme::ButtonKind;
using VL::MetaSystem::MetaContainer;
using VL::MetaSystem::MetaContext;
using CarViewTemplates::EntryTemplate;
using CarViewTemplates::List;
using CarViewTemplates::RarityFrames;
using CarViewTemplates::ScrollingColumn;
using CarViewTemplates::ViewObject;
// View and window fields hold handles, while the builders work with the raw pointers the kit
// returns, so the assignments below wrap them with this alias.
template <class T>
using H = Engine::Handle<T>;

// Widths shared between windows. The part window sets its own in its footer, where three buttons
// have to fit one row.
constexpr float ButtonWidth = 150.0f;
constexpr float WideButtonWidth = 200.0f;
constexpr float SmallButtonWidth = 110.0f;

// The part window's main panel: its width, the margin inside it, the card and names above the
// stats and the install row under them; the panel's height follows its stat rows.
constexpr float PartPanelWidth = 560.0f;
// Taken off both sides, so the part window's contents are 560 - 2 * 10 = 540 wide. The header and
// footer heights below serve twice in BuildPartItemWindow, as the sizes of the two pinned rects
// and as terms of the panel's fixed height, so the constants keep both in step.
constexpr float PartPanelMargin = 10.0f;
constexpr float PartHeaderHeight = 160.0f;
constexpr float PartFooterHeight = 160.0f;
constexpr float StatRowHeight = 34.0f;

// Anchors `rect` to its parent's top (or bottom) centre, `inset` in from that edge.
void PinToEdge(Engine::RectTransform& rect, float inset, bool top) {
    // Anchors and pivot take the same edge, so the rect keeps its distance from that edge when the
    // parent's height changes. Positive y points up, hence the sign: an inset of 160 becomes -160
    // from the top and +160 from the bottom.
    const float edge = top ? 1.0f : 0.0f;
    rect.SetAnchors({0.5f, edge}, {0.5f, edge});
    rect.SetPivot({0.5f, edge});
    rect.SetAnchoredPosition({0.0f, top ? -inset : inset});
}
// A rect of `size` pinned to its parent's top or bottom edge; its children are laid out from
// its centre.
Engine::Transform* AtEdge(const char* name, Engine::Transform* parent, Engine::Vector2 size, float inset, bool top) {
    // Kit::Rect places the rect at the centre first; PinToEdge then replaces anchors, pivot and
    // position, and the size given here stays.
    Engine::RectTransform* rect = Kit::Rect(name, parent, size, {0.0f, 0.0f});
    PinToEdge(*rect, inset, top);
    return rect;
}

Engine::RichTextLabel* Text(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                            TextStyle style, const std::string& key = {}) {
    return Kit::Label(name, parent, size, position, style, key);
}

// An item's card: its icon in a rarity frame, for an item view to show.
struct ItemCardParts {
    H<Engine::Image> icon;
    std::vector<H<Engine::GameObject>> rarities;
    // The card's own game object, for a caller that needs to put something on the card itself, as
    // IngredientTemplate does with its button.
    Engine::GameObject* object = nullptr;
};
// The icon takes 62% of the card's side: a card of 120 gets an icon of 74.4, which leaves a border
// for the rarity frames. Icons::Parts[0] is just the picture it starts with. The caller still has
// to pass the result to ShowItemCard, or no view will know the card.
ItemCardParts ItemCard(Engine::Transform* parent, float size, Engine::Vector2 position) {
    Engine::Image* card = Kit::Card("Card", parent, {size, size}, position);
    ItemCardParts parts;
    parts.object = card->GetGameObject();
    parts.icon = H<Engine::Image>(Kit::Icon("Icon", card->GetTransform(), Icons::Parts[0], size * 0.62f, {0.0f, 0.0f}));
    parts.rarities = RarityFrames(card->GetTransform(), {size, size});
    return parts;
}
// The view goes on `object`, which can be an ancestor of the card. In the part window that is the
// whole item object, so the caller uses the returned view to add name, type and count labels to
// it.
MetaItemBasicView* ShowItemCard(Engine::GameObject* object, const ItemCardParts& parts) {
    auto* view = object->AddComponent<MetaItemBasicView>();
    view->m_IconImage = parts.icon;
    view->m_Rarities = parts.rarities;
    return view;
}

// The two columns fill the 420 wide row without touching: the name spans -210 to 50 and is aligned
// left, the value spans 60 to 210 and is aligned right. Widening one means moving or narrowing the
// other.
MetaStatValueView* StatRowTemplate() {
    Engine::GameObject* object = EntryTemplate("StatRow", {420.0f, StatRowHeight});
    auto* view = object->AddComponent<MetaStatValueView>();
    Engine::RichTextLabel* name = Text("Name", object->GetTransform(), {260.0f, StatRowHeight}, {-80.0f, 0.0f}, TextStyle::Body);
    name->SetAlignment(Engine::TextAlignment::Left);
    Engine::RichTextLabel* value = Text("Value", object->GetTransform(), {150.0f, StatRowHeight}, {135.0f, 0.0f}, TextStyle::Number);
    value->SetAlignment(Engine::TextAlignment::Right);
    view->m_NameText = H<Engine::RichTextLabel>(name);
    view->m_ValueText = H<Engine::RichTextLabel>(value);
    return view;
}

// A breadcrumb step: the part's card, ringed while it is the current step.
MetaItemObtainElementView* PathElementTemplate() {
    // Three squares share one centre: the ring of 86, the plate of 72 and the card of 64, so the
    // ring reaches 11 beyond the card on each side and the plate 4. Ring and plate go to the view
    // as the marks of the current and the other steps. The button is on the step's root object,
    // which has the ring's size.
    Engine::GameObject* object = EntryTemplate("PathStep", {86.0f, 86.0f});
    Engine::Image* highlight = Kit::RarityFrame("Current", object->GetTransform(), {86.0f, 86.0f}, {0.0f, 0.0f}, 0);
    highlight->SetColor(Theme::Colors().text);
    Engine::Image* dim = Kit::Card("NotCurrent", object->GetTransform(), {72.0f, 72.0f}, {0.0f, 0.0f});
    dim->SetColor(Theme::Colors().tab);
    ShowItemCard(object, ItemCard(object->GetTransform(), 64.0f, {0.0f, 0.0f}));
    auto* element = object->AddComponent<MetaItemObtainElementView>();
    element->m_CurrentElement = H<Engine::GameObject>(highlight->GetGameObject());
    element->m_NotCurrentElement = H<Engine::GameObject>(dim->GetGameObject());
    element->m_SelectButton = H<Engine::Button>(Kit::AddButton(object));
    return element;
}

// An ingredient: its card with the count held against the count needed; a tap steps into it.
MetaItemView* IngredientTemplate() {
    // The card and the count divide the height of 130: the card of 96, raised by 17, spans -31 to
    // 65, and the count spans -65 to -35 under it. The button is added to the card's object, not
    // to the entry.
    Engine::GameObject* object = EntryTemplate("Ingredient", {96.0f, 130.0f});
    const ItemCardParts card = ItemCard(object->GetTransform(), 96.0f, {0.0f, 17.0f});
    ShowItemCard(object, card);
    auto* count = object->AddComponent<MetaItemRequiredCountView>();
    count->m_CountText = H<Engine::RichTextLabel>(Text("Count", object->GetTransform(), {96.0f, 30.0f}, {0.0f, -50.0f}, TextStyle::Number));
    count->m_CountTextFormat = VL::LocaleSystem::LocaleString("ItemWindow.CountOfRequired");
    auto* interactive = object->AddComponent<MetaInteractiveView>();
    interactive->m_InteractButton = H<Engine::Button>(Kit::AddButton(card.object));
    return count;
}

// A stage in the lists of where an item or car drops: its name, chapter and difficulty and the
// stars earned, greyed and without its button while locked; a tap goes to the stage.
constexpr Engine::Vector2 StageRowSize{420.0f, 76.0f};
// The left column holds the name above, from -195 to 55, and below it the chapter, from -195 to
// -25, then the difficulty, from -10 to 80. The stars start at 109, so a longer text column would
// run into them.
MetaStageView* StageRowTemplate() {
    const Engine::Vector2 size = StageRowSize;
    Engine::GameObject* object = EntryTemplate("StageRow", size);
    Engine::Transform* body = object->GetTransform();
    Engine::Image* background = Kit::Card("Background", body, size, {0.0f, 0.0f});
    auto* stage = object->AddComponent<MetaStageBasicView>();
    Engine::RichTextLabel* name = Text("Name", body, {250.0f, 36.0f}, {-70.0f, 16.0f}, TextStyle::Body);
    name->SetAlignment(Engine::TextAlignment::Left);
    Engine::RichTextLabel* chapter = Text("Chapter", body, {170.0f, 28.0f}, {-110.0f, -20.0f}, TextStyle::Small);
    chapter->SetAlignment(Engine::TextAlignment::Left);
    Engine::RichTextLabel* difficulty = Text("Difficulty", body, {90.0f, 28.0f}, {35.0f, -20.0f}, TextStyle::Small);
    difficulty->SetAlignment(Engine::TextAlignment::Left);
    stage->m_NameText = H<Engine::RichTextLabel>(name);
    stage->m_ChapterText = H<Engine::RichTextLabel>(chapter);
    stage->m_DifficultyText = H<Engine::RichTextLabel>(difficulty);
    const float star = 22.0f;
    // Star centres stand 26 apart, at x 120, 146 and 172, so the row of stars ends at 183, inside
    // the half width of 210. They are added from left to right, which gives m_Stars that order.
    for (int i = 0; i < 3; ++i)
        stage->m_Stars.emplace_back(Kit::Icon("Star", body, KitPictures::Star, star, {120.0f + static_cast<float>(i) * (star + 4.0f), 0.0f},
                                              Theme::Colors().starFull)
                                        ->GetGameObject());
    // Two separate lists serve the locked state: the badge is an object that belongs to it, while
    // m_LockEffect names the graphics that change their look, here the background and the three
    // texts. The stars are in neither.
    stage->m_LockedGroup = {H<Engine::GameObject>(Kit::LockBadge(body, {176.0f, 0.0f})->GetGameObject())};
    stage->m_LockEffect = {H<Engine::Graphic>(background), H<Engine::Graphic>(name), H<Engine::Graphic>(chapter),
                           H<Engine::Graphic>(difficulty)};
    // The tap is handled by a second view on the same object. The returned pointer is the basic
    // view, because the containers' template fields take a MetaStageView.
    auto* find = object->AddComponent<MetaStageFindView>();
    find->m_FindButton = H<Engine::Button>(Kit::AddButton(object));
    return stage;
}

// The side panel of the part window: the obtain path, the recipe or the stages that drop it.
void BuildObtainPanel(Engine::Transform* panel) {
    // From the top down the panel holds the title, 252 to 208, the path, 207 to 117, and one
    // shared area from 110 downwards for either the recipe or the stages.
    Engine::GameObject* object = ViewObject("Obtain", panel, {460.0f, 540.0f}, {0.0f, 0.0f});
    Engine::Transform* body = object->GetTransform();
    auto* obtain = object->AddComponent<MetaPartItemObtainView>();
    Text("Title", body, {420.0f, 44.0f}, {0.0f, 230.0f}, TextStyle::Heading, HowToGetKey);
    obtain->m_PathContainer = H<MetaContainer>(List("Path", body, {420.0f, 90.0f}, {0.0f, 162.0f}, true));
    obtain->m_PathTemplate = H<MetaItemObtainElementView>(PathElementTemplate());

    // Craftable and Findable cover the same area under the path, so they must not show together.
    // The view receives them as two groups, and new recipe or stage elements belong under the
    // matching one to appear and vanish with it.
    Engine::GameObject* craftable = Kit::Rect("Craftable", body, {420.0f, 300.0f}, {0.0f, -40.0f})->GetGameObject();
    obtain->m_CraftableGroup = {H<Engine::GameObject>(craftable)};
    obtain->m_CraftContainer = H<MetaContainer>(List("Ingredients", craftable->GetTransform(), {420.0f, 140.0f}, {0.0f, 70.0f}, true));
    obtain->m_CraftTemplate = H<MetaItemView>(IngredientTemplate());
    obtain->m_CraftCostText = H<Engine::RichTextLabel>(
        Text("Cost", craftable->GetTransform(), {300.0f, 40.0f}, {0.0f, -30.0f}, TextStyle::Number));
    Engine::Button* craft = Kit::Button("Craft", craftable->GetTransform(), {200.0f, Theme::Sizes().buttonHeight},
                                        {0.0f, -100.0f}, ButtonKind::Desired, CraftKey);
    // Two buttons lie in the same place with the same caption. The enabled one is both the view's
    // craft button and its possible group; the disabled one is handed over as a group alone, so
    // m_CraftButton does not refer to it.
    Engine::Button* cannot = Kit::Button("CraftImpossible", craftable->GetTransform(), {200.0f, Theme::Sizes().buttonHeight},
                                         {0.0f, -100.0f}, ButtonKind::Disabled, CraftKey);
    obtain->m_CraftButton = H<Engine::Button>(craft);
    obtain->m_CraftPossibleGroup = {H<Engine::GameObject>(craft->GetGameObject())};
    obtain->m_CraftImpossibleGroup = {H<Engine::GameObject>(cannot->GetGameObject())};

    Engine::GameObject* findable = Kit::Rect("Findable", body, {420.0f, 320.0f}, {0.0f, -50.0f})->GetGameObject();
    obtain->m_FindableGroup = {H<Engine::GameObject>(findable)};
    Text("FoundIn", findable->GetTransform(), {420.0f, 36.0f}, {0.0f, 140.0f}, TextStyle::Body, FoundInKey);
    // The list takes the row's size from StageRowSize, so row and column widths stay equal. Its
    // view height of 270 has room for about three and a half rows of 76, spacing aside; the others
    // are reached by scrolling.
    obtain->m_FindContainer =
        H<MetaContainer>(ScrollingColumn("Stages", findable->GetTransform(), {StageRowSize.x, 270.0f}, {0.0f, -20.0f}, StageRowSize.y));
    obtain->m_FindTemplate = H<MetaStageView>(StageRowTemplate());
}

}  // namespace

VL::WindowSystem::Window* BuildPartItemWindow() {
    Engine::GameObject* root = UiBlocks::WindowObject("PartItemWindow");
    Engine::Transform* window = root->GetTransform();
    // The side panel rests behind the main one and slides out to its left.
    Engine::RectTransform* side = Kit::Panel("Side", window, {480.0f, 560.0f}, {0.0f, 0.0f});
    // The height of 400 is a starting value that KitFitHeight, set up below, replaces with one
    // computed from the list. The width stays.
    Engine::RectTransform* main = Kit::Panel("Main", window, {PartPanelWidth, 400.0f}, {0.0f, 0.0f});
    BuildObtainPanel(side);
    // The window starts with the side panel hidden. Because the panel is inactive from here on,
    // its context has to be looked up with inactive objects included further down.
    side->GetGameObject()->SetActive(false);

    // The main panel is as tall as the part's stats: the card and names stand at its top, the
    // install row at its bottom, the stat rows between them.
    Engine::GameObject* item = ViewObject("Item", main, {0.0f, 0.0f}, {0.0f, 0.0f});
    Engine::RectTransform* itemRect = Engine::RectTransform::Of(item);
    // Stretched over the whole main panel, with the negative size delta taking 10 off each side.
    // The item object therefore follows the panel's height, and with it the header and footer
    // pinned to its edges.
    itemRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    itemRect->SetSizeDelta({-2.0f * PartPanelMargin, -2.0f * PartPanelMargin});
    const float inner = PartPanelWidth - 2.0f * PartPanelMargin;
    Engine::Transform* header = AtEdge("Header", item->GetTransform(), {inner, PartHeaderHeight}, 0.0f, true);
    // The card covers x -240 to -120 and the three texts start at -90. The basic view sits on the
    // item object, not on the header, so that it shares one object with the stats view added
    // below.
    MetaItemBasicView* basic = ShowItemCard(item, ItemCard(header, 120.0f, {-180.0f, 0.0f}));
    Engine::RichTextLabel* name = Text("Name", header, {320.0f, 44.0f}, {70.0f, 32.0f}, TextStyle::Heading);
    name->SetAlignment(Engine::TextAlignment::Left);
    Engine::RichTextLabel* type = Text("Type", header, {320.0f, 36.0f}, {70.0f, -6.0f}, TextStyle::Body);
    type->SetAlignment(Engine::TextAlignment::Left);
    Engine::RichTextLabel* count = Text("Count", header, {320.0f, 36.0f}, {70.0f, -42.0f}, TextStyle::Body);
    count->SetAlignment(Engine::TextAlignment::Left);
    basic->m_NameText = H<Engine::RichTextLabel>(name);
    basic->m_TypeText = H<Engine::RichTextLabel>(type);
    basic->m_TypeTextTypeColor = Theme::Colors().textMuted;
    basic->m_CountText = H<Engine::RichTextLabel>(count);
    basic->m_CountTextFormat = VL::LocaleSystem::LocaleString("ItemWindow.Owned");
    basic->m_CountTextCountColor = Theme::Colors().text;
    auto* stats = item->AddComponent<MetaPartItemBasicView>();
    MetaContainer* statList = List("Stats", item->GetTransform(), {440.0f, StatRowHeight}, {0.0f, 0.0f}, false);
    Engine::RectTransform* statRect = Engine::RectTransform::Of(statList->GetGameObject());
    // The inset equals the header's height, so the first stat row begins right under the header.
    // With its pivot at the top, the list grows downwards as rows are added and leaves the header
    // where it is.
    PinToEdge(*statRect, PartHeaderHeight, true);
    stats->m_StatsContainer = H<MetaContainer>(statList);
    stats->m_StatsTemplate = H<MetaStatValueView>(StatRowTemplate());
    auto* fit = main->GetGameObject()->AddComponent<KitFitHeight>();
    fit->m_Panel = H<Engine::RectTransform>(main);
    fit->m_List = H<Engine::RectTransform>(statRect);
    // Everything in the panel's height apart from the list: 2 * 10 for the margins, 160 for the
    // header and 160 for the footer, 340 in sum. With the minimum list height of 34, the room of
    // one row, this comes to 374. A new block in the panel must be added here, or the list would
    // meet the footer.
    fit->m_FixedHeight = 2.0f * PartPanelMargin + PartHeaderHeight + PartFooterHeight;
    fit->m_MinListHeight = StatRowHeight;
    // Called after the panel, the list and both heights are set, because it works from them.
    fit->Refresh();

    auto* part = root->AddComponent<PartItemWindow>();
    // The main panel's context comes first, then the side's. BuildObtainPanel returns nothing, so
    // the second is searched under the side panel; the `true` includes inactive objects, without
    // which the hidden panel would yield none.
    part->m_Contexts = {H<MetaContext>(item->GetComponent<MetaContext>()), H<MetaContext>(side->GetGameObject()->GetComponentInChildren<MetaContext>(true))};
    part->m_MainPanel = H<Engine::RectTransform>(main);
    part->m_EpandablePanel = H<Engine::RectTransform>(side);
    // Expanded, the two panels stand side by side with a small gap, centred together.
    part->m_MainPanelOffset = 260.0f;
    // With these offsets the main panel of 560 spans -20 to 540 and the side panel of 480 spans
    // -510 to -30, a gap of 10. A change to either width needs new offsets.
    part->m_ExpandablePanelOffset = -270.0f;
    Engine::Transform* footer = AtEdge("Footer", item->GetTransform(), {inner, PartFooterHeight}, 0.0f, false);
    Engine::RichTextLabel* required = Text("RequiredLevel", footer, {440.0f, 36.0f}, {0.0f, 55.0f}, TextStyle::Body);
    required->SetColor(Theme::Colors().negative);
    part->m_RequiredLevelText = H<Engine::RichTextLabel>(required);
    part->m_RequiredLevelFormat = VL::LocaleSystem::LocaleString(RequiredLevelKey);
    const float y = -20.0f, height = Theme::Sizes().buttonHeight;
    // The three places fill the inner width of 540 with gaps of 10: expand -265 to -75, install
    // -65 to 135, close 145 to 265. Centres and widths have to be changed together.
    const float expandX = -170.0f, installX = 35.0f, closeX = 205.0f;
    const float expandWidth = 190.0f, installWidth = 200.0f, closeWidth = 120.0f;
    part->m_ExpandButton = H<Engine::Button>(Kit::Button("Expand", footer, {expandWidth, height}, {expandX, y}, ButtonKind::Default, HowToGetKey));
    // Lies exactly on the expand button, as the two stand for opposite states of the side panel;
    // just one of them is meant to be visible at a time.
    part->m_ShrinkButton = H<Engine::Button>(Kit::Button("Shrink", footer, {expandWidth, height}, {expandX, y}, ButtonKind::Default, BackKey));
    part->m_InstallButton = H<Engine::Button>(Kit::Button("Install", footer, {installWidth, height}, {installX, y}, ButtonKind::Desired, InstallKey));
    // Greyed and captioned apart, so a player tells at a glance that the part cannot go in yet.
    part->m_InstallInactiveButton = H<Engine::Button>(
        Kit::Button("InstallInactive", footer, {installWidth, height}, {installX, y}, ButtonKind::Disabled, CannotInstallKey));
    // The third occupant of the install place, next to the active and the inactive button. It is a
    // plain label, so an installed part offers nothing to press there.
    Engine::RichTextLabel* installed = Text("Installed", footer, {installWidth, height}, {installX, y}, TextStyle::Heading, InstalledKey);
    installed->SetColor(Theme::Colors().positive);
    part->m_InstalledGroup = {H<Engine::GameObject>(installed->GetGameObject())};
    part->SetCloseButtons({Kit::Button("Close", footer, {closeWidth, height}, {closeX, y}, ButtonKind::Default, CloseKey)});
    return part;
}

// The car object carries all the views of this window: CarCard returns the card view so that the
// story label can be added to it, while Experience and PartSlots add their own pieces to the same
// object. One context is therefore enough for the window.
VL::WindowSystem::Window* BuildCarInfoWindow() {
    Engine::GameObject* root = UiBlocks::WindowObject("CarInfoWindow");
    Engine::RectTransform* panel = Kit::Panel("Panel", root->GetTransform(), {560.0f, 680.0f}, {0.0f, 0.0f});
    Engine::GameObject* car = ViewObject("Car", panel, {540.0f, 660.0f}, {0.0f, 0.0f});
    Engine::Transform* body = car->GetTransform();
    MetaCarCardView* card = CarViewTemplates::CarCard(car, {540.0f, 660.0f});
    // The story, four lines under the card's numbers.
    Engine::RichTextLabel* bio = Text("Bio", body, {480.0f, 108.0f}, {0.0f, 100.0f}, TextStyle::Small);
    bio->SetWordWrap(true);
    card->m_BioText = H<Engine::RichTextLabel>(bio);
    CarViewTemplates::Experience(car, 420.0f, {0.0f, 30.0f});
    CarViewTemplates::PartSlots(car, -40.0f);
    auto* window = root->AddComponent<CarInfoWindow>();
    window->m_Contexts = {H<MetaContext>(car->GetComponent<MetaContext>())};
    window->SetCloseButtons({Kit::Button("Close", body, {ButtonWidth, Theme::Sizes().buttonHeight}, {0.0f, -280.0f},
                                         ButtonKind::Default, CloseKey)});
    return window;
}

// Built like the part window, with a main panel and a hidden side panel that slides out, but with
// fixed heights. The card view that CarCard returns is not needed here, since no label is added to
// it.
VL::WindowSystem::Window* BuildCarTokenWindow() {
    Engine::GameObject* root = UiBlocks::WindowObject("CarTokenWindow");
    Engine::Transform* window = root->GetTransform();
    Engine::RectTransform* side = Kit::Panel("Side", window, {480.0f, 520.0f}, {0.0f, 0.0f});
    Engine::RectTransform* main = Kit::Panel("Main", window, {500.0f, 520.0f}, {0.0f, 0.0f});

    Engine::GameObject* finds = ViewObject("Find", side, {460.0f, 500.0f}, {0.0f, 0.0f});
    Text("Title", finds->GetTransform(), {420.0f, 44.0f}, {0.0f, 210.0f}, TextStyle::Heading, WhereToFindKey);
    auto* find = finds->AddComponent<MetaCarFindView>();
    // However many stages drop the tokens, the list stays in the panel: a longer one scrolls.
    find->m_FindContainer =
        H<MetaContainer>(ScrollingColumn("Stages", finds->GetTransform(), {StageRowSize.x, 380.0f}, {0.0f, -20.0f}, StageRowSize.y));
    find->m_FindTemplate = H<MetaStageView>(StageRowTemplate());
    side->GetGameObject()->SetActive(false);

    Engine::GameObject* car = ViewObject("Car", main, {480.0f, 500.0f}, {0.0f, 0.0f});
    Engine::Transform* body = car->GetTransform();
    CarViewTemplates::CarCard(car, {480.0f, 500.0f});
    CarViewTemplates::Tokens(car, 400.0f, 40.0f);
    const float height = Theme::Sizes().buttonHeight;

    auto* token = root->AddComponent<CarTokenWindow>();
    // Main panel first, then the side, as in the part window. The find object is at hand here, so
    // its context is read directly and the panel's inactive state does not matter.
    token->m_Contexts = {H<MetaContext>(car->GetComponent<MetaContext>()), H<MetaContext>(finds->GetComponent<MetaContext>())};
    token->m_MainPanel = H<Engine::RectTransform>(main);
    token->m_EpandablePanel = H<Engine::RectTransform>(side);
    // Expanded, the main panel of 500 spans 0 to 500 and the side panel of 480 spans -490 to -10,
    // which leaves a gap of 10.
    token->m_MainPanelOffset = 250.0f;
    token->m_ExpandablePanelOffset = -250.0f;
    const float y = -195.0f;
    // Expand and shrink share one place, 230 wide from -190 to 40; the close button follows from
    // 55 to 205. Both captions have to fit that one width.
    token->m_ExpandButton = H<Engine::Button>(Kit::Button("Expand", body, {WideButtonWidth + 30.0f, height}, {-75.0f, y}, ButtonKind::Default, WhereToFindKey));
    token->m_ShrinkButton = H<Engine::Button>(Kit::Button("Shrink", body, {WideButtonWidth + 30.0f, height}, {-75.0f, y}, ButtonKind::Default, BackKey));
    token->SetCloseButtons({Kit::Button("Close", body, {ButtonWidth, height}, {130.0f, y}, ButtonKind::Default, CloseKey)});
    return token;
}

// This window has no meta views or contexts: its picture, name and count are fields of the window
// component itself. No close button is registered either; the claim button is the one button built
// here.
VL::WindowSystem::Window* BuildRewardCollectWindow() {
    Engine::GameObject* root = UiBlocks::WindowObject("RewardCollectWindow");
    Engine::RectTransform* panel = Kit::Panel("Panel", root->GetTransform(), {420.0f, 470.0f}, {0.0f, 0.0f});
    Text("Title", panel, {380.0f, 60.0f}, {0.0f, 185.0f}, TextStyle::Title, RewardKey);
    Kit::Card("Card", panel, {150.0f, 150.0f}, {0.0f, 70.0f});
    auto* window = root->AddComponent<RewardCollectWindow>();
    // Centred on the card above, so the icon of 110 leaves 20 of the card's 150 visible on each
    // side. Both have to move together.
    window->rewardImage = H<Engine::Image>(Kit::Icon("Reward", panel, Icons::Gold, 110.0f, {0.0f, 70.0f}));
    window->nameText = H<Engine::RichTextLabel>(Text("Name", panel, {380.0f, 40.0f}, {0.0f, -32.0f}, TextStyle::Heading));
    window->countText = H<Engine::RichTextLabel>(Text("Count", panel, {300.0f, 44.0f}, {0.0f, -76.0f}, TextStyle::Number));
    window->claimButton = H<Engine::Button>(Kit::Button("Claim", panel, {200.0f, Theme::Sizes().buttonHeight}, {0.0f, -165.0f},
                                                        ButtonKind::Desired, ClaimKey));
    return window;
}

// A single object holds the basic view and the upgrade view. The icon is on the left, from -225 to
// -115, and the three text lines start at -95 beside it.
VL::WindowSystem::Window* BuildAbilityWindow() {
    Engine::GameObject* root = UiBlocks::WindowObject("AbilityWindow");
    Engine::RectTransform* panel = Kit::Panel("Panel", root->GetTransform(), {520.0f, 520.0f}, {0.0f, 0.0f});
    Engine::GameObject* object = ViewObject("Ability", panel, {500.0f, 500.0f}, {0.0f, 0.0f});
    Engine::Transform* body = object->GetTransform();
    auto* basic = object->AddComponent<MetaAbilityBasicView>();
    Kit::Card("Card", body, {110.0f, 110.0f}, {-170.0f, 175.0f});
    basic->m_IconImage = H<Engine::Image>(Kit::Icon("Icon", body, Icons::Boost, 80.0f, {-170.0f, 175.0f}));
    Engine::RichTextLabel* name = Text("Name", body, {310.0f, 44.0f}, {60.0f, 205.0f}, TextStyle::Heading);
    name->SetAlignment(Engine::TextAlignment::Left);
    Engine::RichTextLabel* type = Text("Type", body, {310.0f, 36.0f}, {60.0f, 168.0f}, TextStyle::Body);
    type->SetAlignment(Engine::TextAlignment::Left);
    Engine::RichTextLabel* level = Text("Level", body, {310.0f, 36.0f}, {60.0f, 132.0f}, TextStyle::Body);
    level->SetAlignment(Engine::TextAlignment::Left);
    basic->m_NameText = H<Engine::RichTextLabel>(name);
    basic->m_TypeText = H<Engine::RichTextLabel>(type);
    basic->m_LevelText = H<Engine::RichTextLabel>(level);
    basic->m_LevelTextFormat = VL::LocaleSystem::LocaleString(AbilityLevelKey);
    // The description wraps onto up to five lines (the longest shipped one at the top level
    // takes five), above the level row; the buttons share the bottom row.
    Engine::RichTextLabel* desc = Text("Desc", body, {460.0f, 176.0f}, {0.0f, 18.0f}, TextStyle::Body);
    desc->SetWordWrap(true);
    desc->SetAlignment(Engine::TextAlignment::Top);
    basic->m_DescText = H<Engine::RichTextLabel>(desc);
    // One row for two uses: the locked text stands here, and the same position goes to the upgrade
    // template. It spans -112 to -76 for a label of 36, just below the description, which ends at
    // -70.
    const Engine::Vector2 levelRow{0.0f, -94.0f};
    const float buttonY = -190.0f;
    Engine::RichTextLabel* lock = Text("Locked", body, {460.0f, 36.0f}, levelRow, TextStyle::Body);
    lock->SetColor(Theme::Colors().negative);
    basic->m_LockText = H<Engine::RichTextLabel>(lock);
    basic->m_LockTextFormat = VL::LocaleSystem::LocaleString(AbilityLockedKey);
    basic->m_LockedGroup = {H<Engine::GameObject>(lock->GetGameObject())};
    // Reads the icon back from the view, so it has to come after m_IconImage is set. The icon is
    // the one graphic the locked state affects; the texts keep their colours.
    basic->m_LockEffect = {H<Engine::Graphic>(basic->m_IconImage.Get())};

    MetaAbilityUpgradeView* upgrade = AbilityUpgradeTemplate::Add(*basic, body, levelRow, {-75.0f, buttonY});

    auto* window = root->AddComponent<AbilityWindow>();
    // The ability window takes its views directly, where the item and car windows take contexts. A
    // further view on this object must be listed here too for the window to know it.
    window->m_Views = {H<MetaAbilityView>(basic), H<MetaAbilityView>(upgrade)};
    window->SetCloseButtons({Kit::Button("Close", body, {ButtonWidth, Theme::Sizes().buttonHeight}, {150.0f, buttonY},
                                         ButtonKind::Default, CloseKey)});
    return window;
}

}  // namespace ItemWindowTemplates
