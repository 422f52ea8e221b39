/*
 * Finishes fights on the campaign's fight record and checks the win and loss windows: what they
 * show, how they animate in, what value they close with, and that rewards are granted once.
 * ResultWindowHooks links the two sides, opening a window when a fight finishes and handing the
 * player's choice back to the record. Tests call MakeWindows before the fight ends, or open the
 * win window directly with a context to test it without a fight. Windows open and close over time,
 * so the tests step frames or seconds before they look at a state.
 */
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/battle_ui/BattleWindowTemplates.h"
#include "game/battle_ui/GameplayLoseWindow.h"
#include "game/battle_ui/GameplayWinWindow.h"
#include "game/battle_ui/ResultWindowHooks.h"
#include "BattleUiTestSupport.h"
#include "game/meta_ui/SlidePanel.h"
#include "game/ui_kit/Kit.h"
#include "../progression/CampaignTestSupport.h"

namespace BattleUiTests {
namespace {

using Action = MetaFight::Action;
using VL::WindowSystem::Window;
using VL::WindowSystem::WindowManager;

// The campaign's fight record with the game's result windows, opened through the real window
// manager from the game's templates (the win window given a fake card template).
class ResultWindowTest : public ProgressionTests::CampaignTest {
protected:
    void SetUp() override {
        CampaignTest::SetUp();
        LoadCampaign();
        // Takes the place of the base fixture's fightHooks, so that finishing a fight opens the
        // real windows. It comes after the campaign is loaded.
        IFightHooks::Install(&ResultWindowHooks::Shared());
    }
    void TearDown() override {
        // The handle is empty when a test made no manager, as in the NoWindowManager case. The
        // manager goes before the base fixture takes the campaign down.
        if (WindowManager* live = managerHandle.Get()) Engine::Object::DestroyImmediate(live->GetGameObject());
        CampaignTest::TearDown();
    }

    // The window manager with the battle's windows; `withWin` false leaves the win window out.
    void MakeWindows(bool withWin = true) {
        std::vector<Window*> templates;
        if (withWin) {
            winTemplate = static_cast<GameplayWinWindow*>(BattleWindowTemplates::BuildWinWindow());
            // The fake card notes its start time in cardStarts, which is how CardDelayTest
            // measures the delays. It must be in place before a window is opened from the
            // template.
            winTemplate->m_CardTemplate = MakeCardTemplate(&cardStarts);
            templates.push_back(winTemplate);
        }
        templates.push_back(BattleWindowTemplates::BuildLoseWindow());
        managerHandle = MakeWindowManager(templates);
        StepFrames(2);
        // A fatal assertion leaves just this helper; the calling test runs on after it.
        ASSERT_TRUE(WindowManager::Initialized());
    }
    WindowManager* Manager() { return managerHandle.Get(); }
    // Null without a manager as well as when no win window is open, so RewardGrantTest can use it
    // in all its cases.
    GameplayWinWindow* Win() { return Manager() ? Manager()->GetOpenWindow<GameplayWinWindow>() : nullptr; }

    // Opens the win window directly with `context`, recording the value it closes with.
    GameplayWinWindow* OpenWin(std::any context) {
        return Manager()->OpenWindow<GameplayWinWindow>(
            std::move(context), [this](Window*, const std::any& value) { closedWith = value; });
    }
    // A fight of Alpha and Beta on the forest stage, won without losses.
    void WinForest() {
        fight->Run(Stage("Stage_Forest1"), {Car("Car_Alpha"), Car("Car_Beta")}, true);
        fight->Finish(true, 0, 0);
    }
    static std::string Text(const Engine::Handle<Engine::RichTextLabel>& label) { return label ? label->Text() : "<none>"; }

    Engine::Handle<WindowManager> managerHandle;
    // Null until MakeWindows builds the win window. Changes made here reach windows that are
    // opened later.
    GameplayWinWindow* winTemplate = nullptr;
    std::vector<float> cardStarts;
    // Two levels: no value here means the window has not closed, an empty any inside means it
    // closed without a value, and otherwise the any holds an Action.
    std::optional<std::any> closedWith;
};

TEST_F(ResultWindowTest, TheWinWindowShowsTheRewardsAndCardsFromTheValuesBeforeTheGrant) {
    MakeWindows();
    MetaCar* alpha = Car("Car_Alpha");
    MetaCar* beta = Car("Car_Beta");
    // Read before the fight, because the rewards are granted while the window opens and the cards
    // must still start from these values.
    const int32_t levelBefore = alpha->carLevel();
    const float progressBefore = alpha->experienceProgress();
    const int32_t goldBefore = Resource("Resource_Gold")->count();
    WinForest();
    GameplayWinWindow* window = Win();
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(Text(window->m_GoldRewardText), "+50");
    EXPECT_EQ(Text(window->m_ExpRewardText), "+20");
    // One card for each of the two cars; gold and the overall experience go to the two texts and
    // get no card.
    ASSERT_EQ(window->CardLinks().size(), 2u);
    // The card carries the car's own 5 experience, apart from the "+20" in the text, and the level
    // and progress from before the grant as its starting point.
    EXPECT_EQ(Describe(window->CardLinks()[0]),
              "Car_Alpha experience=5 startCarLevel=" + std::to_string(levelBefore) +
                  " startExperienceProgress=" + VL::MetaSystem::MetaValue(progressBefore).ToText());
    EXPECT_EQ(window->CardLinks()[1].GetMetaObject(), beta);
    EXPECT_EQ(window->m_CardContainer->contents().size(), 2u);
    // Granted as the window opened: the cards start from before, the cars stand after.
    EXPECT_FALSE(fight->RewardsPending());
    EXPECT_EQ(Resource("Resource_Gold")->count(), goldBefore + 50);
    EXPECT_GT(alpha->experienceProgress(), progressBefore);
    // A win without losses gives all three stars.
    EXPECT_EQ(window->ContextStars(), 3);
}

// Rewards are granted exactly once, whether the win window opens or not.
struct GrantCase {
    const char* name;
    bool windowManager;
    // Counts only when windowManager is true: the NoWinTemplate case has a manager that knows just
    // the loss window.
    bool winTemplate;
};

class RewardGrantTest : public ResultWindowTest, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(RewardGrantTest, RewardsAreGrantedOnce) {
    if (GetParam().windowManager) MakeWindows(GetParam().winTemplate);
    const int32_t goldBefore = Resource("Resource_Gold")->count();
    const int32_t expBefore = Resource("Resource_Exp")->count();
    WinForest();
    // Long enough for the window's opening to end, so that the single tap below closes it and does
    // not merely complete the animation.
    StepSeconds(8.0f);
    // In the two cases without a win window this block is skipped, and the rewards must have been
    // granted all the same.
    if (GameplayWinWindow* window = Win()) {
        ASSERT_EQ(window->state(), VL::WindowSystem::Window::State::Opened);
        window->OnFadeClicked();
        StepSeconds(1.0f);
        EXPECT_EQ(Win(), nullptr);
    }
    // One more call after the grant must change nothing: gold stays at 50 above the start, not
    // 100.
    fight->ApplyRewards();
    EXPECT_EQ(Resource("Resource_Gold")->count(), goldBefore + 50);
    EXPECT_EQ(Resource("Resource_Exp")->count(), expBefore + 20);
    EXPECT_FALSE(fight->RewardsPending());
    EXPECT_EQ(fight->CurrentState(), MetaFight::State::Win);
}

INSTANTIATE_TEST_SUITE_P(Table, RewardGrantTest,
                         ::testing::Values(GrantCase{"WindowOpens", true, true},
                                           GrantCase{"NoWindowManager", false, false},
                                           GrantCase{"NoWinTemplate", true, false}),
                         [](const ::testing::TestParamInfo<GrantCase>& c) { return std::string(c.param.name); });

TEST_F(ResultWindowTest, AWinWindowWithoutItsContextShowsAndGrantsNothing) {
    MakeWindows();
    fight->Run(Stage("Stage_Forest1"), {Car("Car_Alpha")}, true);
    // With the base fixture's hooks back in place, finishing the fight opens no window and leaves
    // the rewards pending for the windows opened by hand below.
    IFightHooks::Install(&fightHooks);
    fight->Finish(true, 0, 0);
    ASSERT_TRUE(fight->RewardsPending());
    const int32_t goldBefore = Resource("Resource_Gold")->count();

    // An empty value and one of the wrong type: neither holds a Context, so the window opens but
    // fills in nothing.
    for (std::any context : {std::any(), std::any(std::string("stars"))}) {
        GameplayWinWindow* window = OpenWin(context);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->CardLinks().empty());
        EXPECT_EQ(Text(window->m_GoldRewardText), "");
        // Closed at once and given two frames, so that the second context does not meet the first
        // window.
        window->CloseWindowInstant();
        StepFrames(2);
    }
    // Had either window granted the rewards without a context, they would no longer be pending.
    EXPECT_TRUE(fight->RewardsPending());
    EXPECT_EQ(Resource("Resource_Gold")->count(), goldBefore);
}

TEST_F(ResultWindowTest, AnEmptyRewardListShowsNoCardsAndLeavesTheTextsAsTheyAre) {
    MakeWindows();
    // One star and no rewards: the window must cope with an empty list and still keep the star
    // count.
    GameplayWinWindow* window = OpenWin(GameplayWinWindow::Context{1, {}});
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->CardLinks().empty());
    EXPECT_TRUE(window->m_CardContainer->contents().empty());
    EXPECT_EQ(Text(window->m_GoldRewardText), "");
    EXPECT_EQ(window->ContextStars(), 1);
}

// Earned stars pop in; the rest stay invisible.
struct StarCase {
    int stars;
    // The earned count limited to the three pictures: 5 stars show 3, and -1 shows none.
    int shown;
};

class StarClampTest : public ResultWindowTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarClampTest, ShowsTheEarnedStarsClampedToThePictures) {
    MakeWindows();
    GameplayWinWindow* window = OpenWin(GameplayWinWindow::Context{GetParam().stars, {}});
    ASSERT_NE(window, nullptr);
    // Gives the star animation time to end, so the checks below see final values.
    StepSeconds(4.0f);
    ASSERT_EQ(window->state(), Window::State::Opened);
    ASSERT_EQ(window->m_Stars.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        Engine::Graphic* star = window->m_Stars[i].Get();
        // The copied window must point at its own stars; handles still leading to the template
        // would animate pictures nobody sees.
        ASSERT_TRUE(star->GetTransform()->IsChildOf(window->GetTransform())) << "the window's own star";
        const bool shown = i < GetParam().shown;
        EXPECT_FLOAT_EQ(star->GetColor().a, shown ? 1.0f : 0.0f) << i;
        // An unearned star stays at alpha 0 and at m_StarScale, while an earned one ends at alpha
        // 1 and scale 1.
        EXPECT_FLOAT_EQ(star->GetTransform()->LocalScale().x, shown ? 1.0f : window->m_StarScale) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StarClampTest,
                         ::testing::Values(StarCase{2, 2}, StarCase{5, 3}, StarCase{0, 0}, StarCase{-1, 0}, StarCase{3, 3}));

TEST_F(ResultWindowTest, ATapCompletesTheOpeningThenTheNextClosesWithNone) {
    MakeWindows();
    GameplayWinWindow* window = OpenWin(GameplayWinWindow::Context{2, {}});
    // A single step, so that the tap falls in the middle of the opening.
    Step();
    ASSERT_TRUE(window->IsOpeningAnimationRunning());
    ASSERT_EQ(window->state(), Window::State::Opening);

    window->OnFadeClicked();
    EXPECT_FALSE(window->IsOpeningAnimationRunning());
    // With two stars earned, index 1 is the last one to appear and index 2 must stay invisible
    // even when the animation is cut short.
    EXPECT_FLOAT_EQ(window->m_Stars[1]->GetColor().a, 1.0f) << "completed at once";
    EXPECT_FLOAT_EQ(window->m_Stars[2]->GetColor().a, 0.0f);
    // Some frames pass to show that the first tap completes the opening without also closing the
    // window.
    StepFrames(3);
    ASSERT_EQ(Win(), window) << "the window stays open";
    EXPECT_EQ(window->state(), Window::State::Opened);
    EXPECT_FALSE(closedWith.has_value());

    window->OnFadeClicked();
    StepSeconds(1.0f);
    EXPECT_EQ(Win(), nullptr);
    ASSERT_TRUE(closedWith.has_value());
    // The pointer form gives null for a wrong type where the value form would throw, so a wrong
    // value ends as a plain test failure.
    ASSERT_NE(std::any_cast<Action>(&*closedWith), nullptr);
    EXPECT_EQ(std::any_cast<Action>(*closedWith), Action::None);
}

TEST_F(ResultWindowTest, TheBackKeyClosesTheWinWindowWithoutAValue) {
    MakeWindows();
    GameplayWinWindow* window = OpenWin(GameplayWinWindow::Context{3, {}});
    StepSeconds(4.0f);
    // Unlike a tap, which closes with Action::None, the back key passes no value at all.
    EXPECT_TRUE(window->OnCancel());
    StepSeconds(1.0f);
    ASSERT_TRUE(closedWith.has_value());
    EXPECT_FALSE(closedWith->has_value());
}

// The cards one after another (negative delay) or staggered from the first card's start.
struct CardDelayCase {
    float delay;
    // Expected start of each card in seconds after the first. A delay of 0.5 gives 0, 0.5 and 1; a
    // negative one makes each card wait for the one before; zero starts them together.
    std::vector<float> offsets;
};

class CardDelayTest : public ResultWindowTest, public ::testing::WithParamInterface<CardDelayCase> {};

TEST_P(CardDelayTest, CardsStartAtTheirOffsets) {
    MakeWindows();
    // Set on the template before the window is opened, since the opening already uses the delay.
    winTemplate->m_CardDelay = GetParam().delay;
    std::vector<VL::MetaSystem::MetaLink> rewards;
    for (const char* car : {"Car_Alpha", "Car_Beta", "Car_Test"}) rewards.emplace_back(Car(car), "experience", 1);
    GameplayWinWindow* window = OpenWin(GameplayWinWindow::Context{0, rewards});
    ASSERT_EQ(window->m_CardContainer->contents().size(), 3u);
    // Small steps keep the measured starts close to the real ones; the tolerance of 0.021 below
    // leaves room for two steps of 0.01.
    StepSeconds(8.0f, 0.01f);
    ASSERT_EQ(cardStarts.size(), 3u);
    // Measured from the first card's start, so the time the window takes before its cards does not
    // matter.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(cardStarts[i] - cardStarts[0], GetParam().offsets[i], 0.021f) << i;
}

INSTANTIATE_TEST_SUITE_P(Table, CardDelayTest,
                         ::testing::Values(CardDelayCase{0.5f, {0.0f, 0.5f, 1.0f}},
                                           CardDelayCase{-1.0f, {0.0f, 1.0f, 2.0f}},
                                           CardDelayCase{0.0f, {0.0f, 0.0f, 0.0f}}));

// The loss window's buttons return the player's choice to the fight record.
struct LoseButtonCase {
    const char* name;
    // Chooses the button to press: play again when true, upgrade units when false.
    bool playAgain;
    Action action;
};

class LoseWindowTest : public ResultWindowTest, public ::testing::WithParamInterface<LoseButtonCase> {};

TEST_P(LoseWindowTest, TheButtonsCloseWithTheChoice) {
    MakeWindows();
    fight->Run(Stage("Stage_Forest1"), {Car("Car_Alpha")}, true);
    fight->Finish(false, 1, 1);
    auto* window = Manager()->GetOpenWindow<GameplayLoseWindow>();
    ASSERT_NE(window, nullptr);
    // Lets the opening end, as the button is to be pressed on a window in the Opened state.
    StepSeconds(2.0f);
    ASSERT_EQ(window->state(), Window::State::Opened);
    (GetParam().playAgain ? window->m_PlayAgainButton : window->m_UpgradeUnitsButton)->OnClick().Invoke();
    StepSeconds(1.0f);
    EXPECT_EQ(Manager()->GetOpenWindow<GameplayLoseWindow>(), nullptr);
    // The choice travels as the window's closing value through the hooks to the fight record,
    // whose state stays Lose.
    EXPECT_EQ(fight->UserAction(), GetParam().action);
    EXPECT_EQ(fight->CurrentState(), MetaFight::State::Lose);
}

INSTANTIATE_TEST_SUITE_P(Table, LoseWindowTest,
                         ::testing::Values(LoseButtonCase{"PlayAgain", true, Action::PlayAgain},
                                           LoseButtonCase{"UpgradeUnits", false, Action::Upgrade}),
                         [](const ::testing::TestParamInfo<LoseButtonCase>& c) { return std::string(c.param.name); });

TEST_F(ResultWindowTest, TheLossWindowSlidesItsPanelsInAndTheBackKeyLeavesNoChoice) {
    std::vector<std::string> panelLog;
    // Built here and not by MakeWindows, because the panels must be on the template before the
    // manager opens a window from it.
    auto* loseTemplate = static_cast<GameplayLoseWindow*>(BattleWindowTemplates::BuildLoseWindow());
    for (const char* name : {"info", "buttons"}) {
        auto* panel = Engine::RectTransform::Create(name, loseTemplate->GetTransform())
                          ->GetGameObject()
                          ->AddComponent<SlidePanel>();
        panel->m_HidePosition = Engine::Vector2(0.0f, -800.0f);
        panel->m_ShowTime = 0.5f;
        // Copied into both callbacks, as it ends with each pass of the loop; panelLog is shared by
        // reference to record the order across both panels.
        const std::string label = name;
        panel->OnShow = [&panelLog, label] { panelLog.push_back(label + " shown"); };
        panel->OnHide = [&panelLog, label] { panelLog.push_back(label + " hidden"); };
        (label == "info" ? loseTemplate->m_InfoPanel : loseTemplate->m_ButtonsPanel) = panel;
    }
    managerHandle = MakeWindowManager({loseTemplate});
    StepFrames(2);
    std::optional<std::any> value;
    // Opens the window straight through the hooks with no fight behind it, so the closing value
    // lands in the local variable.
    ASSERT_TRUE(ResultWindowHooks::Shared().OpenLoseWindow([&](std::any v) { value = v; }));
    StepSeconds(2.0f);
    // Hidden at once when the window opens, then slid in one after the other.
    const std::vector<std::string> expected{"info hidden", "buttons hidden", "info shown", "buttons shown"};
    EXPECT_EQ(panelLog, expected);
    auto* window = Manager()->GetOpenWindow<GameplayLoseWindow>();
    ASSERT_NE(window, nullptr);
    for (const Engine::Handle<ISlidePanel>& handle : {window->m_InfoPanel, window->m_ButtonsPanel}) {
        // The window knows its panels by the ISlidePanel interface; the cast gets back the type
        // that has the position and visibility.
        auto* panel = dynamic_cast<SlidePanel*>(handle.Get());
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->Visible());
        EXPECT_EQ(panel->layoutRect()->AnchoredPosition(), panel->ShowPosition());
    }
    EXPECT_TRUE(window->OnCancel());
    StepSeconds(1.0f);
    ASSERT_TRUE(value.has_value());
    // Closed, but with an empty any: the back key makes no choice.
    EXPECT_FALSE(value->has_value());
}

TEST_F(ResultWindowTest, EveryBattleWindowTitleIsInTheKitsTitleStyle) {
    using Build = Window* (*)();
    for (const auto& [name, build] : {std::pair<const char*, Build>{"win", &BattleWindowTemplates::BuildWinWindow},
                                      std::pair<const char*, Build>{"loss", &BattleWindowTemplates::BuildLoseWindow},
                                      std::pair<const char*, Build>{"pause", &BattleWindowTemplates::BuildPauseWindow}}) {
        SCOPED_TRACE(name);
        Window* window = build();
        Engine::Transform* base = window->GetTransform()->Find("Base");
        // A missing Base or Title leads to a null title and so to the assertion below, without
        // following a null pointer.
        Engine::Transform* titleObject = base ? base->Find("Title") : nullptr;
        auto* title = titleObject ? titleObject->GetGameObject()->GetComponent<Engine::RichTextLabel>() : nullptr;
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->MaterialName(), Kit::FontOf(Kit::TextStyle::Title));
        EXPECT_FLOAT_EQ(title->FontSize(), Kit::FontSizeOf(Kit::TextStyle::Title));
        // These windows are built without a manager, so TearDown would not remove them.
        Engine::Object::DestroyImmediate(window->GetGameObject());
    }
}

}  // namespace
}  // namespace BattleUiTests
