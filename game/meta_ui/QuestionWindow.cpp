/*
 * Shows a question whose two answers each exist as three buttons at one place, one of them
 * visible. BuildTemplate makes the objects and fills the handles, and Start wires the clicks. On
 * opening, the context goes through SetLayout, which turns the layout into a pair of looks and
 * writes the texts. A click on either answer ends in CloseWindow, and only the positive one passes
 * a value.
 */
#include "game/meta_ui/QuestionWindow.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/utils/Helpers.h"
#include "game/shell/UiBlocks.h"
#include "game/ui_kit/Kit.h"

using Utils::Helpers;

namespace {

enum class Look { Default, Desired, Warning };

struct LayoutLooks {
    Look positive;
    Look negative;
};

// The weak layouts steer by a warning alone: PositiveDesiredWeak leaves the positive answer plain
// and draws the negative one as a warning. The strong ones combine the warning with the desired
// look on the other answer.
LayoutLooks LooksOf(QuestionWindow::LayoutType layout) {
    using L = QuestionWindow::LayoutType;
    switch (layout) {
        case L::PositiveDesired: return {Look::Desired, Look::Default};
        case L::PositiveDesiredWeak: return {Look::Default, Look::Warning};
        case L::PositiveDesiredStrong: return {Look::Desired, Look::Warning};
        case L::NegativeDesired: return {Look::Default, Look::Desired};
        case L::NegativeDesiredWeak: return {Look::Warning, Look::Default};
        case L::NegativeDesiredStrong: return {Look::Warning, Look::Desired};
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; it gets
    // the looks of PositiveDesired.
    return {Look::Desired, Look::Default};
}

void ShowLook(Look look, const Engine::Handle<Engine::Button>& normal, const Engine::Handle<Engine::Button>& desired,
              const Engine::Handle<Engine::Button>& warning) {
    auto objectOf = [](const Engine::Handle<Engine::Button>& button) -> Engine::GameObject* {
        // An unset handle becomes a null object here, so GetGameObject is not called through it.
        return button ? button->GetGameObject() : nullptr;
    };
    // All three are set on every call, so the look left by an earlier layout is switched off
    // again.
    Helpers::SetActive(objectOf(normal), look == Look::Default);
    Helpers::SetActive(objectOf(desired), look == Look::Desired);
    Helpers::SetActive(objectOf(warning), look == Look::Warning);
}

// The fallback's text is asked for at the moment of use, so an empty answer text is resolved anew
// at each opening.
std::string OrDefault(const std::string& text, const VL::LocaleSystem::LocaleString& fallback) {
    return text.empty() ? fallback.Text() : text;
}

}  // namespace

void QuestionWindow::Start() {
    WindowScreen::Start();
    // The listeners capture a handle and look the window up at each click; when it yields null,
    // the click does nothing.
    Engine::Handle<QuestionWindow> self(this);
    const auto positive = [self] {
        if (QuestionWindow* window = self.Get()) window->OnPositiveClick();
    };
    const auto negative = [self] {
        if (QuestionWindow* window = self.Get()) window->OnNegativeClick();
    };
    // Every look gets the same listener, because SetLayout decides later which one is visible and
    // may be called again with another layout.
    for (const auto* button : {&m_PositiveDefaultButton, &m_PositiveDesiredButton, &m_PositiveWarningButton})
        Helpers::AddListenerOnClick(*button, positive);
    for (const auto* button : {&m_NegativeDefaultButton, &m_NegativeDesiredButton, &m_NegativeWarningButton})
        Helpers::AddListenerOnClick(*button, negative);
}

void QuestionWindow::OnWindowOpening() {
    WindowScreen::OnWindowOpening();
    const Context* context = GetContext();
    if (!context) return;
    SetLayout(context->Layout, context->QuestionText, OrDefault(context->PositiveText, m_PositiveDefaultText),
              OrDefault(context->NegativeText, m_NegativeDefaultText));
}

void QuestionWindow::SetLayout(LayoutType layout, const std::string& question, const std::string& positive,
                               const std::string& negative) {
    const LayoutLooks looks = LooksOf(layout);
    ShowLook(looks.positive, m_PositiveDefaultButton, m_PositiveDesiredButton, m_PositiveWarningButton);
    ShowLook(looks.negative, m_NegativeDefaultButton, m_NegativeDesiredButton, m_NegativeWarningButton);
    Helpers::SetText(m_QuestionText, question);
    // Hidden looks get the text too, so whichever button is shown carries the same words.
    for (const auto& label : m_PositiveTexts) Helpers::SetText(label, positive);
    for (const auto& label : m_NegativeTexts) Helpers::SetText(label, negative);
}

void QuestionWindow::OnPositiveClick() { CloseWindow(std::any(true)); }

void QuestionWindow::OnNegativeClick() { CloseWindow(); }

QuestionWindow* QuestionWindow::BuildTemplate() {
    Engine::GameObject* object = UiBlocks::WindowObject("QuestionWindow");
    const Engine::Vector2 size{720.0f, 380.0f};
    Engine::RectTransform* panel = Kit::Panel("Panel", object->GetTransform(), size, {0.0f, 0.0f});
    auto* window = object->AddComponent<QuestionWindow>();
    // Only the keys are set here; OnWindowOpening reads the texts behind them when the context
    // leaves an answer empty.
    window->m_PositiveDefaultText.SetKey(YesKey);
    window->m_NegativeDefaultText.SetKey(NoKey);
    window->m_QuestionText = Kit::Label("Question", panel, {size.x - 80.0f, 190.0f}, {0.0f, 60.0f}, Kit::TextStyle::Heading);
    const Engine::Vector2 buttonSize{260.0f, Theme::Sizes().buttonHeight};
    // Measured from the panel's middle, the bottom edge lies at -190. Adding the large space and
    // half a button's height leaves exactly that space under the buttons.
    const float y = -size.y * 0.5f + Theme::Space().large + buttonSize.y * 0.5f;
    auto answer = [&](const char* name, float x, Theme::ButtonKind kind, std::vector<Engine::Handle<Engine::RichTextLabel>>& texts) {
        Engine::Button* button = Kit::Button(name, panel, buttonSize, {x, y}, kind);
        // Collecting each label as its button is made gives SetLayout three labels per answer to
        // write.
        texts.emplace_back(button->GetGameObject()->GetComponentInChildren<Engine::RichTextLabel>(true));
        return button;
    };
    using Theme::ButtonKind;
    // With centres at 160 and -160 and a width of 260, the inner edges lie at 30 and -30, a gap of
    // 60 between the answers.
    window->m_PositiveDefaultButton = answer("PositiveDefault", 160.0f, ButtonKind::Default, window->m_PositiveTexts);
    window->m_PositiveDesiredButton = answer("PositiveDesired", 160.0f, ButtonKind::Desired, window->m_PositiveTexts);
    window->m_PositiveWarningButton = answer("PositiveWarning", 160.0f, ButtonKind::Warning, window->m_PositiveTexts);
    window->m_NegativeDefaultButton = answer("NegativeDefault", -160.0f, ButtonKind::Default, window->m_NegativeTexts);
    window->m_NegativeDesiredButton = answer("NegativeDesired", -160.0f, ButtonKind::Desired, window->m_NegativeTexts);
    window->m_NegativeWarningButton = answer("NegativeWarning", -160.0f, ButtonKind::Warning, window->m_NegativeTexts);
    // Until a context says otherwise: the first layout.
    window->SetLayout(LayoutType::PositiveDesired, {}, {}, {});
    return window;
}
