/*
 * Tests buttons, toggles, sliders and text fields by driving them as a user would: pointer and key
 * input is fed in, a Step lets the engine handle it, and the widget's state and callbacks are
 * checked. Each test builds its widgets under a canvas made in SetUp. The text field tests extend
 * that fixture with a field, its label and a trace of callbacks, where the order of entries
 * matters as much as their content.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "UiTestSupport.h"

using namespace Engine;

namespace {

class WidgetsTest : public UiTestSupport::UiTest {
public:
    Canvas* canvas = nullptr;
    void SetUp() override { canvas = MakeCanvas("Canvas"); }
};

TEST_F(WidgetsTest, ButtonTintFollowsInteractableAndItsGroups) {
    Image* image = MakeImage("Button", canvas->GetTransform(), 0, 0, 100, 40);
    auto* button = image->GetGameObject()->AddComponent<Button>();
    ColorBlock colors;
    colors.normalColor = Color(1, 1, 1, 1);
    colors.disabledColor = Color(0.5f, 0.5f, 0.5f, 0.5f);
    button->SetColors(colors);
    EXPECT_EQ(image->RendererColor(), colors.normalColor);
    button->SetInteractable(false);
    EXPECT_EQ(image->RendererColor(), colors.disabledColor);
    // The tint is applied to the renderer only; the image's own colour stays white, so tints never
    // build up on it.
    EXPECT_EQ(image->GetColor(), Color::White());
    button->SetInteractable(true);
    EXPECT_EQ(image->RendererColor(), colors.normalColor);

    // The group sits on the canvas, an ancestor of the button. The button's own flag is still true
    // here, so the disabled tint and the false IsInteractable come from the group alone. The tint
    // is checked after a Step.
    auto* group = canvas->GetGameObject()->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    Step();
    EXPECT_EQ(image->RendererColor(), colors.disabledColor);
    EXPECT_FALSE(button->IsInteractable());
}

TEST_F(WidgetsTest, ButtonClicksOnlyWhileInteractable) {
    auto* button = MakeImage("Button", canvas->GetTransform(), 0, 0, 100, 40)->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->OnClick().Add([&] { ++clicks; });
    Tap(Vector2(10, 10));
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    Tap(Vector2(10, 10));
    EXPECT_EQ(clicks, 1);
    // Interactable again, so that the count staying at 1 is due to the right button and not to a
    // disabled widget.
    button->SetInteractable(true);
    Pointer::Down(Vector2(10, 10), PointerButton::Right);
    Pointer::Up(Vector2(10, 10), PointerButton::Right);
    Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, TogglesInAGroupKeepOneOn) {
    auto* group = canvas->GetGameObject()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        Image* bg = MakeImage("Toggle" + std::to_string(i), canvas->GetTransform(), 100.0f * i, 0, 50, 50);
        Image* check = MakeImage("Check", bg->GetTransform(), 0, 0, 10, 10);
        auto* toggle = bg->GetGameObject()->AddComponent<Toggle>();
        // The first toggle is switched on silently, before the listener is added, so the trace
        // starts empty and the group starts with one toggle on.
        toggle->SetIsOnWithoutNotify(i == 0);
        toggle->SetGraphic(check);
        toggle->SetGroup(group);
        toggle->OnValueChanged().Add([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(toggle);
    }
    // Toggles start at x 0, 100 and 200 and are 50 wide, so x 110 hits the second. The one that
    // was on reports its change first, hence "0-" before "1+".
    Tap(Vector2(110, 10));
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_FLOAT_EQ(toggles[0]->GetGraphic()->RendererColor().a, 0.0f);
    EXPECT_FLOAT_EQ(toggles[1]->GetGraphic()->RendererColor().a, 1.0f);
    Tap(Vector2(110, 10));
    EXPECT_TRUE(toggles[1]->IsOn()) << "the only toggle on stays on";
    // The same tap that changed nothing a moment ago now turns the toggle off, leaving the group
    // with none on.
    group->SetAllowSwitchOff(true);
    Tap(Vector2(110, 10));
    EXPECT_FALSE(toggles[1]->IsOn());
}

TEST_F(WidgetsTest, SliderClampsAndFollowsThePointer) {
    RectTransform* root = MakeRect("Slider", canvas->GetTransform(), 0, 0, 200, 20);
    root->GetGameObject()->AddComponent<Image>();
    auto* slider = root->GetGameObject()->AddComponent<Slider>();
    RectTransform* area = RectTransform::Create("Fill Area", root);
    area->SetAnchors(Vector2(0, 0), Vector2(1, 1));
    area->SetSizeDelta(Vector2(0, 0));
    RectTransform* fill = RectTransform::Create("Fill", area);
    // With no size of its own the fill covers just the span between its anchors, which the slider
    // moves to show the value.
    fill->SetSizeDelta(Vector2(0, 0));
    fill->GetGameObject()->AddComponent<Image>();
    slider->SetFillRect(fill);
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    std::vector<float> values;
    slider->OnValueChanged().Add([&](float v) { values.push_back(v); });
    slider->SetValue(25);
    EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
    slider->SetValue(-3);
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
    slider->SetWholeNumbers(true);
    // 2.6 rounds to 3, which is 0.3 of the range 0 to 10, so the fill's right edge stands at 0.3 *
    // 200 = 60 pixels.
    slider->SetValue(2.6f);
    EXPECT_FLOAT_EQ(slider->Value(), 3.0f);
    EXPECT_FLOAT_EQ(fill->AnchorMax().x, 0.3f);
    EXPECT_FLOAT_EQ(fill->GetWorldCorners()[2].x, 60.0f);

    // The press alone already sets the value: 100 of 200 pixels gives 5. Moving to 150 gives 7.5,
    // rounded to 8. The release at the same place adds no further change.
    Pointer::Down(Vector2(100, 10));
    Pointer::Move(Vector2(150, 10));
    Pointer::Up(Vector2(150, 10));
    Step();
    EXPECT_FLOAT_EQ(slider->Value(), 8.0f);
    // Listeners get the value after clamping and rounding: 10 for 25, 0 for -3 and 3 for 2.6.
    EXPECT_EQ(values, (std::vector<float>{10, 0, 3, 5, 8}));
}

class InputFieldTest : public WidgetsTest {
public:
    InputField* field = nullptr;
    RichTextLabel* label = nullptr;
    std::vector<std::string> trace;
    void SetUp() override {
        // Must come first, since the field is built under the canvas it makes.
        WidgetsTest::SetUp();
        Image* box = MakeImage("Field", canvas->GetTransform(), 0, 0, 200, 40);
        field = box->GetGameObject()->AddComponent<InputField>();
        label = RectTransform::Create("Text", box->GetTransform())->GetGameObject()->AddComponent<RichTextLabel>();
        field->SetTextComponent(label);
        // The three callbacks share one trace, told apart by prefix, so tests can check their
        // order against each other.
        field->OnValueChanged().Add([this](const std::string& t) { trace.push_back("changed:" + t); });
        field->OnSubmit().Add([this](const std::string& t) { trace.push_back("submit:" + t); });
        field->OnEndEdit().Add([this](const std::string& t) { trace.push_back("end:" + t); });
    }
};

TEST_F(InputFieldTest, TypedTextGoesToTheFocusedFieldWithinTheLimit) {
    field->SetCharacterLimit(5);
    Input::TypeText("ab");
    Step();
    EXPECT_EQ(field->Text(), "") << "not focused";
    Tap(Vector2(10, 10));
    EXPECT_TRUE(field->IsFocused());
    // The limit counts characters, not bytes: "<b>" is three, the two-byte \xC3\xA9 is the fourth,
    // the control character \x01 is dropped, and x is the fifth. The y and z no longer fit. The
    // earlier "ab" is not kept for the field once it gains focus.
    Input::TypeText("<b>\xC3\xA9\x01xyz");
    Step();
    EXPECT_EQ(field->Text(), "<b>\xC3\xA9x");
    EXPECT_EQ(label->Text(), "<b>\xC3\xA9x");
    EXPECT_EQ(label->CharacterCount(), 5) << "the label shows markup as typed";
    Input::PressKey(KeyCode::Backspace);
    Step();
    EXPECT_EQ(field->Text(), "<b>\xC3\xA9");
    // One press removes both bytes of \xC3\xA9, so the text is never left with half a character.
    Input::PressKey(KeyCode::Backspace);
    Step();
    Input::PressKey(KeyCode::Return);
    Step();
    EXPECT_FALSE(field->IsFocused());
    // Text typed in one frame makes a single change entry. Return submits first and then ends the
    // edit, which also clears the selection.
    EXPECT_EQ(trace, (std::vector<std::string>{"changed:<b>\xC3\xA9x", "changed:<b>\xC3\xA9", "changed:<b>", "submit:<b>",
                                               "end:<b>"}));
    EXPECT_EQ(EventSystem::Current()->CurrentSelectedGameObject(), nullptr);
}

TEST_F(InputFieldTest, SetTextIsCutToTheLimitAndEscapeRestoresTheText) {
    field->SetCharacterLimit(3);
    field->SetText("abcdef");
    EXPECT_EQ(field->Text(), "abc");
    // Escape goes back to the text as it was when the edit began, here the already cut "abc".
    Tap(Vector2(10, 10));
    Input::PressKey(KeyCode::Backspace);
    Step();
    EXPECT_EQ(field->Text(), "ab");
    Input::PressKey(KeyCode::Escape);
    Step();
    EXPECT_EQ(field->Text(), "abc");
    EXPECT_FALSE(field->IsFocused());
}

// Presses that come faster than the frames all count, in the order they came.
TEST_F(InputFieldTest, EveryPressOfAFrameCountsInOrder) {
    field->SetText("abcdefg");
    Tap(Vector2(10, 10));
    for (int i = 0; i < 5; ++i) Input::PressKey(KeyCode::Backspace);
    Step();
    EXPECT_EQ(field->Text(), "ab");
    // Keys and text share one sequence: "ab" becomes "a", then "axy", "ax" and "axz". Handling all
    // keys before all text would give a different result.
    Input::PressKey(KeyCode::Backspace);
    Input::TypeText("xy");
    Input::PressKey(KeyCode::Backspace);
    Input::TypeText("z");
    Step();
    EXPECT_EQ(field->Text(), "axz");
    // Only three characters are left, so the last two presses find an empty field and do nothing.
    for (int i = 0; i < 5; ++i) Input::PressKey(KeyCode::Backspace);
    Input::PressKey(KeyCode::Return);
    Input::TypeText("late");
    Step();
    EXPECT_EQ(field->Text(), "") << "an empty field stays empty; what follows Enter is not typed into it";
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(trace.back(), "end:");
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEdit) {
    Tap(Vector2(10, 10));
    Input::TypeText("hi");
    Step();
    // Far outside the 200 by 40 field. Losing focus this way keeps the text and ends the edit
    // without a submit.
    Tap(Vector2(600, 600));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(trace, (std::vector<std::string>{"changed:hi", "end:hi"}));
}

// The caret stands just past the text's end as the label aligns it (headless a character is
// half the font size wide), shows only while the field is focused, and blinks, shown again
// at once when the text changes.
TEST_F(InputFieldTest, TheCaretStandsAfterTheTextOnlyWhileFocused) {
    // The label fills the 200 pixel wide field, and at font size 20 each character is 10 pixels
    // wide; the positions below rest on both.
    RectTransform* area = label->GetRectTransform();
    area->SetAnchors(Vector2(0, 0), Vector2(1, 1));
    area->SetSizeDelta(Vector2(0, 0));
    label->SetFontSize(20.0f);
    label->SetAlignment(TextAlignment::Left);
    RectTransform* caretRect = RectTransform::Create("Caret", label->GetTransform());
    caretRect->SetSizeDelta(Vector2(2, 30));
    Image* caret = caretRect->GetGameObject()->AddComponent<Image>();
    field->SetCaret(caret);
    field->SetText("abc");
    Step();
    EXPECT_FALSE(caret->Enabled()) << "not focused";

    Tap(Vector2(10, 10));
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(caret->Enabled());
    // The rect runs from -100 to 100 around its centre; "abc" ends at -70, the caret's middle
    // a pixel past it and half its width.
    EXPECT_FLOAT_EQ(caretRect->AnchoredPosition().x, -68.0f);
    Input::TypeText("de");
    Step();
    // Five characters end at -100 + 50 = -50, plus the same 2 pixels.
    EXPECT_FLOAT_EQ(caretRect->AnchoredPosition().x, -48.0f);
    label->SetAlignment(TextAlignment::Center);
    Step();
    // Centred, the 50 pixels of text run from -25 to 25, so the caret is at 27. Right-aligned they
    // end at 100, and the caret at 102 is past the rect's edge: it is not held inside.
    EXPECT_FLOAT_EQ(caretRect->AnchoredPosition().x, 27.0f);
    label->SetAlignment(TextAlignment::Right);
    Step();
    EXPECT_FLOAT_EQ(caretRect->AnchoredPosition().x, 102.0f);

    // The caret is shown in the first half of a period and hidden in the second. The waits add up
    // to about 0.75, 1.25 and 1.55 periods, so it is hidden, shown and hidden.
    StepSeconds(InputField::CaretBlinkPeriod * 0.75f);
    EXPECT_FALSE(caret->Enabled()) << "the hidden half of the blink";
    StepSeconds(InputField::CaretBlinkPeriod * 0.5f);
    EXPECT_TRUE(caret->Enabled()) << "shown again";
    StepSeconds(InputField::CaretBlinkPeriod * 0.3f);
    // Must hold before the key press, or the check after it would prove nothing about the change.
    ASSERT_FALSE(caret->Enabled());
    Input::PressKey(KeyCode::Backspace);
    Step();
    EXPECT_TRUE(caret->Enabled()) << "a change shows it at once";

    Input::PressKey(KeyCode::Return);
    Step();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(caret->Enabled());
    StepSeconds(InputField::CaretBlinkPeriod);
    EXPECT_FALSE(caret->Enabled()) << "no blink without the focus";
}

}  // namespace
