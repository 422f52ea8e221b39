/*
 * Tests how the header bar moves its four panels and arranges their content when modes change. A
 * change slides a visible panel out, rearranges it out of sight and slides it back in, unless the
 * new mode is 0, which leaves it out. The fixture builds the bar by hand with one slide panel per
 * area, and the tests set a mode, advance time and look at position, visibility and active
 * content. Most checks depend on timing: with 0.2 s per slide, a full change takes about 0.4 s.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MetaUiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "game/meta_ui/CanvasScreenHUD.h"

namespace {

using Left = CanvasScreenHUD::LeftPanelMode;
using Right = CanvasScreenHUD::RightPanelMode;
using Resources = CanvasScreenHUD::ResourcesPanelMode;
using Back = CanvasScreenHUD::BackPanelMode;

// The two resting places of every panel in this file. In and Out compare with them exactly, so a
// panel that stops anywhere else counts as neither.
const Engine::Vector2 kShown(0.0f, 0.0f);
const Engine::Vector2 kHidden(0.0f, 200.0f);

// A header bar laid out by hand: four panels with their content, each panel sliding 0.2 s.
class CanvasScreenHUDTest : public MetaUiTests::MetaUiTest {
protected:
    void SetUp() override {
        MetaUiTest::SetUp();
        Engine::RectTransform* root = MakeRect("HUD", canvas, 0, 0, 1280, 720);
        {
            Engine::DeferActivation defer;
            hud = root->GetGameObject()->AddComponent<CanvasScreenHUD>();
        }
        hud->m_BackPanel = Panel("BackPanel", root);
        hud->m_LeftPanel = Panel("LeftPanel", root);
        hud->m_RightPanel = Panel("RightPanel", root);
        hud->m_ResourcesPanel = Panel("ResourcesPanel", root);
        Engine::Transform* left = hud->m_LeftPanel->GetTransform();
        hud->m_Profile = MakeRect("Profile", left, 0, 0, 100, 100);
        hud->m_ProfileButton = hud->m_Profile->GetGameObject()->AddComponent<Engine::Button>();
        hud->m_ButtonBack = Button("Back", left);
        hud->m_Description = MakeRect("Description", left, 0, 0, 100, 100);
        hud->m_DescriptionHeader = MakeRect("Header", hud->m_Description.Get(), 0, 0, 100, 40)
                                       ->GetGameObject()->AddComponent<Engine::RichTextLabel>();
        hud->m_DescriptionText = MakeRect("Text", hud->m_Description.Get(), 0, 0, 100, 40)
                                     ->GetGameObject()->AddComponent<Engine::RichTextLabel>();
        Engine::Transform* right = hud->m_RightPanel->GetTransform();
        hud->m_ButtonSettings = Button("Settings", right);
        hud->m_ButtonHub = Button("Hub", right);
        Engine::Transform* resources = hud->m_ResourcesPanel->GetTransform();
        hud->m_ResGold = MakeRect("Gold", resources, 0, 0, 50, 50);
        hud->m_ResGems = MakeRect("Gems", resources, 0, 0, 50, 50);
        hud->m_ResKeys = MakeRect("Keys", resources, 0, 0, 50, 50);
        hud->m_ResBoost = MakeRect("Boost", resources, 0, 0, 50, 50);
        // The first frame comes only after all panels and contents are assigned. By its end the
        // bar has put the panels into their hidden places, which the first test checks.
        Step();
    }

    SlidePanel* Panel(const char* name, Engine::Transform* parent) {
        Engine::RectTransform* rect = MakeRect(name, parent, kShown.x, kShown.y, 300, 100);
        // Panels start in the shown place, so finding them hidden after SetUp proves that the bar
        // moved them.
        rect->SetAnchoredPosition(kShown);
        auto* panel = rect->GetGameObject()->AddComponent<SlidePanel>();
        panel->m_HidePosition = kHidden;
        return panel;
    }
    Engine::Button* Button(const char* name, Engine::Transform* parent) {
        return MakeRect(name, parent, 0, 0, 80, 40)->GetGameObject()->AddComponent<Engine::Button>();
    }
    // Reads the part's own flag, not the one in the hierarchy, so the content's arrangement can be
    // checked whatever state its panel is in.
    static bool Active(Engine::Component* part) { return part->GetGameObject()->ActiveSelf(); }
    // Visible changes as soon as a slide begins, so it does not tell that the panel has arrived.
    // Only together with no animation and the exact position does it mean at rest.
    static bool In(SlidePanel* panel) {
        return panel->Visible() && !panel->Animating() && panel->layoutRect()->AnchoredPosition() == kShown;
    }
    static bool Out(SlidePanel* panel) {
        return !panel->Visible() && !panel->Animating() && panel->layoutRect()->AnchoredPosition() == kHidden;
    }
    // Covers a slide out and a slide in, 0.2 s each, with 0.2 s to spare.
    void Settle() { StepSeconds(0.6f); }

    CanvasScreenHUD* hud = nullptr;
};

TEST_F(CanvasScreenHUDTest, AtStartEveryPanelIsHiddenAtOnceAndLaidOutForModeZero) {
    // No Settle before this loop: one frame after creation the panels must already be at rest
    // outside, without a slide.
    for (SlidePanel* panel : {hud->m_BackPanel.Get(), hud->m_LeftPanel.Get(), hud->m_RightPanel.Get(), hud->m_ResourcesPanel.Get()})
        EXPECT_TRUE(Out(panel)) << panel->GetGameObject()->Name();
    EXPECT_FALSE(Active(hud->m_Profile.Get()));
    EXPECT_FALSE(Active(hud->m_ButtonBack.Get()));
    EXPECT_FALSE(Active(hud->m_Description.Get()));
    EXPECT_FALSE(Active(hud->m_ButtonSettings.Get()));
    EXPECT_FALSE(Active(hud->m_ButtonHub.Get()));
    EXPECT_FALSE(Active(hud->m_ResGold.Get()));
    EXPECT_EQ(hud->LeftMode(), Left::Hidden);
}

TEST_F(CanvasScreenHUDTest, TheLeftPanelsContentFollowsItsMode) {
    struct Row {
        Left mode;
        bool profile, profileReacts, back, description, shown;
    };
    // The rows build on each other, each starting from the mode before it. The profile button
    // stops reacting only in ProfileInactive, and the Hidden row after it checks that it is
    // switched back on.
    const std::vector<Row> rows{
        {Left::Profile, true, true, false, false, true},
        {Left::Back, false, true, true, false, true},
        {Left::BackWithDescription, false, true, true, true, true},
        {Left::ProfileInactive, true, false, false, false, true},
        {Left::Hidden, false, true, false, false, false},
    };
    for (const Row& row : rows) {
        hud->SetLeftMode(row.mode);
        Settle();
        const int mode = static_cast<int>(row.mode);
        EXPECT_EQ(Active(hud->m_Profile.Get()), row.profile) << mode;
        EXPECT_EQ(hud->m_ProfileButton->Interactable(), row.profileReacts) << mode;
        EXPECT_EQ(Active(hud->m_ButtonBack.Get()), row.back) << mode;
        EXPECT_EQ(Active(hud->m_Description.Get()), row.description) << mode;
        EXPECT_EQ(In(hud->m_LeftPanel.Get()), row.shown) << mode;
        EXPECT_EQ(Out(hud->m_LeftPanel.Get()), !row.shown) << mode;
    }
}

TEST_F(CanvasScreenHUDTest, TheRightAndResourcesPanelsShowTheButtonsAndCountersOfTheirBits) {
    // These modes are bit sets: each bit turns on one button or counter, and they combine with the
    // | operator.
    hud->SetRightMode(Right::Settings | Right::BackToHub);
    hud->SetResourcesMode(Resources::Gems | Resources::Gold | Resources::Keys | Resources::Boost);
    Settle();
    EXPECT_TRUE(Active(hud->m_ButtonSettings.Get()));
    EXPECT_TRUE(Active(hud->m_ButtonHub.Get()));
    for (auto* counter : {hud->m_ResGold.Get(), hud->m_ResGems.Get(), hud->m_ResKeys.Get(), hud->m_ResBoost.Get()})
        EXPECT_TRUE(Active(counter)) << counter->GetGameObject()->Name();
    EXPECT_TRUE(In(hud->m_RightPanel.Get()));

    // Dropping bits has to switch their parts off again, not only add new ones.
    hud->SetRightMode(Right::Settings);
    hud->SetResourcesMode(Resources::Keys);
    Settle();
    EXPECT_TRUE(Active(hud->m_ButtonSettings.Get()));
    EXPECT_FALSE(Active(hud->m_ButtonHub.Get()));
    EXPECT_FALSE(Active(hud->m_ResGold.Get()));
    EXPECT_TRUE(Active(hud->m_ResKeys.Get()));

    // With no bits left the whole panel leaves, instead of staying in place empty.
    hud->SetResourcesMode(Resources::None);
    Settle();
    EXPECT_TRUE(Out(hud->m_ResourcesPanel.Get()));
}

TEST_F(CanvasScreenHUDTest, TheSameModeLeavesThePanelInPlaceAndAnotherSlidesItOutAndIn) {
    hud->SetBackMode(Back::Default);
    Settle();
    ASSERT_TRUE(In(hud->m_BackPanel.Get()));
    hud->SetBackMode(Back::Default);
    // Checked without a frame in between, because a needless slide would have begun inside
    // SetBackMode itself.
    EXPECT_FALSE(hud->m_BackPanel->Animating());

    hud->SetLeftMode(Left::Profile);
    Settle();
    hud->SetLeftMode(Left::Back);
    // Out first, with the old content; rearranged once out of sight.
    EXPECT_FALSE(hud->m_LeftPanel->Visible());
    EXPECT_TRUE(hud->m_LeftPanel->Animating());
    EXPECT_TRUE(Active(hud->m_Profile.Get()));
    // The slide out ends at 0.2 s, so at 0.3 s the content has been exchanged while the panel is
    // on its way back in.
    StepSeconds(0.3f);
    EXPECT_FALSE(Active(hud->m_Profile.Get()));
    EXPECT_TRUE(Active(hud->m_ButtonBack.Get()));
    Settle();
    EXPECT_TRUE(In(hud->m_LeftPanel.Get()));
}

TEST_F(CanvasScreenHUDTest, ChangesDuringASlideOutCollapseIntoTheLast) {
    hud->SetLeftMode(Left::Profile);
    Settle();
    hud->SetLeftMode(Left::Back);
    // A quarter of the way through the slide out, so the next change arrives while the first is
    // still under way.
    StepSeconds(0.05f);
    hud->SetLeftMode(Left::BackWithDescription);
    // Still sliding out: the old content stays until the panel is out of sight.
    ASSERT_TRUE(hud->m_LeftPanel->Animating());
    EXPECT_TRUE(Active(hud->m_Profile.Get()));
    EXPECT_FALSE(Active(hud->m_ButtonBack.Get()));
    EXPECT_FALSE(Active(hud->m_Description.Get()));
    // Now 0.15 s after the first change, still short of 0.2 s. The old content must remain, and
    // the second change must not have caused an early exchange.
    StepSeconds(0.1f);
    EXPECT_TRUE(Active(hud->m_Profile.Get()));
    Settle();
    EXPECT_TRUE(In(hud->m_LeftPanel.Get()));
    EXPECT_TRUE(Active(hud->m_Description.Get()));
    EXPECT_TRUE(Active(hud->m_ButtonBack.Get()));
    EXPECT_FALSE(Active(hud->m_Profile.Get()));
}

TEST_F(CanvasScreenHUDTest, AChangeDuringASlideInEndsWithThePanelInTheLatestMode) {
    hud->SetLeftMode(Left::Profile);
    // The panel was already out, so this first change slides it straight in, and at 0.05 s it is
    // visible but still moving.
    StepSeconds(0.05f);
    ASSERT_TRUE(hud->m_LeftPanel->Animating());
    ASSERT_TRUE(hud->m_LeftPanel->Visible());
    hud->SetLeftMode(Left::Back);
    Settle();
    EXPECT_TRUE(In(hud->m_LeftPanel.Get()));
    EXPECT_TRUE(Active(hud->m_ButtonBack.Get()));
    EXPECT_FALSE(Active(hud->m_Profile.Get()));

    // And to mode 0 during a slide-in: out it goes, and stays out.
    hud->SetRightMode(Right::Settings);
    StepSeconds(0.05f);
    hud->SetRightMode(Right::Hidden);
    Settle();
    EXPECT_TRUE(Out(hud->m_RightPanel.Get()));
}

TEST_F(CanvasScreenHUDTest, MissingPanelsAreRearrangedAtOnce) {
    // The settings and hub buttons are children of this panel and are destroyed with it, so the
    // bar has to cope with both panel and content being gone.
    Engine::Object::DestroyImmediate(hud->m_RightPanel->GetGameObject());
    hud->SetRightMode(Right::BackToHub);
    hud->SetLeftMode(Left::Profile);
    Settle();
    EXPECT_TRUE(In(hud->m_LeftPanel.Get()));
    // The mode is kept even without a panel to show it, and the left panel's change goes through
    // undisturbed.
    EXPECT_EQ(hud->RightMode(), Right::BackToHub);
}

}  // namespace
