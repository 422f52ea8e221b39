/*
 * Checks the map screen: its chapter pages, the difficulty choice, the chapter buttons and the
 * stage slots. The chosen difficulty decides which chapters have a page, and the number of pages
 * sets the snap positions and the content width. The scroll position then selects the current
 * chapter. Chapter and difficulty are remembered in the player's data, which the next show reads
 * unless a stage is passed along as context. Tests therefore change chapters or data first and
 * show the map afterwards, and they move time in small steps to catch animations halfway.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/Ease.h"
#include "game/meta_views/MetaStagePlayView.h"
#include "MetaMapScreensTestSupport.h"

namespace MetaScreenTests {
namespace {

using D = StageDifficulty;

class CanvasScreenMetaMapTest : public MetaMapScreensTest {
protected:
    // Forest, Desert and Swamp open in Hard, Peak in Normal only.
    void SetUp() override {
        MetaMapScreensTest::SetUp();
        // Opened before the screens are built, so the first show finds four pages in Normal and
        // would have three in Hard.
        Open({D::Hard, D::Hard, D::Hard, D::Normal});
        BuildScreens();
        ShowMap();
    }
    // The click goes straight to the button, so neither a pointer position nor anything lying
    // above the button plays a part.
    void Tap(Engine::Button* button) {
        Engine::PointerEventData click;
        button->OnPointerClick(click);
    }
};

TEST_F(CanvasScreenMetaMapTest, ThePagesAreTheChaptersInMapOrderAndNormalOpensOnTheFirst) {
    ASSERT_EQ(Map()->Locations().size(), 4u);
    EXPECT_EQ(Map()->Locations()[0].Get(), Object<MetaLocation>("Chapter_Forest"));
    EXPECT_EQ(Map()->Locations()[3].Get(), Object<MetaLocation>("Chapter_Peak"));
    EXPECT_EQ(Map()->CurrentDifficulty(), D::Normal);
    EXPECT_EQ(CurrentChapter(), "Chapter_Forest");
    // With n pages, page i snaps at i / (n - 1), so four pages give thirds. The vectors are
    // compared exactly, without a tolerance.
    EXPECT_EQ(Snaps(), (std::vector<float>{0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}));
    EXPECT_FLOAT_EQ(ContentWidth(), 4.0f * MetaMapScreenTemplate::PageWidth);
    // One letter for each chapter button from left to right, N for Normal and H for Hard.
    EXPECT_EQ(ElementDifficulties(), "NNNN");
}

TEST_F(CanvasScreenMetaMapTest, HardLimitsTheScrollToTheChaptersOpenInItAndRipplesRightToLeft) {
    Tap(Map()->m_HardButton.Get());
    // Three chapters are open in Hard, so the middle one snaps at 1 / 2. The pages change within
    // the tap itself, while the buttons follow over time.
    EXPECT_EQ(Snaps(), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(ContentWidth(), 3.0f * MetaMapScreenTemplate::PageWidth);
    EXPECT_EQ(ElementDifficulties(), "NNNN") << "the ripple has not begun";

    std::vector<std::pair<std::string, float>> flips;
    std::string last = ElementDifficulties();
    const float start = Engine::Time::UnscaledTime();
    // Thirty steps of 5 ms cover 0.15 s, enough for the last flip, which is due at 0.12 s.
    for (int frame = 0; frame < 30; ++frame) {
        Step(0.005f);
        // An entry is added for each frame in which the letters change. Two buttons flipping in
        // the same frame would leave fewer than four entries and fail the size check.
        if (ElementDifficulties() != last) flips.emplace_back(last = ElementDifficulties(), Engine::Time::UnscaledTime() - start);
    }
    ASSERT_EQ(flips.size(), 4u);
    const std::vector<std::string> order{"NNNH", "NNHH", "NHHH", "HHHH"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(flips[i].first, order[i]);
        // The flips are due at 0.03, 0.06, 0.09 and 0.12 s. A flip is seen at the end of a 5 ms
        // step, so the tolerance is slightly wider than one step.
        EXPECT_NEAR(flips[i].second, 0.03f * static_cast<float>(i + 1), 0.006f) << order[i];
    }
    EXPECT_TRUE(Element(3)->CheckLockState()) << "Peak has no hard stage open";
    EXPECT_FALSE(Element(2)->CheckLockState());
    EXPECT_EQ(Data()->MapLastDifficulty(), D::Hard);
}

TEST_F(CanvasScreenMetaMapTest, ANewChoiceWithinTheRippleCompletesItFirst) {
    Tap(Map()->m_HardButton.Get());
    // 0.04 s lies between the first flip at 0.03 s and the second at 0.06 s, so just the rightmost
    // button has changed.
    StepSeconds(0.04f, 0.01f);
    EXPECT_EQ(ElementDifficulties(), "NNNH");
    Tap(Map()->m_NormalButton.Get());
    // No time passes between the tap and this check, so the three flips still waiting must be
    // applied inside the tap.
    EXPECT_EQ(ElementDifficulties(), "HHHH") << "the hard ripple has run to its end";
    // The new ripple counts from the second tap, and 0.035 s is enough for its first flip alone.
    StepSeconds(0.035f, 0.005f);
    EXPECT_EQ(ElementDifficulties(), "NHHH") << "left to right";
    StepSeconds(0.2f);
    EXPECT_EQ(ElementDifficulties(), "NNNN");
}

TEST_F(CanvasScreenMetaMapTest, TheDifficultyButtonsShowTheChoiceAndTheHardButtonWhereHardIsOpen) {
    EXPECT_FALSE(Map()->m_NormalButtonImage->Enabled()) << "the chosen one";
    EXPECT_TRUE(Map()->m_HardButtonImage->Enabled());
    EXPECT_TRUE(Map()->m_HardButton->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(Map()->m_HardButtonLocked->GetGameObject()->ActiveSelf());
    Map()->SetCurrentDifficulty(D::Hard, false, true);
    EXPECT_TRUE(Map()->m_NormalButtonImage->Enabled());
    EXPECT_FALSE(Map()->m_HardButtonImage->Enabled());

    // Peak is open in Normal only, so the locked button takes the place of the Hard button
    // although Hard stays chosen.
    Map()->SetCurrentLocation(Chapter(3), true);
    EXPECT_FALSE(Map()->m_HardButton->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Map()->m_HardButtonLocked->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Map()->CurrentDifficulty(), D::Hard) << "the chapter does not change the difficulty";
}

TEST_F(CanvasScreenMetaMapTest, AFractionalPageSelectsTheNearestChapterHalvesToTheEvenOne) {
    const struct {
        // Counted in pages, not in the 0 to 1 range of the snaps. Halves go to the even page, so
        // 0.5 gives page 0 while 1.5 and 2.5 both give page 2. Values outside the pages are
        // clamped: -3 to the first and 9 to the last.
        float position;
        const char* chapter;
    } cases[] = {{0.49f, "Chapter_Forest"}, {0.5f, "Chapter_Forest"}, {1.5f, "Chapter_Swamp"},
                 {2.5f, "Chapter_Swamp"},   {-3.0f, "Chapter_Forest"}, {9.0f, "Chapter_Peak"}};
    for (const auto& c : cases) {
        Map()->RefreshScrollLocation(c.position);
        EXPECT_EQ(CurrentChapter(), c.chapter) << c.position;
        EXPECT_EQ(Data()->MapLastLocation()->metaID(), c.chapter) << c.position;
    }
}

TEST_F(CanvasScreenMetaMapTest, TheChapterButtonsShrinkAndGreyAwayFromTheirPage) {
    // Activity falls by 2 for each page of distance and stops at 0. At 0.25 the first button is a
    // quarter page away and gets 1 - 0.5 = 0.5, while the second is 0.75 away and gets 0.
    Map()->RefreshScrollElements(0.25f);
    EXPECT_FLOAT_EQ(Element(0)->CurrentActivity(), 0.5f);
    EXPECT_FLOAT_EQ(Element(1)->CurrentActivity(), 0.0f);
    const Engine::Vector3 scale = Element(1)->GetTransform()->LocalScale();
    EXPECT_FLOAT_EQ(scale.x, 0.87f);
    EXPECT_FLOAT_EQ(scale.z, 0.87f);
    EXPECT_EQ(Element(1)->m_InactiveColorElements[0]->GetColor(), Engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
    // The scale runs from 0.87 at activity 0 to 1 at activity 1, so half activity gives 0.87 +
    // 0.065 = 0.935.
    EXPECT_FLOAT_EQ(Element(0)->GetTransform()->LocalScale().y, 0.935f);
}

TEST_F(CanvasScreenMetaMapTest, AChapterButtonGlidesToItsPageInAThirdOfASecondEasingOut) {
    Tap(Element(3)->m_Button.Get());
    StepSeconds(0.15f, 0.005f);
    // 0.15 s is half of a 0.3 s glide. The cubic ease-out is already at 1 - 0.5 * 0.5 * 0.5 =
    // 0.875 by then, where a linear glide would be at 0.5.
    EXPECT_NEAR(Position(), Engine::Eases::Evaluate(Engine::Ease::OutCubic, 0.5f), 0.03f);
    StepSeconds(0.2f, 0.005f);
    EXPECT_FLOAT_EQ(Position(), 1.0f);
    EXPECT_EQ(CurrentChapter(), "Chapter_Peak");
    EXPECT_FLOAT_EQ(Element(3)->CurrentActivity(), 1.0f);
}

TEST_F(CanvasScreenMetaMapTest, ShownWithAStageItOpensOnItsChapterAndDifficultyAndRemembersThem) {
    // The stage is taken in when the map is shown, so the map has to be left first.
    manager->SwitchScreen(Role::Hub);
    Settle();
    ShowMap(Engine::Handle<MetaStage>(Stage("Stage_DesertHard1")));
    EXPECT_EQ(CurrentChapter(), "Chapter_Desert");
    EXPECT_EQ(Map()->CurrentDifficulty(), D::Hard);
    EXPECT_EQ(ElementDifficulties(), "HHHH") << "without animation";
    // Desert is the second of the three pages in Hard.
    EXPECT_FLOAT_EQ(Position(), 0.5f);
    EXPECT_EQ(Data()->MapLastLocation(), Object<MetaLocation>("Chapter_Desert"));
    EXPECT_EQ(Data()->MapLastDifficulty(), D::Hard);
    EXPECT_EQ(Map()->SelectedStage(), nullptr) << "the context is used once";

    manager->SwitchScreen(Role::Hub);
    Settle();
    // The hidden map is moved to Forest on purpose. The next show comes without a stage and must
    // still return to the remembered Desert.
    Map()->ScrollToChapter(0, false);
    ShowMap();
    EXPECT_EQ(CurrentChapter(), "Chapter_Desert");
    EXPECT_FLOAT_EQ(Position(), 0.5f);
}

TEST_F(CanvasScreenMetaMapTest, AStageOfAnotherDifficultyBeyondTheShownSnapsOpensOnItsOwnChapter) {
    // Taking Hard away from Swamp leaves two pages in that difficulty, so there is no snap for the
    // fourth chapter.
    Chapter(2)->SetUnlockedDifficulty(D::Normal);
    // Peak follows Swamp's change; it stays open in Normal.
    Chapter(3)->SetUnlockedDifficulty(D::Normal);
    Map()->SetCurrentDifficulty(D::Hard, false, true);
    ASSERT_EQ(Snaps().size(), 2u) << "Forest and Desert in Hard";
    manager->SwitchScreen(Role::Hub);
    Settle();
    // Peak has no page among the Hard ones. The map has to change to Normal first, which brings
    // back four snaps, and scroll to the last of them afterwards.
    ShowMap(Engine::Handle<MetaStage>(Stage("Stage_Peak2")));
    EXPECT_EQ(CurrentChapter(), "Chapter_Peak");
    EXPECT_EQ(Map()->CurrentDifficulty(), D::Normal);
    EXPECT_FLOAT_EQ(Position(), 1.0f);
    // A few more frames let the scroll settle, so a late update that remembered another chapter
    // would show up here.
    StepFrames(3);
    EXPECT_EQ(Data()->MapLastLocation(), Object<MetaLocation>("Chapter_Peak")) << "not a neighbour";
}

TEST_F(CanvasScreenMetaMapTest, ARememberedChapterThatIsNoPageLeavesTheMapAsItWas) {
    Map()->ScrollToChapter(2, false);
    Step();
    manager->SwitchScreen(Role::Hub);
    Settle();
    // Null matches none of the pages, so there is nothing to scroll to and Swamp stays in view.
    Data()->SetMapLastLocation(nullptr);
    ShowMap();
    EXPECT_EQ(CurrentChapter(), "Chapter_Swamp");
}

TEST_F(CanvasScreenMetaMapTest, EachPageShowsItsChaptersStagesOfTheChosenDifficulty) {
    const MetaLocationStagesView* forest = Map()->LocationViews()[0].Get();
    std::vector<VL::MetaSystem::MetaContext*> slots = forest->FindSlots();
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[2]->GetObject(), Stage("Stage_Forest3"));
    Map()->SetCurrentDifficulty(D::Hard, false, false);
    EXPECT_EQ(slots[1]->GetObject(), Stage("Stage_ForestHard2"));
    // Forest has no third Hard stage. The slot must be emptied, or it would go on showing the
    // Normal stage it held before.
    EXPECT_EQ(slots[2]->GetObject(), nullptr);
}

// Has no SetUp of its own, since each test decides which chapters are open before it builds the
// screens.
class SingleChapterMapTest : public MetaMapScreensTest {};

TEST_F(SingleChapterMapTest, OneOpenChapterGivesOneSnapAndOnePageOfContent) {
    Open({D::Normal, std::nullopt, std::nullopt, std::nullopt});
    BuildScreens();
    ShowMap();
    // A lone page needs a case of its own, because i / (n - 1) would divide by zero. It snaps at
    // 0.
    EXPECT_EQ(Snaps(), (std::vector<float>{0.0f}));
    EXPECT_FLOAT_EQ(ContentWidth(), MetaMapScreenTemplate::PageWidth);
    EXPECT_TRUE(Element(1)->CheckLockState());
    Map()->ScrollToChapter(1, false);
    EXPECT_FLOAT_EQ(Position(), 0.0f) << "no snap, no scroll";
}

// Winning a chapter's last stage opens the next chapter and remembers it for the map: the map
// opens on that chapter's page with its button lit, though the page did not exist when the map
// was last shown.
TEST_F(SingleChapterMapTest, AChapterOpenedSinceTheLastShowIsShownWithItsButtonLit) {
    Open({D::Normal, std::nullopt, std::nullopt, std::nullopt});
    BuildScreens();
    ShowMap();
    manager->SwitchScreen(Role::Hub);
    Settle();
    // The second page is missing until the next show, which has to add it before it can scroll to
    // the remembered chapter.
    Chapter(1)->SetUnlockedDifficulty(D::Normal);
    Data()->SetMapLastLocation(Chapter(1));
    ShowMap();
    EXPECT_EQ(CurrentChapter(), "Chapter_Desert");
    // With two pages the snaps are 0 and 1, and Desert has the second.
    EXPECT_FLOAT_EQ(Position(), 1.0f) << "the page shown is Desert's";
    EXPECT_FLOAT_EQ(Element(1)->CurrentActivity(), 1.0f);
    EXPECT_FLOAT_EQ(Element(0)->CurrentActivity(), 0.0f);
    StepFrames(3);
    EXPECT_EQ(CurrentChapter(), "Chapter_Desert");
    EXPECT_FLOAT_EQ(Element(1)->CurrentActivity(), 1.0f);
    EXPECT_EQ(Data()->MapLastLocation(), Chapter(1));
}

// A chapter button's lock follows its chapter's open difficulty and the difficulty it shows.
TEST_F(CanvasScreenMetaMapTest, AChapterButtonIsLockedWithoutAChapterOpenInItsDifficulty) {
    CanvasScreenMetaMapChapterElement* element = Element(0);
    const struct {
        bool bound;
        // The highest difficulty open in the chapter, or empty if none is. Hard includes Normal,
        // so the last row is not locked, while a chapter open in Normal is locked when shown in
        // Hard.
        std::optional<StageDifficulty> open;
        StageDifficulty shown;
        bool locked;
    } cases[] = {{false, D::Hard, D::Normal, true},      {true, std::nullopt, D::Normal, true},
                 {true, D::Normal, D::Normal, false},    {true, D::Normal, D::Hard, true},
                 {true, D::Hard, D::Hard, false},        {true, D::Hard, D::Normal, false}};
    for (const auto& c : cases) {
        Chapter(0)->SetUnlockedDifficulty(c.open);
        // Without a chapter the button is locked whatever is open, as the first row shows with a
        // chapter open in Hard.
        element->SetObject(c.bound ? Chapter(0) : nullptr);
        element->SetDifficulty(c.shown);
        // Called once all three inputs are set, so the lock is worked out from the whole row.
        element->RefreshLock();
        SCOPED_TRACE(testing::Message() << "bound " << c.bound << ", shown " << static_cast<int>(c.shown));
        EXPECT_EQ(element->CheckLockState(), c.locked);
        EXPECT_EQ(element->m_LockElement->ActiveSelf(), c.locked);
        EXPECT_EQ(element->m_OrderText->GetGameObject()->ActiveSelf(), !c.locked);
        // The difficulty mark follows what is shown even on a locked button, whereas the chapter
        // number gives way to the lock.
        EXPECT_EQ(element->m_NormalElement->ActiveSelf(), c.shown == D::Normal);
        EXPECT_EQ(element->m_HardElement->ActiveSelf(), c.shown == D::Hard);
    }
}

// A chapter's mark is its progress in the difficulty shown: the share of its stages won, empty
// on a chapter not begun (locked ones included), never a full bar by default.
TEST_F(CanvasScreenMetaMapTest, AChapterButtonsMarkShowsTheShareOfItsStagesWon) {
    CanvasScreenMetaMapChapterElement* element = Element(0);
    ASSERT_TRUE(element->m_NormalProgress && element->m_HardProgress);
    element->SetDifficulty(D::Normal);
    element->RefreshProgress();
    EXPECT_FLOAT_EQ(element->m_NormalProgress->FillAmount(), 0.0f);
    const auto& stages = Chapter(0)->StagesOf(D::Normal);
    // The test gives stars to two stages by index, so it stops here if the chapter has fewer.
    ASSERT_GE(stages.size(), 2u);
    // Any stars make a stage won, and their number does not matter. With three stages the fill
    // would be 2 / 3, not the 5 / 9 that counting stars would give.
    stages[0]->SetStars(2);
    stages[1]->SetStars(3);
    element->RefreshProgress();
    EXPECT_FLOAT_EQ(element->m_NormalProgress->FillAmount(), 2.0f / static_cast<float>(stages.size()));
    EXPECT_FLOAT_EQ(element->m_HardProgress->FillAmount(), element->Progress(D::Hard));
    // Peak is not open in Hard, and its share there must be 0.
    EXPECT_FLOAT_EQ(Element(3)->Progress(D::Hard), 0.0f);
}

TEST_F(CanvasScreenMetaMapTest, AChapterButtonShowsItsChaptersNumber) {
    Step();
    EXPECT_EQ(Element(0)->m_OrderText->Text(), "1");
    EXPECT_EQ(Element(3)->m_OrderText->Text(), "4");
}

// The map's stage slots, with a stage screen to open and without one.
class MetaMapStageSlotTest : public MetaMapScreensTest {
protected:
    // An index out of range throws and fails the test instead of reading beyond the slots.
    VL::MetaSystem::MetaContext* Slot(std::size_t page, std::size_t index) const {
        return Map()->LocationViews().at(page)->FindSlots().at(index);
    }
    void TapSlot(std::size_t page, std::size_t index) {
        Engine::PointerEventData click;
        // The button is looked up on the slot's own object, so it has to sit there and not on a
        // child.
        Slot(page, index)->GetGameObject()->GetComponent<Engine::Button>()->OnPointerClick(click);
    }
    static std::vector<std::string> Selected() {
        std::vector<std::string> names;
        for (MetaCar* car : MetaStagePlayView::SelectedTeam()) names.push_back(car->metaID());
        return names;
    }
};

TEST_F(MetaMapStageSlotTest, WithAStageScreenASlotOpensItOnItsStageAndALockedOneOpensNothing) {
    BuildScreens(true);
    ShowMap();
    ASSERT_TRUE(Stage("Stage_Forest1")->unlocked());
    ASSERT_FALSE(Stage("Stage_Forest3")->unlocked());
    // The third slot holds the locked Stage_Forest3 and is tapped first, while the map is still
    // current, so a wrongly opened screen would be noticed.
    TapSlot(0, 2);
    Settle();
    EXPECT_EQ(CurrentName(), "MetaMap");
    TapSlot(0, 0);
    Settle();
    EXPECT_EQ(CurrentName(), "Stage");
    EXPECT_EQ(manager->Current()->GetContext<MetaStage>(), Stage("Stage_Forest1"));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Hub", "MetaMap", "Stage"}));
    EXPECT_EQ(fight->CurrentState(), MetaFight::State::Empty) << "no fight yet";
}

TEST_F(MetaMapStageSlotTest, WithoutAStageScreenTheMapSelectsTheLastTeamAndASlotFightsItsStageOnce) {
    Car("Car_Alpha")->SetUnlocked(true);
    Car("Car_Alpha")->SetInLastTeam(true);
    Car("Car_Beta")->SetInLastTeam(true);
    // Beta was in the last team but is locked now, so choosing from the last team has to filter it
    // out.
    Car("Car_Beta")->SetUnlocked(false);
    // Selections left from the setup are cleared, so the team found later is the one the map
    // chose.
    for (MetaCar* car : MetaStagePlayView::SelectedTeam()) car->SetSelected(false);
    BuildScreens(false);
    ShowMap();
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Car_Alpha"})) << "a locked car is never selected";
    StepFrames(2);
    TapSlot(0, 2);
    EXPECT_NE(fight->CurrentState(), MetaFight::State::Running) << "Stage_Forest3 is locked";
    // Read after the tap on the locked slot and before the two taps on the open one, so the
    // difference counts those two alone.
    const int32_t attempts = Stage("Stage_Forest1")->Attempts();
    TapSlot(0, 0);
    // Follows at once with no step between, so the first tap must have marked the fight as running
    // already.
    TapSlot(0, 0);
    ASSERT_EQ(fight->CurrentState(), MetaFight::State::Running);
    EXPECT_EQ(Stage("Stage_Forest1")->Attempts(), attempts + 1) << "the second tap starts no second fight";
    EXPECT_EQ(fight->Stage(), Stage("Stage_Forest1"));
    ASSERT_EQ(fight->Team().size(), 1u);
    EXPECT_EQ(fight->Team()[0].Get(), Car("Car_Alpha"));
}

TEST_F(MetaMapStageSlotTest, WithoutAStageScreenASelectionOfThePlayersOwnIsKept) {
    Car("Car_Alpha")->SetInLastTeam(true);
    for (MetaCar* car : MetaStagePlayView::SelectedTeam()) car->SetSelected(false);
    // Beta is not in the last team, which makes the two sources distinguishable: the map fills the
    // selection from the last team only when nothing is selected.
    Car("Car_Beta")->SetSelected(true);
    BuildScreens(false);
    ShowMap();
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Car_Beta"}));
}

}  // namespace
}  // namespace MetaScreenTests
