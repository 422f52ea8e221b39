#pragma once
#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleString.h"
#include "framework/window_system/WindowScreen.h"

// The game's one yes/no question. Its context says the question, the two answer texts (empty for
// the window's default texts) and which answer is drawn as the desired one and which as a warning.
// It closes with true for the positive answer; the negative answer, a close button and the back
// key close it without a value; a tap on the fade and closing all windows give false. Callers
// act only on true.
class QuestionWindow : public WindowScreen {
public:
    enum class LayoutType : int32_t {
        PositiveDesired = 0,
        PositiveDesiredWeak = 1,
        PositiveDesiredStrong = 2,
        NegativeDesired = 3,
        NegativeDesiredWeak = 4,
        NegativeDesiredStrong = 5,
    };

    static constexpr const char* YesKey = "Question.Yes";
    static constexpr const char* NoKey = "Question.No";

    struct Context {
        std::string QuestionText;
        // Empty: the window's default text.
        std::string PositiveText;
        std::string NegativeText;
        LayoutType Layout = LayoutType::PositiveDesired;
    };

    Engine::Handle<Engine::RichTextLabel> m_QuestionText;
    // The three looks of each answer; one of each is shown.
    Engine::Handle<Engine::Button> m_PositiveDefaultButton;
    Engine::Handle<Engine::Button> m_PositiveDesiredButton;
    Engine::Handle<Engine::Button> m_PositiveWarningButton;
    // Every label that shows the positive text.
    std::vector<Engine::Handle<Engine::RichTextLabel>> m_PositiveTexts;
    Engine::Handle<Engine::Button> m_NegativeDefaultButton;
    Engine::Handle<Engine::Button> m_NegativeDesiredButton;
    Engine::Handle<Engine::Button> m_NegativeWarningButton;
    std::vector<Engine::Handle<Engine::RichTextLabel>> m_NegativeTexts;
    VL::LocaleSystem::LocaleString m_PositiveDefaultText;
    VL::LocaleSystem::LocaleString m_NegativeDefaultText;

    // The context record; null without one or with a context of another type.
    const Context* GetContext() const { return WindowScreen::GetContext<Context>(); }
    // Shows exactly one look of each answer for the layout, then the texts.
    void SetLayout(LayoutType layout, const std::string& question, const std::string& positive,
                   const std::string& negative);
    // Close the window, animated: with true, and without a value.
    void OnPositiveClick();
    void OnNegativeClick();
    std::any GetCancelContext() override { return false; }

    void Start() override;

    // The game's template: a panel with the question over the two answers (negative on the left),
    // each in its three looks at one place.
    static QuestionWindow* BuildTemplate();

protected:
    // Applies the context's layout and texts; a question without context keeps its template.
    void OnWindowOpening() override;
};
