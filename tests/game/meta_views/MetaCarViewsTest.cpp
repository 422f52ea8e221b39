/*
 * Checks what car views draw from the car or link bound to them. The tests follow one pattern:
 * build a view, fill its fields with labels and groups, step, bind, step again, then read the
 * result. Lists of groups are compared as strings with one digit per object, 1 for shown and 0 for
 * hidden, in list order. The card, basic, tile and experience tests share a fixture that loads the
 * hub, while the stage list test uses the campaign fixture because it needs stages written before
 * the campaign loads.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/meta_system/MetaLink.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaCarBasicView.h"
#include "game/meta_views/MetaCarCollectionView.h"
#include "game/meta_views/MetaCarSmallViews.h"
#include "game/meta_views/PartSlotLook.h"
#include "CarViewsTestSupport.h"
#include "../progression/CampaignTestSupport.h"
#include "../progression/CarTestSupport.h"

namespace CarViewsTests {
namespace {

using ProgressionTests::CarTest;
using VL::MetaSystem::MetaLink;
using Items = MetaCar::Items;

class MetaCarViewsTest : public CarTest {
protected:
    // The base fixture's set-up has to come first, as the hub is loaded on top of what it
    // prepares. A derived fixture that overrides this must keep the same order.
    void SetUp() override {
        CarTest::SetUp();
        LoadHub();
    }
    // A card with six stars, five rarity frames, a level, name and might label.
    MetaCarCardView* MakeCard(int stars = 6) {
        // Only the number of star objects varies. The five tier frames stay fixed, because the
        // expected frame strings in the tests are five digits long.
        MetaCarCardView* card = MakeView<MetaCarCardView>("Card");
        card->m_Stars = Groups(card, "Star", stars);
        card->m_Tiers = Groups(card, "Tier", 5);
        card->m_LevelText = Label(card, "Level");
        card->m_NameText = Label(card, "Name");
        card->m_MightText = Label(card, "Might");
        return card;
    }
    // Packs a car together with three values that the card reads in place of the car's own. The
    // keys must match the names the card looks up, so a renamed key would make the card fall back
    // to the car and fail the tests.
    static MetaLink CardLink(MetaCar* car, int stars, int tier, int level) {
        MetaLink link(car);
        link.Add("starLevel", stars);
        link.Add("tier", tier);
        link.Add("carLevel", level);
        return link;
    }
};

TEST_F(MetaCarViewsTest, LinkPairsOverrideTheCardsStarsTierAndLevelButNotItsBasicPart) {
    MetaCar* car = Alpha();
    MetaCarCardView* card = MakeCard();
    Step();
    // Star level 3 lights three of six stars, tier 7 lights the fourth frame and level 12 is
    // written as text. The link has no pair for name or might, so those two still come from the
    // car.
    ASSERT_TRUE(card->Context()->SetLink(CardLink(car, 3, 7, 12)));
    Step();
    EXPECT_EQ(Shown(card->m_Stars), "111000");
    EXPECT_EQ(Shown(card->m_Tiers), "00010");
    EXPECT_EQ(card->m_LevelText->Text(), "12");
    EXPECT_EQ(card->m_NameText->Text(), car->displayName);
    EXPECT_EQ(card->m_MightText->Text(), std::to_string(car->might()));
}

TEST_F(MetaCarViewsTest, AStarListOfThreeObjectsStandsForSixStars) {
    MetaCarCardView* card = MakeCard(3);
    Step();
    card->Context()->SetLink(CardLink(Alpha(), 3, 1, 1));
    Step();
    EXPECT_EQ(Shown(card->m_Stars), "110");  // positions 0 and 2 are below 3, 4 is not
}

TEST_F(MetaCarViewsTest, TheTierPicksTheRarityFrame) {
    struct Case {
        int tier;
        const char* frames;
    };
    // The cases sit on the edges of the ranges: tier 1 stands alone, 2 and 3 share the second
    // frame, 4 opens the third, 10 is still in the fourth and 11 opens the fifth. One frame is lit
    // at a time.
    const Case cases[] = {{1, "10000"}, {2, "01000"}, {3, "01000"}, {4, "00100"}, {10, "00010"}, {11, "00001"}};
    MetaCarCardView* card = MakeCard();
    Step();
    for (const Case& c : cases) {
        // The same card is bound again for each tier, so a frame left lit from the previous case
        // would show up as a second 1 in the string.
        card->Context()->SetLink(CardLink(Alpha(), 1, c.tier, 1));
        Step();
        EXPECT_EQ(Shown(card->m_Tiers), c.frames) << "tier " << c.tier;
    }
}

TEST_F(MetaCarViewsTest, TheUnlockGroupsFollowTheTokensAndTheLockGreysTheCard) {
    MetaCar* car = Alpha();
    // The flag is written directly so that the car starts locked whatever the loaded data says.
    // With no tokens it cannot be unlocked yet.
    car->_unlocked = false;
    car->SetTokens(0);
    MetaCarBasicView* view = MakeView<MetaCarBasicView>("Basic");
    const auto possible = Group(view, "Possible"), impossible = Group(view, "Impossible");
    const auto unlocked = Group(view, "Unlocked"), locked = Group(view, "Locked");
    view->m_UnlockPossibleGroup = {possible};
    view->m_UnlockImpossibleGroup = {impossible};
    view->m_UnlockedGroup = {unlocked};
    view->m_LockedGroup = {locked};
    view->m_LockEffect = {H<Engine::Graphic>(Image(view, "Picture").Get())};
    view->m_UnlockButton = Button(view, "Unlock");
    Step();
    view->SetObject(car);
    Step();
    // The digits stand for possible, impossible, unlocked and locked, in that order, so "0101"
    // means impossible and locked. The lambda reads the groups anew at each call.
    const auto groups = [&] { return Shown(std::vector{possible, impossible, unlocked, locked}); };
    EXPECT_EQ(groups(), "0101");
    EXPECT_TRUE(view->LockEffectOn());

    // Holding exactly the required number is enough. The view is not bound again: it picks up the
    // new token count by the next step, and the card stays grey because the car is still locked.
    car->SetTokens(car->tokensToUnlock);
    Step();
    EXPECT_EQ(groups(), "1001");
    EXPECT_TRUE(view->LockEffectOn());

    // The click reaches the car at once, which is why its state is asserted before the step. The
    // groups are read only after the step.
    view->m_UnlockButton->OnClick().Invoke();
    ASSERT_TRUE(car->unlocked());
    Step();
    EXPECT_EQ(groups(), "0110");  // an unlocked car shows the impossible group
    EXPECT_FALSE(view->LockEffectOn());

    view->OnUnlockClick();  // refused: already unlocked
    EXPECT_TRUE(car->unlocked());
}

class MetaCarCollectionViewTest : public MetaCarViewsTest {
protected:
    // The four image lists run in parallel: index i in each of them belongs to slot i of the car,
    // so they need the same length.
    MetaCarCollectionView* MakeTile() {
        MetaCarCollectionView* tile = MakeView<MetaCarCollectionView>("Tile");
        tile->m_Items = Images(tile, "Slot", 6);
        tile->m_ItemsNeedItem = Images(tile, "NeedItem", 6);
        tile->m_ItemsNeedLevel = Images(tile, "NeedLevel", 6);
        tile->m_ItemsCanInstall = Images(tile, "CanInstall", 6);
        tile->m_TokensText = Label(tile, "Tokens");
        return tile;
    }
};

TEST_F(MetaCarCollectionViewTest, SlotMarkersFollowTheSlotStates) {
    MetaCar* car = Alpha();
    car->SetCarLevel(1);
    Part("Part_Engine")->SetCount(1);  // slot 5: in stock, no level needed
    // The six entries start empty, so filling index 0 leaves slots 1 to 5 open.
    Items installed(6);
    installed[0] = H<MetaPartItem>(Part("Part_Plate"));
    car->SetInstalledItems(installed);
    MetaCarCollectionView* tile = MakeTile();
    Step();
    tile->SetObject(car);
    Step();
    // Slot 0 installed, slots 1-4 plates out of stock, slot 5 the engine ready to install.
    EXPECT_EQ(Shown(tile->m_Items), "111111");
    // The marker strings are read by slot. An installed slot shows none of the three markers, and
    // here each open slot shows exactly one.
    EXPECT_EQ(Shown(tile->m_ItemsNeedItem), "011110");
    EXPECT_EQ(Shown(tile->m_ItemsNeedLevel), "000000");
    EXPECT_EQ(Shown(tile->m_ItemsCanInstall), "000001");
    // Slot 0 holds its part and keeps its colours, while slot 1 lacks its part and is fully grey.
    EXPECT_FLOAT_EQ(Utils::Helpers::GetImageMaterialGrayscale(tile->m_Items[0]), 0.0f);
    EXPECT_FLOAT_EQ(Utils::Helpers::GetImageMaterialGrayscale(tile->m_Items[1]), 1.0f);
    // A white picture shows no grey: the missing part's picture is faded too.
    EXPECT_FLOAT_EQ(tile->m_Items[0]->MaterialTint().a, 1.0f);
    EXPECT_FLOAT_EQ(tile->m_Items[1]->MaterialTint().a, PartSlotLook::kMissingAlpha);

    // One plate clears the missing-part marker on all four open plate slots, since each slot looks
    // at the stock by itself and nothing is set aside for another slot. Car level 2 is still below
    // 3, so the same slots now ask for a level instead.
    Part("Part_Plate")->SetCount(1);  // in stock, but plates need car level 3
    car->SetCarLevel(2);              // the tile redraws with its car
    Step();
    EXPECT_EQ(Shown(tile->m_ItemsNeedItem), "000000");
    EXPECT_EQ(Shown(tile->m_ItemsNeedLevel), "011110");
}

TEST_F(MetaCarCollectionViewTest, ASlotWithoutARequiredPartIsHidden) {
    MetaCar* car = Alpha();
    car->SetTier(2);  // an engine and a plate, four slots without a part
    MetaCarCollectionView* tile = MakeTile();
    Step();
    tile->SetObject(car);
    Step();
    // The two slots with a part stay visible even though neither part is in stock. The other four
    // hide their picture and their markers.
    EXPECT_EQ(Shown(tile->m_Items), "110000");
    EXPECT_EQ(Shown(tile->m_ItemsNeedItem), "110000");
    EXPECT_EQ(Shown(tile->m_ItemsCanInstall), "000000");
}

TEST_F(MetaCarCollectionViewTest, TheTokenLabelCountsTowardsUnlockingThenTheNextStar) {
    MetaCar* car = Alpha();
    car->_unlocked = false;
    // The surplus of 5 makes the two phases of the label distinguishable: the count may exceed the
    // requirement while the car is locked, and 5 is what remains once unlocking has used up the
    // rest.
    car->SetTokens(car->tokensToUnlock + 5);
    MetaCarCollectionView* tile = MakeTile();
    Step();
    tile->SetObject(car);
    Step();
    EXPECT_EQ(tile->m_TokensText->Text(), std::to_string(car->tokensToUnlock + 5) + "/" + std::to_string(car->tokensToUnlock));
    EXPECT_TRUE(tile->LockEffectOn());
    ASSERT_TRUE(car->Unlock());
    Step();
    // After unlocking, the second number changes too, from the unlock price to the tokens needed
    // for the next star.
    EXPECT_EQ(tile->m_TokensText->Text(), "5/" + std::to_string(car->tokensToNextStarLevel));
    EXPECT_FALSE(tile->LockEffectOn());
}

TEST_F(MetaCarViewsTest, TheMaxGroupShowsOnlyAtTheTopLevelWithAFullBar) {
    // The player level equals the level the car reaches below, where a full bar brings up the max
    // group.
    SetPlayerLevel(2);
    MetaCar* car = Alpha();
    MetaCarExpView* view = MakeView<MetaCarExpView>("Exp");
    view->m_ExpGroup = {Group(view, "Exp")};
    view->m_ExpMaxGroup = {Group(view, "Max")};
    view->m_LevelText = Label(view, "Level");
    Step();
    car->SetExperience(10 + 5);  // level 2, half a bar
    view->SetObject(car);
    Step();
    EXPECT_EQ(view->m_LevelText->Text(), "2");
    // The two strings are joined, so the first digit is the normal group and the second the max
    // group. A half-full bar at level 2 keeps the normal one.
    EXPECT_EQ(Shown(view->m_ExpGroup) + Shown(view->m_ExpMaxGroup), "10");
    // Filling the bar completely swaps the groups, again without binding the car a second time.
    car->SetExperience(car->xpToNextLevel);
    Step();
    EXPECT_EQ(Shown(view->m_ExpGroup) + Shown(view->m_ExpMaxGroup), "01");
}

// A stage list entry that only shows which stage it is bound to.
class FakeStageView : public MetaStageView {};

class MetaCarFindViewTest : public ProgressionTests::CampaignTest {
protected:
    // Reads the stage ids in container order, which is what the sorting test compares. Each view
    // must already be bound, as its object is dereferenced.
    static std::vector<std::string> Listed(const VL::MetaSystem::MetaContainer* container) {
        std::vector<std::string> names;
        for (const auto& view : container->contents()) names.push_back(view->GetObject()->metaID());
        return names;
    }
};

TEST_F(MetaCarFindViewTest, UnlockedStagesComeFirstThenChapterDifficultyAndPlace) {
    // The stages are written before the campaign is loaded, and each lists the car among its slot
    // rewards so that the view finds it. Stage_Forest1 is expected below without being written
    // here, as the fixture supplies it.
    WriteStage("Stage_Forest2", "Chapter_Forest", 2, "Normal", {{"slotRewards", {"Car_Alpha"}}});
    WriteStage("Stage_DesertHard1", "Chapter_Desert", 1, "Hard", {{"slotRewards", {"Car_Alpha"}}});
    WriteStage("Stage_ForestHard1", "Chapter_Forest", 1, "Hard", {{"slotRewards", {"Car_Alpha"}}});
    LoadCampaign();
    // Unlocking this stage lifts it above Stage_Forest2, though its chapter sorts later and it is
    // hard. Among the locked Forest stages, the normal one at place 2 still precedes the hard one
    // at place 1, so difficulty outranks place.
    Stage("Stage_DesertHard1")->SetUnlocked(true);
    MetaCarFindView* view = MakeView<MetaCarFindView>("Find");
    view->m_FindContainer = H<VL::MetaSystem::MetaContainer>(Group(view, "List")->AddComponent<VL::MetaSystem::MetaContainer>());
    view->m_FindTemplate = H<MetaStageView>(MakeView<FakeStageView>("Stage", true));
    Step();
    view->SetObject(Car("Car_Alpha"));
    Step();
    EXPECT_THAT(Listed(view->m_FindContainer.Get()),
                ::testing::ElementsAre("Stage_Forest1", "Stage_DesertHard1", "Stage_Forest2", "Stage_ForestHard1"));
    // Binding null empties the list within the call, so no step is needed before reading it.
    view->SetObject(nullptr);
    EXPECT_TRUE(view->m_FindContainer->contents().empty());
}

}  // namespace
}  // namespace CarViewsTests
