/*
 * Opens the level-up and car-promotion windows through a live window manager and checks their
 * rows, texts, opening timeline, tap handling and layout. The fixture loads the hub, builds the
 * manager from the two window templates and counts closings through the callback it passes on
 * opening. Time moves when a test steps it, so a test steps a frame before it reads the opening
 * sequence. Start times are found by seeking that sequence in small steps and watching an
 * element's scale, which is why the expected times lie one step after the true ones. A
 * parameterised table covers the number format of the promotion rows.
 */
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "game/meta_ui/CarPromotedWindow.h"
#include "game/meta_ui/CelebrationWindowTemplates.h"
#include "game/meta_ui/PlayerLevelUpWindow.h"
#include "../battle_ui/BattleUiTestSupport.h"
#include "../progression/ProgressionTestSupport.h"

namespace {

using VL::WindowSystem::Window;
using VL::WindowSystem::WindowManager;

class CelebrationWindowTest : public ProgressionTests::ProgressionTest {
protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        // Runs before LoadHub, so that assets a derived fixture writes are there when the hub
        // loads.
        AddAssets();
        LoadHub();
        managerHandle = BattleUiTests::MakeWindowManager({CelebrationWindowTemplates::BuildPlayerLevelUpWindow(),
                                                          CelebrationWindowTemplates::BuildCarPromotedWindow()});
        // The manager is not used until these frames have passed; the assertion below stops a test
        // whose manager did not come up.
        StepFrames(2);
        ASSERT_TRUE(WindowManager::Initialized());
    }
    void TearDown() override {
        // The handle gives null once the manager is gone, so it is not destroyed twice. It goes
        // before the base fixture takes down what the windows were built on.
        if (WindowManager* live = managerHandle.Get()) Engine::Object::DestroyImmediate(live->GetGameObject());
        ProgressionTest::TearDown();
    }
    template <class W>
    W* Open(std::any context) {
        // The callback captures the fixture, which is one more reason why TearDown destroys the
        // manager while the fixture still exists.
        return managerHandle->OpenWindow<W>(std::move(context), [this](Window*, const std::any&) { ++closed; });
    }
    // The x scale stands for the whole scale: an element that has not popped yet is at about zero.
    static float ScaleX(const Engine::Handle<Engine::GameObject>& object) {
        return object->GetTransform()->LocalScale().x;
    }
    // The opening's time at which `object` starts growing, to 0.05 s, or -1 when it never does.
    static float PopStart(const Engine::Sequence& opening, const Engine::Handle<Engine::GameObject>& object) {
        Engine::Sequence sequence = opening;
        // Takes 101 samples from 0 to 5 s. An element whose growth begins at 0.4 s still has scale
        // zero at that sample, so the result is 0.45. Each time is computed from the step number,
        // so rounding errors do not add up.
        for (int step = 0; step <= 100; ++step) {
            const float t = static_cast<float>(step) * 0.05f;
            sequence.Goto(t);
            if (ScaleX(object) > 0.001f) return t;
        }
        return -1.0f;
    }

    // Hook for metas that must exist before the hub loads; the plain fixture adds none.
    virtual void AddAssets() {}

    Engine::Handle<WindowManager> managerHandle;
    // Raised by the callback given in Open, once for each closing that is reported.
    int closed = 0;
};

// With a stat of the longest name for every car stat besides the fixture's own.
class FullPromotionTest : public CelebrationWindowTest {
protected:
    void AddAssets() override {
        const char* stats[] = {"PhysDmg",          "SpecDmg",  "CritDmg",  "Resistance",    "CritChance",
                               "ArmorPenetration", "ResistPenetration",    "PhysAccu",      "SpecAccu",
                               "CritAvoidance",    "EvasionChance",        "DeflectionChance"};
        // These twelve metas give the rows their titles. The long display name makes the title
        // width check a hard one.
        for (const char* stat : stats)
            WriteMeta(std::string("Stat_") + stat, "MetaStat", {{"carStat", stat}, {"displayName", "Resistance Penetration"}});
    }
};

// Unlocks come first and changed values after them, and a value that did not change gets no row.
TEST_F(CelebrationWindowTest, LevelUpRowsFollowTheContextAndAlternateTheirTemplates) {
    PlayerLevelUpContext context;
    context.PrevLevel = 4;
    context.CurrLevel = 6;
    context.PrevKeyLimit = 20;
    context.CurrKeyLimit = 25;
    context.PrevKeyCount = 3;
    // Equal to the previous count, so the keys add no third change row.
    context.CurrKeyCount = 3;
    // The empty name is skipped: two unlocks, the level and the key limit make the four rows
    // expected below.
    context.Unlocked = {"Shop", "", "Raids"};
    PlayerLevelUpWindow* window = Open<PlayerLevelUpWindow>(context);
    ASSERT_NE(window, nullptr);
    const auto& bars = window->Bars();
    ASSERT_EQ(bars.size(), 4u);
    // Alternation starts again at odd for each kind of row. With three unlocks, the first change
    // row would still be an odd one.
    const std::vector<std::string> templates{"UnlockedOdd", "UnlockedEven", "ChangeOdd", "ChangeEven"};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_TRUE(bars[i]->GetGameObject()->Name().starts_with(templates[i])) << bars[i]->GetGameObject()->Name();
        // The sibling index must equal the place in the list, so no other child may stand before
        // the rows in their parent.
        EXPECT_EQ(bars[i]->GetTransform()->GetSiblingIndex(), static_cast<int>(i));
    }
    EXPECT_EQ(bars[0]->m_TitleText->Text(), "Shop");
    EXPECT_EQ(bars[1]->m_TitleText->Text(), "Raids");
    // An unlock has no earlier value, so its row has no label for one.
    EXPECT_EQ(bars[0]->m_PrevValueText.Get(), nullptr);
    EXPECT_EQ(bars[2]->m_PrevValueText->Text(), "4");
    EXPECT_EQ(bars[2]->m_CurrValueText->Text(), "6");
    EXPECT_EQ(bars[3]->m_PrevValueText->Text(), "20");
    EXPECT_EQ(bars[3]->m_CurrValueText->Text(), "25");
    // The template inside the window stays hidden; what the player sees are the rows made from it.
    EXPECT_FALSE(window->m_ChangeOddBar->GetGameObject()->ActiveSelf());
}

// Two taps are needed during the opening: the first one finishes it, the second one closes the
// window.
TEST_F(CelebrationWindowTest, LevelUpTimelinePopsRowsInTurnThenPulsesAndTheFadeHurriesBeforeClosing) {
    PlayerLevelUpContext context;
    context.PrevLevel = 4;
    context.CurrLevel = 6;
    context.PrevKeyCount = 1;
    // The key count rises from 1 to 4 and gives the second row beside the level's.
    context.CurrKeyCount = 4;
    PlayerLevelUpWindow* window = Open<PlayerLevelUpWindow>(context);
    Step();
    Engine::Sequence opening = window->OpeningAnimation();
    ASSERT_TRUE(opening.IsActive());
    const auto& bars = window->Bars();
    ASSERT_EQ(bars.size(), 2u);
    // One second for the fixed part plus 0.4 s for each row: 1.8 s with two rows.
    EXPECT_NEAR(opening.Duration(), 1.0f + 0.4f * 2.0f, 1e-3f);
    EXPECT_NEAR(PopStart(opening, window->m_ReachedElement), 0.05f, 1e-3f);
    EXPECT_NEAR(PopStart(opening, window->m_LevelText->GetGameObject()), 0.45f, 1e-3f);
    // Row i starts at 1.0 + 0.4 * i, so the second starts at 1.4 s and is seen one sample later,
    // at 1.45.
    EXPECT_NEAR(PopStart(opening, bars[0]->m_ValueElement), 1.05f, 1e-3f);
    EXPECT_NEAR(PopStart(opening, bars[1]->m_ValueElement), 1.45f, 1e-3f);
    // Puts the opening back near its start after the searches above, so that the tap below comes
    // while it still has time to run.
    opening.Goto(0.1f);
    const Engine::TweenId pulse(std::string(PlayerLevelUpWindow::s_playerLevelupTweenID));
    EXPECT_FALSE(Engine::Tween::IsTweening(pulse));

    // This tap completes the opening, and the pulse of the continue text starts within the same
    // call, before a frame is stepped.
    window->OnFadeClicked();
    EXPECT_TRUE(Engine::Tween::IsTweening(pulse));
    EXPECT_TRUE(window->m_tapToContinueText->GetGameObject()->ActiveSelf());
    StepFrames(3);
    // The tap that hurried the opening must not close the window as well, so the state is read
    // again some frames later.
    EXPECT_EQ(window->state(), Window::State::Opened);
    EXPECT_EQ(closed, 0);
    // With the opening over, the tap closes the window. The pulse has to end with it, since it is
    // looked up by an id and not through the window.
    window->OnFadeClicked();
    StepSeconds(0.5f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Engine::Tween::IsTweening(pulse));
}

// The text fades in over 0.75 s, stays 1.5 s, fades out over 0.75 s and starts over.
TEST_F(CelebrationWindowTest, TheTapToContinueTextPulsesInAndOutAgain) {
    PlayerLevelUpContext context;
    context.PrevLevel = 4;
    context.CurrLevel = 5;
    PlayerLevelUpWindow* window = Open<PlayerLevelUpWindow>(context);
    Step();
    window->OnFadeClicked();  // the opening ends at once and the pulse starts
    Engine::RichTextLabel* text = window->m_tapToContinueText.Get();
    ASSERT_NE(text, nullptr);
    // The pulse starts from full transparency, so the sample times below count from the beginning
    // of a fade-in.
    EXPECT_FLOAT_EQ(text->GetColor().a, 0.0f);
    // Times since the pulse began, in a cycle of 3 s: fading in to 0.75, held to 2.25, fading out
    // to 3.0. The sample at 3.4 is thus 0.4 s into the second cycle. The fades are given wide
    // bounds, so the test does not depend on the exact curve.
    const struct {
        float at;
        float low, high;
    } samples[] = {
        {0.3f, 0.05f, 0.95f},  // fading in
        {1.2f, 0.999f, 1.0f},  // held
        {2.0f, 0.999f, 1.0f},  // still held, on the way back
        {2.6f, 0.05f, 0.95f},  // fading out
        {2.95f, 0.0f, 0.2f},   // nearly gone
        {3.4f, 0.05f, 0.95f},  // fading in again
    };
    float now = 0.0f;
    for (const auto& sample : samples) {
        // The sample times are absolute and the clock moves by differences (0.3, then 0.9, then
        // 0.8), so the table must stay in ascending order.
        StepSeconds(sample.at - now, 0.01f);
        now = sample.at;
        EXPECT_GE(text->GetColor().a, sample.low) << sample.at;
        EXPECT_LE(text->GetColor().a, sample.high) << sample.at;
    }
}

TEST_F(CelebrationWindowTest, WithoutAContextNothingIsAddedAndTheOpeningStillPlays) {
    // The braces make an empty std::any, which the window has to accept without a cast failing.
    PlayerLevelUpWindow* window = Open<PlayerLevelUpWindow>({});
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Bars().empty());
    // By the timeline test's sum, an opening without rows lasts 1.0 s, so two seconds run past its
    // end.
    StepSeconds(2.0f);
    EXPECT_EQ(window->state(), Window::State::Opened);
    // Full scale shows that the opening ran to its end and did not leave the element at zero.
    EXPECT_NEAR(ScaleX(window->m_ReachedElement), 1.0f, 1e-4f);
}

// One row of the number table: a value and the exact text expected for it.
struct PrettyCase {
    float value;
    const char* text;
};

class NumberTextTest : public ::testing::TestWithParam<PrettyCase> {};

TEST_P(NumberTextTest, IntegersWithinTwoHundredthsElseOneDecimalWithGroupSeparators) {
    EXPECT_EQ(CarPromotedWindow::NumberText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, NumberTextTest,
                         ::testing::Values(PrettyCase{12.004f, "12"}, PrettyCase{12.05f, "12.1"}, PrettyCase{1234.0f, "1,234"},
                                           PrettyCase{-3.0f, "-3"}, PrettyCase{0.0f, "0"}));

// Whether a stat gets a row depends on its growth rising, not on its increase. The second half
// reads the start times of the opening with the two rows that result.
TEST_F(CelebrationWindowTest, PromotionRowsOnlyForRisenGrowthWithSignedIncreases) {
    CarPromotedWindow::Context context;
    context.Car = Object<MetaCar>("Car_Test");
    context.PrevGrowth.Set(CarStat::Armor, 1.0f);
    context.CurrGrowth.Set(CarStat::Armor, 12.004f);
    // A zero increase still gets a sign and is shown as +0.
    context.Increase.Set(CarStat::Armor, 0.0f);
    context.PrevGrowth.Set(CarStat::Health, 10.0f);
    context.CurrGrowth.Set(CarStat::Health, 1234.0f);
    context.Increase.Set(CarStat::Health, -2.5f);
    // Growth stays at 5, so there is no row, although the increase of 40 would be worth showing.
    context.PrevGrowth.Set(CarStat::PhysDmg, 5.0f);
    context.CurrGrowth.Set(CarStat::PhysDmg, 5.0f);
    context.Increase.Set(CarStat::PhysDmg, 40.0f);
    CarPromotedWindow* window = Open<CarPromotedWindow>(context);
    ASSERT_NE(window, nullptr);
    const auto& bars = window->Bars();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0]->m_TitleText->Text(), "Armour");
    EXPECT_EQ(bars[0]->m_PrevGrowthText->Text(), "1");
    EXPECT_EQ(bars[0]->m_CurrGrowthText->Text(), "12");
    EXPECT_EQ(bars[0]->m_IncreaseText->Text(), "+0");
    EXPECT_EQ(bars[1]->m_CurrGrowthText->Text(), "1,234");
    EXPECT_EQ(bars[1]->m_IncreaseText->Text(), "-2.5");
    EXPECT_TRUE(bars[0]->GetGameObject()->Name().starts_with("ChangeOdd"));
    EXPECT_TRUE(bars[1]->GetGameObject()->Name().starts_with("ChangeEven"));
    // The window's first context must hold the promoted car, since views under it read their car
    // from there.
    EXPECT_EQ(window->m_Contexts[0]->GetObject(), context.Car);

    Step();
    const Engine::Sequence opening = window->OpeningAnimation();
    ASSERT_TRUE(opening.IsActive());
    // The fixed elements follow each other at 0.4, 0.8 and 1.2 s, each seen one sample of 0.05 s
    // later.
    EXPECT_NEAR(PopStart(opening, window->m_CardElement), 0.45f, 1e-3f);
    EXPECT_NEAR(PopStart(opening, window->m_GrowthTitle), 0.85f, 1e-3f);
    EXPECT_NEAR(PopStart(opening, window->m_MightTitleElement), 1.25f, 1e-3f);
    // Row i shows its growth at 2.0 + 0.2 * i and its increase 0.4 s after that. The second row's
    // growth at 2.2 s therefore comes before the first row's increase at 2.4 s.
    EXPECT_NEAR(PopStart(opening, bars[0]->m_GrowthElement), 2.05f, 1e-3f);
    EXPECT_NEAR(PopStart(opening, bars[0]->m_IncreaseElement), 2.45f, 1e-3f);
    EXPECT_NEAR(PopStart(opening, bars[1]->m_GrowthElement), 2.25f, 1e-3f);
    // The might value waits for the rows: 2.4 + 0.2 * 2 = 2.8 s, seen at 2.85.
    EXPECT_NEAR(PopStart(opening, window->m_MightValueElement), 2.85f, 1e-3f);
}

// Without rows the might value's start falls back to 2.4 s, the base to which the test above adds
// 0.2 s a row.
TEST_F(CelebrationWindowTest, APromotionWithoutRisenGrowthPopsTheMightValueAtTwoPointFour) {
    CarPromotedWindow::Context context;
    context.Car = Object<MetaCar>("Car_Test");
    CarPromotedWindow* window = Open<CarPromotedWindow>(context);
    Step();
    EXPECT_TRUE(window->Bars().empty());
    EXPECT_NEAR(PopStart(window->OpeningAnimation(), window->m_MightValueElement), 2.45f, 1e-3f);
}

// The might value reads the promoted car's might, and the rows stack one under the other
// however few there are.
TEST_F(CelebrationWindowTest, ThePromotionShowsTheCarsMightAndStacksItsRowsWithoutGaps) {
    CarPromotedWindow::Context context;
    context.Car = Object<MetaCar>("Car_Test");
    // The previous growth is left at its default. Two rows are expected below, so that default has
    // to be lower than 2.
    context.CurrGrowth.Set(CarStat::Armor, 2.0f);
    context.CurrGrowth.Set(CarStat::Health, 3.0f);
    CarPromotedWindow* window = Open<CarPromotedWindow>(context);
    // With two rows the might value starts at 2.8 s, so by 3.5 s it has begun to show.
    StepSeconds(3.5f);
    const auto* might = window->m_MightValueElement->GetComponent<Engine::RichTextLabel>();
    ASSERT_NE(might, nullptr);
    EXPECT_EQ(might->Text(), std::to_string(context.Car->might()));
    const auto& bars = window->Bars();
    ASSERT_EQ(bars.size(), 2u);
    const float first = Engine::RectTransform::Of(bars[0]->GetGameObject())->AnchoredPosition().y;
    const float second = Engine::RectTransform::Of(bars[1]->GetGameObject())->AnchoredPosition().y;
    const float height = Engine::RectTransform::Of(bars[0]->GetGameObject())->GetRect().height;
    // Positions fall from row to row, so the first minus the second is one row's height plus the
    // gap of 3.
    EXPECT_NEAR(first - second, height + 3.0f, 0.5f);
}

// A promotion raises the growth of nearly every stat: all of their rows, the card and the might
// fit inside the window's panel.
TEST_F(FullPromotionTest, EveryRowOfAPromotionThatRaisesEveryStatFitsInThePanel) {
    CarPromotedWindow::Context context;
    context.Car = Object<MetaCar>("Car_Test");
    for (int32_t stat = 0; stat < MetaCarStatsValue::StatsCount; ++stat) {
        context.PrevGrowth.Set(stat, 1.0f);
        context.CurrGrowth.Set(stat, 1.5f);
        // This number needs a sign, a group separator and a decimal, which makes the increase text
        // a wide one.
        context.Increase.Set(stat, 1234.5f);
    }
    CarPromotedWindow* window = Open<CarPromotedWindow>(context);
    StepSeconds(5.0f);
    // Corners 0 and 2 are opposite each other, so the two give the origin and the size. This holds
    // as long as the object is not rotated.
    const auto area = [](const Engine::GameObject* object) {
        const auto corners = Engine::RectTransform::Of(object)->GetWorldCorners();
        return Engine::Rect(corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y);
    };
    // The panel is found as the title's parent; moving the title elsewhere in the template would
    // change what the rows are measured against.
    const Engine::GameObject* panel = window->m_TitleElement->GetTransform()->Parent()->GetGameObject();
    const Engine::Rect bounds = area(panel);
    // Half a unit of slack on each side absorbs rounding in the layout.
    const auto inside = [&](const Engine::GameObject* object) {
        const Engine::Rect r = area(object);
        return r.x >= bounds.x - 0.5f && r.y >= bounds.y - 0.5f && r.x + r.width <= bounds.x + bounds.width + 0.5f &&
               r.y + r.height <= bounds.y + bounds.height + 0.5f;
    };
    const auto& bars = window->Bars();
    // A fixed count keeps the loop below from passing on an empty list, or on fewer rows than the
    // assets call for.
    ASSERT_EQ(bars.size(), 14u);
    for (const auto& bar : bars) {
        EXPECT_TRUE(inside(bar->GetGameObject())) << bar->m_TitleText->Text();
        // A title may lie inside the panel and still spill out of its own label, so the measured
        // text is compared with the label's width too.
        EXPECT_LE(Engine::RichTextLabel::Measure(*bar->m_TitleText.Get()).x, area(bar->m_TitleText->GetGameObject()).width + 0.5f);
    }
    EXPECT_TRUE(inside(window->m_CardElement.Get()));
    EXPECT_TRUE(inside(window->m_MightValueElement.Get()));
    EXPECT_TRUE(inside(window->m_MightTitleElement.Get()));
}

}  // namespace
