#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MetaUiTestSupport.h"
#include "engine/core/Time.h"
#include "game/meta_ui/SlidePanel.h"

namespace {

const Engine::Vector2 kShown(100.0f, 50.0f);
const Engine::Vector2 kHidden(100.0f, -300.0f);

class SlidePanelTest : public MetaUiTests::MetaUiTest {
protected:
    void SetUp() override {
        MetaUiTest::SetUp();
        rect = MakeRect("Panel", canvas, kShown.x, kShown.y, 200.0f, 100.0f);
        panel = rect->GetGameObject()->AddComponent<SlidePanel>();
        panel->m_HidePosition = kHidden;
        panel->OnShow = [this] { Record("shown"); };
        panel->OnHide = [this] { Record("hidden"); };
    }

    void Record(const std::string& what) {
        calls.push_back(what + "@" + std::to_string(rect->AnchoredPosition().y));
    }
    float Y() const { return rect->AnchoredPosition().y; }

    Engine::RectTransform* rect = nullptr;
    SlidePanel* panel = nullptr;
    std::vector<std::string> calls;
};

TEST_F(SlidePanelTest, AnAnimatedHideSlidesInAFifthOfASecondEasingInThenCallsOnHide) {
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(panel->ShowPosition(), kShown);
    panel->SetVisible(false, true);
    EXPECT_FALSE(panel->Visible());
    EXPECT_TRUE(panel->Animating());
    StepSeconds(0.1f);
    // Exponential ease-in: half the time covers only a small part of the way.
    EXPECT_GT(Y(), kShown.y - 0.1f * (kShown.y - kHidden.y));
    EXPECT_LT(Y(), kShown.y);
    EXPECT_TRUE(calls.empty());
    StepSeconds(0.15f);
    EXPECT_FALSE(panel->Animating());
    EXPECT_EQ(calls, std::vector<std::string>{"hidden@-300.000000"});
    EXPECT_FLOAT_EQ(panel->HideAnimationTime(), 0.2f);
}

TEST_F(SlidePanelTest, TheSlideRunsOnUnscaledTimeAndItsDelayCounts) {
    Engine::Time::SetTimeScale(0.0f);
    panel->m_HideDelay = 0.3f;
    EXPECT_FLOAT_EQ(panel->HideAnimationTime(), 0.5f);
    panel->SetVisible(false, true);
    StepSeconds(0.25f);
    EXPECT_EQ(Y(), kShown.y);
    StepSeconds(0.3f);
    EXPECT_EQ(Y(), kHidden.y);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SlidePanelTest, InstantZeroTimeAndFinishingRequestsCallBackAtOnce) {
    panel->SetVisible(false, false);
    EXPECT_EQ(Y(), kHidden.y);
    EXPECT_EQ(calls, std::vector<std::string>{"hidden@-300.000000"});
    // The same state again, animated, does nothing; instantly, finishes nothing that runs.
    panel->SetVisible(false, true);
    panel->SetVisible(false, false);
    EXPECT_EQ(calls.size(), 1u);

    // A show slide still running is finished at once by a request for the same state.
    panel->SetVisible(true, true);
    Step();
    panel->SetVisible(true, false);
    EXPECT_FALSE(panel->Animating());
    EXPECT_EQ(Y(), kShown.y);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "shown@50.000000");

    // A hide time of 0 hides at once, whatever the show time.
    panel->m_HideTime = 0.0f;
    panel->SetVisible(false, true);
    EXPECT_EQ(Y(), kHidden.y);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(SlidePanelTest, AReversedSlideJumpsToItsEndAndOnlyTheNewStatesSlideCallsBack) {
    panel->SetVisible(false, true);
    StepSeconds(0.1f);
    panel->SetVisible(true, true);
    // The hide slide ended where it was going, without calling anything; the show slides from there.
    EXPECT_EQ(Y(), kHidden.y);
    EXPECT_TRUE(calls.empty());
    StepSeconds(0.3f);
    EXPECT_EQ(calls, std::vector<std::string>{"shown@50.000000"});
    EXPECT_EQ(Y(), kShown.y);
}

TEST_F(SlidePanelTest, ACallbackThatAsksAgainLeavesOneSlideAndThePanelWhereVisibleSays) {
    // The header bar's adjust step: when hidden, show again with the new content.
    int adjustments = 0;
    panel->OnHide = [&] {
        ++adjustments;
        panel->SetVisible(true, true);
    };
    panel->SetVisible(false, true);
    StepSeconds(0.05f);
    // A mode change while it slides out, then another while it slides back in.
    panel->SetVisible(true, true);
    StepSeconds(0.05f);
    panel->SetVisible(false, true);
    StepSeconds(1.0f);
    EXPECT_EQ(adjustments, 1);
    EXPECT_TRUE(panel->Visible());
    EXPECT_FALSE(panel->Animating());
    EXPECT_EQ(Y(), kShown.y);

    // Hidden at once, the callback's show runs as the only slide.
    panel->SetVisible(false, false);
    EXPECT_EQ(adjustments, 2);
    EXPECT_TRUE(panel->Visible());
    EXPECT_TRUE(panel->Animating());
    StepSeconds(0.5f);
    EXPECT_EQ(Y(), kShown.y);
    EXPECT_EQ(calls, std::vector<std::string>({"shown@50.000000", "shown@50.000000"}));
}

TEST_F(SlidePanelTest, WaitingForTheSlideEndsWhenItCompletes) {
    panel->m_ShowTime = 0.5f;
    panel->SetVisible(false, false);
    panel->SetVisible(true, true);
    auto* host = rect->GetGameObject()->AddComponent<TestSupport::RoutineHost>();
    bool done = false;
    host->StartRoutine([](SlidePanel* p, bool* flag) -> Engine::Routine {
        co_await p->WaitForAnimationComplete();
        *flag = true;
    }(panel, &done));
    StepSeconds(0.4f);
    EXPECT_FALSE(done);
    StepSeconds(0.2f);
    EXPECT_TRUE(done);
}

}  // namespace
