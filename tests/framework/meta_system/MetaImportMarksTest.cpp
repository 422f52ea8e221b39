/*
 * Checks which workbook import marks a class descriptor carries: those the game defines for a
 * class name, and those a class adds in its own Describe. ImportMarks gives a class's own marks,
 * while the FindWorkbook calls also search its bases. ForClassName gives marks by name alone,
 * without a descriptor.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaImportMarks.h"

// Classes named like the game's, so that their descriptors carry the game's import marks.
namespace ImportTests {

using namespace VL::MetaSystem;

class MetaCar : public MetaObject {
public:
    static void Describe(MetaClassBuilder<MetaCar>&) {}
};

class MetaProduct : public MetaObject {
public:
    static void Describe(MetaClassBuilder<MetaProduct>&) {}
};

class MetaIAPProduct : public MetaProduct {
public:
    // Names the base in the descriptor; the search for inherited marks follows this link.
    static void Describe(MetaClassBuilder<MetaIAPProduct>& c) { c.Base<MetaProduct>(); }
};

// Marks of its own, one replacing the game's sheet.
class MetaWave : public MetaObject {
public:
    static void Describe(MetaClassBuilder<MetaWave>& c) {
        c.WorkbookLoad("Waves_v2").WorkbookAlias("spawnDelay", "Delay").WorkbookFlat("rewards", "Reward_", "");
    }
};

class Unmarked : public MetaObject {
public:
    static void Describe(MetaClassBuilder<Unmarked>& c) { c.FieldWorkbookLoad("rows", "Rows"); }
};

namespace {

using ::testing::ElementsAre;

TEST(MetaImportMarksTest, DescriptorsCarryTheGamesMarks) {
    const MetaImportMarks& car = MetaClassOf<MetaCar>().ImportMarks();
    ASSERT_TRUE(car.load && car.assetPath);
    EXPECT_EQ(car.load->sheet, "Cars");
    EXPECT_EQ(car.assetPath->path, "Cars");
    ASSERT_NE(car.FindField("firstStarLevel"), nullptr);
    EXPECT_EQ(car.FindField("firstStarLevel")->alias, WorkbookAliasAttribute("First_Star_Lvl"));
    // The prefix is empty for all three fields, so only the postfix keeps their flattened columns
    // apart.
    std::vector<std::string> postfixes;
    for (const char* field : {"statsStart", "statsBase", "statsMul"}) {
        const MetaFieldImportMarks* marks = car.FindField(field);
        ASSERT_TRUE(marks && marks->flat) << field;
        EXPECT_EQ(marks->flat->prefix, "");
        postfixes.push_back(marks->flat->postfix);
    }
    EXPECT_THAT(postfixes, ElementsAre("_Start", "_Base", "_Mul"));
    EXPECT_EQ(car.FindField("FirstStarLevel"), nullptr);  // field names are exact
}

// The asset path is absent from the class's own marks and comes from MetaProduct. The search goes
// upwards only: the sheet "ShopIAPs" belongs to the derived class, and MetaProduct finds none.
TEST(MetaImportMarksTest, ADerivedClassFindsTheAssetFolderOfItsBase) {
    const MetaClass& iap = MetaClassOf<MetaIAPProduct>();
    EXPECT_FALSE(iap.ImportMarks().assetPath);
    ASSERT_NE(iap.FindWorkbookAssetPath(), nullptr);
    EXPECT_EQ(iap.FindWorkbookAssetPath()->path, "Products");
    ASSERT_NE(iap.FindWorkbookLoad(), nullptr);
    EXPECT_EQ(iap.FindWorkbookLoad()->sheet, "ShopIAPs");
    EXPECT_EQ(MetaClassOf<MetaProduct>().FindWorkbookLoad(), nullptr);
}

// Describe replaces mark by mark, not the whole set: the sheet becomes "Waves_v2", while the asset
// path "Waves" and the alias "DmgMulti", which MetaWave does not mention, stay as the game has
// them.
TEST(MetaImportMarksTest, DescribeAddsAndReplacesMarks) {
    const MetaImportMarks& wave = MetaClassOf<MetaWave>().ImportMarks();
    EXPECT_EQ(wave.load->sheet, "Waves_v2");
    EXPECT_EQ(wave.assetPath->path, "Waves");
    EXPECT_EQ(wave.FindField("damageMultiplier")->alias->name, "DmgMulti");
    EXPECT_EQ(wave.FindField("spawnDelay")->alias->name, "Delay");
    EXPECT_EQ(wave.FindField("rewards")->flat->prefix, "Reward_");

    const MetaClass& unmarked = MetaClassOf<Unmarked>();
    // FieldWorkbookLoad marks the field "rows" alone, so the class itself still has no sheet.
    EXPECT_FALSE(unmarked.ImportMarks().load);
    EXPECT_EQ(unmarked.FindWorkbookAssetPath(), nullptr);
    EXPECT_EQ(unmarked.ImportMarks().FindField("rows")->load->sheet, "Rows");
}

// A name works with or without its namespace. A field can name a sheet although its class has
// none, as "carStarData" does, and a name without marks gives an empty set, not an error.
TEST(MetaImportMarksTest, RecordTypesAndComponentsAreFoundByName) {
    const MetaImportMarks params = MetaImportMarks::ForClassName("MetaAbilityParams");
    EXPECT_EQ(params.FindField("param4LevelUpAdd")->alias->name, "Param4Inc");
    const MetaImportMarks balance = MetaImportMarks::ForClassName("VL.MetaSystem.MetaBalance");
    EXPECT_EQ(balance.FindField("carStarData")->load->sheet, "Cars_Tokens_Stars");
    EXPECT_FALSE(balance.load);
    EXPECT_TRUE(MetaImportMarks::ForClassName("MetaKey").Empty());
    EXPECT_TRUE(MetaImportMarks::ForClassName("").Empty());
}

}  // namespace
}  // namespace ImportTests
