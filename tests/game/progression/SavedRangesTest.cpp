#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/meta_system/MetaSaveFile.h"
#include "game/progression/MetaAbility.h"
#include "CampaignTestSupport.h"

namespace ProgressionTests {
namespace {

// A saved number outside what the game could have written is read as the nearest valid value,
// with a warning naming the field, before any of it reaches the arithmetic of the start-up.
struct OutOfRange {
    const char* object;
    const char* field;
    const char* saved;
    // What the field holds once read, and the range the warning gives.
    int32_t read;
    const char* range;
};

const OutOfRange kOutOfRange[] = {
    {"Ability_Alpha", "_level", "2147483647", 5, "1 to 5"},
    {"Car_Alpha", "_starLevel", "-2147483648", 1, "1 to 6"},
    {"Car_Alpha", "_carLevel", "-2147483648", 1, "1 to 5"},
    {"Car_Alpha", "_experience", "-3", 0, "0 to 2147483647"},
    {"Car_Alpha", "_tokens", "-2147483648", 0, "0 to 2147483647"},
    {"Car_Alpha", "_tier", "-1", 1, "1 to 1"},
    {"Car_Beta", "_starLevel", "7", 6, "1 to 6"},
    {"Car_Test", "_tier", "7", 2, "1 to 2"},
    {"Player", "_level", "99", 5, "1 to 5"},
    {"Player", "_rewardedLevel", "0", 1, "1 to 5"},
    {"Resource_Gold", "_count", "-5", 0, "0 to 2147483647"},
    {"Resource_Gold", "_spent", "-1", 0, "0 to 2147483647"},
    {"Stage_Forest1", "_stars", "99", 3, "0 to 3"},
    {"Stage_Forest1", "_grinds", "-7", 0, "0 to 2147483647"},
    {"Stage_Forest1", "_attempts", "-2147483648", 0, "0 to 2147483647"},
    {"Xp_A", "_count", "-1", 0, "0 to 2147483647"},
};

class SavedRangesTest : public CampaignTest {
protected:
    void SetUp() override {
        CampaignTest::SetUp();
        WriteMeta("Ability_Alpha", "MetaAbility", {{"owner", "Car_Alpha"}, {"abilityType", "Special"}});
    }

    // A save file holding only the given fields, grouped by object in the order given.
    static void WriteSave(const std::vector<OutOfRange>& fields) {
        std::string document = "<meta>";
        std::string open;
        for (const OutOfRange& f : fields) {
            if (open != f.object) {
                if (!open.empty()) document += "</object>";
                document += std::string("<object id=\"") + f.object + "\">";
                open = f.object;
            }
            document += std::string("<field id=\"") + f.field + "\"><value>" + f.saved + "</value></field>";
        }
        document += "</object></meta>";
        ASSERT_TRUE(VL::MetaSystem::MetaSaveFile::Write(Meta::SaveFilePath(), document));
    }

    int32_t Read(const std::string& object, const std::string& field) const {
        const MetaObject* target = hub->FindObject(object);
        if (!target) return -12345;
        for (const MetaReflection::DataField& data : MetaReflection::FindType(*target)->DataFields())
            if (data.Field->name == field) return *data.Field->get(*target).Int32();
        return -12345;
    }
};

TEST_F(SavedRangesTest, EachFieldOutOfItsRangeIsReadAsItsNearestBoundWithAWarningNamingIt) {
    const std::vector<OutOfRange> table(std::begin(kOutOfRange), std::end(kOutOfRange));
    WriteSave(table);
    LoadCampaign();

    std::vector<std::string> expected;
    for (const OutOfRange& f : table) {
        EXPECT_EQ(Read(f.object, f.field), f.read) << f.object << " " << f.field;
        expected.push_back(std::string("Meta: the saved field '") + f.field + "' of '" + f.object + "' holds " + f.saved +
                           ", outside " + f.range + "; it is read as " + std::to_string(f.read));
    }
    EXPECT_EQ(log.Warnings(), expected);
    // What is derived from them at start is derived from the clamped values.
    EXPECT_EQ(Car("Car_Alpha")->might(), 100 + 3 * 5);
    EXPECT_EQ(Resource("Resource_Gold")->count(), 0);
}

TEST_F(SavedRangesTest, TheClampedValuesAreWhatTheNextSaveHolds) {
    WriteSave(std::vector<OutOfRange>(std::begin(kOutOfRange), std::end(kOutOfRange)));
    LoadCampaign();
    log.Clear();
    Relaunch();

    EXPECT_EQ(log.Warnings(), std::vector<std::string>{});
    for (const OutOfRange& f : kOutOfRange) EXPECT_EQ(Read(f.object, f.field), f.read) << f.object << " " << f.field;
}

// The saved key limit is replaced at start by the limit of the player's level, so its range shows
// only in the warning; what the keys end with is the level's limit either way.
TEST_F(SavedRangesTest, ASavedKeyLimitBelowZeroIsReadAsZeroBeforeThePlayersLevelSetsIt) {
    WriteSave({{"Resource_Keys", "_limit", "-2147483648", 0, ""}, {"Resource_Keys", "_count", "3", 3, ""}});
    LoadCampaign();
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"Meta: the saved field '_limit' of 'Resource_Keys' holds "
                                                       "-2147483648, outside 0 to 2147483647; it is read as 0"});
    ASSERT_NE(MetaResource::keys(), nullptr);
    EXPECT_EQ(MetaResource::keys()->limit(), 20) << "the limit of level 1";
    EXPECT_EQ(MetaResource::keys()->count(), 3);
    EXPECT_TRUE(MetaResource::keys()->canGenerateKey());
}

TEST_F(SavedRangesTest, ValuesAtTheBoundsAreReadAsTheyAre) {
    const std::vector<OutOfRange> bounds = {
        {"Ability_Alpha", "_level", "5", 5, ""},        {"Car_Alpha", "_carLevel", "5", 5, ""},
        {"Car_Alpha", "_starLevel", "6", 6, ""},        {"Car_Test", "_tier", "2", 2, ""},
        {"Resource_Gold", "_count", "2147483647", 2147483647, ""}, {"Stage_Forest1", "_stars", "0", 0, ""},
    };
    WriteSave(bounds);
    LoadCampaign();

    EXPECT_EQ(log.Warnings(), std::vector<std::string>{});
    for (const OutOfRange& f : bounds) EXPECT_EQ(Read(f.object, f.field), f.read) << f.object << " " << f.field;
}

}  // namespace
}  // namespace ProgressionTests
