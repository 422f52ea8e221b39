#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "framework/meta_system/MetaSaveFile.h"
#include "framework/utils/Development.h"
#include "game/battle/MatchManager.h"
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

    // Loads a save of `table` and expects each field read as its bound, with its warning.
    void LoadAndExpectTheBounds(const std::vector<OutOfRange>& table) {
        WriteSave(table);
        LoadCampaign();
        std::vector<std::string> expected;
        for (const OutOfRange& f : table) {
            EXPECT_EQ(Read(f.object, f.field), f.read) << f.object << " " << f.field;
            expected.push_back(std::string("Meta: the saved field '") + f.field + "' of '" + f.object + "' holds " +
                               f.saved + ", outside " + f.range + "; it is read as " + std::to_string(f.read));
        }
        EXPECT_EQ(log.Warnings(), expected);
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
    LoadAndExpectTheBounds(table);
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

// A number spelled with more digits than 32 bits hold is out of range like any other: the
// nearest valid value, a warning naming the field, and no damaged copy.
TEST_F(SavedRangesTest, NumbersBeyond32BitsAreReadAsTheNearestBound) {
    const std::vector<OutOfRange> table = {
        {"Car_Alpha", "_carLevel", "2147483648", 5, "1 to 5"},
        {"Resource_Gold", "_count", "99999999999999999999999999", 2147483647, "0 to 2147483647"},
        {"Resource_Gold", "_spent", "-2147483649", 0, "0 to 2147483647"},
    };
    LoadAndExpectTheBounds(table);
    EXPECT_FALSE(Engine::FileExists(Meta::SaveFilePath().string() + ".bad"));
}

// A saved value that is no number at all is damage: the field keeps the new game's value, the
// rest of the file is read, the file as it was is kept beside it, and one warning names the field.
TEST_F(SavedRangesTest, AValueThatIsNoNumberKeepsTheFileAsDamagedWithOneWarningNamingTheField) {
    WriteSave({{"Car_Alpha", "_carLevel", "3", 3, ""},
               {"Resource_Gold", "_count", "abc", 0, ""},
               {"Resource_Gold", "_spent", "12", 12, ""},
               {"Stage_Forest1", "_stars", "2", 2, ""}});
    LoadCampaign();
    const std::string path = Meta::SaveFilePath().string();

    EXPECT_EQ(log.Warnings(), std::vector<std::string>{
                                  "Meta: The save file " + path + " is damaged: the field '_count' of 'Resource_Gold' "
                                  "holds 'abc' ('abc' is not a value of type System.Int32), which cannot be read and "
                                  "keeps the new game's value; what could be read is used, and the file is kept as " +
                                  path + ".bad"});
    EXPECT_EQ(Resource("Resource_Gold")->count(), 100) << "the new game's gold";
    EXPECT_EQ(Read("Resource_Gold", "_spent"), 12);
    EXPECT_EQ(Read("Car_Alpha", "_carLevel"), 3);
    EXPECT_EQ(Read("Stage_Forest1", "_stars"), 2);
    const VL::MetaSystem::MetaSaveFile::ReadResult kept = VL::MetaSystem::MetaSaveFile::Read(path + ".bad");
    EXPECT_NE(kept.document.find("<value>abc</value>"), std::string::npos) << kept.document;

    // The next save holds what was read; the next launch reads it without a word.
    log.Clear();
    Relaunch();
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{});
    EXPECT_EQ(Read("Resource_Gold", "_spent"), 12);
    EXPECT_EQ(Read("Car_Alpha", "_carLevel"), 3);
}

TEST_F(SavedRangesTest, SeveralValuesThatAreNoNumbersGiveOneWarning) {
    WriteSave({{"Car_Alpha", "_carLevel", "five", 1, ""}, {"Resource_Gold", "_count", "1e3", 0, ""},
               {"Stage_Forest1", "_stars", "", 0, ""}});
    LoadCampaign();
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("the field '_carLevel' of 'Car_Alpha' holds 'five'"), std::string::npos)
        << log.Warnings()[0];
    EXPECT_NE(log.Warnings()[0].find("and 2 more, which cannot be read and keep the new game's value"), std::string::npos)
        << log.Warnings()[0];
    EXPECT_TRUE(Engine::FileExists(Meta::SaveFilePath().string() + ".bad"));
}

// Values of other kinds that the game could not have written: each is read as the rule of its
// field gives, with a warning naming the field.
class SavedRulesTest : public SavedRangesTest {
protected:
    void SetUp() override {
        SavedRangesTest::SetUp();
        WriteMeta("Shop_Gems", "MetaIAPProduct", {{"productID", "gems"}, {"valueResource", "Resource_Gems"}, {"value", 100}});
        // As the shipped player: the initial name is a locale key, longer than a typed name may be.
        WriteMeta("Player", "MetaPlayer", {{"initialName", "$(Player.InitialName)"}});
        development = VL::Utils::Development::developmentMode();
    }
    void TearDown() override {
        VL::Utils::Development::SetDevelopmentMode(development);
        SavedRangesTest::TearDown();
    }

    // A save file of one element holding one field of the given entries.
    static void WriteField(const std::string& element, const std::string& id, const std::string& field,
                           const std::vector<std::string>& values) {
        std::string document = "<meta><" + element + " id=\"" + id + "\"><field id=\"" + field + "\">";
        for (const std::string& value : values) document += value.empty() ? "<null />" : "<value>" + value + "</value>";
        document += "</field></" + element + "></meta>";
        ASSERT_TRUE(VL::MetaSystem::MetaSaveFile::Write(Meta::SaveFilePath(), document));
    }
    std::string Warning(const std::string& field, const std::string& of, const std::string& what) const {
        return "Meta: the saved field '" + field + "' of '" + of + "' " + what;
    }

    bool development = false;
};

TEST_F(SavedRulesTest, ASavedNameIsReadByTheRenameWindowsRule) {
    struct Case {
        std::string saved;
        std::string read;
    };
    const Case cases[] = {
        {std::string(100000, 'x'), std::string(20, 'x')},
        {"  Ann\tLee  ", "AnnLee"},
        {"Ann Lee", "Ann Lee"},
        {"$(Player.InitialName)", "$(Player.InitialName)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        log.Clear();
        WriteField("object", "Player", "_playerName", {c.saved});
        LoadCampaign();
        ASSERT_NE(MetaPlayer::local(), nullptr);
        EXPECT_EQ(MetaPlayer::local()->playerName(), c.read);
        const std::vector<std::string> expected =
            c.saved == c.read ? std::vector<std::string>{}
                              : std::vector<std::string>{Warning(
                                    "_playerName", "Player",
                                    "holds a name of " + std::to_string(c.saved.size()) +
                                        " bytes that is not one the game keeps (at most 20 characters, no control "
                                        "characters); it is read as '" + c.read + "'")};
        EXPECT_EQ(log.Warnings(), expected);
        Engine::Object::DestroyImmediate(hub->GetGameObject());
        MetaResource::ClearWellKnown();
    }
}

TEST_F(SavedRulesTest, OutsideADevelopmentRunASavedCheatOffsetIsReadAndWrittenAsNone) {
    VL::Utils::Development::SetDevelopmentMode(false);
    WriteField("component", "MetaTimeManager", "_cheatOffset", {"10.00:00:00"});
    LoadCampaign();
    EXPECT_EQ(clock->cheatOffset(), TimeSpan{});
    EXPECT_EQ(clock->utcNow(), now) << "the clock is not moved";
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{Warning("_cheatOffset", "MetaTimeManager",
                                                               "holds 10.00:00:00, an offset only a development run "
                                                               "keeps; it is read as 00:00:00")});
    // What this run writes is no offset, which a development run then reads.
    VL::Utils::Development::SetDevelopmentMode(true);
    Relaunch();
    EXPECT_EQ(clock->cheatOffset(), TimeSpan{});
}

TEST_F(SavedRulesTest, ADevelopmentRunKeepsItsCheatOffsetWithinTheCalendar) {
    VL::Utils::Development::SetDevelopmentMode(true);
    WriteField("component", "MetaTimeManager", "_cheatOffset", {"10.00:00:00"});
    LoadCampaign();
    EXPECT_EQ(clock->cheatOffset(), TimeSpan{10 * TimeSpan::TicksPerDay});
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{});
    Engine::Object::DestroyImmediate(hub->GetGameObject());
    MetaResource::ClearWellKnown();

    for (const char* saved : {"10675199.02:48:05.4775807", "-10675199.02:48:05.4775808"}) {
        SCOPED_TRACE(saved);
        log.Clear();
        WriteField("component", "MetaTimeManager", "_cheatOffset", {saved});
        LoadCampaign();
        const int64_t bound = saved[0] == '-' ? -MetaTimeManager::MaxSavedSpan : MetaTimeManager::MaxSavedSpan;
        EXPECT_EQ(clock->cheatOffset(), TimeSpan{bound});
        StepFrames(2);
        EXPECT_EQ(clock->utcNow(), DateTime{now.ticks + bound});
        ASSERT_EQ(log.Warnings().size(), 1u);
        EXPECT_EQ(log.Warnings()[0].rfind(Warning("_cheatOffset", "MetaTimeManager", std::string("holds ") + saved), 0), 0u)
            << log.Warnings()[0];
        Engine::Object::DestroyImmediate(hub->GetGameObject());
        MetaResource::ClearWellKnown();
    }
}

TEST_F(SavedRulesTest, ASavedPlayTimeIsReadWithinTheCalendar) {
    struct Case {
        const char* saved;
        int64_t read;
    };
    const Case cases[] = {{"10675199.02:48:05.4775807", MetaTimeManager::MaxSavedSpan}, {"-01:00:00", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        log.Clear();
        WriteField("component", "MetaTimeManager", "_gameTimeSinceInstall", {c.saved});
        LoadCampaign();
        StepFrames(2);
        EXPECT_GE(clock->gameTimeSinceInstall().ticks, c.read);
        EXPECT_LE(clock->gameTimeSinceInstall().ticks - c.read, 60 * TimeSpan::TicksPerSecond) << "only this run's time on top";
        EXPECT_LE(clock->gameTimeSinceInstall().ticks, MetaTimeManager::MaxSavedSpan) << "the running time stops at the bound";
        ASSERT_EQ(log.Warnings().size(), 1u);
        EXPECT_EQ(log.Warnings()[0].rfind(Warning("_gameTimeSinceInstall", "MetaTimeManager", std::string("holds ") + c.saved), 0), 0u)
            << log.Warnings()[0];
        // What this run writes is within the bound: the next start reads it without a word.
        log.Clear();
        Relaunch();
        StepFrames(2);
        EXPECT_EQ(log.Warnings(), std::vector<std::string>{});
        Engine::Object::DestroyImmediate(hub->GetGameObject());
        MetaResource::ClearWellKnown();
    }
}

TEST_F(SavedRulesTest, ASavedListOfGrantedPurchasesKeepsItsNewestHundred) {
    std::vector<std::string> ids;
    for (int i = 0; i < 100002; ++i) ids.push_back("t" + std::to_string(i));
    WriteField("object", "Shop_Gems", "_grantedTransactions", ids);
    LoadCampaign();
    const auto* product = Object<MetaIAPProduct>("Shop_Gems");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->_grantedTransactions.size(), MetaIAPProduct::MaxGrantedTransactions);
    EXPECT_FALSE(product->Granted("t100001") == false) << "the newest is kept";
    EXPECT_TRUE(product->Granted("t99902"));
    EXPECT_FALSE(product->Granted("t99901"));
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{Warning("_grantedTransactions", "Shop_Gems",
                                                               "holds 100002 transaction ids, more than 100; the "
                                                               "newest 100 are read")});
}

// The fight record and the cars as a save of the given fields writes them: each car of `owned`
// unlocked, the others as the new game has them (locked).
class SavedFightTest : public SavedRulesTest {
protected:
    void SetUp() override {
        SavedRulesTest::SetUp();
        for (int i = 1; i <= 7; ++i)
            WriteMeta("Car_Extra" + std::to_string(i), "MetaCar", {{"firstStarLevel", 1}});
    }

    static std::string Field(const std::string& name, const std::vector<std::string>& values) {
        std::string text = "<field id=\"" + name + "\">";
        for (const std::string& value : values) text += value.empty() ? "<null />" : "<value>" + value + "</value>";
        return text + "</field>";
    }
    static std::string Element(const std::string& element, const std::string& id, const std::string& fields) {
        return "<" + element + " id=\"" + id + "\">" + fields + "</" + element + ">";
    }
    static std::string Owned(const std::vector<std::string>& cars) {
        std::string text;
        for (const std::string& car : cars) text += Element("object", car, Field("_unlocked", {"True"}));
        return text;
    }
    static void WriteDocument(const std::string& body) {
        ASSERT_TRUE(VL::MetaSystem::MetaSaveFile::Write(Meta::SaveFilePath(), "<meta>" + body + "</meta>"));
    }
    std::vector<std::string> Team() const {
        std::vector<std::string> team;
        for (const Engine::Handle<MetaCar>& car : fight->Team()) team.push_back(car ? car->metaID() : "");
        return team;
    }
    void Unload() {
        Engine::Object::DestroyImmediate(hub->GetGameObject());
        MetaResource::ClearWellKnown();
    }
};

// A saved team is one the line-up could have sent: at most five places, each car in one place
// only, owned cars only. The places of the others stay as they were.
static_assert(MetaCar::MaxSelectedCars == MatchManager::MaxAllies, "a saved team holds what the arena fields");
TEST_F(SavedFightTest, ASavedTeamHoldsAtMostATeamOfOwnedCarsEachInOnePlace) {
    const std::vector<std::string> ten = {"Car_Alpha",  "Car_Beta",   "Car_Test",   "Car_Extra1", "Car_Extra2",
                                          "Car_Extra3", "Car_Extra4", "Car_Extra5", "Car_Extra6", "Car_Extra7"};
    struct Case {
        std::vector<std::string> saved;
        std::vector<std::string> read;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {ten, {"Car_Alpha", "", "Car_Test", "", "Car_Extra2"},
         {Warning("m_Team", "MetaFight", "holds 10 places, more than a team's 5; the first 5 are read"),
          Warning("m_Team", "MetaFight", "names 2 cars the player does not own (Car_Beta, Car_Extra1); their places are read empty")}},
        {std::vector<std::string>(20, "Car_Alpha"), {"Car_Alpha", "", "", "", ""},
         {Warning("m_Team", "MetaFight", "holds 20 places, more than a team's 5; the first 5 are read; it names 4 cars "
                                         "again; each is read in its first place only")}},
        {{"Car_Alpha", "", "Car_Test", "Car_Alpha"}, {"Car_Alpha", "", "Car_Test", ""},
         {Warning("m_Team", "MetaFight", "names 1 car again; each is read in its first place only")}},
        {{"Car_Alpha", "", "Car_Test"}, {"Car_Alpha", "", "Car_Test"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.size());
        log.Clear();
        WriteDocument(Element("component", "MetaFight", Field("m_Team", c.saved)) +
                      Owned({"Car_Alpha", "Car_Test", "Car_Extra2", "Car_Extra4"}));
        LoadCampaign();
        EXPECT_EQ(Team(), c.read);
        EXPECT_EQ(log.Warnings(), c.warnings);
        // What the next save holds is read without a word.
        log.Clear();
        Relaunch();
        EXPECT_EQ(Team(), c.read);
        EXPECT_EQ(log.Warnings(), std::vector<std::string>{});
        Unload();
    }
}

TEST_F(SavedFightTest, ARunningFightOfLockedCarsOnlyIsEndedAsAborted) {
    WriteDocument(Element("component", "MetaFight",
                          Field("m_Stage", {"Stage_Forest1"}) + Field("m_Team", {"Car_Beta", "Car_Extra1"}) +
                              Field("m_State", {"Running"})));
    LoadCampaign();
    EXPECT_EQ(fight->CurrentState(), MetaFight::State::Empty);
    EXPECT_TRUE(fight->MakeArenaContext().selectedTeam.empty());
    ASSERT_EQ(log.Warnings().size(), 2u);
    EXPECT_EQ(log.Warnings()[1], "MetaFight: the saved running fight on 'Stage_Forest1' has no car in its team; it is "
                                 "ended as aborted");
}

// A saved part slot holds the part the car's tier names for it, or nothing (Car_Test's tier 1
// names Part_Bolt for slot 1 and Part_Engine for slot 3), however many parts the save holds.
TEST_F(SavedFightTest, ASavedCarsSlotsHoldOnlyWhatTheSlotRulesAllow) {
    struct Case {
        std::vector<std::string> saved;
        std::vector<std::string> read;
        const char* warning;
    };
    const Case cases[] = {
        {std::vector<std::string>(6, "Part_Engine"), {"", "", "Part_Engine", "", "", ""},
         "holds 5 parts that tier 1 does not fit there (Part_Engine in slot 1, Part_Engine in slot 2, Part_Engine "
         "in slot 4, Part_Engine in slot 5, Part_Engine in slot 6); those slots are read empty"},
        {{"Part_Engine", "", "Part_Bolt"}, {"", "", "", "", "", ""},
         "holds 2 parts that tier 1 does not fit there (Part_Engine in slot 1, Part_Bolt in slot 3); those slots are "
         "read empty"},
        {{"Part_Bolt", "", "Part_Engine"}, {"Part_Bolt", "", "Part_Engine", "", "", ""}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.front());
        log.Clear();
        WriteDocument(Element("object", "Car_Test", Field("_installedItems", c.saved)) +
                      Element("object", "Part_Engine", Field("_count", {"100"})));
        LoadCampaign();
        MetaCar* car = Car("Car_Test");
        ASSERT_NE(car, nullptr);
        std::vector<std::string> slots;
        for (const Engine::Handle<MetaPartItem>& part : car->installedItems()) slots.push_back(part ? part->metaID() : "");
        EXPECT_EQ(slots, c.read);
        EXPECT_EQ(log.Warnings(), c.warning ? std::vector<std::string>{Warning("_installedItems", "Car_Test", c.warning)}
                                            : std::vector<std::string>{});
        EXPECT_FALSE(car->TierUpPossible());
        Unload();
    }
}

// The chests of a won fight are those a win on its stage gives (three on Stage_Forest1), none
// without a stage.
TEST_F(SavedFightTest, TheSavedChestsAreAtMostThoseAWinOnTheStageGives) {
    const std::vector<std::string> many(100000, "False");
    std::vector<std::string> order;
    for (int i = 0; i < 100000; ++i) order.push_back(std::to_string(i));
    WriteDocument(Element("component", "MetaFight",
                          Field("m_Stage", {"Stage_Forest1"}) + Field("m_State", {"Win"}) + Field("m_ChestSeed", {"77"}) +
                              Field("m_ChestOpens", many) + Field("m_ChestShuffle", order)));
    LoadCampaign();
    EXPECT_EQ(fight->ChestCount(), 3);
    EXPECT_EQ(fight->ChestShuffle(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(log.Warnings(),
              (std::vector<std::string>{
                  Warning("m_ChestOpens", "MetaFight", "holds 100000 chests, more than the 3 a win on 'Stage_Forest1' gives; the first 3 are read"),
                  Warning("m_ChestShuffle", "MetaFight", "holds 100000 chests, more than the 3 a win on 'Stage_Forest1' gives; the first 3 are read")}));
    EXPECT_NE(fight->GetChestContent(2), nullptr);
    Unload();

    log.Clear();
    WriteDocument(Element("component", "MetaFight", Field("m_State", {"Win"}) + Field("m_ChestOpens", {"False", "True"})));
    LoadCampaign();
    EXPECT_EQ(fight->ChestCount(), 0);
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{Warning(
                                  "m_ChestOpens", "MetaFight", "holds 2 chests, more than the 0 a win without a stage gives; the first 0 are read")});
}

// Saved rewards are read under the rules of the values they raise: no amount below 0, no sum
// past the field's bound (a car's level stops at the cap of 5), no pair that raises nothing a
// reward of the game raises. What is shown and written after the grant is within range.
TEST_F(SavedFightTest, SavedRewardsAreReadUnderTheRulesOfTheValuesTheyRaise) {
    const auto link = [](const std::string& object, const std::string& pairs) {
        return "{\"object\":\"" + object + "\",\"pairs\":[" + pairs + "]}";
    };
    WriteDocument(Element("component", "MetaFight",
                          Field("m_Stage", {"Stage_Forest1"}) + Field("m_State", {"Win"}) +
                              Field("m_Rewards", {link("Resource_Gold", "[\"count\",-99999]"),
                                                  link("Car_Alpha", "[\"carLevel\",1000]"),
                                                  link("Car_Alpha", "[\"experience\",5],[\"carLevel\",2]"),
                                                  link("Resource_Exp", "[\"count\",20],[\"spent\",3],[\"Label\",\"x\"]")})) +
                  Element("object", "Car_Alpha", Field("_carLevel", {"2"}) + Field("_unlocked", {"True"})));
    LoadCampaign();
    EXPECT_EQ(Describe(fight->Rewards()), (std::vector<std::string>{"Resource_Gold count=0", "Car_Alpha carLevel=3",
                                                                    "Car_Alpha experience=5 carLevel=0",
                                                                    "Resource_Exp count=20"}));
    EXPECT_EQ(log.Warnings(),
              std::vector<std::string>{Warning(
                  "m_Rewards", "MetaFight",
                  "holds rewards beyond what the values they raise may hold: 'Resource_Gold' count -99999 is read as 0, "
                  "'Car_Alpha' carLevel 1000 is read as 3, 'Car_Alpha' carLevel 2 is read as 0 and 2 more")});

    fight->ApplyRewards();
    EXPECT_EQ(Resource("Resource_Gold")->count(), 100);
    EXPECT_EQ(Car("Car_Alpha")->carLevel(), 5);
    EXPECT_EQ(Resource("Resource_Exp")->count(), 20);
    log.Clear();
    Relaunch();
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{});
    EXPECT_EQ(Resource("Resource_Gold")->count(), 100);
    EXPECT_EQ(Car("Car_Alpha")->carLevel(), 5);
}

TEST_F(SavedFightTest, RewardsAFightCouldHaveWonAreReadAsTheyAre) {
    LoadCampaign();
    Car("Car_Alpha")->SetUnlocked(true);
    fight->Run(Stage("Stage_Forest1"), {Car("Car_Alpha")}, true);
    fight->Finish(true, 1, 0);
    const std::vector<std::string> won = Describe(fight->Rewards());
    ASSERT_EQ(won.size(), 3u);
    log.Clear();
    Relaunch();
    EXPECT_EQ(Describe(fight->Rewards()), won);
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{});
}

// A key time later than the trusted clock would hold the next key back until the clock reaches
// it: it is read as the trusted now, and the keys regenerate from there.
TEST_F(SavedFightTest, AKeyTimeLaterThanTheTrustedClockIsReadAsNow) {
    for (const char* saved : {"12/31/9999 23:59:59", "03/01/2027 12:00:00"}) {
        SCOPED_TRACE(saved);
        log.Clear();
        WriteDocument(Element("object", "Resource_Keys", Field("_lastKeyTime", {saved}) + Field("_count", {"0"})));
        LoadCampaign();
        MetaKey* keys = MetaResource::keys();
        ASSERT_NE(keys, nullptr);
        ASSERT_TRUE(keys->lastKeyTime());
        EXPECT_EQ(*keys->lastKeyTime(), now);
        EXPECT_EQ(log.Warnings(), std::vector<std::string>{Warning("_lastKeyTime", "Resource_Keys",
                                                                   std::string("holds ") + saved +
                                                                       ", later than the trusted clock's 03/01/2026 "
                                                                       "12:00:00; it is read as that")});
        now = DateTime{now.ticks + 10 * 60 * TimeSpan::TicksPerSecond};
        StepFrames(2);
        EXPECT_EQ(keys->count(), 1);
        now = At(12, 0);
        Unload();
    }
    // A key time the clock has passed is read as it is.
    log.Clear();
    WriteDocument(Element("object", "Resource_Keys", Field("_lastKeyTime", {"03/01/2026 11:55:00"}) + Field("_count", {"0"})));
    LoadCampaign();
    EXPECT_EQ(*MetaResource::keys()->lastKeyTime(), At(11, 55));
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{});
}

// A null is written only for a value that may be empty; where a number or a flag belongs it is
// damage like a text that is no number: the new game's value, one warning, the file kept.
TEST_F(SavedFightTest, ANullWhereANumberBelongsKeepsTheFileAsDamaged) {
    WriteDocument(Element("object", "Resource_Gold", "<null id=\"_count\" />" + Field("_spent", {"12"})) +
                  Element("object", "Resource_Keys", "<null id=\"_lastKeyTime\" />"));
    LoadCampaign();
    const std::string path = Meta::SaveFilePath().string();
    EXPECT_EQ(Resource("Resource_Gold")->count(), 100) << "the new game's gold";
    EXPECT_EQ(Resource("Resource_Gold")->spent(), 12);
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{
                                  "Meta: The save file " + path + " is damaged: the field '_count' of 'Resource_Gold' "
                                  "holds null (null is not a value of type System.Int32), which cannot be read and "
                                  "keeps the new game's value; what could be read is used, and the file is kept as " +
                                  path + ".bad"});
    EXPECT_TRUE(Engine::FileExists(path + ".bad"));
}

// An object or a field the file holds twice is read from its last copy, with one warning for the
// file naming the first repeat.
TEST_F(SavedFightTest, RepeatedObjectsAndFieldsAreReadFromTheLastCopyWithOneWarning) {
    struct Case {
        std::string body;
        int32_t gold;
        std::string warning;
    };
    const std::string gold = "'Resource_Gold'";
    const Case cases[] = {
        {Element("object", "Resource_Gold", Field("_count", {"5"})) + Element("object", "Resource_Gold", Field("_count", {"7"})),
         7, "holds the object " + gold + " more than once"},
        {Element("object", "Resource_Gold", Field("_count", {"5"}) + Field("_spent", {"1"}) + Field("_count", {"9"})), 9,
         "holds the field '_count' of " + gold + " more than once"},
        {Element("component", "MetaFight", Field("m_Raid", {"True"}) + Field("m_Raid", {"False"})) +
             Element("object", "Resource_Gold", Field("_count", {"5"})) + Element("object", "Resource_Gold", Field("_count", {"6"})) +
             Element("component", "MetaFight", Field("m_CanExit", {"True"})),
         6, "holds the field 'm_Raid' of 'MetaFight' more than once (and 2 more repeats)"},
        {Element("object", "Resource_Gold", Field("_count", {"5"})) + Element("object", "Resource_Gems", Field("_count", {"5"})), 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        log.Clear();
        WriteDocument(c.body);
        LoadCampaign();
        EXPECT_EQ(Resource("Resource_Gold")->count(), c.gold);
        EXPECT_EQ(log.Warnings(), c.warning.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{"Meta: the save file " + c.warning +
                                                                               "; each later copy is read over the one before"});
        EXPECT_FALSE(Engine::FileExists(Meta::SaveFilePath().string() + ".bad"));
        Unload();
    }
}

}  // namespace
}  // namespace ProgressionTests
