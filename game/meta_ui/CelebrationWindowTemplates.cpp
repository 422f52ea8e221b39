/*
 * Builds the level-up and promotion windows in code: each builder makes the window object and its
 * panel, hangs labels and cards on the panel and stores them in the window's fields. Row templates
 * are built straight under the list root and handed to the window as an odd and an even variant.
 * The level-up list can vary in length, so a component on that window measures the rows and
 * resizes the panel around them; the promotion panel keeps a fixed size. The promoted car reaches
 * its card and its might text through two separate contexts.
 */
#include "game/meta_ui/CelebrationWindowTemplates.h"

#include "game/meta_ui/CarViewTemplates.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaContext.h"
#include "framework/utils/Helpers.h"
#include "game/meta_ui/CarPromotedWindow.h"
#include "game/meta_ui/PlayerLevelUpWindow.h"
#include "game/meta_views/MetaCarWinView.h"
#include "game/meta_views/MetaTypedViews.h"
#include "game/shell/UiBlocks.h"
#include "game/ui_kit/Kit.h"
#include "game/ui_kit/Theme.h"
#include "framework/utils/NumberFormat.h"

namespace {

using Kit::TextStyle;
// Leaves 40 units free on either side of the 700 wide level-up panel.
constexpr float RowWidth = 620.0f;
constexpr float RowHeight = 56.0f;

// A row template of the level-up list: a card in the raised colour (even rows a shade darker),
// with a title on the left and "before -> after" on the right when `values`.
void Shade(Engine::Image* card) {
    const Engine::Color c = card->GetColor();
    // Multiplies the colour the card has now, so a second call on the same card would darken it
    // again; alpha is kept.
    card->SetColor(Engine::Color(c.r * 0.85f, c.g * 0.85f, c.b * 0.85f, c.a));
}

PlayerLevelUpWindowBar* RowTemplate(const char* name, Engine::Transform* root, bool even, bool values) {
    Engine::Image* card = Kit::Card(name, root, {RowWidth, RowHeight}, {0.0f, 0.0f});
    if (even) Shade(card);
    Engine::Transform* body = card->GetTransform();
    auto* row = card->GetGameObject()->AddComponent<PlayerLevelUpWindowBar>();
    const float titleWidth = values ? 300.0f : RowWidth - 40.0f;
    // Puts the title's left edge 20 units inside the card: -310 + 20 + 150 gives a centre of -140,
    // so the title covers -290 to 10 and the values start at 30. Without values the title is 580
    // wide and centred.
    const float titleX = values ? -RowWidth * 0.5f + 20.0f + titleWidth * 0.5f : 0.0f;
    row->m_TitleText = Kit::Label("Title", body, {titleWidth, 40.0f}, {titleX, 0.0f}, TextStyle::Body);
    // A row without values leaves its value element and both number fields unset.
    if (!values) return row;
    // The two numbers and the arrow share this parent, so the row can handle them as one element.
    // It covers 30 to 290, 20 units short of the card's right edge.
    Engine::RectTransform* value = Kit::Rect("Value", body, {260.0f, 40.0f}, {160.0f, 0.0f});
    Engine::RichTextLabel* before = Kit::Label("Prev", value, {100.0f, 40.0f}, {-80.0f, 0.0f}, TextStyle::Number);
    Kit::Label("Arrow", value, {40.0f, 40.0f}, {0.0f, 0.0f}, TextStyle::Number)->SetText(">");
    Engine::RichTextLabel* after = Kit::Label("Curr", value, {100.0f, 40.0f}, {80.0f, 0.0f}, TextStyle::Number);
    after->SetColor(Theme::Colors().positive);
    row->m_ValueElement = value->GetGameObject();
    row->m_PrevValueText = before;
    row->m_CurrValueText = after;
    return row;
}

// The list the rows stack in, from its top down.
Engine::GameObject* BarsRoot(Engine::Transform* panel, Engine::Vector2 size, Engine::Vector2 position) {
    Engine::RectTransform* root = Kit::Rect("Bars", panel, size, position);
    auto* layout = root->GetGameObject()->AddComponent<Engine::VerticalLayoutGroup>();
    layout->SetSpacing(8.0f);
    layout->SetChildAlignment(Engine::TextAnchor::UpperCenter);
    // The layout only places the rows; their sizes stay as the templates set them, which the panel
    // fit relies on when it adds up their heights.
    layout->SetChildControlHeight(false);
    layout->SetChildControlWidth(false);
    // Rows keep their own height and stack from the top, however few there are.
    layout->SetChildForceExpandHeight(false);
    layout->SetChildForceExpandWidth(false);
    return root->GetGameObject();
}

// Sizes the level-up window's panel to its list: the title and the level above the rows, the
// tap text under them, so that a short list leaves no empty band. The rows are built as the
// window opens; the panel follows in the same frame's late step, before anything is drawn.
class LevelUpPanelFit : public Engine::Component {
public:
    // Written to the panel together with each new height, so a width changed only in the builder
    // would be overwritten here.
    static constexpr float Width = 700.0f;
    static constexpr float Above = 210.0f;  // the panel's top down to the first row
    static constexpr float Below = 90.0f;   // the last row down to the panel's bottom
    // Distances of the label centres: this one and LevelY from the panel's top, TapY from its
    // bottom. The 70 high title covers 35 to 105 and the 90 high level 115 to 205, just above the
    // first row at 210.
    static constexpr float ReachedY = 70.0f;
    static constexpr float LevelY = 160.0f;
    static constexpr float TapY = 40.0f;

    LevelUpPanelFit() = default;
    LevelUpPanelFit(const LevelUpPanelFit&) = default;

    Engine::Handle<Engine::RectTransform> m_Panel;
    Engine::Handle<Engine::RectTransform> m_Bars;
    Engine::Handle<Engine::RectTransform> m_Reached;
    Engine::Handle<Engine::RectTransform> m_Level;
    Engine::Handle<Engine::RectTransform> m_Tap;

    // Lays the panel out again only when the rows' total height has changed. Three rows of 56 with
    // spacing 8 make 184, so the panel becomes 210 + 184 + 90 = 484 high and its top lies at 242.
    // The list's centre goes to 242 - 210 - 92 = -60, its lower edge to -152, which leaves the 90
    // units below it.
    void LateUpdate() override {
        Engine::RectTransform* panel = m_Panel.Get();
        Engine::RectTransform* bars = m_Bars.Get();
        if (!panel || !bars) return;
        const float rows = RowsHeight(*bars);
        // Resizing the list does not alter the rows' own heights, so the next frame measures the
        // same sum and stops here.
        if (rows == m_rowsHeight) return;
        m_rowsHeight = rows;
        const float height = Above + rows + Below;
        const float top = height * 0.5f;
        panel->SetSizeDelta({Width, height});
        bars->SetSizeDelta({bars->SizeDelta().x, rows});
        bars->SetAnchoredPosition({0.0f, top - Above - rows * 0.5f});
        // The three labels are optional: a missing one is skipped and the rest still move.
        if (Engine::RectTransform* reached = m_Reached.Get()) reached->SetAnchoredPosition({0.0f, top - ReachedY});
        if (Engine::RectTransform* level = m_Level.Get()) level->SetAnchoredPosition({0.0f, top - LevelY});
        if (Engine::RectTransform* tap = m_Tap.Get()) tap->SetAnchoredPosition({0.0f, -top + TapY});
    }

private:
    // The shown rows' heights with the list's spacing between them.
    static float RowsHeight(const Engine::RectTransform& bars) {
        const auto* layout = bars.GetGameObject()->GetComponent<Engine::VerticalLayoutGroup>();
        const float spacing = layout ? layout->Spacing() : 0.0f;
        float height = 0.0f;
        int shown = 0;
        for (std::size_t i = 0; i < bars.ChildCount(); ++i) {
            const auto* row = Engine::RectTransform::Of(bars.GetChild(i)->GetGameObject());
            // Inactive children take no room, so a hidden template adds neither height nor
            // spacing.
            if (!row || !row->GetGameObject()->ActiveSelf()) continue;
            height += row->SizeDelta().y;
            ++shown;
        }
        // The spacing lies between rows, one fewer than the rows; with none shown the result is 0
        // instead of a negative gap.
        return shown > 0 ? height + spacing * static_cast<float>(shown - 1) : 0.0f;
    }

    // No measured height is negative, so the first LateUpdate lays the panel out even for an empty
    // list, which gives a height of 300.
    float m_rowsHeight = -1.0f;
};

// The might of the car the promotion window binds to its might value.
class CarMightText : public MetaCarView {
public:
    CarMightText() = default;
    CarMightText(const CarMightText&) = default;

    Engine::Handle<Engine::RichTextLabel> m_Text;

protected:
    void OnChanged() override {
        // Without a car the label keeps the text it has.
        if (const MetaCar* car = GetObject()) Utils::Helpers::SetText(m_Text, VL::Utils::NumberFormat::Count(car->might()));
    }
};

}  // namespace

// The heights and positions given here are starting values: LevelUpPanelFit replaces those of the
// panel, list and labels at its first LateUpdate. Both kinds of row, with and without values, get
// an odd and an even template.
VL::WindowSystem::Window* CelebrationWindowTemplates::BuildPlayerLevelUpWindow() {
    Engine::GameObject* object = UiBlocks::WindowObject("PlayerLevelUpWindow");
    Engine::RectTransform* panel = Kit::Panel("Panel", object->GetTransform(), {700.0f, 640.0f}, {0.0f, 0.0f});
    auto* window = object->AddComponent<PlayerLevelUpWindow>();
    window->m_ReachedElement = Kit::Label("Reached", panel, {640.0f, 70.0f}, {0.0f, 250.0f}, TextStyle::Title, LevelReachedKey)
                                   ->GetGameObject();
    window->m_LevelText = Kit::Label("Level", panel, {640.0f, 90.0f}, {0.0f, 160.0f}, TextStyle::Heading);
    window->m_LevelTextFormat.SetKey(LevelFormatKey);
    Engine::GameObject* bars = BarsRoot(panel, {RowWidth, 300.0f}, {0.0f, -40.0f});
    window->m_BarsRoot = bars;
    window->m_UnlockedOddBar = RowTemplate("UnlockedOdd", bars->GetTransform(), false, false);
    window->m_UnlockedEvenBar = RowTemplate("UnlockedEven", bars->GetTransform(), true, false);
    window->m_ChangeOddBar = RowTemplate("ChangeOdd", bars->GetTransform(), false, true);
    window->m_ChangeEvenBar = RowTemplate("ChangeEven", bars->GetTransform(), true, true);
    window->m_UnitLevelName.SetKey(UnitLevelKey);
    window->m_KeyLimitName.SetKey(KeyLimitKey);
    window->m_KeyCountName.SetKey(KeyCountKey);
    Engine::RichTextLabel* tap = Kit::Label("TapToContinue", panel, {640.0f, 40.0f}, {0.0f, -280.0f}, TextStyle::Small,
                                            TapToContinueKey);
    // Built hidden; the fit below still gets its rect, so its place follows the panel's height.
    tap->GetGameObject()->SetActive(false);
    window->m_tapToContinueText = tap;
    // Filled last, because it takes its rects from the labels and the list already stored in the
    // window.
    auto* fit = object->AddComponent<LevelUpPanelFit>();
    fit->m_Panel = panel;
    fit->m_Bars = Engine::RectTransform::Of(bars);
    fit->m_Reached = Engine::RectTransform::Of(window->m_ReachedElement.Get());
    fit->m_Level = Engine::RectTransform::Of(window->m_LevelText->GetGameObject());
    fit->m_Tap = Engine::RectTransform::Of(tap->GetGameObject());
    return window;
}

// The card's context is added to m_Contexts first and the might text's second; keep that order in
// step with any code that indexes the list.
VL::WindowSystem::Window* CelebrationWindowTemplates::BuildCarPromotedWindow() {
    // A promotion may raise the growth of every stat but one: the car and its might stand on the
    // left, the rows fill the right from the top, compact enough for all of them.
    constexpr float PromotedRowWidth = 720.0f;
    // Tall enough that a row's texts stay inside its card.
    constexpr float PromotedRowHeight = 35.0f;
    // The list's centre: rows 720 wide reach from -170 to 550, clear of the card, which ends at
    // -250, and 40 units short of the panel's right edge. The column titles are placed from it
    // too, so they move with the list.
    constexpr float ListX = 190.0f;
    Engine::GameObject* object = UiBlocks::WindowObject("CarPromotedWindow");
    Engine::RectTransform* panel = Kit::Panel("Panel", object->GetTransform(), {1180.0f, 680.0f}, {0.0f, 0.0f});
    auto* window = object->AddComponent<CarPromotedWindow>();
    window->m_TitleElement =
        Kit::Label("Title", panel, {1000.0f, 70.0f}, {0.0f, 290.0f}, TextStyle::Title, PromotedTitleKey)->GetGameObject();
    Engine::Image* card = Kit::Card("Card", panel, {300.0f, 160.0f}, {-400.0f, 20.0f});
    window->m_CardElement = card->GetGameObject();
    card->GetGameObject()->AddComponent<VL::MetaSystem::MetaContext>();
    auto* cardView = card->GetGameObject()->AddComponent<MetaCarWinView>();
    cardView->m_portrait = Kit::Icon("Portrait", card->GetTransform(), "", 130.0f, {-70.0f, 0.0f});
    // The car's level, captioned so the number reads as one.
    Kit::Label("LevelCaption", card->GetTransform(), {120.0f, 30.0f}, {80.0f, 24.0f}, TextStyle::Small, CarViewTemplates::LevelCaptionKey);
    cardView->m_carLevelText = Kit::Label("Level", card->GetTransform(), {120.0f, 50.0f}, {80.0f, -14.0f}, TextStyle::Number);
    window->m_Contexts.emplace_back(card->GetGameObject()->GetComponent<VL::MetaSystem::MetaContext>());
    window->m_MightTitleElement =
        Kit::Label("MightTitle", panel, {140.0f, 36.0f}, {-470.0f, -100.0f}, TextStyle::Small, MightKey)->GetGameObject();
    Engine::RichTextLabel* might = Kit::Label("MightValue", panel, {160.0f, 40.0f}, {-340.0f, -100.0f}, TextStyle::Number);
    window->m_MightValueElement = might->GetGameObject();
    // The might label lies outside the card, so it carries a context of its own for CarMightText
    // to sit beside.
    window->m_Contexts.emplace_back(might->GetGameObject()->AddComponent<VL::MetaSystem::MetaContext>());
    might->GetGameObject()->AddComponent<CarMightText>()->m_Text = might;

    window->m_StatTitle = Kit::Label("StatTitle", panel, {320.0f, 36.0f}, {ListX - 195.0f, 225.0f}, TextStyle::Small, StatKey)
                              ->GetGameObject();
    // The offsets 60 and 270 repeat those of the Growth and Increase parts inside a row, which
    // keeps these titles centred over their columns.
    window->m_GrowthTitle =
        Kit::Label("GrowthTitle", panel, {220.0f, 36.0f}, {ListX + 60.0f, 225.0f}, TextStyle::Small, GrowthKey)->GetGameObject();
    window->m_IncreaseTitle =
        Kit::Label("IncreaseTitle", panel, {160.0f, 36.0f}, {ListX + 270.0f, 225.0f}, TextStyle::Small, IncreaseKey)
            ->GetGameObject();
    // Half the height of 530 is taken off 200, so the list's top edge stays at 200, just under the
    // column titles, and its bottom at -330, 10 units above the panel's edge.
    Engine::GameObject* bars = BarsRoot(panel, {PromotedRowWidth, 530.0f}, {ListX, 200.0f - 265.0f});
    // Replaces the 8 set by BarsRoot. Fourteen rows need 14 * 35 + 13 * 3 = 529 of the 530 units;
    // with a spacing of 8 only twelve would fit.
    bars->GetComponent<Engine::VerticalLayoutGroup>()->SetSpacing(3.0f);
    window->m_BarsRoot = bars;
    for (int i = 0; i < 2; ++i) {
        // The first pass makes the odd template, the second the even one with the darker card.
        const bool even = i == 1;
        Engine::Image* rowCard =
            Kit::Card(even ? "ChangeEven" : "ChangeOdd", bars->GetTransform(), {PromotedRowWidth, PromotedRowHeight}, {});
        if (even) Shade(rowCard);
        Engine::Transform* body = rowCard->GetTransform();
        auto* row = rowCard->GetGameObject()->AddComponent<CarPromotedWindowBar>();
        row->m_TitleText = Kit::Label("Title", body, {320.0f, 34.0f}, {-190.0f, 0.0f}, TextStyle::Body);
        row->m_TitleText->SetAlignment(Engine::TextAlignment::Left);
        row->m_TitleText->SetFontSize(Kit::FontSizeOf(TextStyle::Small) + 2.0f);
        // The numbers a little under the body size and a unit up, clear of the card's lower edge.
        const float numberSize = Kit::FontSizeOf(TextStyle::Body) * 0.92f;
        // Holds both growth numbers and the arrow, so one element stands for the whole column; its
        // y of 1 lifts all three texts together.
        Engine::RectTransform* growth = Kit::Rect("Growth", body, {240.0f, 34.0f}, {60.0f, 1.0f});
        row->m_PrevGrowthText = Kit::Label("Prev", growth, {100.0f, 34.0f}, {-70.0f, 0.0f}, TextStyle::Body);
        row->m_PrevGrowthText->SetFontSize(numberSize);
        Engine::RichTextLabel* arrow = Kit::Label("Arrow", growth, {40.0f, 34.0f}, {0.0f, 0.0f}, TextStyle::Body);
        arrow->SetText(">");
        arrow->SetFontSize(numberSize);
        row->m_CurrGrowthText = Kit::Label("Curr", growth, {100.0f, 34.0f}, {70.0f, 0.0f}, TextStyle::Body);
        row->m_CurrGrowthText->SetFontSize(numberSize);
        row->m_GrowthElement = growth->GetGameObject();
        // A parent of its own, separate from the growth, so the row can treat the two columns
        // independently.
        Engine::RectTransform* increase = Kit::Rect("Increase", body, {160.0f, 34.0f}, {270.0f, 1.0f});
        row->m_IncreaseText = Kit::Label("Value", increase, {160.0f, 34.0f}, {0.0f, 0.0f}, TextStyle::Body);
        row->m_IncreaseText->SetFontSize(numberSize);
        row->m_IncreaseText->SetColor(Theme::Colors().positive);
        row->m_IncreaseElement = increase->GetGameObject();
        (even ? window->m_ChangeEvenBar : window->m_ChangeOddBar) = row;
    }
    return window;
}
