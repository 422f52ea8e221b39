/*
 * Tests the yes or no window alone and then as the exit question that the back key raises on the
 * last screen. In the first part a question is opened with a recording callback, closed in one of
 * several ways, and the recorded answer is compared. The second fixture starts from a lost fight
 * with a screen manager running, and its key presses walk back through the screens until the
 * question appears. Both parts rest on one rule: "true" comes from the positive answer, and
 * everything else, whether false or no value, means no.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MetaWindowTestSupport.h"
#include "game/shell/SceneLoader.h"

using ::testing::ElementsAre;

namespace MetaScreenTests {
namespace {

using Layout = QuestionWindow::LayoutType;

class QuestionWindowTest : public MetaWindowTest {
protected:
    // Answers go to the recorder that Record() supplies, so tests read them from the shared
    // answers list.
    QuestionWindow* Ask(QuestionWindow::Context context) {
        auto* window = windows->OpenWindow<QuestionWindow>(std::move(context), Record());
        Wait();
        return window;
    }
    static bool Shown(const Engine::Handle<Engine::Button>& button) { return button->GetGameObject()->ActiveSelf(); }
    // Writes the visible buttons as "positive/negative". Each side joins the names of all looks
    // shown, so two at once would read "defaultdesired" and none would read as nothing; either
    // fails the comparison with a single look.
    static std::string Looks(QuestionWindow& w) {
        auto look = [](bool normal, bool desired, bool warning) {
            return std::string(normal ? "default" : "") + (desired ? "desired" : "") + (warning ? "warning" : "");
        };
        return look(Shown(w.m_PositiveDefaultButton), Shown(w.m_PositiveDesiredButton), Shown(w.m_PositiveWarningButton)) +
               "/" + look(Shown(w.m_NegativeDefaultButton), Shown(w.m_NegativeDesiredButton), Shown(w.m_NegativeWarningButton));
    }
};

TEST_F(QuestionWindowTest, EachLayoutShowsOneLookOfEachAnswer) {
    const std::vector<std::pair<Layout, std::string>> table{
        {Layout::PositiveDesired, "desired/default"},       {Layout::PositiveDesiredWeak, "default/warning"},
        {Layout::PositiveDesiredStrong, "desired/warning"}, {Layout::NegativeDesired, "default/desired"},
        {Layout::NegativeDesiredWeak, "warning/default"},   {Layout::NegativeDesiredStrong, "warning/desired"},
    };
    for (const auto& [layout, looks] : table) {
        QuestionWindow* window = Ask({"Sure?", "", "", layout});
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Looks(*window), looks) << static_cast<int>(layout);
        // The window must be gone before the next round, because a request made while a question
        // is open gets that same question back.
        window->CloseWindowInstant();
        Step();
    }
}

TEST_F(QuestionWindowTest, EmptyAnswerTextsFallBackToTheDefaults) {
    QuestionWindow* window = Ask({"Buy it?", "", "Keep my gems", Layout::PositiveDesired});
    EXPECT_EQ(window->m_QuestionText->Text(), "Buy it?");
    // Checked first because the loop below would pass without testing anything on an empty list.
    // There is one label for each of the three looks, hidden ones included.
    ASSERT_EQ(window->m_PositiveTexts.size(), 3u);
    for (const auto& label : window->m_PositiveTexts) EXPECT_EQ(label->Text(), "Yes");
    for (const auto& label : window->m_NegativeTexts) EXPECT_EQ(label->Text(), "Keep my gems");
}

TEST_F(QuestionWindowTest, OnlyThePositiveAnswerReturnsTrue) {
    struct Way {
        const char* name;
        std::function<void(QuestionWindow&)> close;
        const char* answer;
    };
    // The layout used below shows the warning look for yes and the desired look for no, so these
    // are the two buttons to click. Negative button and back key give no value, while the fade and
    // closing all give false.
    const std::vector<Way> ways{
        {"positive button", [](QuestionWindow& w) { w.m_PositiveWarningButton->OnClick().Invoke(); }, "true"},
        {"negative button", [](QuestionWindow& w) { w.m_NegativeDesiredButton->OnClick().Invoke(); }, "none"},
        {"back key", [](QuestionWindow&) { VL::Utils::InputManager::Instance()->InvokeCancelHandler(); }, "none"},
        {"tap on the fade", [this](QuestionWindow&) { fade->OnClick().Invoke(); }, "false"},
        {"closing all", [this](QuestionWindow&) { windows->CloseAllWindows(true); }, "false"},
    };
    for (const Way& way : ways) {
        // Emptied each round, so the match below proves that this way of closing answered exactly
        // once.
        answers.clear();
        QuestionWindow* window = Ask({"Sure?", "", "", Layout::NegativeDesiredStrong});
        ASSERT_NE(window, nullptr) << way.name;
        way.close(*window);
        Wait();
        EXPECT_THAT(answers, ElementsAre(way.answer)) << way.name;
        EXPECT_EQ(windows->OpenWindowCount(), 0) << way.name;
    }
}

TEST_F(QuestionWindowTest, AQuestionWithoutContextKeepsItsTemplateAndStillAnswers) {
    // No context is given, so the window has no texts or layout to apply and shows the looks its
    // template was built with.
    auto* window = windows->OpenWindow<QuestionWindow>({}, Record());
    Wait();
    EXPECT_EQ(window->GetContext(), nullptr);
    EXPECT_EQ(Looks(*window), "desired/default");
    window->OnPositiveClick();
    Wait();
    EXPECT_THAT(answers, ElementsAre("true"));
}

TEST_F(QuestionWindowTest, ASecondRequestGetsTheOpenQuestionAndIsNeverAnswered) {
    std::vector<std::string> second;
    QuestionWindow* first = Ask({"First?", "", "", Layout::PositiveDesired});
    // The open window is returned with its first text, and this callback is dropped: it is not
    // queued and does not hear the first question's answer.
    auto* again = windows->OpenWindow<QuestionWindow>(QuestionWindow::Context{"Second?"},
                                                      [&](VL::WindowSystem::Window*, const std::any& v) { second.push_back(AnswerText(v)); });
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->m_QuestionText->Text(), "First?");
    first->OnPositiveClick();
    Wait();
    EXPECT_THAT(answers, ElementsAre("true"));
    EXPECT_TRUE(second.empty());
}

// The back key on the last screen asks whether to quit.
class ExitQuestionTest : public QuestionWindowTest {
protected:
    void SetUp() override {
        QuestionWindowTest::SetUp();
        // The lost fight comes before the screen manager is built, and the first back press in the
        // tests then leads to the map.
        LoseWith(MetaFight::Action::PlayAgain);
        BuildManager(true, [](CanvasScreenManager& m) { m.m_ExitQuestion.SetKey("Exit"); });
        Settle();
    }
    // Sends the key through the input manager, as a real press would go, and returns whether some
    // handler took it.
    bool Press() {
        const bool taken = VL::Utils::InputManager::Instance()->InvokeCancelHandler();
        Settle();
        return taken;
    }
    QuestionWindow* Question() const { return windows->GetOpenWindow<QuestionWindow>(); }
};

TEST_F(ExitQuestionTest, TheBackKeyWalksStageMapHubThenAsks) {
    EXPECT_TRUE(Press());
    EXPECT_EQ(CurrentName(), "Map");
    EXPECT_TRUE(Press());
    EXPECT_EQ(CurrentName(), "Hub");
    // Reaching the hub is a press of its own; the question comes with the next one, when there is
    // no screen left to go back to.
    EXPECT_EQ(Question(), nullptr);
    EXPECT_TRUE(Press());
    QuestionWindow* question = Question();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->m_QuestionText->Text(), "Leave the game?");
    // The exit question warns on yes and favours no, the look of the NegativeDesiredStrong layout.
    EXPECT_EQ(Looks(*question), "warning/desired");
    EXPECT_EQ(question->m_NegativeTexts.front()->Text(), "No");
    // Showing the question must not quit by itself; the request appears after the positive answer.
    EXPECT_FALSE(runtime.QuitRequested());
    question->OnPositiveClick();
    Settle();
    EXPECT_TRUE(runtime.QuitRequested());
}

TEST_F(ExitQuestionTest, OnlyTrueQuits) {
    // Two presses go from the stage by way of the map to the hub, where the next one asks.
    Press();
    Press();
    // A fade tap (false), the window's own back handling (none), the negative answer (none).
    const std::vector<std::function<void()>> dismissals{
        [this] { fade->OnClick().Invoke(); },
        [] { VL::Utils::InputManager::Instance()->InvokeCancelHandler(); },
        [this] { Question()->OnNegativeClick(); },
    };
    for (const auto& dismiss : dismissals) {
        // Asks afresh for each dismissal, which also proves that the one before left the back key
        // working.
        Press();
        ASSERT_NE(Question(), nullptr);
        // A second press while it is open takes the key on the question itself.
        dismiss();
        Settle();
        EXPECT_EQ(Question(), nullptr);
        EXPECT_FALSE(runtime.QuitRequested());
        EXPECT_EQ(CurrentName(), "Hub");
    }
}

TEST_F(ExitQuestionTest, WhileTheLoadingScreenShowsTheKeyIsLeftToOthers) {
    Press();
    Press();
    {
        // The scene names are set while this guard is in scope, so they are in place before the
        // loader's first pass.
        Engine::DeferActivation defer;
        Engine::GameObject* object = Engine::GameObject::Create("SceneLoader");
        object->AddComponent<Engine::Canvas>();
        auto* loader = object->AddComponent<SceneLoader>();
        // Names that match no scene of the test: the loader's first pass switches nowhere.
        loader->syncScene = "TestSync";
        loader->metaScene = "TestMeta";
        loader->matchScene = "TestArena";
        loader->tutorialScene = "TestTutorial";
    }
    ASSERT_TRUE(SceneLoader::Instance()->isLoadingScreenVisible());
    // The screen manager is called directly, so false here is its own answer: it leaves the key
    // alone and opens no question.
    EXPECT_FALSE(manager->OnCancel());
    EXPECT_EQ(Question(), nullptr);
    // Gives the loading screen time to go away. The same call then takes the key and asks, so the
    // refusal was tied to that screen alone.
    StepSeconds(2.0f);
    ASSERT_FALSE(SceneLoader::Instance()->isLoadingScreenVisible());
    EXPECT_TRUE(manager->OnCancel());
    EXPECT_NE(Question(), nullptr);
}

}  // namespace
}  // namespace MetaScreenTests
