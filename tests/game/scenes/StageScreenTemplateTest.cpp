/*
 * Boots a headless game through its own scenes and checks that the stage and team pages show what
 * the meta objects hold. The fixture waits out the boot and keeps pointers to the stage page and
 * its two list views; Show then brings up a stage by way of the hub, with a second of game time
 * after each switch. The stage tests compare the visible views of a container with the stage's
 * links by position, so order counts as well as content. One test measures the grids against their
 * rects, and the last goes on to the team page and chooses a car there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"
#include "framework/meta_system/Meta.h"
#include "framework/meta_system/MetaContainer.h"
#include "game/meta_ui/CanvasScreenHub.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenStage.h"
#include "game/meta_views/MetaCarBasicView.h"
#include "game/meta_views/MetaCarRosterView.h"
#include "game/meta_views/MetaCarSlotView.h"
#include "game/meta_views/TeamSelector.h"
#include "game/progression/MetaCar.h"
#include "game/meta_views/MetaItemBasicView.h"
#include "game/meta_views/MetaResourceBasicView.h"
#include "game/meta_views/MetaStageListViews.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/progression/MetaStage.h"
#include "harness/HeadlessGame.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaContainer;
using VL::MetaSystem::MetaView;

// The stage page of a new game booted through the game's own scenes, shown on a stage.
class StageScreenTemplateTest : public testing::Test {
protected:
    // The order of these members matters: `data` has to precede `game`, whose initializer calls
    // data.Path(), and as destruction runs in reverse the folder outlives the game that uses it.
    // `quiet` comes first, so it spans the game's whole life.
    TestSupport::LogCapture quiet;
    TestSupport::TempDir data;
    HeadlessGame game{data.Path()};

    // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body, so the tests use
    // the page and both views without checking them again.
    void SetUp() override {
        ASSERT_TRUE(game.Runner().Boot());
        Settle();
        ASSERT_TRUE(CanvasScreenManager::Initialized());
        page = CanvasScreenManager::Instance()->GetScreen<CanvasScreenStage>();
        ASSERT_NE(page, nullptr);
        enemies = page->GetGameObject()->GetComponentInChildren<MetaStageEnemiesView>(true);
        rewards = page->GetGameObject()->GetComponentInChildren<MetaStageRewardsView>(true);
        ASSERT_NE(enemies, nullptr);
        ASSERT_NE(rewards, nullptr);
    }

    // Runs one second of game time in steps of a sixtieth, about 60 steps, so that a screen switch
    // or a click has taken effect before the test looks.
    void Settle() { game.Runtime().StepSeconds(1.0f, 1.0f / 60.0f); }
    // The stage page shown anew on `stage`, from the hub.
    void Show(MetaStage* stage) {
        CanvasScreenManager* manager = CanvasScreenManager::Instance();
        // A second Show within one test finds the stage page still current, so it goes back to the
        // hub first and the page is entered afresh with the new stage.
        if (!manager->IsScreenCurrent<CanvasScreenHub>()) {
            manager->SwitchScreen(CanvasScreenManager::ScreenRole::Hub, {}, false);
            Settle();
        }
        manager->SwitchScreen(CanvasScreenManager::ScreenRole::Stage, Engine::Handle<MetaStage>(stage), false);
        Settle();
    }
    // Gives null both for an unknown name and for an object that is not a stage, so callers assert
    // on the result before using it.
    static MetaStage* StageNamed(const std::string& name) {
        return dynamic_cast<MetaStage*>(Meta::Instance()->FindObject(name));
    }
    // Keeps the container's order, which lets tests pair entry i with link i. Handles that no
    // longer resolve and views inactive in the hierarchy are left out.
    static std::vector<MetaView*> Shown(const MetaContainer* container) {
        std::vector<MetaView*> views;
        for (const auto& view : container->contents())
            if (MetaView* present = view.Get(); present && present->GetGameObject()->ActiveInHierarchy()) views.push_back(present);
        return views;
    }
    // An unset label reads as "none", so a missing label fails as a readable text mismatch instead
    // of a null access.
    static std::string TextOf(const Engine::Handle<Engine::RichTextLabel>& label) { return label ? label->PlainText() : "none"; }

    CanvasScreenStage* page = nullptr;
    MetaStageEnemiesView* enemies = nullptr;
    MetaStageRewardsView* rewards = nullptr;
};

TEST_F(StageScreenTemplateTest, TheEnemiesShowTheirOwnLevelsStarsAndPictures) {
    MetaStage* stage = StageNamed("Stage_Outskirts3");
    ASSERT_NE(stage, nullptr);
    // This capture starts after the boot, so the check for errors at the end concerns what is
    // logged from showing the stage onwards.
    TestSupport::LogCapture captured;
    Show(stage);
    const std::vector<MetaView*> shown = Shown(enemies->m_Container.Get());
    const auto& links = stage->Enemies();
    // Equal sizes keep links[i] in range below, and the check for an empty list keeps the loop
    // from passing without comparing anything.
    ASSERT_EQ(shown.size(), links.size());
    ASSERT_FALSE(shown.empty());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto* card = dynamic_cast<MetaCarCardView*>(shown[i]);
        ASSERT_NE(card, nullptr);
        SCOPED_TRACE(card->GetObject()->metaID());
        EXPECT_EQ(card->GetObject(), links[i].GetMetaObject());
        EXPECT_EQ(TextOf(card->m_LevelText), std::to_string(links[i].Get<int32_t>("carLevel")));
        // Counts the active star objects: a link with starLevel 3 needs exactly three of them lit,
        // whichever they are.
        int32_t lit = 0;
        for (const auto& star : card->m_Stars) lit += star->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(lit, links[i].Get<int32_t>("starLevel"));
        // Every enemy has a picture, also a car the player has never seen, in the enemies' paint
        // as it fights the player.
        ASSERT_TRUE(card->m_IconImage->GetSprite());
        EXPECT_EQ(card->m_IconImage->GetSprite()->name, card->GetObject()->icon + ".Enemy");
    }
    EXPECT_EQ(captured.Errors(), std::vector<std::string>{});
}

TEST_F(StageScreenTemplateTest, TheRewardsShowWhatTheStageCanGiveInItsOrder) {
    MetaStage* stage = StageNamed("Stage_Outskirts3");
    ASSERT_NE(stage, nullptr);
    Show(stage);
    const std::vector<MetaView*> shown = Shown(rewards->m_Container.Get());
    const auto& links = stage->PossibleRewards();
    ASSERT_EQ(shown.size(), links.size());
    // The fixed count guards the indexes 0 to 4 used below. The expected order is car, part, car,
    // experience, gold.
    ASSERT_EQ(shown.size(), 5u) << "two cars, a part, the experience and the gold";
    EXPECT_NE(dynamic_cast<MetaCarBasicView*>(shown[0]), nullptr);
    EXPECT_NE(dynamic_cast<MetaItemBasicView*>(shown[1]), nullptr);
    EXPECT_NE(dynamic_cast<MetaCarBasicView*>(shown[2]), nullptr);
    auto* experience = dynamic_cast<MetaResourceBasicView*>(shown[3]);
    auto* gold = dynamic_cast<MetaResourceBasicView*>(shown[4]);
    ASSERT_NE(experience, nullptr);
    ASSERT_NE(gold, nullptr);
    // Each resource card shows one sum of the fixed reward and the amount to pick up. With
    // expReward 30 and expToPick 12, for example, the text would have to be 42.
    EXPECT_EQ(TextOf(experience->m_CountText), std::to_string(stage->expReward + stage->expToPick));
    EXPECT_EQ(TextOf(gold->m_CountText), std::to_string(stage->goldReward + stage->goldToPick));
    for (MetaView* view : shown) {
        SCOPED_TRACE(view->GetObject()->metaID());
        const Engine::Image* picture = view->GetGameObject()->GetComponentInChildren<Engine::Image>(true);
        ASSERT_NE(picture, nullptr);
    }

    // Another stage replaces the lists.
    MetaStage* next = StageNamed("Stage_Quarry1");
    ASSERT_NE(next, nullptr);
    Show(next);
    // Shown skips inactive views, so these counts fail if cards of the previous stage are still
    // active beside the new ones.
    EXPECT_EQ(Shown(enemies->m_Container.Get()).size(), next->Enemies().size());
    EXPECT_EQ(Shown(rewards->m_Container.Get()).size(), next->PossibleRewards().size());
}

// A full row of each list fits its rect, so the most enemies a stage sends (two rows of five) and
// the most rewards it names (a row of five) stay inside their panels.
TEST_F(StageScreenTemplateTest, FullRowsOfEnemiesAndRewardsFitTheirPanels) {
    // `rows` is the number of full rows whose height has to fit; the width is checked for one full
    // row in both cases.
    struct Case {
        const char* name;
        const MetaContainer* list;
        int32_t rows;
    };
    const Case cases[] = {{"enemies", enemies->m_Container.Get(), 2}, {"rewards", rewards->m_Container.Get(), 1}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.list, nullptr);
        auto* grid = row.list->GetGameObject()->GetComponent<Engine::GridLayoutGroup>();
        auto* rect = Engine::RectTransform::Of(row.list->GetGameObject());
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(rect, nullptr);
        // A run of n cells has n - 1 gaps between them: five cells of 100 with a gap of 10 need 5
        // * 100 + 4 * 10 = 540.
        const auto needed = [](float cell, float gap, int32_t count) { return cell * count + gap * (count - 1); };
        // The row length is pinned to five because the row counts in the table rest on it; ten
        // enemies in rows of four would need a third row.
        EXPECT_EQ(grid->ConstraintCount(), 5);
        EXPECT_LE(needed(grid->CellSize().x, grid->Spacing().x, grid->ConstraintCount()), rect->GetRect().width);
        EXPECT_LE(needed(grid->CellSize().y, grid->Spacing().y, row.rows), rect->GetRect().height);
    }
}

// The team page's cards: each roster card names its car with its level, a car put into the team
// marks its roster card as chosen (and only that one), and the slot holding it names it too.
TEST_F(StageScreenTemplateTest, TheTeamPagesCardsNameTheirCarsAndMarkTheChosenOnes) {
    Show(StageNamed("Stage_Outskirts1"));
    CanvasScreenManager::Instance()->SwitchScreen(CanvasScreenManager::ScreenRole::SelectTeam, {}, false);
    Settle();
    auto* selector = Engine::Runtime::Current()->FindObjectsOfType<TeamSelector>().front();
    ASSERT_NE(selector, nullptr);
    // Empties the team first, because the loop below expects every roster card to be unmarked, and
    // a car already sitting in a slot could break that.
    for (const auto& slot : selector->slots)
        if (slot && slot->HasSelectedCar()) slot->ReturnToRoster();
    Settle();
    std::vector<MetaCarRosterView*> roster;
    for (MetaCarRosterView* view : selector->GetGameObject()->GetComponentsInChildren<MetaCarRosterView>(false))
        if (view->GetObject()) roster.push_back(view);
    // One car is chosen and another has to stay unmarked, so fewer than two would leave nothing to
    // compare.
    ASSERT_GE(roster.size(), 2u);
    for (MetaCarRosterView* view : roster) {
        SCOPED_TRACE(view->GetObject()->metaID());
        // Gathers the text of all labels under the card, so the test does not depend on which
        // label carries the name or the level. A car at level 3 needs a label reading exactly
        // "Level 3".
        const auto labels = view->GetGameObject()->GetComponentsInChildren<Engine::RichTextLabel>(true);
        std::vector<std::string> texts;
        for (const auto* label : labels) texts.push_back(label->PlainText());
        EXPECT_NE(std::find(texts.begin(), texts.end(), MetaViewTexts::Display(view->GetObject()->displayName)), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Level " + std::to_string(view->GetObject()->carLevel())), texts.end());
        // Exactly one marker object is expected, and this assertion also covers the [0] accesses
        // here and after the click.
        ASSERT_EQ(view->m_SelectedGroup.size(), 1u);
        EXPECT_FALSE(view->m_SelectedGroup[0]->ActiveSelf());
    }
    roster[0]->OnInteract();
    Settle();
    EXPECT_TRUE(roster[0]->m_SelectedGroup[0]->ActiveSelf());
    EXPECT_FALSE(roster[1]->m_SelectedGroup[0]->ActiveSelf());
    // The test does not assume which slot receives the car, so it searches them all for the one
    // whose car is the chosen card's.
    const MetaCarSlotView* holding = nullptr;
    for (const auto& slot : selector->slots)
        if (slot && slot->GetSelectedCar() == roster[0]->GetObject()) holding = slot.Get();
    ASSERT_NE(holding, nullptr);
    EXPECT_EQ(TextOf(holding->m_NameText), MetaViewTexts::Display(roster[0]->GetObject()->displayName));
    EXPECT_EQ(TextOf(holding->m_LevelText), "Level " + std::to_string(roster[0]->GetObject()->carLevel()));
}

}  // namespace
