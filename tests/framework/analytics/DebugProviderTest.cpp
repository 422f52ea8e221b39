/*
 * Checks the log text DebugProvider writes for analytics events. The fixture starts a manager with
 * one such provider, so events sent through the facade end as Info lines that are compared whole
 * with literals. Start-up lines are set aside first, which leaves the log empty for the events.
 * The last two tests need no manager: they call Initialize and the ProviderTexts helpers directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AnalyticsTestSupport.h"

namespace AnalyticsTests {
namespace {

using Strings = std::vector<std::string>;

class DebugProviderTest : public AnalyticsTest {
protected:
    // A manager with one debug provider allowed in both kinds of build; the start-up lines are
    // kept in `startLines`.
    void Start() {
        StartManager([&](Engine::GameObject* o) {
            auto* debug = Engine::GameObject::Create("Debug", o->GetTransform())->AddComponent<DebugProvider>();
            debug->production.Allowed = true;
            debug->development.Allowed = true;
        });
        // Copied before the log is cleared, as Clear would otherwise lose them.
        startLines = log.Messages(Engine::LogLevel::Info);
        log.Clear();
    }
    Strings startLines;
};

// Start-up also flushes each provider, but no line appears for it: only user and install are
// logged at Info level.
TEST_F(DebugProviderTest, FirstStartLogsUserAndInstallWithTheVersionData) {
    Start();
    EXPECT_EQ(startLines, (Strings{"User{Valid(True), Version(1.2.3), VersionXY(1.2)}",
                                   "User:Install{Valid(True), Version(1.2.3), VersionXY(1.2)}"}));
}

struct LineCase {
    const char* expected;
    std::function<void()> send;
};

TEST_F(DebugProviderTest, EachEventIsOneLineOfItsFixedShape) {
    Start();
    // One value of each kind. "Nothing" holds monostate and is missing from the expected lines,
    // and Big does not fit in 32 bits, so a narrowing conversion would show.
    static const EventData data{{"Grinds", 4}, {"Ratio", 0.5f}, {"Days", 2.25}, {"Big", int64_t{5000000000}},
                                {"On", false},  {"Nothing", std::monostate{}}, {"Model", std::string("Tank")}};
    static const EventData empty;
    // Empty names after the first vanish together with their colon, so "C", "", "X" gives C:X.
    // Null data adds nothing and empty data adds {}. The business line leaves out the receipt and
    // signature even though its product carries both.
    const LineCase cases[] = {
        {"User:Involved", [] { AnalyticsManager::Involved(""); }},
        {"User:Involved:Tutorial", [] { AnalyticsManager::Involved("Tutorial"); }},
        {"LevelUp:Level007{Grinds(4), Ratio(0.5), Days(2.25), Big(5000000000), On(False), Model(Tank)}",
         [] { AnalyticsManager::LevelUp(7, &data); }},
        {"LevelUp:Level012", [] { AnalyticsManager::LevelUp(12, nullptr); }},
        {"LevelUp:Level1234{}", [] { AnalyticsManager::LevelUp(1234, &empty); }},
        {"Business{Currency(EUR), Price(0.99), ItemType(Pack), ItemId(Gems), CartType(Shop)}",
         [] {
             AnalyticsManager::Business("Pack", "Gems", "Shop",
                                        StoreProduct("EUR", "0.99", R"({"Payload":"{\"json\":\"d\",\"signature\":\"s\"}"})"));
         }},
        {"ResourceSink:Gold{Amount(5), ItemType(Car), ItemId(Tank)}",
         [] { AnalyticsManager::ResourceSink("Gold", 5.0f, "Car", "Tank"); }},
        {"ResourceSource:Gems{Amount(1.5), ItemType(Chest), ItemId(Big)}",
         [] { AnalyticsManager::ResourceSource("Gems", 1.5f, "Chest", "Big"); }},
        {"ProgressionStart:Chapter1:Stage2", [] { AnalyticsManager::Progression(AnalyticsProgression::Start, "Chapter1", "Stage2"); }},
        {"ProgressionComplete:C:S:X{Score(3)}",
         [] { AnalyticsManager::Progression(AnalyticsProgression::Complete, "C", "S", "X", 3); }},
        {"ProgressionFail:C:X", [] { AnalyticsManager::Progression(AnalyticsProgression::Fail, "C", "", "X"); }},
        {"MilestoneStarted:Stage:1{Grinds(4), Ratio(0.5), Days(2.25), Big(5000000000), On(False), Model(Tank)}",
         [] { AnalyticsManager::Milestone(AnalyticsMilestone::Started, "Stage", "1", &data); }},
        {"MilestoneBeaten:Stage:3", [] { AnalyticsManager::Milestone(AnalyticsMilestone::Beaten, "Stage", "", "3", nullptr); }},
        {"Car:Unlocked{}", [] { AnalyticsManager::Design({"Car", "", "Unlocked"}, &empty); }},
        {"TutorialMeta:1:2:3:4", [] { AnalyticsManager::Design({"TutorialMeta", "1", "2", "3", "4"}, nullptr); }},
    };
    for (const LineCase& c : cases) {
        // Cleared for each case, so an event that logs two Info lines fails as well.
        log.Clear();
        c.send();
        EXPECT_EQ(log.Messages(Engine::LogLevel::Info), Strings{c.expected});
    }
}

// Each combination gets a new provider, so no flag carries over, and only the target matching the
// settings is set. With production on and Allowed false, Initialize must refuse.
TEST_F(DebugProviderTest, TheTargetInForceDecidesWhetherItTakesPart) {
    for (int production = 0; production < 2; ++production) {
        for (int allowed = 0; allowed < 2; ++allowed) {
            auto* provider = Engine::GameObject::Create("D")->AddComponent<DebugProvider>();
            AnalyticsSettings settings;
            settings.SetProduction(production == 1);
            (production ? provider->production : provider->development).Allowed = allowed == 1;
            EXPECT_EQ(provider->Initialize(settings), allowed == 1) << production << allowed;
        }
    }
}

// Levels are padded to three digits but never cut, so 1234 stays whole. PathName keeps an empty
// first name, which gives the leading colon in ":a:b", while MilestoneName skips empty names
// throughout its path.
TEST(ProviderTexts, LevelPathAndMilestoneNames) {
    using namespace ProviderTexts;
    EXPECT_EQ(LevelText(7), "007");
    EXPECT_EQ(LevelText(12), "012");
    EXPECT_EQ(LevelText(0), "000");
    EXPECT_EQ(LevelText(1234), "1234");
    EXPECT_EQ(PathName({"", "a", "", "b"}), ":a:b");
    EXPECT_EQ(PathName({"x"}), "x");
    EXPECT_EQ(MilestoneName("M", {"", "a", "b"}), "M:a:b");
    EXPECT_STREQ(StatusWord(AnalyticsProgression::Fail), "fail");
}

}  // namespace
}  // namespace AnalyticsTests
