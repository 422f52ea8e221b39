/*
 * Checks inventory items: the cached stat vector, crafting from gold and ingredients, setting a
 * snapshot number by name, display texts and the list of stages where a part is found. Crafting is
 * all or nothing, so each refusal is followed by a look at the counts. Most tests use the default
 * assets; those that need others write them before LoadHub. Gold is the shared resource returned
 * by MetaResource::gold().
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ProgressionTestSupport.h"

namespace ProgressionTests {
namespace {

class MetaItemTest : public ProgressionTest {
protected:
    MetaPartItem* Engine_() { return Object<MetaPartItem>("Part_Engine"); }
    MetaPartItem* Bolt() { return Object<MetaPartItem>("Part_Bolt"); }
    MetaXpItem* Xp() { return Object<MetaXpItem>("Xp_Small"); }
};

TEST_F(MetaItemTest, StatVectorAddsValuesByStatWithMissingValuesZero) {
    LoadHub();
    // Armour 10, health 200, and a third entry (armour again) without a value.
    MetaCarStatsValue expected;
    expected.Armor = 10.0f;
    expected.Health = 200.0f;
    EXPECT_EQ(Engine_()->ToMetaStatsObject(), expected);
    EXPECT_TRUE(Engine_()->initializedMetaStatsObject);

    // Changing the list does not refresh the cached vector. Clearing the flag below forces a new
    // sum, where the two armour entries give 10 + 5 = 15.
    Engine_()->statValues = {10.0f, 200.0f, 5.0f};
    EXPECT_EQ(Engine_()->ToMetaStatsObject(), expected) << "served from the cache";
    Engine_()->initializedMetaStatsObject = false;
    expected.Armor = 15.0f;
    EXPECT_EQ(Engine_()->ToMetaStatsObject(), expected) << "two entries of one stat add up";
}

TEST_F(MetaItemTest, CraftNeedsGoldAndEveryIngredientCountedZeroWhenMissing) {
    LoadHub();
    MetaResource* gold = MetaResource::gold();
    // One below the cost of 60 with enough bolts, so gold alone is the reason for the refusal; the
    // bolts must stay as well.
    gold->SetCount(59);
    Bolt()->SetCount(2);
    EXPECT_FALSE(Engine_()->CraftPossible());
    EXPECT_FALSE(Engine_()->Craft());
    EXPECT_EQ(gold->count(), 59);
    EXPECT_EQ(Bolt()->count(), 2);

    gold->SetCount(60);
    Bolt()->SetCount(1);
    EXPECT_FALSE(Engine_()->CraftPossible()) << "two bolts needed";

    Bolt()->SetCount(2);
    hooks.calls.clear();
    // The running total of spent gold is compared as a difference, so the test does not depend on
    // what it held before.
    const int32_t spentBefore = gold->spent();
    ASSERT_TRUE(Engine_()->CraftPossible()) << "gold exactly the cost; no count for the experience item";
    EXPECT_TRUE(Engine_()->Craft());
    EXPECT_EQ(gold->count(), 0);
    EXPECT_EQ(gold->spent(), spentBefore + 60);
    EXPECT_EQ(Bolt()->count(), 0);
    EXPECT_EQ(Xp()->count(), 0) << "an ingredient without a count is not reduced";
    EXPECT_EQ(Engine_()->count(), 1);
    EXPECT_EQ(hooks.calls, std::vector<std::string>{"sink Gold 60 Part Craft"});
}

TEST_F(MetaItemTest, AnIngredientListedTwiceIsCountedOnceForTheSumOfItsEntries) {
    // Two bolts and one more bolt: three are needed, and only those three are taken.
    WriteMeta("Part_Engine", "MetaPartItem",
              {{"craftable", true},
               {"craftCost", 10},
               {"craftItems", {"Part_Bolt", "Xp_Small", "Part_Bolt"}},
               {"craftCounts", {2, 1, 1}}});
    LoadHub();
    MetaResource::gold()->SetCount(100);
    // The experience item has a count here, unlike in the default recipe, so one is needed and it
    // is used up.
    Xp()->SetCount(1);
    Bolt()->SetCount(2);
    // With two bolts, the entry for 2 and the entry for 1 each pass alone, but 2 + 1 = 3 are
    // needed. Checking entry by entry would let the craft start without enough bolts.
    EXPECT_FALSE(Engine_()->CraftPossible()) << "each entry alone is covered, their sum is not";
    EXPECT_FALSE(Engine_()->Craft());
    EXPECT_EQ(Bolt()->count(), 2);
    EXPECT_EQ(MetaResource::gold()->count(), 100);

    Bolt()->SetCount(3);
    ASSERT_TRUE(Engine_()->CraftPossible());
    EXPECT_TRUE(Engine_()->Craft());
    EXPECT_EQ(Bolt()->count(), 0);
    EXPECT_EQ(Xp()->count(), 0);
    EXPECT_EQ(Engine_()->count(), 1);
}

TEST_F(MetaItemTest, TheCraftCostIsPaidInGold) {
    LoadHub();
    // Without this, two null pointers would compare equal below and the test would pass for
    // nothing.
    ASSERT_NE(MetaResource::gold(), nullptr);
    EXPECT_EQ(Engine_()->CraftCostResource(), MetaResource::gold());
}

TEST_F(MetaItemTest, SetStatParamSetsASnapshotNumberByNameIgnoringCase) {
    // The level and mod fields are the values expected after the call. Rows that are refused
    // repeat the starting values 3 and 50, which shows that nothing was written.
    struct Case {
        const char* name;
        std::string param;
        float value;
        bool set;
        int32_t level;
        float mod;
    };
    // A level must be a whole number within int range, checked before conversion, since converting
    // a float outside that range is undefined. Just below 2^31 floats lie 128 apart, hence
    // 2147483520; just past -2^31 they lie 256 apart, hence -2147483904.
    const std::vector<Case> cases = {
        {"mod", "Mod", 42.5f, true, 3, 42.5f},
        {"case is ignored", "mOD", 7.0f, true, 3, 7.0f},
        {"level", "level", 12.0f, true, 12, 50.0f},
        {"a level takes no fraction", "Level", 2.5f, false, 3, 50.0f},
        {"a level takes no number beyond an int", "Level", 3e9f, false, 3, 50.0f},
        // 2^31 is the first float past the largest int; the float just below it and -2^31 fit.
        {"a level takes no 2^31", "Level", 2147483648.0f, false, 3, 50.0f},
        {"the largest float below 2^31", "Level", 2147483520.0f, true, 2147483520, 50.0f},
        {"the smallest int", "Level", -2147483648.0f, true, INT32_MIN, 50.0f},
        {"a level takes nothing below the smallest int", "Level", -2147483904.0f, false, 3, 50.0f},
        {"a level takes no infinity", "Level", std::numeric_limits<float>::infinity(), false, 3, 50.0f},
        {"a level takes no NaN", "Level", std::numeric_limits<float>::quiet_NaN(), false, 3, 50.0f},
        {"empty name", "", 1.0f, false, 3, 50.0f},
        {"white space", " \t", 1.0f, false, 3, 50.0f},
        {"no such field", "Armor", 1.0f, false, 3, 50.0f},
        {"the vector takes no single number", "BaseStats", 1.0f, false, 3, 50.0f},
        {"a name is matched whole", "Mo", 1.0f, false, 3, 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh snapshot for each row, so a value set by one case cannot hide a failure in the
        // next.
        MetaCarStats stats;
        stats.SetLevel(3);
        stats.SetMod(50.0f);
        stats.SetBaseStats(MetaCarStatsValue(CarStat::Health, 9.0f));
        EXPECT_EQ(MetaPartItem::SetStatParam(c.param, c.value, &stats), c.set);
        EXPECT_EQ(stats.Level(), c.level);
        EXPECT_FLOAT_EQ(stats.Mod(), c.mod);
        EXPECT_EQ(stats.BaseStats(), MetaCarStatsValue(CarStat::Health, 9.0f));
    }
    // The name and value would be accepted otherwise, so the null target alone causes the refusal.
    EXPECT_FALSE(MetaPartItem::SetStatParam("Mod", 1.0f, nullptr));
}

TEST_F(MetaItemTest, CraftIsRefusedForAPartThatIsNotCraftable) {
    LoadHub();
    // Plenty of gold, so that the cost cannot be what stops the craft.
    MetaResource::gold()->SetCount(1000);
    EXPECT_FALSE(Bolt()->CraftAllowed());
    EXPECT_FALSE(Bolt()->Craft());
    EXPECT_EQ(Bolt()->count(), 0);
}

TEST_F(MetaItemTest, TextsOfTypeAndRarity) {
    WriteAsset("Balance/MetaConsts",
               {{"m_rarityColorsAndNames",
                 {{{"displayName", "Common"}, {"color", {0.5, 0.5, 0.5}}},
                  {{"displayName", "Uncommon"}, {"color", {0, 1, 0}}},
                  {{"displayName", "Rare"}, {"color", {0, 0, 1, 1}}},
                  {{"displayName", "Epic"}, {"color", {1, 0, 1}}}}}});
    LoadHub();
    EXPECT_EQ(Bolt()->TypeText(), "Part");
    EXPECT_EQ(Xp()->TypeText(), "XP");
    EXPECT_EQ(Bolt()->RarityText(), "Rare");
    // The rarity is used as an index into the table: Rare is entry 2, the third one.
    EXPECT_EQ(Bolt()->RarityColor(), Engine::Color(0, 0, 1, 1));
    Bolt()->rarity = ItemRarity::Legendary;  // the table holds four entries
    EXPECT_EQ(Bolt()->RarityText(), "UNDEFINED");
    EXPECT_EQ(Bolt()->RarityColor(), Engine::Color(1, 1, 1, 1));
    // A negative rarity has to be caught like one past the end, before it is used as an index.
    Bolt()->rarity = static_cast<ItemRarity>(-1);
    EXPECT_EQ(Bolt()->RarityText(), "UNDEFINED");
    EXPECT_EQ(Bolt()->ToString(), "MetaItemTier: Part_Bolt");
    EXPECT_EQ(Bolt()->analyticsType(), "Part");
    EXPECT_EQ(Xp()->Gain, 50);
    EXPECT_FALSE(Xp()->HasInInventory());
}

TEST_F(MetaItemTest, StagesToFindListsEachStageOnceInOrder) {
    LoadHub();
    MetaObject* stageA = Object<MetaObject>("Car_Test");  // any object stands in for a stage
    MetaObject* stageB = Object<MetaObject>("Avatar_Basic");
    // The pairs name stage B twice, then A; the result keeps the order of first appearance, B
    // before A. The pair without an item adds nothing to either part, and a part that no pair
    // names ends up with an empty list.
    MetaPartItem::BuildStagesToFind({Bolt(), Engine_()},
                                    {{stageB, Bolt()}, {stageA, Bolt()}, {stageB, Bolt()}, {stageA, nullptr}});
    ASSERT_EQ(Bolt()->StagesToFind().size(), 2u);
    EXPECT_EQ(Bolt()->StagesToFind()[0].Get(), stageB);
    EXPECT_EQ(Bolt()->StagesToFind()[1].Get(), stageA);
    EXPECT_TRUE(Engine_()->StagesToFind().empty());
}

}  // namespace
}  // namespace ProgressionTests
