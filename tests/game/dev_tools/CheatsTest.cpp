/*
 * Runs the developer cheats against a loaded campaign model and checks what each press leaves
 * behind. The fixture loads the campaign first, then gathers the car, progression, item and reset
 * groups into one list, from which a test presses a button by its label. Resource cheats stay out
 * of that list because they are built from the currencies and amounts a test passes in. Effects
 * are read back from the same cars, stages, items and resources that the cheats change. The last
 * test also follows the save and preference files on disk through a reset and the program's quit.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/DataFolder.h"
#include "engine/io/Preferences.h"
#include "game/dev_tools/Cheats.h"
#include "game/progression/MetaItem.h"
#include "tests/game/progression/CampaignTestSupport.h"

namespace DevToolsTests {
namespace {

using ::testing::ElementsAre;

// The campaign's model, loaded, with the cheats at hand by label.
class CheatsTest : public ProgressionTests::CampaignTest {
protected:
    // The campaign has to be loaded before the groups are built, so that the cheats meet a
    // complete model.
    void SetUp() override {
        CampaignTest::SetUp();
        LoadCampaign();
        // Elements of an initializer list are const, so each group is taken by value; the moves
        // below then empty that copy and not the list.
        for (auto group : {Cheats::CarCheats(), Cheats::ProgressionCheats(), Cheats::ItemsCheats(), Cheats::ResetCheats()})
            for (Cheat& cheat : group) cheats.push_back(std::move(cheat));
    }
    // Runs after each test, because a pressed "Reset save" would otherwise leave its effect on the
    // preferences to the next test.
    void TearDown() override {
        // The process-wide preferences go back to a store that writes.
        Engine::Preferences::ResetForTests(Engine::DataFolder::PersistentDataPath());
        CampaignTest::TearDown();
    }
    // Runs the first cheat with exactly this label. An unknown label fails the test through
    // ADD_FAILURE but does not stop it, so the expectations after it still run.
    void Press(const std::string& label) {
        for (const Cheat& cheat : cheats)
            if (cheat.label == label) return cheat.action();
        ADD_FAILURE() << "no cheat " << label;
    }
    // Reduces a group to its labels in button order, so that ElementsAre checks wording, order and
    // number at once.
    static std::vector<std::string> Labels(const std::vector<Cheat>& group) {
        std::vector<std::string> labels;
        for (const Cheat& cheat : group) labels.push_back(cheat.label);
        return labels;
    }

    std::vector<Cheat> cheats;
};

TEST_F(CheatsTest, CurrencyButtonsComeInCurrencyThenAmountOrderWithSignedAmountsAndTheIcon) {
    MetaResource* gold = Resource("Resource_Gold");
    MetaResource* gems = Resource("Resource_Gems");
    // The currency is the outer loop and the amount the inner one: index 0 is gold +100, 1 is gold
    // -50, 2 is gems +100 and 3 is gems -50. The presses below rely on these indices.
    const std::vector<Cheat> buttons = Cheats::ResourceCheats({gold, gems}, {100, -50});
    EXPECT_THAT(Labels(buttons), ElementsAre("+100<sprite name=Resource_Gold>", "-50<sprite name=Resource_Gold>",
                                             "+100<sprite name=Resource_Gems>", "-50<sprite name=Resource_Gems>"));
    // Zero counts as non-negative and gets a plus sign.
    EXPECT_THAT(Labels(Cheats::ResourceCheats({gold}, {0})), ElementsAre("+0<sprite name=Resource_Gold>"));
    // Either list being empty gives no buttons, since a button needs both a currency and an
    // amount.
    EXPECT_TRUE(Cheats::ResourceCheats({}, {100}).empty());
    EXPECT_TRUE(Cheats::ResourceCheats({gold}, {}).empty());

    gold->SetCount(120);
    // Taken after SetCount, so only the two presses can move it: 120 + 100 = 220, then 220 - 50 =
    // 170.
    const int32_t spent = gold->spent();
    buttons[0].action();
    EXPECT_EQ(gold->count(), 220);
    buttons[1].action();
    EXPECT_EQ(gold->count(), 170);
    EXPECT_EQ(gold->spent(), spent) << "a cheat's decrease is no spending";
    // 30 - 50 would be -20, so the first press must clamp to 0, and the second must hold there.
    gems->SetCount(30);
    buttons[3].action();
    EXPECT_EQ(gems->count(), 0) << "a currency stops at 0";
    buttons[3].action();
    EXPECT_EQ(gems->count(), 0);
}

// Pins the exact labels. Press finds cheats by these strings, so a reworded label also breaks the
// tests that press it.
TEST_F(CheatsTest, TheGroupsListTheirButtonsInOrder) {
    EXPECT_THAT(Labels(Cheats::CarCheats()),
                ElementsAre("Unlock all cars", "+1 level/car", "-1 level/car", "+1 star/car", "-1 star/car", "+1 tier/car",
                            "+5 tokens/car", "+100 tokens/car"));
    EXPECT_THAT(Labels(Cheats::ProgressionCheats()),
                ElementsAre("Complete normal Stage", "Complete hard Stage", "Unlock all Stages", "Complete all Stages",
                            "Unlock all normal Stages", "Complete all normal Stages", "Unlock all hard stages",
                            "Complete all hard Stages"));
    EXPECT_THAT(Labels(Cheats::ItemsCheats()),
                ElementsAre("+1 PartItem non-craftable", "+100 PartItem non-craftable", "+1 PartItem craftable",
                            "+100 PartItem craftable", "Reset PartItem count", "+1 XpItem", "+100 XpItem"));
    EXPECT_THAT(Labels(Cheats::ResetCheats()),
                ElementsAre("Reset resources", "Reset Exp", "Reset PartItems", "Reset XpItems", "Reset save"));
}

TEST_F(CheatsTest, LevelsAndStarsStepWithinTheirBounds) {
    MetaCar* alpha = Car("Car_Alpha");
    MetaCar* beta = Car("Car_Beta");
    // One car has room to go down and the other is already at the floor, so one press shows both
    // the step and the bound.
    alpha->SetCarLevel(3);
    beta->SetCarLevel(1);
    Press("-1 level/car");
    EXPECT_EQ(alpha->carLevel(), 2);
    EXPECT_EQ(beta->carLevel(), 1) << "a level floors at 1";
    // A precondition for the next press: if the balance allowed another level, an unchanged level
    // 2 would be the wrong expectation.
    ASSERT_FALSE(alpha->LevelUpAllowed()) << "the test balance has no level above";
    Press("+1 level/car");
    EXPECT_EQ(alpha->carLevel(), 2) << "a car at its limit stays";

    // The cars start at opposite ends of the star range, so the upward press moves only beta, from
    // 1 to 2.
    alpha->SetStarLevel(MetaCar::MaxStars);
    beta->SetStarLevel(1);
    Press("+1 star/car");
    EXPECT_EQ(alpha->starLevel(), MetaCar::MaxStars) << "stars stop at 6";
    EXPECT_EQ(beta->starLevel(), 2);
    Press("-1 star/car");
    // The second press takes alpha down again but finds beta back at 1, where it must stay.
    Press("-1 star/car");
    EXPECT_EQ(alpha->starLevel(), MetaCar::MaxStars - 2);
    EXPECT_EQ(beta->starLevel(), 1);

    // Compared as a difference, so the test does not depend on how many tokens the campaign starts
    // with.
    const int32_t tokens = alpha->tokens();
    Press("+5 tokens/car");
    Press("+100 tokens/car");
    EXPECT_EQ(alpha->tokens(), tokens + 105);
}

TEST_F(CheatsTest, CompleteNormalStagePicksTheFirstOpenStageWithoutStarsInCampaignOrder) {
    Press("Complete normal Stage");
    EXPECT_EQ(Stage("Stage_Forest1")->stars(), 3);
    ASSERT_TRUE(Stage("Stage_Forest2")->unlocked()) << "the model opens the next stage";
    // Puts a locked stage without stars ahead of an open one, so that choosing by order alone
    // would pick the wrong stage.
    Stage("Stage_Forest2")->SetUnlocked(false);
    Stage("Stage_Forest3")->SetUnlocked(true);
    Press("Complete normal Stage");
    EXPECT_EQ(Stage("Stage_Forest2")->stars(), 0) << "a locked stage is never chosen";
    EXPECT_EQ(Stage("Stage_Forest3")->stars(), 3);
    // Forest3 has its stars now, so the search moves past the forest stages and finds Desert1.
    Press("Complete normal Stage");
    EXPECT_EQ(Stage("Stage_Desert1")->stars(), 3) << "the chain crosses into the next chapter";
    EXPECT_EQ(Stage("Stage_ForestHard1")->stars(), 0) << "the hard chain is its own";
}

TEST_F(CheatsTest, UnlockAllHardStagesAlsoUnlocksTheNormalOnes) {
    Press("Unlock all hard stages");
    for (const char* name : {"Stage_Forest2", "Stage_Desert3", "Stage_ForestHard2", "Stage_DesertHard1"})
        EXPECT_TRUE(Stage(name)->unlocked()) << name;
    // The unlock must outlast the model's own frames, not just the moment of the press.
    StepFrames(2);
    EXPECT_TRUE(Stage("Stage_DesertHard1")->unlocked()) << "and they stay open";
    // Unlocking gives no stars; those come only with the completing press below, which in turn
    // leaves the hard stage at 0.
    EXPECT_EQ(Stage("Stage_Forest2")->stars(), 0);
    Press("Complete all normal Stages");
    EXPECT_EQ(Stage("Stage_Desert3")->stars(), 3);
    EXPECT_EQ(Stage("Stage_DesertHard1")->stars(), 0);
}

TEST_F(CheatsTest, ItemCheatsCountByCraftabilityAndResetsReturnToTheStart) {
    auto* bolt = Object<MetaPartItem>("Part_Bolt");
    auto* engine = Object<MetaPartItem>("Part_Engine");
    auto* xp = Object<MetaXpItem>("Xp_Small");
    // Different amounts for the two kinds of part show that neither press touches the other kind:
    // the bolt ends at exactly 100 and the engine at exactly 1.
    Press("+100 PartItem non-craftable");
    Press("+1 PartItem craftable");
    Press("+1 XpItem");
    EXPECT_EQ(bolt->count(), 100);
    EXPECT_EQ(engine->count(), 1);
    EXPECT_EQ(xp->count(), 1);
    Press("Reset PartItems");
    Press("Reset XpItems");
    EXPECT_EQ(bolt->count(), 0);
    EXPECT_EQ(engine->count(), 0);
    EXPECT_EQ(xp->count(), 0);

    // Gold starts above its reset value and gems below it, so the reset has to lower one (900 to
    // 100) and raise the other (0 to 5). A reset that merely cleared the counts would fail.
    Resource("Resource_Gold")->SetCount(900);
    Resource("Resource_Gems")->SetCount(0);
    Resource("Resource_Exp")->SetCount(40);
    Press("Reset resources");
    EXPECT_EQ(Resource("Resource_Gold")->count(), 100);
    EXPECT_EQ(Resource("Resource_Gems")->count(), 5);
    EXPECT_EQ(Resource("Resource_Exp")->count(), 40) << "experience has its own reset";
    Press("Reset Exp");
    EXPECT_EQ(Resource("Resource_Exp")->count(), 0);
}

TEST_F(CheatsTest, ResetSaveFromAPlayedSaveLeavesNothingBehindEvenAfterTheQuit) {
    // Binds the preferences to the data folder, so that the Save below really puts a file there
    // for the reset to remove.
    Engine::Preferences::ResetForTests(Engine::DataFolder::PersistentDataPath());
    Engine::Preferences::SetString("LocaleSystem.Locale", "de");
    ASSERT_TRUE(Engine::Preferences::Save());
    Resource("Resource_Gold")->SetCount(777);
    // Writes the campaign save now, so that its absence after the press means it was deleted and
    // not that it never existed.
    hub->ForceSave();
    const std::filesystem::path analytics = Engine::DataFolder::PersistentDataPath() / "AnalyticsOneTime.dat";
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the reset runs.
    std::ofstream(analytics) << "kept";
    ASSERT_TRUE(std::filesystem::exists(VL::MetaSystem::Meta::SaveFilePath()));

    // A change of the same frame is still pending when the reset comes.
    Resource("Resource_Gold")->SetCount(778);
    // Nothing steps between the gold change and this press, so a save that is still due must not
    // bring the file back later.
    Press("Reset save");
    EXPECT_TRUE(runtime.QuitRequested());
    EXPECT_FALSE(std::filesystem::exists(VL::MetaSystem::Meta::SaveFilePath()));
    EXPECT_FALSE(std::filesystem::exists(Engine::Preferences::Instance().FilePath()));
    EXPECT_FALSE(Engine::Preferences::HasKey("LocaleSystem.Locale"));

    // The program's quit: the hub's last save and the preferences' save write nothing.
    StepFrames(2);
    // Quitting and then saving the preferences are the last chances to write, so the file checks
    // are repeated after them.
    runtime.Quit();
    Engine::Preferences::Save();
    EXPECT_FALSE(std::filesystem::exists(VL::MetaSystem::Meta::SaveFilePath()));
    EXPECT_FALSE(std::filesystem::exists(Engine::Preferences::Instance().FilePath()));
    EXPECT_TRUE(std::filesystem::exists(analytics)) << "other files of the data folder stay";
    // Opens the preferences anew on the same folder, so the key's absence is tested against the
    // disk and not just against cleared memory.
    Engine::Preferences::ResetForTests(Engine::DataFolder::PersistentDataPath());
    EXPECT_FALSE(Engine::Preferences::HasKey("LocaleSystem.Locale")) << "the next start finds no preferences";
}

}  // namespace
}  // namespace DevToolsTests
