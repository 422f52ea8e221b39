/*
 * Assembles interface parts as small object trees: a rect, then a sliced picture, icon or label,
 * then, for parts with a state, a component that shows it. Larger parts grow from smaller ones, as
 * PricedButton does from Button and Card, and ProgressBar from BarTrack. The components hold no
 * pointers to their parts but find them by child name or component type, so names such as "Text",
 * "FillArea" and PricePlateName tie builder and component together. Tabs, bars and star rows
 * change only through their setters, while a button's look polls its button on each LateUpdate.
 */
#include "game/ui_kit/Kit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleText.h"
#include "game/shell/UiBlocks.h"
#include "game/ui_kit/KitFitText.h"
#include "game/ui_kit/KitPictures.h"

namespace Kit {
namespace {

// Sliced drawing stretches the picture's middle and keeps its corners in proportion, so one
// picture serves parts of many sizes. Taps are left at the image's default here; callers whose
// picture must not catch them switch the raycast target off.
Engine::Image* SlicedImage(Engine::GameObject* object, const std::string& sprite, Engine::Color color = Engine::Color::White()) {
    auto* image = object->AddComponent<Engine::Image>();
    image->SetSprite(sprite);
    image->SetType(Engine::Image::Type::Sliced);
    image->SetColor(color);
    return image;
}

// A child filling its parent's rect, grown by the given margins.
Engine::RectTransform* Stretch(const char* name, Engine::Transform* parent, float left, float bottom, float right, float top) {
    // The margins point outwards, hence the negated minimum: 10 on the left and right makes a
    // child of a 100-wide parent 120 wide. Negative margins inset it instead, as ProgressBar uses
    // them: -3 on both sides gives 94.
    Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetOffsetMin({-left, -bottom});
    rect->SetOffsetMax({right, top});
    return rect;
}

// Selectables tint their graphic by state; the kit's pictures show the state instead.
void NoTint(Engine::Selectable* selectable) {
    Engine::ColorBlock colors;
    colors.highlightedColor = colors.pressedColor = colors.selectedColor = colors.disabledColor = Engine::Color::White();
    selectable->SetColors(colors);
}

}  // namespace

const char* FontOf(TextStyle style) {
    switch (style) {
        case TextStyle::Title:
        case TextStyle::Heading:
        case TextStyle::Number:
        case TextStyle::Button: return Theme::DisplayFont;
        case TextStyle::Body:
        case TextStyle::Small: return Theme::TextFont;
    }
    // Reached only by a value outside the enumeration, since the cases above cover all six styles.
    return Theme::TextFont;
}

float FontSizeOf(TextStyle style) {
    const Theme::FontSizes& f = Theme::Fonts();
    switch (style) {
        case TextStyle::Title: return f.title;
        case TextStyle::Heading: return f.heading;
        case TextStyle::Number: return f.number;
        case TextStyle::Body: return f.body;
        case TextStyle::Button: return f.button;
        case TextStyle::Small: return f.small;
    }
    return f.body;
}

Engine::Color ColorOf(TextStyle style) {
    const Theme::Palette& c = Theme::Colors();
    switch (style) {
        case TextStyle::Small: return c.textMuted;
        case TextStyle::Button: return c.textOnButton;
        default: return c.text;
    }
}

Engine::RectTransform* Rect(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position) {
    return Engine::RectTransform::Of(UiBlocks::Rect(name, parent, size, position));
}

Engine::RichTextLabel* Label(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                             TextStyle style, const std::string& key) {
    Engine::GameObject* object = Rect(name, parent, size, position)->GetGameObject();
    auto* label = object->AddComponent<Engine::RichTextLabel>();
    label->SetMaterialName(FontOf(style));
    label->SetFontSize(FontSizeOf(style));
    label->SetColor(ColorOf(style));
    label->SetAlignment(Engine::TextAlignment::Center);
    // Labels let taps through, so the text on a button or tab does not take them from the object
    // beneath.
    label->SetRaycastTarget(false);
    if (!key.empty()) object->AddComponent<VL::LocaleSystem::LocaleText>()->SetKey(key);
    return label;
}

// Relies on Label having set the style's font size before FitToRect runs, because the size at that
// moment counts as the full size the text shrinks from.
Engine::RichTextLabel* FitLabel(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                                TextStyle style, const std::string& key) {
    return FitToRect(Label(name, parent, size, position, style, key));
}

// Null passes straight through, and a label that already fits its rect gets no second KitFitText,
// so calling this twice changes nothing.
Engine::RichTextLabel* FitToRect(Engine::RichTextLabel* label) {
    if (label && !label->GetGameObject()->GetComponent<KitFitText>()) label->GetGameObject()->AddComponent<KitFitText>();
    return label;
}

Engine::Image* Fade(Engine::Transform* parent) {
    // The raycast target is not switched off here, unlike on labels and icons, since the sheet has
    // to catch taps.
    auto* image = Stretch("Fade", parent, 0.0f, 0.0f, 0.0f, 0.0f)->GetGameObject()->AddComponent<Engine::Image>();
    image->SetColor(Theme::Colors().fade);
    return image;
}

Engine::RectTransform* Panel(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position) {
    // EnsureAll comes before the first use of a KitPictures name, here and in the other builders
    // that show one directly.
    KitPictures::EnsureAll();
    Engine::RectTransform* body = Rect(name, parent, size, position);
    // The frame reaches past the body by the picture's own margins, so `size` measures the panel
    // without its shadow and content can be placed from the body's centre without allowing for
    // those margins.
    Engine::RectTransform* frame = Stretch("Frame", body, KitPictures::PanelMarginSide, KitPictures::PanelMarginBottom,
                                           KitPictures::PanelMarginSide, KitPictures::PanelMarginTop);
    SlicedImage(frame->GetGameObject(), KitPictures::Panel);
    return body;
}

Engine::Image* Card(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position) {
    KitPictures::EnsureAll();
    return SlicedImage(Rect(name, parent, size, position)->GetGameObject(), KitPictures::Card);
}

Engine::Button* Button(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                       Theme::ButtonKind kind, const std::string& key) {
    KitPictures::EnsureAll();
    Engine::GameObject* object = Rect(name, parent, size, position)->GetGameObject();
    SlicedImage(object, KitPictures::Button(kind, false));
    const float inset = Theme::Space().small;
    // The press depth is kept free at the bottom, so the label is centred on the raised face, half
    // that depth above the rect's centre. With a height of 60, a depth of 6 and an inset of 8, the
    // label is 46 high at y = 3 and spans -20 to 26, leaving 4 at each end of a face that spans
    // -24 to 30.
    Label("Text", object->GetTransform(), {size.x - 2.0f * inset, size.y - KitPictures::ButtonPressDepth - inset},
          {0.0f, KitPictures::ButtonPressDepth * 0.5f}, TextStyle::Button, key);
    auto* button = AddButton(object);
    NoTint(button);
    // The look goes on after the button, because SetKind refreshes at once and an object without a
    // Button component counts as not usable and would get the disabled picture.
    object->AddComponent<KitButtonLook>()->SetKind(kind);
    return button;
}

// Does not call EnsureAll itself, so a builder passing a kit picture, as StarRow does, calls it
// first.
Engine::Image* Icon(const char* name, Engine::Transform* parent, const std::string& sprite, float size,
                    Engine::Vector2 position, Engine::Color tint) {
    auto* image = Rect(name, parent, {size, size}, position)->GetGameObject()->AddComponent<Engine::Image>();
    image->SetSprite(sprite);
    image->SetPreserveAspect(true);
    image->SetColor(tint);
    image->SetRaycastTarget(false);
    return image;
}

Engine::Image* RarityFrame(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                           int rarity) {
    KitPictures::EnsureAll();
    Engine::Image* frame = SlicedImage(Rect(name, parent, size, position)->GetGameObject(), KitPictures::RarityFrame);
    // The frame lies over a card's area, so it lets taps through to what is beneath.
    frame->SetRaycastTarget(false);
    SetRarity(frame, rarity);
    return frame;
}

// Recolours a frame already built, so a card can be reused for another rarity; a null frame is
// ignored.
void SetRarity(Engine::Image* frame, int rarity) {
    if (frame) frame->SetColor(Theme::RarityColor(rarity));
}

namespace {
// A small picture shown at its own size, which taps pass through.
Engine::Image* Badge(const char* name, Engine::Transform* parent, const char* sprite, float size, Engine::Vector2 position) {
    KitPictures::EnsureAll();
    auto* image = Rect(name, parent, {size, size}, position)->GetGameObject()->AddComponent<Engine::Image>();
    image->SetSprite(sprite);
    image->SetRaycastTarget(false);
    return image;
}
}  // namespace

Engine::Image* LockBadge(Engine::Transform* parent, Engine::Vector2 position) {
    return Badge("LockBadge", parent, KitPictures::LockBadge, Theme::Sizes().badgeSize, position);
}

Engine::Image* NotificationDot(Engine::Transform* parent, Engine::Vector2 position) {
    return Badge("NotificationDot", parent, KitPictures::Dot, Theme::Sizes().dotSize, position);
}

Engine::Button* PricedButton(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                             Theme::ButtonKind kind, const std::string& key, Engine::RichTextLabel*& price) {
    Engine::Button* button = Button(name, parent, size, position, kind, key);
    const float inset = Theme::Space().small;
    // Centre of the raised face, as in Button. The lone plate's width below is the larger of two:
    // with an inset of 10, a 300-wide button gets 240 (60 less) and a 150-wide one gets 105 (70%),
    // so narrow buttons do not lose most of their plate to the fixed margin.
    const float face = KitPictures::ButtonPressDepth * 0.5f;
    // Alone, the plate keeps a band of the button's colour round it so the button still reads as one.
    Engine::Vector2 plateSize{std::max(size.x * 0.7f, size.x - 6.0f * inset), size.y - KitPictures::ButtonPressDepth - 1.5f * inset};
    Engine::Vector2 platePosition{0.0f, face};
    TextStyle style = TextStyle::Button;
    if (!key.empty()) {
        // The caption takes the upper half of the room the plain button's label fills, the plate
        // its lower one. The caption's size leaves air above and below its line (a line is about
        // 1.2 of its size), so its letters keep clear of the button's top edge.
        const float half = (size.y - KitPictures::ButtonPressDepth - inset) * 0.5f;
        // Button makes the "Text" child with or without a key, so the lookup relies on that name
        // alone.
        Engine::GameObject* caption = button->GetTransform()->Find("Text")->GetGameObject();
        if (auto* text = Engine::RectTransform::Of(caption)) {
            // Caption and plate meet at the face's centre. With a height of 100, a depth of 10 and
            // an inset of 10, `face` is 5 and `half` is 40: the caption sits at 25 and spans 5 to
            // 45, the plate at -15 and spans -35 to 5. The caption's font is then at most floor(40
            // / 1.3) = 30, whose line of about 36 fits in the 40.
            text->SetAnchoredPosition({0.0f, face + half * 0.5f});
            text->SetSizeDelta({text->SizeDelta().x, half});
        }
        if (auto* label = caption->GetComponent<Engine::RichTextLabel>())
            FitToRect(label)->SetFontSize(std::min(FontSizeOf(TextStyle::Button), std::floor(half / 1.3f)));
        plateSize.y = half;
        platePosition = {0.0f, face - half * 0.5f};
        style = TextStyle::Small;
    }
    // The name matters: KitButtonLook finds the plate by it to sink it with the caption. The price
    // label is the plate's child and so moves along without being named there.
    Engine::Image* plate = Card(PricePlateName, button->GetTransform(), plateSize, platePosition);
    plate->SetRaycastTarget(false);
    price = Label("Price", plate->GetTransform(), {plateSize.x - inset, plateSize.y}, {0.0f, 0.0f}, style);
    // Replaces the style's colour, which is meant for a button's face or for muted text, as the
    // price stands on the plate.
    price->SetColor(Theme::Colors().text);
    return button;
}

KitTab* Tab(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
            const std::string& key, bool chosen) {
    KitPictures::EnsureAll();
    Engine::GameObject* object = Rect(name, parent, size, position)->GetGameObject();
    SlicedImage(object, KitPictures::Tab);
    // Only the label's font comes from the Button style in the end: the size is set to the body
    // size here, and SetChosen below sets the colour.
    Label("Text", object->GetTransform(), {size.x - 2.0f * Theme::Space().small, size.y}, {0.0f, 0.0f}, TextStyle::Button, key)
        ->SetFontSize(Theme::Fonts().body);
    NoTint(AddButton(object));
    auto* tab = object->AddComponent<KitTab>();
    tab->SetChosen(chosen);
    return tab;
}

// Safe to call repeatedly with the same value, as picture and colour are simply set again; a
// missing image or label is skipped while the choice is still stored.
void KitTab::SetChosen(bool chosen) {
    m_chosen = chosen;
    if (auto* image = GetGameObject()->GetComponent<Engine::Image>())
        image->SetSprite(chosen ? KitPictures::TabActive : KitPictures::Tab);
    if (auto* label = GetGameObject()->GetComponentInChildren<Engine::RichTextLabel>())
        label->SetColor(chosen ? Theme::Colors().text : Theme::Colors().textMuted);
}

Engine::Image* BarTrack(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position) {
    KitPictures::EnsureAll();
    return SlicedImage(Rect(name, parent, size, position)->GetGameObject(), KitPictures::BarFrame);
}

KitProgressBar* ProgressBar(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                            Engine::Color fill) {
    Engine::GameObject* object = BarTrack(name, parent, size, position)->GetGameObject();
    // Keeps the fill inside the outline, one unit clear of the border. With a border of 2 the
    // inset is 3, so a 200 by 20 track leaves an area of 194 by 14.
    const float inset = Theme::Sizes().borderWidth + 1.0f;
    Engine::RectTransform* area = Stretch("FillArea", object->GetTransform(), -inset, -inset, -inset, -inset);
    Engine::RectTransform* bar = Stretch("Fill", area, 0.0f, 0.0f, 0.0f, 0.0f);
    SlicedImage(bar->GetGameObject(), KitPictures::BarFill, fill)->SetRaycastTarget(false);
    auto* progress = object->AddComponent<KitProgressBar>();
    // Set once "FillArea" and "Fill" exist, since SetValue finds them by name; the new bar starts
    // empty with its fill hidden.
    progress->SetValue(0.0f);
    return progress;
}

void KitProgressBar::SetValue(float value) {
    m_value = std::clamp(value, 0.0f, 1.0f);
    Engine::Transform* area = GetGameObject()->GetTransform()->Find("FillArea");
    Engine::Transform* fill = area ? area->Find("Fill") : nullptr;
    if (auto* rect = fill ? Engine::RectTransform::Of(fill->GetGameObject()) : nullptr) {
        // The fill has zero offsets, so its right anchor alone sets its width: 0.25 covers a
        // quarter of the area, whatever the bar's size. At 0 the object is switched off, so no
        // sliver of the sliced picture remains.
        rect->SetAnchorMax({m_value, 1.0f});
        fill->GetGameObject()->SetActive(m_value > 0.0f);
    }
}

KitStarRow* StarRow(const char* name, Engine::Transform* parent, Engine::Vector2 position, int count, int filled) {
    KitPictures::EnsureAll();
    // A negative count becomes 0, which gives a row of zero width without stars.
    count = std::max(0, count);
    const float star = Theme::Sizes().starSize, gap = Theme::Space().tight * 0.5f;
    const float width = static_cast<float>(count) * star + static_cast<float>(std::max(0, count - 1)) * gap;
    Engine::RectTransform* row = Rect(name, parent, {width, star}, position);
    for (int i = 0; i < count; ++i) {
        // Centres the stars on the row. Three stars of 20 with gaps of 4 make a width of 68, so
        // their centres fall at -24, 0 and 24.
        const float x = -width * 0.5f + star * 0.5f + static_cast<float>(i) * (star + gap);
        Icon("Star", row, KitPictures::Star, star, {x, 0.0f});
    }
    auto* stars = row->GetGameObject()->AddComponent<KitStarRow>();
    stars->SetFilled(filled);
    return stars;
}

// Lights stars in the order the search returns them: with 2 of 3, indices 0 and 1 are lit and 2 is
// not. A number above the count lights the whole row and a negative one none, though Filled()
// returns the number as given. Any further image put under the row would be counted as a star.
void KitStarRow::SetFilled(int filled) {
    m_filled = filled;
    int index = 0;
    for (Engine::Image* star : GetGameObject()->GetComponentsInChildren<Engine::Image>(true))
        star->SetColor(index++ < filled ? Theme::Colors().starFull : Theme::Colors().starEmpty);
}

}  // namespace Kit

// The kind is remembered even while the button is not interactable; the disabled picture stays
// until it is usable again, and then this kind appears.
void KitButtonLook::SetKind(Theme::ButtonKind kind) {
    m_kind = kind;
    Refresh();
}

// Polling means that code which changes the button's interactability need not tell the look.
void KitButtonLook::LateUpdate() { Refresh(); }

void KitButtonLook::Refresh() {
    auto* button = GetGameObject()->GetComponent<Engine::Button>();
    const bool usable = button && button->IsInteractable();
    const bool pressed = usable && button->IsPressed();
    // Disabled is reached in two ways: the button is not interactable, or its own kind is
    // Disabled. Only in the second can `pressed` be true, so such a button still sinks when
    // tapped.
    const Theme::ButtonKind shownKind = usable ? m_kind : Theme::ButtonKind::Disabled;
    // Asked every frame: the picture's name is made only when it is not the one shown.
    if (m_shown == std::pair{shownKind, pressed}) return;
    m_shown = {shownKind, pressed};
    if (auto* image = GetGameObject()->GetComponent<Engine::Image>())
        image->SetSprite(KitPictures::Button(shownKind, pressed));
    // The picture can change without the press changing, for instance when the kind is switched.
    // Without this check the face would then be moved by another step although it had not been
    // pressed or released.
    if (pressed == m_sunk) return;
    // The face's parts sink by the press depth and rise back from wherever the layout put them.
    m_sunk = pressed;
    // The step is relative, so each sink must be matched by one rise: with a depth of 6, a label
    // at y = 3 goes to -3 and returns to 3. A plain button has no price plate, and that part is
    // skipped.
    const float step = pressed ? -KitPictures::ButtonPressDepth : KitPictures::ButtonPressDepth;
    for (const char* part : {"Text", Kit::PricePlateName})
        if (Engine::Transform* face = GetGameObject()->GetTransform()->Find(part))
            if (auto* rect = Engine::RectTransform::Of(face->GetGameObject()))
                rect->SetAnchoredPosition(rect->AnchoredPosition() + Engine::Vector2{0.0f, step});
}
