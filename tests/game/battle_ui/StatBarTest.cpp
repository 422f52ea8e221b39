/*
 * Checks the slider and ring stat bars: finding their parts, clamping values, placement on the
 * canvas, hiding and turning. Sliders are copied from the battle HUD's health bar template, while
 * rings are put together by hand from two images. Both kinds need a step after they are made
 * before a test relies on them.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/battle_ui/BattleHud.h"
#include "game/battle_ui/StatBar.h"
#include "HudTestSupport.h"

namespace HudTests {
namespace {

class StatBarTest : public HudFixture {
protected:
    void SetUp() override { BuildHudArena(); }

    SliderStatBar* MakeSlider() {
        // Parented to the bar container, which lies under the HUD canvas that the bar is expected
        // to find.
        Engine::GameObject* copy = Engine::GameObject::Instantiate(BattleHud::MakeHealthBarTemplate(), barContainer);
        Step();
        return copy->GetComponent<SliderStatBar>();
    }

    CircularStatBar* MakeRing(float backgroundFill) {
        Engine::GameObject* root = Engine::GameObject::Create("Ring");
        // Holds until the return, so that the ring becomes active with both images already
        // assigned.
        Engine::DeferActivation defer;
        auto* back = Engine::GameObject::Create("Back", root->GetTransform())->AddComponent<Engine::Image>();
        back->SetFillAmount(backgroundFill);
        auto* front = Engine::GameObject::Create("Front", root->GetTransform())->AddComponent<Engine::Image>();
        auto* ring = root->AddComponent<CircularStatBar>();
        ring->m_background = back;
        ring->m_foreground = front;
        return ring;
    }
};

TEST_F(StatBarTest, SliderFindsItsPartsAndClampsItsValue) {
    SliderStatBar* bar = MakeSlider();
    ASSERT_TRUE(bar->m_slider && bar->m_background && bar->m_foreground);
    EXPECT_EQ(bar->m_background->GetGameObject()->Name(), "Background");
    EXPECT_EQ(bar->m_foreground->GetGameObject()->Name(), "Fill");
    EXPECT_EQ(bar->Canvas(), hudCanvas);
    bar->SetValue(1.7f);
    EXPECT_FLOAT_EQ(bar->Value(), 1.0f);
    bar->SetValue(-0.2f);
    EXPECT_FLOAT_EQ(bar->Value(), 0.0f);
    bar->Hide();
    EXPECT_FALSE(bar->m_background->Enabled());
    EXPECT_FALSE(bar->m_foreground->Enabled());
    bar->Show();
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_TRUE(bar->m_background->Enabled());
}

TEST_F(StatBarTest, SliderSitsAboveTheCarByBothOffsets) {
    SliderStatBar* bar = MakeSlider();
    settingsManager->Data()->barScreenUnitOffset = {0.0f, 30.0f, 0.0f};
    // The screen offset grows with the canvas scale: 100 + 30 * 2 = 160 for y. The depth of 7 is
    // dropped to 0.
    hudCanvas->SetScaleFactor(2.0f);
    bar->SetPositionCanvas({200.0f, 100.0f, 7.0f});
    const Engine::Vector3 p = bar->GetTransform()->Position();
    EXPECT_FLOAT_EQ(p.x, 200.0f);
    EXPECT_FLOAT_EQ(p.y, 160.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
}

TEST_F(StatBarTest, RingFillStandsForTheBackgroundsFullAmount) {
    CircularStatBar* ring = MakeRing(0.75f);
    Step();
    ring->SetValue(0.5f);
    // The value is a share of the background's fill: 0.5 * 0.75 = 0.375. Values are clamped first,
    // so 2 gives 0.75 and -1 gives 0.
    EXPECT_FLOAT_EQ(ring->m_foreground->FillAmount(), 0.375f);
    ring->SetValue(2.0f);
    EXPECT_FLOAT_EQ(ring->m_foreground->FillAmount(), 0.75f);
    ring->SetValue(-1.0f);
    EXPECT_FLOAT_EQ(ring->m_foreground->FillAmount(), 0.0f);
}

TEST_F(StatBarTest, HiddenRingDoesNotTurnButStillFlipsUpright) {
    CircularStatBar* ring = MakeRing(1.0f);
    ring->m_rotateToCamera = true;
    Step();
    ring->Hide();
    // Up along negative world x: a quarter turn about z.
    ring->GetTransform()->SetEulerAngles({0.0f, 0.0f, 90.0f});
    // Makes sure the ring really starts upside down, or the flip below would prove nothing.
    ASSERT_LT(ring->GetTransform()->Up().x, -0.9f);
    Step();
    EXPECT_GT(ring->GetTransform()->Up().x, 0.9f);
    // A second step must leave the ring as it is; a flip repeated on each frame would turn it
    // back.
    Step();
    EXPECT_GT(ring->GetTransform()->Up().x, 0.9f);
}

TEST_F(StatBarTest, EveryBarSwitchesItselfOffWhenTheHudIsHidden) {
    // Set before the bar is made, since MakeSlider already runs the step in which the bar switches
    // itself off.
    settingsManager->Data()->hideCarHUD = true;
    SliderStatBar* bar = MakeSlider();
    EXPECT_FALSE(bar->GetGameObject()->ActiveSelf());
}

}  // namespace
}  // namespace HudTests
