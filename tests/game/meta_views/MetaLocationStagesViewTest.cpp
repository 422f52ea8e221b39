/*
 * Binds a chapter to a page and checks which stage ends up in which slot below it. Binding goes
 * through the page's context and a Step, after which the view hands the chapter's stages of the
 * chosen difficulty to the slots in hierarchy order. A later SetDifficulty is checked without a
 * Step, so it has to rebind the slots within the call. The tests read the result through Bound,
 * which lists the slots in the order they were added to the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/meta_views/MetaLocationStagesView.h"
#include "game/meta_views/MetaStageMarkViews.h"
#include "MetaViewsTestSupport.h"

namespace MetaViewsTests {
namespace {

// A chapter of four normal and two hard stages on a page of `slots` stage slots.
class MetaLocationStagesViewTest : public MetaViewsTest {
protected:
    void WriteAssets() override {
        // Adds the fourth normal stage; the other stages the tests expect come with the base
        // fixture's assets.
        WriteStage("Stage_Forest4", "Chapter_Forest", 4, "Normal", {});
    }
    // Gives a slot two stage views, yet it still takes one stage: with four slots the names run
    // from Stage_Forest1 to Stage_Forest4 without a gap.
    void MakePage(int slots) {
        page = Element("Page");
        view = AddView<MetaLocationStagesView>(page);
        for (int i = 0; i < slots; ++i) {
            MetaContext* slot = Element("Slot" + std::to_string(i), page->GetTransform());
            AddView<MetaStageCompletedView>(slot);
            AddView<MetaStageDifficultyView>(slot);
            // The parameter hides the member of the same name, so this-> is needed to reach the
            // list.
            this->slots.push_back(slot);
        }
    }
    // Writes "-" for an empty slot, so the comparison also fixes which places stay empty.
    std::vector<std::string> Bound() const {
        std::vector<std::string> names;
        for (const MetaContext* slot : slots) names.push_back(slot->GetObject() ? slot->GetObject()->metaID() : "-");
        return names;
    }
    MetaLocation* Forest() const { return Object<MetaLocation>("Chapter_Forest"); }

    MetaContext* page = nullptr;
    MetaLocationStagesView* view = nullptr;
    std::vector<MetaContext*> slots;
};

TEST_F(MetaLocationStagesViewTest, EachSlotShowsTheStageOfItsPlaceInTheChosenDifficulty) {
    MakePage(4);
    ASSERT_TRUE(page->SetObject(Forest()));
    Step();
    EXPECT_EQ(Bound(), (std::vector<std::string>{"Stage_Forest1", "Stage_Forest2", "Stage_Forest3", "Stage_Forest4"}));
    view->SetDifficulty(StageDifficulty::Hard);
    EXPECT_EQ(Bound(), (std::vector<std::string>{"Stage_ForestHard1", "Stage_ForestHard2", "-", "-"})) << "at once";
    view->SetDifficulty(StageDifficulty::Normal);
    EXPECT_EQ(Bound(), (std::vector<std::string>{"Stage_Forest1", "Stage_Forest2", "Stage_Forest3", "Stage_Forest4"}));
}

TEST_F(MetaLocationStagesViewTest, MoreStagesThanSlotsShowTheFirstOnesAndTheSameDifficultyRebindsNothing) {
    MakePage(2);
    ASSERT_TRUE(page->SetObject(Forest()));
    Step();
    EXPECT_EQ(Bound(), (std::vector<std::string>{"Stage_Forest1", "Stage_Forest2"}));
    // A stage of another chapter serves as a marker: a rebinding would put Stage_Forest1 back in
    // its place.
    ASSERT_TRUE(slots[0]->SetObject(Stage("Stage_Desert1")));
    view->SetDifficulty(StageDifficulty::Normal);
    EXPECT_EQ(Bound(), (std::vector<std::string>{"Stage_Desert1", "Stage_Forest2"}));
}

TEST_F(MetaLocationStagesViewTest, WithoutAChapterADifficultyChangeWaitsForTheBinding) {
    MakePage(3);
    view->SetDifficulty(StageDifficulty::Hard);
    EXPECT_EQ(Bound(), (std::vector<std::string>{"-", "-", "-"}));
    ASSERT_TRUE(page->SetObject(Forest()));
    Step();
    // The difficulty chosen before the binding was kept; two hard stages on three slots leave the
    // third empty.
    EXPECT_EQ(Bound(), (std::vector<std::string>{"Stage_ForestHard1", "Stage_ForestHard2", "-"}));
}

TEST_F(MetaLocationStagesViewTest, TheDeepSearchFindsNestedSlotsOnActiveObjectsOnly) {
    // The page starts without slots; the list is filled by hand below, in hierarchy order.
    MakePage(0);
    MetaContext* direct = Element("Direct", page->GetTransform());
    AddView<MetaStageCompletedView>(direct);
    Engine::Transform* row = Engine::RectTransform::Create("Row", page->GetTransform());
    MetaContext* nested = Element("Nested", row);
    AddView<MetaStageCompletedView>(nested);
    MetaContext* hidden = Element("Hidden", row);
    AddView<MetaStageCompletedView>(hidden);
    MetaContext* last = Element("Last", row);
    AddView<MetaStageCompletedView>(last);
    hidden->GetGameObject()->SetActive(false);
    slots = {direct, nested, hidden, last};

    ASSERT_TRUE(page->SetObject(Forest()));
    Step();
    EXPECT_EQ(Bound(), (std::vector<std::string>{"Stage_Forest1", "-", "-", "-"})) << "direct children only";

    view->m_DeepSearch = true;
    // Writing the field rebinds nothing by itself, so the test asks for the refresh.
    view->RefreshStages();
    EXPECT_EQ(Bound(), (std::vector<std::string>{"Stage_Forest1", "Stage_Forest2", "-", "Stage_Forest3"}))
        << "the inactive slot is passed over and the next stage moves up";
}

TEST_F(MetaLocationStagesViewTest, SlotsUnderAnotherRootAreFoundThere) {
    MakePage(1);
    Engine::Transform* root = Engine::RectTransform::Create("Root", page->GetTransform());
    MetaContext* inner = Element("Inner", root);
    AddView<MetaStageCompletedView>(inner);
    view->m_StagesRoot = root;
    ASSERT_TRUE(page->SetObject(Forest()));
    Step();
    EXPECT_EQ(inner->GetObject(), Stage("Stage_Forest1"));
    // The slot directly under the page stays empty, because the search starts at the other root.
    EXPECT_EQ(slots[0]->GetObject(), nullptr);
}

}  // namespace
}  // namespace MetaViewsTests
