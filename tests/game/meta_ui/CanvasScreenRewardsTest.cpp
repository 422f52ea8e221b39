/*
 * Plays the rewards screen through a real screen manager after a won fight, checking its pop-in,
 * what the chests cost and show, what is reported and how the player leaves. WinAndShow has to run
 * first in a test that touches the screen, since it fills manager and screen. Tests then call the
 * click handlers directly and move time by hand with Step, StepSeconds, Settle and Wait. Results
 * are read from object scales, animator states, recorded hook calls, log lines and the shared
 * fight record, whose state becomes Empty once the player has left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Sprite.h"
#include "engine/platform/InstallId.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/analytics/DebugProvider.h"
#include "framework/utils/Rand.h"
#include "game/meta_ui/CanvasScreenRewards.h"
#include "game/meta_ui/CanvasScreenRewardsTemplate.h"
#include "game/meta_ui/RewardsChestPicture.h"
#include "game/models/ChestModel.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaItem.h"
#include "support/SourceTree.h"
#include "MetaWindowTestSupport.h"

namespace MetaScreenTests {
namespace {

// The rewards screen over a won fight on Stage_Forest1 (three chests), with stand-ins for the
// other screens and the game's question window.
class CanvasScreenRewardsTest : public MetaWindowTest {
protected:
    void SetUp() override {
        MetaWindowTest::SetUp();
        // The chest model's controller, as the game ships it.
        const std::filesystem::path controller = std::filesystem::path("assets/Resources") /
                                                 (std::string(ChestModel::ControllerPath) + ".json");
        // copy_file creates no missing folders and throws when it cannot write, so the target's
        // folder has to exist first.
        std::filesystem::create_directories((dir.Path() / controller).parent_path());
        std::filesystem::copy_file(TestSupport::SourceTree() / controller, dir.Path() / controller);
    }
    // The chapter the map remembers; "none" without one.
    static std::string MapChapter() {
        const MetaLocation* location = MetaData::Instance()->MapLastLocation();
        return location ? location->metaID() : std::string("none");
    }
    // Wins the forest stage and opens the meta screens, which land on the rewards screen.
    void WinAndShow() {
        // The chests' order follows the program-wide random source: the same in every run.
        VL::Utils::Rand::SetSeed(7);
        // The seed is set before both the win and the building of the screens, so a draw made in
        // either step gives the same chests in the same order.
        Win();
        {
            // Activation is held back until this block closes, so the manager wakes with its four
            // templates already registered. The tests look the screen up only after a few frames
            // have passed.
            Engine::DeferActivation defer;
            Engine::GameObject* object = Engine::GameObject::Create("MetaScreens");
            object->AddComponent<Engine::RectTransform>();
            object->AddComponent<Engine::Canvas>();
            manager = object->AddComponent<CanvasScreenManager>();
            managerHandle = manager;
            manager->AddScreenTemplate(ScreenTemplate<FakeHub>("Hub"), Role::Hub);
            manager->AddScreenTemplate(ScreenTemplate<FakeMap>("Map"), Role::MetaMap);
            manager->AddScreenTemplate(ScreenTemplate<FakeStage>("Stage"), Role::Stage);
            manager->AddScreenTemplate(CanvasScreenRewardsTemplate::Build(), Role::Rewards);
        }
        StepFrames(3);
        screen = manager->GetScreen<CanvasScreenRewards>();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(CurrentName(), "CanvasScreenRewards");
    }
    void TearDown() override {
        // Overwrites the id that StartAnalytics sets, so it does not carry over into the next test
        // in the same process. This runs for every test, also for those that never started
        // analytics.
        Engine::SetInstallIdForTesting("");
        MetaWindowTest::TearDown();
    }
    // The analytics manager with the debug log as its one provider: design events become info
    // lines ("Rewards:Close{NotOpen(3), AbleNotOpen(2)}").
    void StartAnalytics() {
        // A fixed id is in place before the manager exists, so the run does not depend on the
        // machine.
        Engine::SetInstallIdForTesting("0123456789abcdef0123456789abcdef");
        Engine::GameObject* object = Engine::GameObject::Create("AnalyticsManager");
        // The provider is added and allowed in both modes before the manager component, so it is
        // ready whenever the manager starts looking for providers.
        auto* debug = Engine::GameObject::Create("Debug", object->GetTransform())->AddComponent<VL::Analytics::DebugProvider>();
        debug->production.Allowed = debug->development.Allowed = true;
        object->AddComponent<VL::Analytics::AnalyticsManager>();
        StepFrames(3);
    }
    // Compares whole lines, so the event name and its values in braces must match exactly. It
    // finds nothing unless StartAnalytics ran before the event was sent.
    bool Logged(const std::string& line) const {
        const std::vector<std::string> lines = log.Messages(Engine::LogLevel::Info);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The index is not checked: it must be below the current number of slots, which one test
    // reduces to two.
    CanvasScreenRewardsChestSlot* Slot(int i) const { return screen->m_ChestSlots[static_cast<std::size_t>(i)].Get(); }
    static float ScaleOf(const Engine::GameObject* object) { return object->GetTransform()->LocalScale().x; }
    // The time at which `object` starts growing in `anim`, to 0.05 s; -1 when it never does.
    static float PopStart(Engine::Sequence anim, const Engine::GameObject* object) {
        for (int step = 0; step <= 80; ++step) {
            const float t = static_cast<float>(step) * 0.05f;
            anim.Goto(t);
            if (ScaleOf(object) > 0.001f) return t;
        }
        return -1.0f;
    }
    // Reads the state of layer 0 from the animator on the chest object now in the slot, to be
    // compared with the state names in ChestModel.
    std::string ChestState(int i) const {
        auto* animator = Slot(i)->CurrentChest()->GetComponent<Engine::Animator>();
        return std::string(animator->GetCurrentStateName(0));
    }
    void SetKeys(int32_t count) { MetaResource::keys()->SetCount(count); }
    // Looks for the exact text among all calls recorded so far. Tests clear hooks.calls just
    // before the click they examine, or an earlier call could satisfy the check.
    bool HooksCalled(const std::string& call) const {
        return std::find(hooks.calls.begin(), hooks.calls.end(), call) != hooks.calls.end();
    }

    // Null until WinAndShow has run; the manager owns the screen.
    CanvasScreenRewards* screen = nullptr;
};

TEST_F(CanvasScreenRewardsTest, TheFirstShowPopsHeaderCostAndChestsInTurnThenSlidesTheButtonsIn) {
    WinAndShow();
    // Taken without settling first, because the sequence would have run out by then.
    Engine::Sequence anim = screen->CurrentAnim();
    ASSERT_TRUE(anim.IsActive());
    // With one step taken off each result, the header begins at 0 s, the cost at 0.4 s and the
    // chests at 0.8, 1.0 and 1.4 s.
    EXPECT_NEAR(PopStart(anim, screen->m_HeaderElement.Get()), 0.05f, 1e-3f);
    EXPECT_NEAR(PopStart(anim, screen->m_CostElement.Get()), 0.45f, 1e-3f);
    EXPECT_NEAR(PopStart(anim, Slot(0)->CurrentChest()), 0.85f, 1e-3f);
    EXPECT_NEAR(PopStart(anim, Slot(1)->CurrentChest()), 1.05f, 1e-3f);
    EXPECT_NEAR(PopStart(anim, Slot(2)->CurrentChest()), 1.45f, 1e-3f);
    // The panel starts sliding when the last chest has popped (1.8 s), then takes its own time.
    EXPECT_NEAR(anim.Duration(), 1.8f + screen->m_ButtonPanel->ShowAnimationTime(), 1e-3f);
}

TEST_F(CanvasScreenRewardsTest, ALaterShowOfTheSameRecordHasEverythingInPlaceAtOnce) {
    WinAndShow();
    Settle();
    // The trip to the hub and back shows the same screen again while the fight record stays as it
    // was.
    manager->SwitchScreen(Role::Hub, {}, false);
    Settle();
    manager->SwitchScreen(Role::Rewards, {}, false);
    // One step only: a pop-in, had one started, would still be running here and the scales would
    // be below 1.
    Step();
    EXPECT_FALSE(screen->CurrentAnim().IsActive());
    EXPECT_FLOAT_EQ(ScaleOf(Slot(2)->CurrentChest()), 1.0f);
    EXPECT_FLOAT_EQ(ScaleOf(screen->m_HeaderElement.Get()), 1.0f);
    // The button panel is checked only after settling, as it is not part of what must be in place
    // at once.
    Settle();
    EXPECT_TRUE(screen->m_ButtonPanel->GetGameObject()->ActiveSelf());
}

TEST_F(CanvasScreenRewardsTest, KeysAreCheckedBeforeAnyChestOpens) {
    WinAndShow();
    Settle();
    SetKeys(0);
    hooks.calls.clear();
    // One chest costs one key, so with none left the hook is told that 1 is needed and the chest
    // stays shut.
    screen->OnSlotClick(0);
    EXPECT_TRUE(HooksCalled("missing Resource_Keys 1"));
    EXPECT_FALSE(Slot(0)->IsOpen());

    SetKeys(2);
    hooks.calls.clear();
    // The hook gets the full price, not the shortfall: three closed chests against 2 keys give 3,
    // not 1. Nothing is opened in part, so all three stay closed and the keys are not spent on the
    // first two.
    screen->OnOpenAllButtonClick();
    EXPECT_TRUE(HooksCalled("missing Resource_Keys 3"));
    EXPECT_EQ(fight->ChestCountClosed(), 3);

    // The key is taken at the click, 2 - 1 = 1, while the lid is still moving. The second click
    // below must not take another one.
    screen->OnSlotClick(1);
    EXPECT_TRUE(Slot(1)->IsOpen());
    EXPECT_TRUE(Slot(1)->IsAnimating());
    EXPECT_EQ(MetaResource::keys()->count(), 1);
    screen->OnSlotClick(1);  // an open chest: nothing
    EXPECT_EQ(MetaResource::keys()->count(), 1);
    EXPECT_EQ(screen->m_OpenAllPriceText->Text().empty(), false);
    // The longest opening: the main reward grows for 1.2 s after the lid.
    StepSeconds(1.5f);
    EXPECT_FALSE(Slot(1)->IsAnimating());
    EXPECT_EQ(ChestState(1), ChestModel::OpenState);
}

// A chest's main reward shows the picture the game shows for that object elsewhere; a reward
// without a picture leaves the tile empty instead of drawing a plain square.
TEST_F(CanvasScreenRewardsTest, AnOpenedChestShowsThePictureOfWhatItGave) {
    const auto sprite = [](const char* name) { return Engine::SpriteRegistry::Register({name, {64.0f, 64.0f}}); };
    // The pictures are registered by name, and RewardIconOf is expected to return these very
    // pointers.
    const Engine::Sprite* experience = sprite("Icons/Experience");
    const Engine::Sprite* engine = sprite("Icons/PartEngine");
    const Engine::Sprite* keys = sprite("Icons/Keys");
    // Items name their picture in the data.
    Object<MetaXpItem>("Xp_A")->displayIcon = "Icons/Experience";
    Object<MetaPartItem>("Part_Engine")->displayIcon = "Icons/PartEngine";
    EXPECT_EQ(CanvasScreenRewardsChestSlot::RewardIconOf(Object<MetaXpItem>("Xp_A")), experience);
    EXPECT_EQ(CanvasScreenRewardsChestSlot::RewardIconOf(Object<MetaPartItem>("Part_Engine")), engine);
    EXPECT_EQ(CanvasScreenRewardsChestSlot::RewardIconOf(MetaResource::keys()), keys);
    EXPECT_EQ(CanvasScreenRewardsChestSlot::RewardIconOf(Object<MetaPartItem>("Part_Bolt")), nullptr);
    EXPECT_EQ(CanvasScreenRewardsChestSlot::RewardIconOf(nullptr), nullptr);
    // A car's tokens show the car's token picture, else its portrait.
    MetaCar* car = Object<MetaCar>("Car_Alpha");
    car->icon = "Portrait_Alpha";
    const Engine::Sprite* portrait = sprite("Portrait_Alpha");
    EXPECT_EQ(CanvasScreenRewardsChestSlot::RewardIconOf(car), portrait);
    // The portrait stays set, so this shows that the token picture wins when a car has both.
    car->token = "Token_Alpha";
    const Engine::Sprite* token = sprite("Token_Alpha");
    EXPECT_EQ(CanvasScreenRewardsChestSlot::RewardIconOf(car), token);

    WinAndShow();
    Settle();
    SetKeys(5);
    screen->OnOpenAllButtonClick();
    // The last chest starts 0.6 s after the click and an opening is over within 1.5 s, so by 2.1 s
    // everything has come to rest and 3 s leaves room.
    StepSeconds(3.0f);
    int shown = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CanvasScreenRewardsChestSlot* slot = Slot(i);
        ASSERT_TRUE(slot->IsOpen());
        EXPECT_EQ(slot->m_RewardElement->ActiveSelf(), slot->HasMainReward());
        // A chest without a main reward has its element hidden, which was checked just above, so
        // there is no picture to compare.
        if (!slot->HasMainReward()) continue;
        const Engine::Sprite* expected = CanvasScreenRewardsChestSlot::RewardIconOf(slot->MainReward());
        EXPECT_EQ(slot->m_RewardIcon->GetSprite(), expected);
        EXPECT_EQ(slot->m_RewardIcon->Enabled(), expected != nullptr);
        // Counts the pictures really compared. Without it the loop would also pass if every chest
        // came without a main reward or without a picture.
        if (expected) ++shown;
    }
    EXPECT_GT(shown, 0) << "the forest's chests give the car's tokens";
}

TEST_F(CanvasScreenRewardsTest, OpenAllStartsTheChestsAtZeroPointTwoAndPointSix) {
    WinAndShow();
    Settle();
    SetKeys(5);
    screen->OnOpenAllButtonClick();
    // The record and the keys change at the click, 5 - 3 = 2, although the lids open one after
    // another.
    EXPECT_EQ(fight->ChestCountClosed(), 0);
    EXPECT_EQ(MetaResource::keys()->count(), 2);
    EXPECT_FALSE(screen->m_OpenAllButton->GetGameObject()->ActiveSelf());
    // The samples fall between the starts at 0, 0.2 and 0.6 s: at 0.1 s only the first chest
    // moves, at 0.3 s the second has joined, and at 0.65 s the third.
    StepSeconds(0.1f);
    EXPECT_EQ(ChestState(0), ChestModel::OpeningState);
    EXPECT_EQ(ChestState(1), ChestModel::ClosedState);
    StepSeconds(0.2f);
    EXPECT_EQ(ChestState(1), ChestModel::OpeningState);
    EXPECT_EQ(ChestState(2), ChestModel::ClosedState);
    StepSeconds(0.35f);
    EXPECT_EQ(ChestState(2), ChestModel::OpeningState);
}

// The price of one chest shows while a chest is left to open, and goes with the last one.
TEST_F(CanvasScreenRewardsTest, TheChestPriceShowsWhileAChestIsLeftClosed) {
    WinAndShow();
    Settle();
    SetKeys(5);
    const auto costShown = [this] { return screen->m_CostElement->ActiveSelf(); };
    EXPECT_TRUE(costShown());
    for (int i = 0; i < 3; ++i) {
        screen->OnSlotClick(i);
        StepSeconds(1.5f);
        // After the click on slot i, 2 - i chests are left closed: 2, then 1, then 0. Both the
        // price and the open-all button must therefore go exactly at i = 2.
        EXPECT_EQ(costShown(), i < 2) << "with " << 2 - i << " closed";
        EXPECT_EQ(screen->m_OpenAllButton->GetGameObject()->ActiveSelf(), i < 2);
    }
}

TEST_F(CanvasScreenRewardsTest, ThePriceLabelsFollowTheKeysOnlyWhileTheScreenShows) {
    WinAndShow();
    Settle();
    // A format that is one of the screen's own keys resolves through the screen alone.
    screen->m_OpenAllPriceFormat.SetKey("PriceWithoutIcon");
    // 19 keys cover the three closed chests, so the label is the bare price. One key below does
    // not, and the text changes although the price is still 3.
    SetKeys(19);
    const std::string enough = screen->m_OpenAllPriceText->Text();
    EXPECT_EQ(enough, "3");
    SetKeys(1);
    const std::string short_ = screen->m_OpenAllPriceText->Text();
    EXPECT_NE(short_, enough) << "fewer keys than closed chests show the price in the warning colour";
    EXPECT_NE(screen->m_OpenPriceText->Text(), "");
    manager->SwitchScreen(Role::Hub, {}, false);
    Settle();
    // 20 keys would bring back the plain price if the label were still updated, so the unchanged
    // warning text proves that a hidden screen ignores the keys.
    SetKeys(20);
    EXPECT_EQ(screen->m_OpenAllPriceText->Text(), short_);
}

TEST_F(CanvasScreenRewardsTest, OpeningAllAndLeavingAreReportedWithTheChestsLeftClosed) {
    // Analytics has to be running before the screens open and the clicks come, since the events
    // are read back from its provider's log lines.
    StartAnalytics();
    WinAndShow();
    Settle();
    SetKeys(2);
    // Opening a single chest must not count as opening all. It leaves two closed, which the button
    // then opens.
    screen->OnSlotClick(0);
    StepSeconds(1.5f);
    EXPECT_FALSE(Logged("Rewards:OpenAll"));
    SetKeys(5);
    screen->OnOpenAllButtonClick();
    EXPECT_TRUE(Logged("Rewards:OpenAll"));
    StepSeconds(2.0f);
    // With every chest open the screen leaves without a question, so nothing has to be answered
    // before settling.
    SetKeys(0);
    screen->OnContinueButtonClick();
    Settle();
    EXPECT_TRUE(Logged("Rewards:Close{NotOpen(0), AbleNotOpen(0)}"));
    EXPECT_EQ(fight->CurrentState(), MetaFight::State::Empty);
}

TEST_F(CanvasScreenRewardsTest, LeavingWithClosedChestsReportsHowManyCouldHaveBeenOpened) {
    StartAnalytics();
    WinAndShow();
    Settle();
    SetKeys(2);
    screen->OnContinueButtonClick();
    Wait();
    auto* question = windows->GetOpenWindow<QuestionWindow>();
    ASSERT_NE(question, nullptr);
    // The window's result carries the answer: true means yes, and only then does the screen leave
    // and report.
    question->CloseWindow(std::any(true));
    Settle();
    // Three chests were closed and the 2 keys could have opened two of them, so the second number
    // is the smaller of closed chests and keys.
    EXPECT_TRUE(Logged("Rewards:Close{NotOpen(3), AbleNotOpen(2)}"));
}

TEST_F(CanvasScreenRewardsTest, ALevelUpDuringAnOpeningIsGrantedOnceWhenItEnds) {
    WinAndShow();
    Settle();
    MetaResource::exp()->SetCount(MetaResource::exp()->count() + 150);
    Step();
    // Makes sure the added experience really caused a level-up that waits to be granted; otherwise
    // the rest would prove nothing.
    ASSERT_TRUE(MetaPlayer::local()->RewardsPending());
    screen->OnSlotClick(0);
    // While the chest opens, the catcher lies over the screen and the level-up window is held back
    // until the opening ends.
    EXPECT_TRUE(screen->m_InputCatcher->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(hooks.levelUpWindows.empty());
    StepSeconds(1.5f);
    EXPECT_EQ(hooks.levelUpWindows.size(), 1u);
    EXPECT_FALSE(MetaPlayer::local()->RewardsPending());
    EXPECT_FALSE(screen->m_InputCatcher->GetGameObject()->ActiveSelf());

    // A tap on the catcher grants at once and hurries the opening.
    MetaResource::exp()->SetCount(MetaResource::exp()->count() + 300);
    Step();
    screen->OnSlotClick(1);
    // No time passes between this tap and the checks, so both the grant and the end of the opening
    // happen inside the call.
    screen->OnInputCatcherClick();
    EXPECT_EQ(hooks.levelUpWindows.size(), 2u);
    EXPECT_FALSE(Slot(1)->IsAnimating());
    Settle();
    // The end of the hurried opening must not grant the same level-up a second time, so the count
    // stays at 2.
    EXPECT_EQ(hooks.levelUpWindows.size(), 2u);
}

TEST_F(CanvasScreenRewardsTest, ContinueWithClosedChestsAsksFirstAndLeavesOnlyOnYes) {
    WinAndShow();
    Settle();
    screen->OnContinueButtonClick();
    Wait();
    auto* question = windows->GetOpenWindow<QuestionWindow>();
    ASSERT_NE(question, nullptr);
    // Tapping beside the window closes it without a yes. The screen and the won fight must then
    // stay, so that the chests are not lost.
    question->OnFadeClicked();
    Wait();
    EXPECT_EQ(CurrentName(), "CanvasScreenRewards");
    EXPECT_EQ(fight->CurrentState(), MetaFight::State::Win);

    // A refused question does not block the next one: the button asks again.
    screen->OnContinueButtonClick();
    Wait();
    question = windows->GetOpenWindow<QuestionWindow>();
    ASSERT_NE(question, nullptr);
    question->CloseWindow(std::any(true));
    Settle();
    EXPECT_EQ(CurrentName(), "Hub");
    EXPECT_EQ(fight->CurrentState(), MetaFight::State::Empty);
    // The first win of a stage with a next one: the map remembers where to open.
    EXPECT_EQ(MapChapter(), "Chapter_Forest");
}

TEST_F(CanvasScreenRewardsTest, ALaterWinOfAStageLeavesTheMapsMemoryAsItWas) {
    Stage("Stage_Forest1")->_grinds = 1;  // won once before
    WinAndShow();
    // One earlier win plus this one makes 2, which confirms that the screen sees a repeated win.
    ASSERT_EQ(Stage("Stage_Forest1")->Grinds(), 2);
    Settle();
    SetKeys(5);
    screen->OnOpenAllButtonClick();
    Settle();
    screen->OnContinueButtonClick();
    Settle();
    EXPECT_EQ(CurrentName(), "Hub");
    EXPECT_EQ(MapChapter(), "none");
}

TEST_F(CanvasScreenRewardsTest, PlayAgainWithEveryChestOpenGoesToTheStageOverHubAndMap) {
    WinAndShow();
    Settle();
    SetKeys(5);
    screen->OnOpenAllButtonClick();
    Settle();
    screen->OnPlayAgainButtonClick();
    Settle();
    EXPECT_EQ(windows->GetOpenWindow<QuestionWindow>(), nullptr);
    EXPECT_EQ(CurrentName(), "Stage");
    // The map lies between hub and stage although the player never opened it.
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Hub", "Map", "Stage"}));
    EXPECT_EQ(manager->Current()->GetContext<MetaStage>(), Stage("Stage_Forest1"));
    // This too is a first win, but unlike the continue button, playing again leaves the map's
    // memory alone.
    EXPECT_EQ(MapChapter(), "none");
    EXPECT_EQ(fight->CurrentState(), MetaFight::State::Empty);
}

TEST_F(CanvasScreenRewardsTest, ARecordWithMoreChestsThanSlotsStillLetsThePlayerLeave) {
    WinAndShow();
    Settle();
    // The record keeps three chests while two slots remain. Leaving and returning makes the screen
    // fill its slots again and meet the difference.
    screen->m_ChestSlots.pop_back();
    manager->SwitchScreen(Role::Hub, {}, false);
    Settle();
    manager->SwitchScreen(Role::Rewards, {}, false);
    Settle();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Different count of chest slots and rewards! Not Supported!"));
    EXPECT_NE(Slot(1)->CurrentChest(), nullptr);
    SetKeys(5);
    screen->OnOpenAllButtonClick();
    Settle();
    screen->OnContinueButtonClick();
    Wait();
    // The test leaves open whether the chest without a slot causes a question. If one is asked it
    // is answered with yes, and both ways must end on the hub.
    if (auto* question = windows->GetOpenWindow<QuestionWindow>()) question->CloseWindow(std::any(true));
    Settle();
    EXPECT_EQ(CurrentName(), "Hub");
}

}  // namespace
}  // namespace MetaScreenTests
