/*
 * Tests the views that show a stage and let the player act on it: card, markers, enemy and reward
 * lists, and the play, raid and screen buttons. A stage is bound to a context that may hold
 * several views, and after a Step the groups, texts and containers are compared. Taps then act
 * through the views on shared state, namely the current fight, the owned boosts, the recorded hook
 * calls and the recorded screen switches. The records hold what happened in order, so comparing a
 * whole record also shows that nothing else was triggered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "framework/meta_system/MetaContainer.h"
#include "game/meta_views/MetaStageBasicView.h"
#include "game/meta_views/MetaStageListViews.h"
#include "game/meta_views/MetaStageMarkViews.h"
#include "game/meta_views/MetaStagePlayView.h"
#include "game/meta_views/MetaStageRaidView.h"
#include "game/meta_views/MetaStageScreenButtons.h"
#include "FakeScreenSwitch.h"
#include "MetaViewsTestSupport.h"

namespace MetaViewsTests {
namespace {

using Handles = std::vector<Engine::Handle<Engine::GameObject>>;

// Tiles for the list views' templates.
class CarTile : public MetaCarView {};
class ResourceTile : public MetaResourceView {};
class ItemTile : public MetaItemView {};

// Makes a template object with a context and a view of the given type. It returns the view, since
// the template fields of the list views take the component and not its object.
template <class View>
View* MakeTemplate(const std::string& name) {
    Engine::GameObject* object = Engine::GameObject::CreateTemplate(name);
    object->AddComponent<Engine::RectTransform>();
    object->AddComponent<MetaContext>();
    return object->AddComponent<View>();
}

// The names of the objects a container shows, in order.
std::vector<std::string> Shown(const VL::MetaSystem::MetaContainer* container) {
    std::vector<std::string> names;
    for (const auto& view : container->contents())
        names.push_back(view && view->GetObject() ? view->GetObject()->metaID() : "<none>");
    return names;
}

class MetaStageViewsTest : public MetaViewsTest {
protected:
    void WriteAssets() override {
        // A stage whose possible rewards include a chapter, which no tile can show.
        WriteStage("Stage_Forest4", "Chapter_Forest", 4, "Normal", {{"slotRewards", {"Chapter_Desert", "Car_Beta"}}});
    }

    // The first stage is open from the start and the second is locked. The tests use the two as a
    // pair for what may and may not be done.
    MetaStage* Forest1() const { return Stage("Stage_Forest1"); }
    MetaStage* Forest2() const { return Stage("Stage_Forest2"); }
    // Looks at the first object of a group, which is enough because the groups in these tests hold
    // one each. An empty group makes at() throw instead of reading past the end.
    static bool On(const Handles& group) { return group.at(0)->ActiveSelf(); }
    MetaResource* Boost() const { return Resource("Resource_Boost"); }

    // Collects the screen switches as texts. The fixture is created anew for each test, so the
    // list starts empty.
    FakeScreenSwitch screens;
};

TEST_F(MetaStageViewsTest, TheCardShowsTheStarsEarnedAndTheLockedLookWithGreyedGraphicsUntilTheStageOpens) {
    MetaContext* card = Element("Card");
    auto* view = AddView<MetaStageBasicView>(card);
    view->m_NameText = Label(card, "Name");
    view->m_DifficultyText = Label(card, "Difficulty");
    view->m_ChapterText = Label(card, "Chapter");
    for (int i = 0; i < 3; ++i) view->m_Stars.push_back(Group(card, "Star" + std::to_string(i)));
    view->m_UnlockedGroup = {Group(card, "Open")};
    view->m_LockedGroup = {Group(card, "Closed")};
    Engine::Image* lockImage = Group(card, "Lock")->AddComponent<Engine::Image>();
    lockImage->SetColor(Engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    // The same image is listed twice on purpose. Greyed twice, it could remember the grey as its
    // own colour and would not get the real one back.
    view->m_LockEffect = {lockImage, lockImage};

    Stage("Stage_ForestHard2")->displayName = "Ridge";
    Stage("Stage_ForestHard2")->SetStars(2);
    Object<MetaLocation>("Chapter_Forest")->displayName = "Forest";
    ASSERT_TRUE(card->SetObject(Stage("Stage_ForestHard2")));
    Step();
    EXPECT_EQ(view->m_NameText->Text(), "Ridge");
    EXPECT_EQ(view->m_DifficultyText->Text(), "Hard");
    EXPECT_EQ(view->m_ChapterText->Text(), "Forest");
    EXPECT_TRUE(view->m_Stars[0]->ActiveSelf());
    EXPECT_TRUE(view->m_Stars[1]->ActiveSelf());
    EXPECT_FALSE(view->m_Stars[2]->ActiveSelf());
    // Two stars do not open the stage: earned stars and the lock are separate, and the card shows
    // both.
    ASSERT_FALSE(Stage("Stage_ForestHard2")->unlocked());
    EXPECT_FALSE(On(view->m_UnlockedGroup));
    EXPECT_TRUE(On(view->m_LockedGroup));
    ASSERT_NE(view->LockEffectHelper(), nullptr);
    EXPECT_EQ(view->LockEffectHelper()->GraphicCount(), 1u) << "a graphic listed twice is greyed once";
    // The grey replaces the colour instead of being multiplied with it: half of the red 0.2 would
    // be 0.1, not 0.5.
    EXPECT_EQ(lockImage->GetColor(), Engine::Color(0.5f, 0.5f, 0.5f, 1.0f));

    Stage("Stage_ForestHard2")->SetUnlocked(true);
    // The lock is followed while the stage stays bound; one frame after the change the groups have
    // swapped and the grey helper is gone.
    Step();
    EXPECT_TRUE(On(view->m_UnlockedGroup));
    EXPECT_FALSE(On(view->m_LockedGroup));
    EXPECT_EQ(view->LockEffectHelper(), nullptr);
    EXPECT_EQ(lockImage->GetColor(), Engine::Color(0.2f, 0.4f, 0.6f, 1.0f)) << "its own colour back";
}

TEST_F(MetaStageViewsTest, ClearingOrDestroyingALockedCardGivesTheGraphicsTheirOwnLookBack) {
    for (bool destroy : {false, true}) {
        MetaContext* card = Element("Card");
        auto* view = AddView<MetaStageBasicView>(card);
        // The image is created outside the card, so it outlives the card's destruction and its
        // colour can still be read.
        Engine::Image* lockImage = Engine::RectTransform::Create("Lock")->GetGameObject()->AddComponent<Engine::Image>();
        view->m_LockEffect = {lockImage};
        ASSERT_TRUE(card->SetObject(Forest2()));
        Step();
        ASSERT_NE(view->LockEffectHelper(), nullptr);
        if (destroy)
            Engine::Object::DestroyImmediate(card->GetGameObject());
        else
            ASSERT_TRUE(card->SetObject(nullptr));
        // White is the colour the image had before it was greyed. There is no Step before this
        // check, so the look has to return during the clearing or the destruction itself.
        EXPECT_EQ(lockImage->GetColor(), Engine::Color::White()) << (destroy ? "destroyed" : "cleared");
        EXPECT_TRUE(log.Errors().empty()) << (log.Errors().empty() ? std::string() : log.Errors().front());
    }
}

TEST_F(MetaStageViewsTest, TheMarkersAreSetAtBindingOnly) {
    MetaContext* slot = Element("Slot");
    auto* completed = AddView<MetaStageCompletedView>(slot);
    completed->m_CompletedGroup = {Group(slot, "Done")};
    completed->m_NotCompletedGroup = {Group(slot, "Todo")};
    auto* difficulty = AddView<MetaStageDifficultyView>(slot);
    difficulty->m_NormalGroup = {Group(slot, "Normal")};
    difficulty->m_HardGroup = {Group(slot, "Hard")};

    ASSERT_TRUE(slot->SetObject(Forest1()));
    Step();
    EXPECT_FALSE(On(completed->m_CompletedGroup));
    EXPECT_TRUE(On(completed->m_NotCompletedGroup));
    EXPECT_TRUE(On(difficulty->m_NormalGroup));
    EXPECT_FALSE(On(difficulty->m_HardGroup));

    // A star earned while the stage is bound does not move the marker.
    Forest1()->SetStars(1);
    Step();
    EXPECT_FALSE(On(completed->m_CompletedGroup)) << "kept while bound";

    // Going over another stage makes the return to the first one a new binding, and there the star
    // counts. No frame passes in between, so the marker must not depend on a Step with the other
    // stage.
    ASSERT_TRUE(slot->SetObject(Stage("Stage_ForestHard1")));
    ASSERT_TRUE(slot->SetObject(Forest1()));
    Step();
    EXPECT_TRUE(On(completed->m_CompletedGroup));
    ASSERT_TRUE(slot->SetObject(Stage("Stage_ForestHard1")));
    Step();
    EXPECT_FALSE(On(difficulty->m_NormalGroup));
    EXPECT_TRUE(On(difficulty->m_HardGroup));
}

TEST_F(MetaStageViewsTest, TheListsShowEnemiesStrongestFirstAndEachRewardWithTheTileOfItsKind) {
    MetaContext* stagePanel = Element("Stage");
    auto* enemies = AddView<MetaStageEnemiesView>(stagePanel);
    enemies->m_Container = Group(stagePanel, "Enemies")->AddComponent<VL::MetaSystem::MetaContainer>();
    enemies->m_Template = MakeTemplate<CarTile>("Enemy");
    auto* rewards = AddView<MetaStageRewardsView>(stagePanel);
    rewards->m_Container = Group(stagePanel, "Rewards")->AddComponent<VL::MetaSystem::MetaContainer>();
    rewards->m_ResourceTemplate = MakeTemplate<ResourceTile>("Resource");
    rewards->m_CarTemplate = MakeTemplate<CarTile>("Car");
    rewards->m_ItemTemplate = MakeTemplate<ItemTile>("Item");

    ASSERT_TRUE(stagePanel->SetObject(Forest1()));
    Step();
    // The order is by strength and not by name, which would put Car_Alpha first.
    EXPECT_EQ(Shown(enemies->m_Container.Get()), (std::vector<std::string>{"Car_Beta", "Car_Alpha"}));
    EXPECT_EQ(Shown(rewards->m_Container.Get()),
              (std::vector<std::string>{"Car_Alpha", "Part_Bolt", "Resource_Exp", "Resource_Gold"}))
        << "the empty reward slot has no tile";
    // Binding another stage replaces the tiles of the first; of its two rewards the car is left.
    ASSERT_TRUE(stagePanel->SetObject(Stage("Stage_Forest4")));
    Step();
    EXPECT_EQ(Shown(rewards->m_Container.Get()), (std::vector<std::string>{"Car_Beta"})) << "a chapter has no tile";

    ASSERT_TRUE(stagePanel->SetObject(nullptr));
    // Clearing the stage empties both containers at once, without a Step.
    EXPECT_TRUE(enemies->m_Container->contents().empty());
    EXPECT_TRUE(rewards->m_Container->contents().empty());
}

TEST_F(MetaStageViewsTest, TheRewardsListWaitsForAllItsTemplates) {
    MetaContext* stagePanel = Element("Stage");
    auto* rewards = AddView<MetaStageRewardsView>(stagePanel);
    rewards->m_Container = Group(stagePanel, "Rewards")->AddComponent<VL::MetaSystem::MetaContainer>();
    rewards->m_ResourceTemplate = MakeTemplate<ResourceTile>("Resource");
    rewards->m_CarTemplate = MakeTemplate<CarTile>("Car");
    // The item template is missing. Even the car and resource rewards, whose templates are there,
    // get no tile, so the list is not shown in part.
    ASSERT_TRUE(stagePanel->SetObject(Forest1()));
    Step();
    EXPECT_TRUE(rewards->m_Container->contents().empty());
}

// Prepares a panel with a play button and one group for each of its two looks. No car is selected
// yet, so a test that wants a fight has to select one first.
class MetaStagePlayViewTest : public MetaStageViewsTest {
protected:
    void SetUp() override {
        MetaStageViewsTest::SetUp();
        panel = Element("Stage");
        play = AddView<MetaStagePlayView>(panel);
        button = ButtonOf(panel, "Play");
        play->m_PlayButton = button;
        play->m_PlayPossible = {Group(panel, "Possible")};
        play->m_PlayImpossible = {Group(panel, "Impossible")};
    }
    MetaContext* panel = nullptr;
    MetaStagePlayView* play = nullptr;
    Engine::Button* button = nullptr;
};

TEST_F(MetaStagePlayViewTest, PlayIsPossibleExactlyWhileACarIsSelectedAndFollowsTheLastDeselectionAtOnce) {
    // No stage is bound at this point: after this call the view already shows whether play is
    // possible, which here depends on the selected cars alone.
    panel->Views();
    EXPECT_FALSE(play->PlayPossibleState());
    EXPECT_TRUE(On(play->m_PlayImpossible));
    Car("Car_Beta")->SetSelected(true);
    EXPECT_TRUE(play->PlayPossibleState());
    EXPECT_TRUE(On(play->m_PlayPossible));
    EXPECT_FALSE(On(play->m_PlayImpossible));
    Car("Car_Beta")->SetSelected(false);
    EXPECT_FALSE(play->PlayPossibleState()) << "without waiting for the next frame";
    EXPECT_TRUE(On(play->m_PlayImpossible));

    ASSERT_TRUE(panel->SetObject(Forest1()));
    Step();
    // The stage is open, so the missing car is the one thing that keeps the fight from starting.
    Tap(button);
    EXPECT_EQ(fight->CurrentState(), MetaFight::State::Empty) << "no car, no fight";
}

TEST_F(MetaStagePlayViewTest, ATapRunsOneFightWithTheSelectedCarsInRegistryOrder) {
    // Selected in the opposite order to the one expected in the team, which shows that the order
    // of selection plays no part.
    Car("Car_Beta")->SetSelected(true);
    Car("Car_Alpha")->SetSelected(true);
    ASSERT_TRUE(panel->SetObject(Forest1()));
    Step();
    Tap(button);
    ASSERT_EQ(fight->CurrentState(), MetaFight::State::Running);
    EXPECT_EQ(fight->Stage(), Forest1());
    ASSERT_EQ(fight->Team().size(), 2u);
    EXPECT_EQ(fight->Team()[0].Get(), Car("Car_Alpha"));
    EXPECT_EQ(fight->Team()[1].Get(), Car("Car_Beta"));
    EXPECT_TRUE(fight->CanExit());
    // Once the fight runs, play is no longer shown as possible although cars are still selected.
    EXPECT_FALSE(On(play->m_PlayPossible));
    // The attempt is counted when the fight starts, not when it ends.
    EXPECT_EQ(Forest1()->Attempts(), 1);

    // Taps once in the same frame and once after a Step, so that both a quick double tap and a
    // later one are covered.
    Tap(button);
    Step();
    Tap(button);
    EXPECT_EQ(Forest1()->Attempts(), 1) << "taps before the arena takes over start no second fight";
    int starts = 0;
    // rfind with position 0 looks at the beginning of the text only, so it tests whether the call
    // starts with these words.
    for (const std::string& call : fightHooks.calls) starts += call.rfind("progression Start", 0) == 0;
    EXPECT_EQ(starts, 1);
}

TEST_F(MetaStagePlayViewTest, ALockedStageCannotBePlayed) {
    // A car is selected, so the lock is the sole reason left for the tap to do nothing.
    Car("Car_Alpha")->SetSelected(true);
    ASSERT_TRUE(panel->SetObject(Forest2()));
    Step();
    ASSERT_FALSE(Forest2()->unlocked());
    Tap(button);
    EXPECT_EQ(fight->CurrentState(), MetaFight::State::Empty);
    EXPECT_EQ(Forest2()->Attempts(), 0);
}

class MetaStageRaidViewTest : public MetaStageViewsTest {
protected:
    void SetUp() override {
        MetaStageViewsTest::SetUp();
        panel = Element("Stage");
        raid = AddView<MetaStageRaidView>(panel);
        button = ButtonOf(panel, "Raid");
        raid->m_InteractButton = button;
        raid->m_CostText = Label(panel, "Cost");
        raid->m_PossibleGroup = {Group(panel, "Possible")};
        raid->m_ImpossibleGroup = {Group(panel, "Impossible")};
        // Three stars are what a raid asks for, so the first stage is ready and just the boost is
        // missing.
        Forest1()->SetStars(3);
        // Drops calls recorded during the setup, so that a test compares its own calls and nothing
        // before them.
        hooks.calls.clear();
    }
    // Binds a stage and lets a frame pass. A failed ASSERT leaves this helper but not the test
    // that called it.
    void Show(MetaStage* stage) {
        ASSERT_TRUE(panel->SetObject(stage));
        Step();
    }
    MetaContext* panel = nullptr;
    MetaStageRaidView* raid = nullptr;
    Engine::Button* button = nullptr;
};

TEST_F(MetaStageRaidViewTest, WithoutABoostATapOpensTheMissingResourceWindowForOneAndNothingElse) {
    Show(Forest1());
    EXPECT_FALSE(On(raid->m_PossibleGroup));
    EXPECT_TRUE(On(raid->m_ImpossibleGroup));
    Tap(button);
    // The record names the resource and the amount asked for, one boost. The checks below show
    // that neither a screen was opened nor a raid begun.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"missing Resource_Boost 1"}));
    EXPECT_TRUE(screens.switches.empty());
    EXPECT_EQ(fight->CurrentState(), MetaFight::State::Empty);
}

TEST_F(MetaStageRaidViewTest, WithABoostATapRaidsAndOpensTheRewardsOverTheHub) {
    Boost()->SetCount(1);
    Show(Forest1());
    EXPECT_TRUE(On(raid->m_PossibleGroup));
    Tap(button);
    EXPECT_TRUE(fight->IsRaid());
    // The raid costs one boost and is paid within the tap, so the count goes from 1 to 0.
    EXPECT_EQ(Boost()->count(), 0);
    EXPECT_EQ(screens.switches, (std::vector<std::string>{"Rewards() [Hub()]"}));
}

TEST_F(MetaStageRaidViewTest, ARaidNeedsThreeStarsAndAnOpenStage) {
    // Two boosts are there, so the cost cannot be what stops the raids below. The first stage is
    // open but has two stars, and the second has three stars but is locked; each fails on one
    // condition.
    Boost()->SetCount(2);
    Stage("Stage_Forest3")->SetStars(2);
    Stage("Stage_Forest3")->SetUnlocked(true);
    Show(Stage("Stage_Forest3"));
    EXPECT_TRUE(On(raid->m_ImpossibleGroup));
    Tap(button);
    MetaStage* locked = Stage("Stage_Desert2");
    locked->SetStars(3);
    ASSERT_FALSE(locked->unlocked());
    Show(locked);
    Tap(button);
    // No boost was spent by either tap.
    EXPECT_EQ(Boost()->count(), 2);
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_TRUE(screens.switches.empty());
}

TEST_F(MetaStageRaidViewTest, IgnoringTheCostShowsThePossibleGroupWhileATapStillAsksForTheBoost) {
    // Changes which group is shown, not what a tap requires: without a boost the tap still opens
    // the missing resource window.
    raid->m_PossibleIgnoreCost = true;
    Show(Forest1());
    EXPECT_TRUE(On(raid->m_PossibleGroup));
    Tap(button);
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"missing Resource_Boost 1"}));

    // The stars still count: two stars are not enough, with or without the cost.
    MetaStage* twoStars = Stage("Stage_Forest3");
    twoStars->SetStars(2);
    twoStars->SetUnlocked(true);
    // Makes sure the boost is still missing, so that the look below is decided by the stars with
    // the cost ignored.
    ASSERT_EQ(Boost()->count(), 0);
    Show(twoStars);
    EXPECT_TRUE(On(raid->m_ImpossibleGroup));
    EXPECT_FALSE(On(raid->m_PossibleGroup));
}

TEST_F(MetaStageRaidViewTest, TheCostTextFollowsTheBoostsOwnedAtOnceWhileAStageIsBound) {
    Show(Forest1());
    const std::string without = raid->m_CostText->Text();
    // A closing colour tag in the text shows that the cost is coloured, which is the case while
    // the boost is missing.
    EXPECT_NE(without.find("</color>"), std::string::npos) << "in the required colour: " << without;
    EXPECT_EQ(raid->RegisteredResource(), Boost());
    // There is no Step between this change and the check, so the text has to be updated by a
    // listener on the resource and not by a frame update.
    Boost()->SetCount(1);
    EXPECT_EQ(raid->m_CostText->Text(), Forest1()->RaidCostText()) << "before the next frame";
    EXPECT_EQ(raid->m_CostText->Text().find("</color>"), std::string::npos);

    ASSERT_TRUE(panel->SetObject(nullptr));
    EXPECT_EQ(raid->RegisteredResource(), nullptr);
    // Keeps the text shown with one boost owned. A listener still in place would react to the drop
    // to 0 and colour the text again, and the comparison would fail.
    const std::string shown = raid->m_CostText->Text();
    Boost()->SetCount(0);
    EXPECT_EQ(raid->m_CostText->Text(), shown) << "no listener once cleared";
}

class MetaStageScreenButtonsTest : public MetaStageViewsTest {};

TEST_F(MetaStageScreenButtonsTest, EachButtonOpensItsScreenOnAnOpenStageAndNothingOnALockedOne) {
    MetaContext* slot = Element("Slot");
    auto* team = AddView<MetaStageSelectTeamView>(slot);
    team->m_InteractButton = ButtonOf(slot, "Team");
    auto* show = AddView<MetaStageShowScreenView>(slot);
    show->m_InteractButton = ButtonOf(slot, "Show");
    // The locked stage comes first. Its two taps add nothing to the record, so the two entries
    // expected at the end belong to the open stage, in the order of the taps.
    for (MetaStage* stage : {Forest2(), Forest1()}) {
        ASSERT_TRUE(slot->SetObject(stage));
        Step();
        Tap(team->m_InteractButton.Get());
        Tap(show->m_InteractButton.Get());
    }
    EXPECT_EQ(screens.switches, (std::vector<std::string>{"SelectTeam(Stage_Forest1)", "Stage(Stage_Forest1)"}));
}

TEST_F(MetaStageScreenButtonsTest, AFindButtonTakesClicksOnlyForAnOpenStageAndClosesTheWindows) {
    MetaContext* row = Element("Where");
    auto* find = AddView<MetaStageFindView>(row);
    Engine::Button* button = ButtonOf(row, "Find");
    find->m_FindButton = button;
    ASSERT_TRUE(row->SetObject(Forest2()));
    Step();
    EXPECT_FALSE(button->Enabled());
    Tap(button);
    // Calls the handler directly, past the disabled button, to show that the view checks the lock
    // itself as well.
    find->OnClick();
    EXPECT_TRUE(screens.switches.empty());

    ASSERT_TRUE(row->SetObject(Forest1()));
    Step();
    // The same button is enabled again once an open stage is bound, so its state follows the
    // binding and not the first stage seen.
    EXPECT_TRUE(button->Enabled());
    Tap(button);
    EXPECT_EQ(screens.switches, (std::vector<std::string>{"Stage(Stage_Forest1)"}));
}

TEST_F(MetaStageScreenButtonsTest, ClicksWithoutAStageDoNothing) {
    MetaContext* slot = Element("Slot");
    auto* show = AddView<MetaStageShowScreenView>(slot);
    show->m_InteractButton = ButtonOf(slot, "Show");
    // Prepares the views without binding a stage, so the tap reaches a view that has no stage to
    // open.
    slot->Views();
    Tap(show->m_InteractButton.Get());
    EXPECT_TRUE(screens.switches.empty());
}

}  // namespace
}  // namespace MetaViewsTests
