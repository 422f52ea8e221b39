/*
 * Checks that a purchase question turns however its window ends into one yes or no for the caller.
 * The fixture's asking helper passes a callback that records the answer, waits for the window, and
 * reports whether anything was asked at all.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MetaWindowTestSupport.h"
#include "game/meta_ui/PurchaseQuestionWindow.h"

namespace MetaScreenTests {
namespace {

class PurchaseQuestionWindowTest : public MetaWindowTest {
protected:
    // The question window open now, or null.
    QuestionWindow* Open() const {
        // Searches beneath the manager and skips windows that are not active in the hierarchy, so
        // a closed one is not taken for the current question.
        for (QuestionWindow* window : windows->GetGameObject()->GetComponentsInChildren<QuestionWindow>(false))
            if (window->GetGameObject()->ActiveInHierarchy()) return window;
        return nullptr;
    }
    bool Ask(std::optional<std::string> text) {
        const bool asked = question.Ask(std::move(text), [this](bool yes) { heard.push_back(yes ? "yes" : "no"); });
        Wait();
        return asked;
    }

    PurchaseQuestionWindow question;
    std::vector<std::string> heard;
};

TEST_F(PurchaseQuestionWindowTest, AsksWithThePositiveAnswerDesiredAndHearsOnlyAYesAsYes) {
    ASSERT_TRUE(Ask("Buy 500 gold for 3 gems?"));
    QuestionWindow* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_QuestionText->Text(), "Buy 500 gold for 3 gems?");
    EXPECT_TRUE(window->m_PositiveDesiredButton->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(window->m_PositiveDefaultButton->GetGameObject()->ActiveSelf());
    window->m_PositiveDesiredButton->OnClick().Invoke();
    Wait();

    // Without a text the question still opens and can be answered.
    ASSERT_TRUE(Ask(std::nullopt));
    ASSERT_NE(Open(), nullptr);
    Open()->m_NegativeDefaultButton->OnClick().Invoke();
    Wait();

    // Closed some other way (all windows at once): no answer is a no.
    ASSERT_TRUE(Ask("Again?"));
    windows->CloseAllWindows(false);
    Wait();
    // One entry for each of the three questions, so no answer is lost or given twice.
    EXPECT_EQ(heard, (std::vector<std::string>{"yes", "no", "no"}));
}

TEST_F(PurchaseQuestionWindowTest, WithoutAWindowManagerNothingIsAsked) {
    // With the manager gone, Ask returns false and the callback stays silent, so a caller must not
    // wait for a "no".
    Engine::Object::DestroyImmediate(windows->GetGameObject());
    EXPECT_FALSE(Ask("Buy?"));
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace MetaScreenTests
