/*
 * Checks how the key count refills with time, and how resources in general record spending, bind
 * to their well-known types, print prices and report a shortage. The tests set the shared clock
 * `now` and then run frames with Step, because the refill happens in a frame and not when the
 * clock moves. Analytics events and opened windows are read back from hooks.calls, which a test
 * has to empty after its setup if it compares the list.
 */
#include <gtest/gtest.h>

#include "ProgressionTestSupport.h"
#include "support/LogCapture.h"

namespace ProgressionTests {
namespace {

constexpr int64_t kMinute = 60 * TimeSpan::TicksPerSecond;

class MetaKeyTest : public ProgressionTest {
protected:
    MetaKey* Keys() { return MetaResource::keys(); }
    // Keys at `count` of `limit`, with an interval that started at `start`.
    void Regenerating(int32_t count, int32_t limit, DateTime start) {
        MetaKey* keys = Keys();
        keys->SetLimit(limit);
        keys->SetCount(count);
        // Set last, because SetCount drops the interval start when it takes the count above the
        // limit.
        keys->SetLastKeyTime(start);
        hooks.calls.clear();
    }
    static DateTime Plus(DateTime t, int64_t minutes) { return DateTime{t.ticks + minutes * kMinute}; }
};

TEST_F(MetaKeyTest, NewGameStartsFullAtTheLimitOfLevelOne) {
    LoadHub();
    MetaKey* keys = Keys();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->count(), 20);
    EXPECT_EQ(keys->limit(), 20);
    EXPECT_FALSE(keys->lastKeyTime());
    EXPECT_FALSE(keys->canGenerateKey());
    // A wait of -1 tick means that no key is on its way, which a wait of zero could not express.
    EXPECT_EQ(keys->nextKeyTimeSpan(), TimeSpan{-1});
}

struct RegenCase {
    const char* name;
    int32_t count;
    int32_t limit;
    int64_t elapsedMinutes;  // since lastKeyTime, 10 minutes per key
    int32_t expectedCount;
    bool expectedFull;        // lastKeyTime none afterwards
    // Only whole intervals are used up: 25 minutes pay for two keys and move the start by 20, so
    // the other 5 count towards the next key.
    int64_t expectedShift;    // minutes lastKeyTime moved, when not full
    const char* expectedEvent;  // empty for none
};

class KeyRegenerationTest : public MetaKeyTest, public ::testing::WithParamInterface<RegenCase> {};

TEST_P(KeyRegenerationTest, AddsWholeIntervalsUpToTheLimit) {
    const RegenCase& c = GetParam();
    LoadHub();
    const DateTime start = At(12, 0);
    Regenerating(c.count, c.limit, start);
    now = Plus(start, c.elapsedMinutes);
    Step();
    MetaKey* keys = Keys();
    EXPECT_EQ(keys->count(), c.expectedCount);
    if (c.expectedFull) {
        EXPECT_FALSE(keys->lastKeyTime());
    } else {
        ASSERT_TRUE(keys->lastKeyTime());
        EXPECT_EQ(*keys->lastKeyTime(), Plus(start, c.expectedShift));
    }
    if (std::string(c.expectedEvent).empty())
        EXPECT_TRUE(hooks.calls.empty());
    else
        EXPECT_EQ(hooks.calls, std::vector<std::string>{c.expectedEvent});
}

// With 18 of 20 keys, the two whole intervals in 25 minutes fill the count and the 5 minutes left
// are lost. With 3 of 20, 10000 minutes hold 1000 intervals, yet 17 keys are added and the event
// names 17.
const RegenCase kRegenCases[] = {
    {"TwoOfThreeMissing", 17, 20, 25, 19, false, 20, "source Keys 2 Meta Regenerate"},
    {"AsManyAsMissingDropsTheRest", 18, 20, 25, 20, true, 0, "source Keys 2 Meta Regenerate"},
    {"ManyIntervalsFillOnly", 3, 20, 10000, 20, true, 0, "source Keys 17 Meta Regenerate"},
    {"LessThanOneInterval", 17, 20, 9, 17, false, 0, ""},
    {"ExactlyOneInterval", 17, 20, 10, 18, false, 10, "source Keys 1 Meta Regenerate"},
    {"ClockWoundBack", 17, 20, -45, 17, false, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, KeyRegenerationTest, ::testing::ValuesIn(kRegenCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(MetaKeyTest, FirstFrameBelowTheLimitStartsTheIntervalAndNextKeyComesAfterIt) {
    LoadHub();
    MetaKey* keys = Keys();
    now = At(9, 0);
    // Spending sets no start by itself; the frame at 9:05 does, so the next key comes at 9:15 and
    // not at 9:10.
    keys->SetCount(19);  // a key spent at the limit
    EXPECT_FALSE(keys->lastKeyTime());
    now = At(9, 5);
    Step();
    ASSERT_TRUE(keys->lastKeyTime());
    EXPECT_EQ(*keys->lastKeyTime(), At(9, 5));
    EXPECT_EQ(*keys->nextKeyTime(), At(9, 15));
    EXPECT_EQ(keys->nextKeyTimeSpan(), TimeSpan{10 * kMinute});
    now = At(9, 14, 59);
    Step();
    EXPECT_EQ(keys->count(), 19);
    now = At(9, 15);
    Step();
    EXPECT_EQ(keys->count(), 20);
    EXPECT_FALSE(keys->lastKeyTime());
}

TEST_F(MetaKeyTest, ClockWoundBackResumesOnceItPassesTheIntervalAgain) {
    LoadHub();
    Regenerating(15, 20, At(12, 0));
    // Two times lie before the start and one a minute short of the interval. The start must stay
    // at 12:00 in all three, or winding the clock back would cost or gain time.
    for (DateTime t : {At(11, 0), At(11, 59), At(12, 9)}) {
        now = t;
        Step();
        EXPECT_EQ(Keys()->count(), 15);
        EXPECT_EQ(*Keys()->lastKeyTime(), At(12, 0));
    }
    now = At(12, 10);
    Step();
    EXPECT_EQ(Keys()->count(), 16);
    EXPECT_EQ(*Keys()->lastKeyTime(), At(12, 10));
}

TEST_F(MetaKeyTest, KeysAboveTheLimitPauseRegenerationAndARaisedLimitStartsAnInterval) {
    LoadHub();
    MetaKey* keys = Keys();
    Regenerating(19, 20, At(12, 0));
    keys->SetCount(25);  // a reward
    EXPECT_FALSE(keys->lastKeyTime());
    now = At(14, 0);
    StepFrames(3);
    EXPECT_EQ(keys->count(), 25);
    EXPECT_FALSE(keys->lastKeyTime());
    // The limit passes the 25 keys held, so the next frame starts an interval at 14:00, without
    // credit for the two hours above the old limit.
    keys->SetLimit(30);  // a level-up while full
    Step();
    ASSERT_TRUE(keys->lastKeyTime());
    EXPECT_EQ(*keys->lastKeyTime(), At(14, 0));
}

TEST_F(MetaKeyTest, SpentCountsDecreasesOnly) {
    LoadHub();
    MetaResource* gold = MetaResource::gold();
    gold->SetCount(gold->count() - 30);
    gold->SetCount(gold->count() + 50);
    EXPECT_EQ(gold->spent(), 30);
    EXPECT_EQ(gold->count(), 120);
    Keys()->SetCount(18);
    EXPECT_EQ(Keys()->spent(), 2);
}

TEST_F(MetaKeyTest, StartTakesTheLimitOfThePlayersLevel) {
    LoadHub();
    EXPECT_EQ(Keys()->limit(), 20);
    // As read from a save: level 2 and a limit of 7; the table's 22 replaces it at start.
    MetaPlayer::local()->_level = 2;
    Keys()->_limit = 7;
    MetaReflection::InvokeMessage(MetaMessage::Start, *Keys());
    EXPECT_EQ(Keys()->limit(), 22);
}

TEST_F(MetaKeyTest, StartWithoutALevelRowKeepsTheSavedLimit) {
    LoadHub();
    MetaPlayer::local()->_level = 9;  // beyond the table
    Keys()->_limit = 31;
    MetaReflection::InvokeMessage(MetaMessage::Start, *Keys());
    EXPECT_EQ(Keys()->limit(), 31);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(MetaKeyTest, TwoResourcesOfOneWellKnownTypeAreRefused) {
    LoadHub();
    std::vector<MetaResource*> resources = hub->FindObjects<MetaResource>();
    // FindObjects has found the gold already, so the list now holds it twice; entries are counted,
    // not distinct objects.
    resources.push_back(MetaResource::gold());
    try {
        MetaResource::BindWellKnown(resources);
        FAIL() << "no error";
    } catch (const MetaError& e) {
        EXPECT_STREQ(e.what(), "Found 2 MetaResources of type 'Gold'!");
    }
    // General is the exception: three entries of that type bind without an error.
    std::vector<MetaResource*> generals(3, MetaResource::gold());
    for (MetaResource* general : generals) general->type = MetaResourceType::General;
    EXPECT_NO_THROW(MetaResource::BindWellKnown(generals));
}

TEST_F(MetaKeyTest, PriceTextMarksAMissingAmount) {
    LoadHub();
    MetaResource* gold = MetaResource::gold();
    // The hub holds 100 gold: 120 is short and coloured, exactly 100 is not.
    EXPECT_EQ(gold->PriceText(120, true), "<sprite name=Resource_Gold><color=#FF0000FF>120</color>");
    EXPECT_EQ(gold->PriceText(100, true), "<sprite name=Resource_Gold>100");
    EXPECT_EQ(gold->PriceText(12000, false), "<color=#FF0000FF>12,000</color>");
    EXPECT_EQ(gold->PriceText(5, false), "5");
    EXPECT_EQ(gold->analyticsID(), "Gold");
    EXPECT_EQ(gold->analyticsType(), "Resource");
    EXPECT_EQ(VL::Analytics::AnalyticsManager::ResolveID("Gold"), "Unknown");
    EXPECT_EQ(VL::Analytics::AnalyticsManager::ResolveType("Gold"), "Unknown");
    // The name is cut at its first underscore, so the rest keeps its own; a name without one gives
    // Unknown.
    EXPECT_EQ(VL::Analytics::AnalyticsManager::ResolveID("Item_Part_A"), "Part_A");
}

TEST_F(MetaKeyTest, MissingResourceOpensTheWindowAndStopsTheCaller) {
    LoadHub();
    MetaResource* gold = MetaResource::gold();
    EXPECT_FALSE(gold->HandleMissingResource(100));
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_TRUE(gold->HandleMissingResource(101));
    // The call reports the full price of 101, not the single coin that is missing.
    EXPECT_EQ(hooks.calls, std::vector<std::string>{"missing Resource_Gold 101"});
}

}  // namespace
}  // namespace ProgressionTests
