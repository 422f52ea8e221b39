/*
 * Checks a training view that lists experience items as tiles and feeds one item to the bound car
 * per tap. The tests cover the order of the tiles, one item raising several levels, the cut at the
 * cap set by the player's level, and taps that must spend nothing. A small level table and three
 * item gains are written as assets, so each level and remainder can be worked out by hand. Some
 * taps go through a tile and others straight to the view's handler, which must refuse by itself
 * what a disabled tile would block.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaContainer.h"
#include "game/meta_views/MetaCarTrainingView.h"
#include "game/meta_views/MetaInteractiveView.h"
#include "game/progression/MetaItem.h"
#include "VehicleViewsTestSupport.h"

namespace VehicleViewTests {
namespace {

// Experience items of three gains and car levels needing 10, 20, 100, 100 and 1000 experience.
class MetaCarTrainingViewTest : public VehicleViewTest {
protected:
    void AddAssets() override {
        WriteMeta("Xp_Rare", "MetaXpItem", {{"Gain", 500}, {"rarity", "Rare"}});
        WriteMeta("Xp_Medium", "MetaXpItem", {{"Gain", 100}});
        WriteMeta("Xp_Small", "MetaXpItem", {{"Gain", 50}});
        // The balance file must already exist at this point. It is read back and only the car
        // level table is replaced, so the other balance values stay as they were.
        const std::filesystem::path file = dir.Path() / "assets" / "Resources" / "Balance" / "MetaBalance.json";
        nlohmann::json table = nlohmann::json::parse(std::ifstream(file));
        table["carLevelUpData"] = nlohmann::json::array();
        // The entry at level - 1 is what that level needs to reach the next: 10 leads from level 1
        // to 2, and 20 from 2 to 3.
        const int xp[] = {10, 20, 100, 100, 1000};
        for (int level = 1; level <= 5; ++level)
            table["carLevelUpData"].push_back({{"level", level}, {"xpToNextLvl", xp[level - 1]}});
        WriteAsset("Balance/MetaBalance", table);
    }

    void SetUp() override {
        VehicleViewTest::SetUp();
        for (const char* item : {"Xp_Rare", "Xp_Medium", "Xp_Small"}) Item(item)->SetCount(3);
    }

    MetaXpItem* Item(const std::string& name) const { return Object<MetaXpItem>(name); }

    // A training view over a container, its tiles a context with an interactive view.
    MetaCarTrainingView* MakeTraining() {
        auto* view = MakeView<MetaCarTrainingView>("Training");
        view->m_ItemContainer = Engine::GameObject::Create("Tiles")->AddComponent<VL::MetaSystem::MetaContainer>();
        Engine::GameObject* tile = Engine::GameObject::CreateTemplate("Tile");
        tile->AddComponent<VL::MetaSystem::MetaContext>();
        view->m_ItemTemplate = tile->AddComponent<MetaInteractiveView>();
        return view;
    }
    // Follows the container's order, so an index here matches the same index in TileItems. The
    // pointers are good only until the tiles are rebuilt, which is why tests fetch them anew for
    // each use.
    static std::vector<MetaInteractiveView*> Tiles(const MetaCarTrainingView& view) {
        std::vector<MetaInteractiveView*> tiles;
        for (const auto& shown : view.m_ItemContainer->contents())
            tiles.push_back(shown->Context()->GetView<MetaInteractiveView>());
        return tiles;
    }
    static std::vector<std::string> TileItems(const MetaCarTrainingView& view) {
        std::vector<std::string> names;
        for (const auto& shown : view.m_ItemContainer->contents()) names.push_back(shown->GetObject()->metaID());
        return names;
    }
};

TEST_F(MetaCarTrainingViewTest, TheTilesListTheRarestFirstThenTheSmallestGain) {
    MetaCarTrainingView* view = MakeTraining();
    view->Context()->SetObject(Alpha());
    Step();
    // Rarity outweighs gain: the rare item leads with 500 although it gives the most, and the two
    // others follow with 50 before 100.
    EXPECT_EQ(TileItems(*view), (std::vector<std::string>{"Xp_Rare", "Xp_Small", "Xp_Medium"}));
    view->Context()->SetObject(Beta());
    Step();
    EXPECT_EQ(TileItems(*view).size(), 3u) << "a rebinding replaces the tiles";
}

TEST_F(MetaCarTrainingViewTest, OneTapCanRaiseTheCarTwoLevels) {
    // Gives the car room to climb, as it cannot rise above the player's level.
    SetPlayerLevel(5);
    MetaCarTrainingView* view = MakeTraining();
    view->Context()->SetObject(Alpha());
    Step();
    Tiles(*view)[1]->Click();  // 50: 10 for level 2, 20 for level 3, 20 left of 100
    EXPECT_EQ(Alpha()->carLevel(), 3);
    EXPECT_EQ(Alpha()->experience(), 20);
    EXPECT_EQ(Item("Xp_Small")->count(), 2);
    // The 20 left over plus 50 make 70 of 100, so no level is gained this time. A handler attached
    // twice would take two items here and leave 0.
    Tiles(*view)[1]->Click();
    EXPECT_EQ(Item("Xp_Small")->count(), 1) << "the handler is there once, also after a redraw";
}

// A car one level below the cap with 80 of 100 experience, fed 500: it reaches the cap with 480,
// cut to that level's bar when the bar is smaller.
TEST_F(MetaCarTrainingViewTest, ExperiencePastTheCapIsCut) {
    // Levels 3 and 4 both need 100, so each case arrives at the next level with 80 + 500 - 100 =
    // 480, and only the bar of that level differs.
    const struct {
        int32_t playerLevel, carLevel, experienceAfter;
    } cases[] = {
        {4, 3, 100},  // level 4's bar is 100
        {5, 4, 480},  // level 5's bar is 1000
    };
    MetaCarTrainingView* view = MakeTraining();
    for (const auto& c : cases) {
        SetPlayerLevel(c.playerLevel);
        Alpha()->SetCarLevel(c.carLevel);
        Alpha()->SetExperience(80);
        view->Context()->SetObject(Alpha());
        Step();
        view->OnItemClick(Item("Xp_Rare"));
        EXPECT_EQ(Alpha()->carLevel(), c.playerLevel);
        EXPECT_EQ(Alpha()->experience(), c.experienceAfter);
    }
}

TEST_F(MetaCarTrainingViewTest, AFullCarTakesNoItemAndItsTilesFollowThePlayersLevel) {
    SetPlayerLevel(2);
    Alpha()->SetCarLevel(2);
    // Level 2 needs 20, so the bar is filled exactly, and the player's level 2 stops the car from
    // rising.
    Alpha()->SetExperience(20);
    ASSERT_TRUE(Alpha()->LevelFull());
    MetaCarTrainingView* view = MakeTraining();
    view->Context()->SetObject(Alpha());
    Step();
    for (MetaInteractiveView* tile : Tiles(*view)) EXPECT_FALSE(tile->Interactable());
    view->OnItemClick(Item("Xp_Small"));
    EXPECT_EQ(Item("Xp_Small")->count(), 3) << "no item is spent on a full car";

    // Only the player changes here and no Step follows, so the tiles must react to the player's
    // experience as well as to the car.
    MetaResource::exp()->SetCount(250);  // player level 3
    ASSERT_EQ(MetaPlayer::local()->level(), 3);
    for (MetaInteractiveView* tile : Tiles(*view)) EXPECT_TRUE(tile->Interactable()) << "at once, without a car change";
    view->OnItemClick(Item("Xp_Small"));
    // 20 + 50 = 70, less the 20 that level 2 needs, takes the car to level 3 with 50 over.
    EXPECT_EQ(Alpha()->carLevel(), 3);
    EXPECT_EQ(Item("Xp_Small")->count(), 2);

    // An item that has run out must not drop below zero, and a null item must be ignored.
    Item("Xp_Medium")->SetCount(0);
    view->OnItemClick(Item("Xp_Medium"));
    view->OnItemClick(nullptr);
    EXPECT_EQ(Item("Xp_Medium")->count(), 0);
}

}  // namespace
}  // namespace VehicleViewTests
