/*
 * Checks the balance constants: first the rule that turns a tier into a rarity, then the values
 * read from the Balance/MetaConsts asset. A test that needs its own values writes the asset before
 * LoadHub and reads them through consts afterwards. A good asset leaves the game running; a broken
 * one logs its errors and requests a quit.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgressionTestSupport.h"

namespace ProgressionTests {
namespace {

class MetaConstsTest : public ProgressionTest {};

TEST_F(MetaConstsTest, TierRarityRule) {
    // Rarity rises at tiers 2, 4, 7 and 11, so both sides of each step are listed: 6 gives 2, 7
    // gives 3. Tiers below 1 give 0.
    const int32_t tiers[] = {-3, 0, 1, 2, 3, 4, 6, 7, 10, 11, 40};
    const int32_t rarities[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
    for (std::size_t i = 0; i < std::size(tiers); ++i)
        EXPECT_EQ(MetaConsts::CarRarityFromTier(tiers[i]), rarities[i]) << tiers[i];
}

TEST_F(MetaConstsTest, ConfiguredValuesAndTheirDefaults) {
    WriteAsset("Balance/MetaConsts",
               {{"m_TextIncreaseColor", {0, 0.5, 0}},
                {"m_tierColors", {{0.1, 0.2, 0.3}, {0.4, 0.5, 0.6, 0.5}}},
                {"m_statDisplayStrings",
                 {{{"stat", " Armor "}, {"display", " Armour "}},
                  {{"stat", "armor"}, {"display", "second"}},
                  {{"stat", "  "}, {"display", "blank"}},
                  {{"stat", "CritDmg"}, {"display", "Crit damage"}}}}});
    LoadHub();
    EXPECT_EQ(consts->TextRequiredColorTag(), "<color=#FF0000FF>");
    // 0.5 * 255 is 127.5, which is cut to 127 (hex 7F) and not rounded up; the missing alpha
    // becomes FF.
    EXPECT_EQ(consts->TextIncreaseColorTag(), "<color=#007F00FF>");
    EXPECT_EQ(consts->GetStatDisplayString("ARMOR"), "Armour");
    EXPECT_EQ(consts->GetStatDisplayString(" critdmg "), "Crit damage");
    EXPECT_EQ(consts->GetStatDisplayString("   "), std::nullopt);
    EXPECT_EQ(consts->GetStatDisplayString("Health"), std::nullopt);
    // Four entries leave two: the second armour entry loses to the first, whose key matches once
    // trimmed and case-folded, and the blank stat is dropped.
    EXPECT_EQ(consts->statDisplayStringsDic.size(), 2u);
    EXPECT_EQ(consts->CarRarityColor(1), Engine::Color(0.4f, 0.5f, 0.6f, 0.5f));
    EXPECT_EQ(consts->CarTierColor(1), Engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(consts->CarRarityColor(2), Engine::Color(0, 0, 0, 0)) << "unconfigured";
    EXPECT_EQ(consts->CarRarityColor(6), Engine::Color(1, 1, 1, 1));
    EXPECT_EQ(consts->CarRarityColor(-1), Engine::Color(1, 1, 1, 1));
    EXPECT_EQ(consts->m_starIconFullColor, Engine::Color(1.0f, 0.92156863f, 0.015686275f, 1.0f));
    EXPECT_FALSE(runtime.QuitRequested());
}

TEST_F(MetaConstsTest, ABrokenAssetStopsTheGame) {
    // Two separate faults in one asset, to show that loading goes on after the first and reports
    // both.
    WriteAsset("Balance/MetaConsts", {{"m_TextRequiredColor", {1, 0}}, {"m_rarityColorsAndNames", {{{"color", {1, 1, 1}}}}}});
    LoadHub();
    EXPECT_TRUE(runtime.QuitRequested());
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "Balance/MetaConsts: m_TextRequiredColor: a colour has 3 or 4 numbers",
                                "Balance/MetaConsts: m_rarityColorsAndNames[0].displayName: is missing"}));
}

}  // namespace
}  // namespace ProgressionTests
