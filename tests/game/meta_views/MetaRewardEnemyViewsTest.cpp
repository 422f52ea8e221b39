/*
 * Checks the tile of an enemy car and the tile of a reward. Both are filled by calls on the view
 * itself, whose effect is read without a Step, while an object bound through the tile's context is
 * followed by a Step before the checks. The enemy tile takes a car with its level, stars and tier
 * in one call, and the reward tile switches between item, experience, gold and token variants. The
 * fixtures build the parts of each tile by hand, so that a test can leave one out or replace it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/meta_views/MetaCarIcon.h"
#include "game/meta_views/MetaEnemyView.h"
#include "game/meta_views/MetaRewardView.h"
#include "MetaViewsTestSupport.h"

namespace MetaViewsTests {
namespace {

class MetaEnemyViewTest : public MetaViewsTest {
protected:
    void SetUp() override {
        MetaViewsTest::SetUp();
        // Gives the six colours a different red part, from 0.0 to 0.5, so that a wrong index shows
        // up as a wrong colour.
        for (int i = 0; i < 6; ++i) consts->m_tierColors[i] = Engine::Color(0.1f * i, 0.0f, 0.0f, 1.0f);
        tile = Element("Enemy");
        view = AddView<MetaEnemyView>(tile);
        view->m_enemyFrame = Group(tile, "Frame")->AddComponent<Engine::Image>();
        view->m_enemyLevel = Label(tile, "Level");
        for (int i = 0; i < 4; ++i) view->m_enemyStars.push_back(Group(tile, "Star")->AddComponent<Engine::Image>());
    }
    // Counts active stars and passes over empty entries, which one test puts into the list on
    // purpose.
    int StarsShown() const {
        int shown = 0;
        for (const auto& star : view->m_enemyStars) shown += star && star->GetGameObject()->ActiveSelf();
        return shown;
    }
    MetaContext* tile = nullptr;
    MetaEnemyView* view = nullptr;
};

// The tiers are picked around the steps: 0 and 1 share the first colour, 2 and 3 the second, 4 to
// 6 the third, 7 to 10 the fourth, and from 11 on it is the fifth. Tier 40 shows that high tiers
// stay at the fifth.
TEST_F(MetaEnemyViewTest, TheFrameTakesTheColourOfTheTiersRarity) {
    const struct {
        int tier;
        int colour;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3}, {10, 3}, {11, 4}, {40, 4}};
    for (const auto& c : cases) {
        view->SetObject(Car("Car_Alpha"), 5, 1, c.tier);
        EXPECT_EQ(view->m_enemyFrame->GetColor(), consts->m_tierColors[c.colour]) << "tier " << c.tier;
    }
}

TEST_F(MetaEnemyViewTest, TheLevelAndTheStarsFollowTheValuesGivenOrTheCarsOwn) {
    view->SetObject(Car("Car_Alpha"), 7, 3, 1);
    EXPECT_EQ(view->m_enemyLevel->Text(), "7");
    EXPECT_EQ(StarsShown(), 3);
    // The view's call also binds the car to the tile's context, so other views on the tile see the
    // same object.
    EXPECT_EQ(tile->GetObject(), Car("Car_Alpha"));

    // Negative values: the level of -5 is shown as -1, while a star count of -1 falls back to the
    // car's own stars.
    view->SetObject(Car("Car_Alpha"), -5, -1, 1);
    EXPECT_EQ(view->m_enemyLevel->Text(), "-1");
    EXPECT_EQ(StarsShown(), Car("Car_Alpha")->starLevel());

    // Empties the first entry. The two stars then have to go to the second and third entries, so
    // the count is not used up by the missing one.
    view->m_enemyStars[0] = {};
    view->SetObject(Car("Car_Alpha"), 1, 2, 1);
    EXPECT_EQ(StarsShown(), 2) << "an absent entry uses no star";
    EXPECT_TRUE(view->m_enemyStars[1]->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(view->m_enemyStars[2]->GetGameObject()->ActiveSelf());
}

// The enemy's picture is the car's icon as every car view shows it: a model's portrait is drawn
// when the tile asks for it, without another view having drawn it first.
TEST_F(MetaEnemyViewTest, TheIconIsTheCarsPortrait) {
    view->m_enemyIcon = Group(tile, "Icon")->AddComponent<Engine::Image>();
    Car("Car_Alpha")->icon = "CarPortrait_Ballista";
    view->SetObject(Car("Car_Alpha"), 5, 1, 1);
    ASSERT_NE(view->m_enemyIcon->GetSprite(), nullptr);
    // Comparing the sprites themselves shows that the tile uses the enemies' icon and not the
    // plain portrait.
    EXPECT_EQ(view->m_enemyIcon->GetSprite(), MetaEnemyCarIcon(Car("Car_Alpha")));
    EXPECT_EQ(view->m_enemyIcon->GetSprite()->name, "CarPortrait_Ballista.Enemy") << "the portrait in the enemies' paint";
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

// The context accepts the stage, but the enemy view does not, so the view has no object and the
// level stays at 7 instead of the 2 passed along.
TEST_F(MetaEnemyViewTest, AnObjectThatIsNoCarLeavesTheTileAsItWas) {
    view->SetObject(Car("Car_Alpha"), 7, 3, 1);
    view->SetObject(Stage("Stage_Forest1"), 2, 1, 11);
    EXPECT_EQ(tile->GetObject(), Stage("Stage_Forest1"));
    EXPECT_EQ(view->GetObject(), nullptr);
    EXPECT_EQ(view->m_enemyLevel->Text(), "7");
}

class MetaRewardViewTest : public MetaViewsTest {
protected:
    void SetUp() override {
        MetaViewsTest::SetUp();
        tile = Element("Reward");
        view = AddView<MetaRewardView>(tile);
        view->m_itemView = Engine::RectTransform::Create("Item", tile->GetTransform());
        view->m_itemName = Label(tile, "Name");
        view->m_frame = Group(tile, "Frame")->AddComponent<Engine::Image>();
        view->m_xpView = Engine::RectTransform::Create("Xp", tile->GetTransform());
        view->m_xpAmount = Label(tile, "XpAmount");
        view->m_goldView = Engine::RectTransform::Create("Gold", tile->GetTransform());
        view->m_goldAmount = Label(tile, "GoldAmount");
        view->m_tokenView = Engine::RectTransform::Create("Token", tile->GetTransform());
    }
    // Joins the names of the variants that are active. Two at once would give a text such as
    // "xpgold" and none an empty one, so comparing with a single name also proves that the others
    // are hidden.
    std::string Variant() const {
        std::string shown;
        if (view->m_itemView->GetGameObject()->ActiveSelf()) shown += "item";
        if (view->m_xpView->GetGameObject()->ActiveSelf()) shown += "xp";
        if (view->m_goldView->GetGameObject()->ActiveSelf()) shown += "gold";
        if (view->m_tokenView->GetGameObject()->ActiveSelf()) shown += "token";
        return shown;
    }
    MetaContext* tile = nullptr;
    MetaRewardView* view = nullptr;
};

TEST_F(MetaRewardViewTest, ExactlyOneVariantIsShown) {
    view->SetObjectGold(250);
    EXPECT_EQ(Variant(), "gold");
    EXPECT_EQ(view->m_goldAmount->Text(), "250");
    view->SetObjectXP(40);
    EXPECT_EQ(Variant(), "xp");
    EXPECT_EQ(view->m_xpAmount->Text(), "40");
    view->SetObjectToken(Car("Car_Beta"));
    EXPECT_EQ(Variant(), "token");

    Object<MetaPartItem>("Part_Bolt")->displayName = "Bolt";
    // The item variant is reached by binding an object to the tile, not by a call on the view as
    // for gold, experience and tokens.
    ASSERT_TRUE(tile->SetObject(Object<MetaPartItem>("Part_Bolt")));
    Step();
    EXPECT_EQ(Variant(), "item");
    EXPECT_EQ(view->m_itemName->Text(), "Bolt");
    EXPECT_EQ(view->m_frame->GetColor(), Object<MetaPartItem>("Part_Bolt")->RarityColor());

    // Switches to gold first, so that the item variant seen afterwards must come from binding the
    // car. The name is still "Bolt" because a car does not fill the item's fields.
    view->SetObjectGold(1);
    ASSERT_TRUE(tile->SetObject(Car("Car_Alpha")));
    Step();
    EXPECT_EQ(Variant(), "item") << "any object shows the item variant, filled only by an item";
    EXPECT_EQ(view->m_itemName->Text(), "Bolt");
}

// The item tile shows the item's picture (its displayIcon), the token tile the car's portrait.
TEST_F(MetaRewardViewTest, TheTilesShowTheItemsPictureAndTheCarsPortrait) {
    view->m_itemIcon = Group(tile, "Icon")->AddComponent<Engine::Image>();
    view->m_tokenPortrait = Group(tile, "Portrait")->AddComponent<Engine::Image>();
    // Registers the picture under the name the item asks for, so the sprite can be compared by its
    // address.
    const Engine::Sprite* bolt = Engine::SpriteRegistry::Register({"Icons/RewardBoltTest", {8.0f, 8.0f}});
    Object<MetaPartItem>("Part_Bolt")->displayIcon = "Icons/RewardBoltTest";
    ASSERT_TRUE(tile->SetObject(Object<MetaPartItem>("Part_Bolt")));
    Step();
    EXPECT_EQ(view->m_itemIcon->GetSprite(), bolt);

    Car("Car_Beta")->icon = "CarPortrait_Ballista";
    view->SetObjectToken(Car("Car_Beta"));
    ASSERT_NE(view->m_tokenPortrait->GetSprite(), nullptr);
    // The token uses the plain portrait, without the ".Enemy" ending that the enemy tile's sprite
    // carries.
    EXPECT_EQ(view->m_tokenPortrait->GetSprite()->name, "CarPortrait_Ballista");
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

}  // namespace
}  // namespace MetaViewsTests
