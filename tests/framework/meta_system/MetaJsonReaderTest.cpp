/*
 * Checks how JSON assets become meta objects and how their fields are filled. Create makes an
 * object from the asset's "class" and the given name; ReadFields then fills an existing object,
 * looking up references by name among the objects known so far. A bad value is logged, makes
 * ReadFields return false and costs only its own field. Most tests therefore check the result, the
 * log and the fields left untouched together.
 */
#include "framework/meta_system/MetaJsonReader.h"
#include "framework/meta_system/MetaSaveText.h"

#include "TestMetaClasses.h"

namespace MetaTests {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using nlohmann::json;

class MetaJsonReaderTest : public MetaTest {
protected:
    // Creates every asset first, then reads each, as the hub loads a folder.
    void Load(const std::vector<std::pair<std::string, json>>& assets) {
        // Every object has to exist before any field is read: CarA refers to PartB, which comes
        // after it in the list. A refused asset gives null and is not added.
        for (const auto& [name, asset] : assets)
            if (auto object = MetaJsonReader::Create(asset, name)) objects.Add(std::move(object));
        for (const auto& [name, asset] : assets)
            if (MetaObject* object = objects.FindObject(name)) results.push_back(MetaJsonReader::ReadFields(*object, asset, objects));
    }
    // One entry per object that was created, in asset order; refused assets leave no entry.
    std::vector<bool> results;
};

// Field names are matched by exact case, so "_carLevel" sets the level to 3 while "CarLevel" puts
// 12 into shadowLevel. A null in the item list keeps its place as an empty reference, which leaves
// six elements, and a null time leaves the optional empty.
TEST_F(MetaJsonReaderTest, ReadsEveryKindAndResolvesReferencesInAnyOrder) {
    Load({
        {"CarA", json::parse(R"({
            "class": "MetaTests.TestCar",
            "fields": {
                "_carLevel": 3, "_speed": 1.5, "_unlocked": true, "_mode": "Hard",
                "_playerName": "Ann", "_favourite": "PartB", "label": "Fast", "CarLevel": 12,
                "offset": "1.02:03:04.5000000",
                "_installedItems": ["PartB", null, "PartB", null, null, null]
            }})")},
        {"PartB", json::parse(R"({"class": "MetaTests.TestPart", "fields": {"_count": 2, "slot": 4}})")},
        {"KeyA", json::parse(R"({"class": "MetaTests.TestKey", "fields": {"_lastKeyTime": "01/31/2024 13:05:09", "_count": 1}})")},
        {"KeyB", json::parse(R"({"class": "MetaTests.TestKey", "fields": {"_lastKeyTime": null}})")},
    });
    EXPECT_THAT(results, ElementsAre(true, true, true, true));
    EXPECT_TRUE(log.Entries().empty());

    auto& car = static_cast<TestCar&>(*objects.FindObject("CarA"));
    auto& part = static_cast<TestPart&>(*objects.FindObject("PartB"));
    EXPECT_EQ(car.carLevel(), 3);
    EXPECT_EQ(car.speed(), 1.5f);
    EXPECT_TRUE(car.unlocked());
    EXPECT_EQ(car.mode(), TestMode::Hard);
    EXPECT_EQ(car.playerName(), "Ann");
    EXPECT_EQ(car.favourite().Get(), &part);
    EXPECT_EQ(car.label, "Fast");
    EXPECT_EQ(car.shadowLevel, 12);
    EXPECT_EQ(car.offset.ToText(), "1.02:03:04.5000000");
    const auto items = car.installedItems();
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].Get(), &part);
    EXPECT_FALSE(items[1]);
    EXPECT_EQ(part.count(), 2);
    EXPECT_EQ(part.slot, 4);
    auto& key = static_cast<TestKey&>(*objects.FindObject("KeyA"));
    ASSERT_TRUE(key.lastKeyTime());
    EXPECT_EQ(key.lastKeyTime()->ToText(), "01/31/2024 13:05:09");
    EXPECT_EQ(key.count(), 1);
    EXPECT_FALSE(static_cast<TestKey&>(*objects.FindObject("KeyB")).lastKeyTime());
    EXPECT_TRUE(Journal().empty()) << "assets are read without any change step";
}

// The type of a pair comes from the linked object's member where the name matches one, as "Count"
// does on Gold, and otherwise from the JSON value: 0.5 becomes a Single and "x" a String. The
// asset needs no "class" here, because ReadFields is given an object that already exists.
TEST_F(MetaJsonReaderTest, ReadsListsOfLinksWithPairsTypedByTheLinkedObject) {
    TestResource& gold = Make<TestResource>("Gold");
    TestCar& car = Make<TestCar>("CarA");
    TestFight fight;
    const json asset = json::parse(R"({"fields": {"m_Rewards": [
        {"object": "Gold", "pairs": [["Count", 50], ["bonus", 0.5], ["tag", "x"]]},
        {"object": "CarA", "pairs": [["speed", 2], ["mode", "Hard"]]},
        {"object": "Gold"}
    ], "m_State": "Hard", "m_Stage": "CarA", "m_ChestOpens": [true, false], "m_Offset": "00:12:30"}})");
    EXPECT_TRUE(MetaJsonReader::ReadFields(fight, asset, objects));
    ASSERT_EQ(fight.m_Rewards.size(), 3u);
    const MetaLink& reward = fight.m_Rewards[0];
    EXPECT_EQ(reward.GetMetaObject(), &gold);
    std::vector<std::string> pairs;
    for (const auto& [name, value] : reward) pairs.push_back(name + ":" + value.TypeName() + "=" + value.ToText());
    EXPECT_THAT(pairs, ElementsAre("Count:System.Int32=50", "bonus:System.Single=0.5", "tag:System.String=x"));
    // A pair on a member is read as the member's type: 2 becomes a float for "speed".
    EXPECT_EQ(*fight.m_Rewards[1].Find("speed"), MetaValue(2.0f));
    EXPECT_EQ(fight.m_Rewards[1].Get<TestMode>("mode"), TestMode::Hard);
    EXPECT_EQ(fight.m_Rewards[2].Count(), 0);
    EXPECT_EQ(fight.m_State, TestMode::Hard);
    EXPECT_EQ(fight.m_Stage.Get(), &car);
    EXPECT_EQ(fight.m_ChestOpens, (std::vector<bool>{true, false}));
    // 12 minutes and 30 seconds are 12 * 60 + 30 = 750 seconds.
    EXPECT_EQ(fight.m_Offset, TimeSpan::FromSeconds(750));

    // The typed pair applies to the int property; the next names no member and ends the
    // application with an error.
    EXPECT_THROW(fight.m_Rewards[0].Invoke(MetaActionType::Inc), MetaError);
    // Pairs are applied in order and not rolled back: the 50 from "Count" stays although "bonus"
    // threw after it.
    EXPECT_EQ(gold.count(), 50);
}

// Reading a link walks and copies its values once per level of nesting: a link nested past the
// depth limit fails its field (in an asset and in the save file) instead of the stack.
TEST_F(MetaJsonReaderTest, ALinkNestedTooDeeplyFailsItsFieldAndNothingElse) {
    Make<TestResource>("Gold");
    json deep = 1;
    // The value is moved into each new array, since a copy would recurse through all the levels
    // built so far.
    for (int i = 0; i < 70000; ++i) deep = json::array({std::move(deep)});
    json asset = json::parse(R"({"fields": {"m_State": "Hard", "m_Rewards": [{"object": "Gold", "pairs": []}]}})");
    asset["fields"]["m_Rewards"][0]["pairs"].push_back(json::array({"tag", std::move(deep)}));
    TestFight fight;
    EXPECT_FALSE(MetaJsonReader::ReadFields(fight, asset, objects));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], HasSubstr("field 'm_Rewards': arrays and objects nest deeper than 256 levels"));
    EXPECT_TRUE(fight.m_Rewards.empty());
    EXPECT_EQ(fight.m_State, TestMode::Hard);

    const std::string text =
        R"({"object": "Gold", "pairs": [["tag", )" + std::string(70000, '[') + std::string(70000, ']') + "]]}";
    // In save text the same depth is reported by throwing, whereas ReadFields logs it and returns
    // false.
    EXPECT_THROW(MetaSaveText::ReadLink(text, objects), MetaError);
}

TEST_F(MetaJsonReaderTest, AWrongValueIsLoggedAndLeavesOnlyThatFieldAsItWas) {
    Make<TestPart>("PartA");
    Make<TestResource>("Gold");
    // The value is raw JSON text and the error a part of the expected message, so some cases give
    // only its telling words.
    struct Case {
        const char* field;
        const char* value;
        const char* error;
    };
    // The numbers miss their types in different ways: 3000000000 is above the Int32 maximum of
    // 2147483647, 1.5 is not whole, and 1e300 is beyond the largest float, about 3.4e38. Member
    // names such as "hard" are matched by exact case. Element positions count from 0, so in
    // ["PartA", 3] the 3 is element 1.
    const Case cases[] = {
        {"_carLevel", R"("3")", "field '_carLevel': expected System.Int32, found string"},
        {"_carLevel", "1.5", "field '_carLevel': expected System.Int32, found number"},
        {"_carLevel", "3000000000", "field '_carLevel': the number 3000000000 is out of the range of System.Int32"},
        {"_carLevel", "-3000000000", "out of the range"},
        {"_carLevel", "null", "expected System.Int32, found null"},
        {"_speed", "1e300", "out of the range of System.Single"},
        {"_unlocked", "1", "expected System.Boolean, found number"},
        {"_mode", R"("hard")", "'hard' is no member of MetaTests.TestMode"},
        {"_favourite", R"("Nobody")", "no meta object is named 'Nobody'"},
        {"_favourite", R"("Gold")", "'Gold' is a MetaTests.TestResource, not a MetaTests.TestPart"},
        {"_installedItems", R"(["PartA", 3])", "element 1: expected MetaTests.TestPart, found number"},
        {"_installedItems", R"("PartA")", "expected MetaTests.TestPart[], found string"},
        {"offset", R"("12:30")", "is not a time span"},
        {"label", "[]", "expected System.String, found array"},
    };
    for (const Case& c : cases) {
        log.Clear();
        // A new car for each case, so that no value read in one case can hide a failure in the
        // next.
        TestCar car;
        car.SetName("CarA");
        car.label = "before";
        const json asset = json::parse(std::string(R"({"fields": {"_playerName": "Ann", ")") + c.field + "\": " + c.value + "}}");
        EXPECT_FALSE(MetaJsonReader::ReadFields(car, asset, objects)) << c.field << " " << c.value;
        ASSERT_EQ(log.Errors().size(), 1u) << c.field << " " << c.value;
        EXPECT_THAT(log.Errors()[0], HasSubstr("MetaJsonReader: asset 'CarA', "));
        EXPECT_THAT(log.Errors()[0], HasSubstr(c.error));
        EXPECT_EQ(car.carLevel(), 0);
        EXPECT_EQ(car.label, "before");
        // A list is taken whole or not at all: the valid "PartA" before the wrong element is not
        // kept either.
        EXPECT_TRUE(car.installedItems().empty());
        EXPECT_EQ(car.playerName(), "Ann") << "the other fields are read";
    }
}

// An unknown field only warns, and ReadFields still returns true, so an asset with a leftover or
// misspelt field loads. A class that cannot be created, or an asset that is no object, is an error
// and gives null.
TEST_F(MetaJsonReaderTest, UnknownFieldsAreWarnedAboutAndBadAssetsRefused) {
    TestCar car;
    car.SetName("CarA");
    EXPECT_TRUE(MetaJsonReader::ReadFields(car, json::parse(R"({"fields": {"_carlevel": 3, "_carLevel": 2}})"), objects));
    EXPECT_EQ(car.carLevel(), 2);
    EXPECT_THAT(log.Warnings(), ElementsAre("MetaJsonReader: asset 'CarA' has a field '_carlevel' that class "
                                            "'MetaTests.TestCar' does not have"));

    log.Clear();
    EXPECT_EQ(MetaJsonReader::Create(json::parse(R"({"class": "MetaTests.TestItem"})"), "ItemA"), nullptr);
    EXPECT_EQ(MetaJsonReader::Create(json::parse(R"({"class": "Nothing"})"), "X"), nullptr);
    // TestFight can be filled by ReadFields, as the tests above do, but Create does not accept it
    // as a meta object class.
    EXPECT_EQ(MetaJsonReader::Create(json::parse(R"({"class": "MetaTests.TestFight"})"), "Y"), nullptr);
    EXPECT_EQ(MetaJsonReader::Create(json::parse(R"([1, 2])"), "Z"), nullptr);
    EXPECT_THAT(log.Errors(), ElementsAre("MetaJsonReader: asset 'ItemA' names the abstract class 'MetaTests.TestItem'",
                                          "MetaJsonReader: asset 'X' names the unknown class 'Nothing'",
                                          "MetaJsonReader: asset 'Y' names the unknown class 'MetaTests.TestFight'",
                                          "MetaJsonReader: asset 'Z' does not name its \"class\""));
    log.Clear();
    // Neither a "fields" that is an array nor an asset that is plain text has fields to read; each
    // logs one error and leaves the level at 2.
    EXPECT_FALSE(MetaJsonReader::ReadFields(car, json::parse(R"({"fields": [1]})"), objects));
    EXPECT_FALSE(MetaJsonReader::ReadFields(car, json::parse(R"("text")"), objects));
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(car.carLevel(), 2);

    // Create sets the name, which metaID returns, even when the asset has no "fields".
    auto part = MetaJsonReader::Create(json::parse(R"({"class": "MetaTests.TestPart"})"), "PartZ");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->metaID(), "PartZ");
    EXPECT_NE(dynamic_cast<TestPart*>(part.get()), nullptr);
}

}  // namespace
}  // namespace MetaTests
