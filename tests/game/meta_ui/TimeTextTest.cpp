/*
 * Checks how a time label turns ticks into text, first through direct calls to FormatTimeSpan and
 * then as a component driven frame by frame. The parameterised cases and the settings test need no
 * scene: they hand a duration in and compare the string. The fixture tests put a pattern with {0}
 * into a label, give it a time, step frames and read the text back. Countdowns measure from the
 * fixture's `now`, which the tests move by hand, so a step that follows no change of `now` sees
 * the same remaining time.
 */
#include <gtest/gtest.h>

#include "../progression/ProgressionTestSupport.h"
#include "engine/ui/RectTransform.h"
#include "framework/utils/Helpers.h"
#include "game/meta_ui/TimeText.h"

namespace {

using VL::MetaSystem::DateTime;
using VL::MetaSystem::TimeSpan;

constexpr int64_t kSecond = TimeSpan::TicksPerSecond;
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = TimeSpan::TicksPerDay;

struct FormatCase {
    const char* name;
    int64_t ticks;
    const char* text;
};

// Needs no fixture state, because FormatTimeSpan is called on a label that stands in no scene.
class TimeTextFormat : public ::testing::TestWithParam<FormatCase> {};

// Counting starts at the first unit above zero and covers two positions, whether or not the second
// has a value. One day and 30 minutes uses its positions for days and hours, so the zero hours are
// dropped and the minutes never appear: "1d". Negative durations and those under a second both
// come out as "0s".
TEST_P(TimeTextFormat, TheDefaultSettingsShowTwoPositionsFromTheFirstUnitAboveZero) {
    TimeText label;
    EXPECT_EQ(label.FormatTimeSpan(TimeSpan{GetParam().ticks}), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Durations, TimeTextFormat,
                         ::testing::Values(FormatCase{"DayHoursMinutes", kDay + 5 * kHour + 3 * kMinute, "1d 05h"},
                                           FormatCase{"DayNoHoursMinutes", kDay + 30 * kMinute, "1d"},
                                           FormatCase{"HoursNoMinutesSeconds", 2 * kHour + 15 * kSecond, "2h"},
                                           FormatCase{"MinutesSeconds", 5 * kMinute + 7 * kSecond, "5m 07s"},
                                           FormatCase{"Seconds", 45 * kSecond, "45s"},
                                           FormatCase{"UnderASecond", 4 * kSecond / 10, "0s"},
                                           FormatCase{"ManyDays", 123 * kDay + 4 * kHour, "123d 04h"},
                                           FormatCase{"Negative", -90 * kSecond, "0s"}),
                         [](const ::testing::TestParamInfo<FormatCase>& c) { return std::string(c.param.name); });

TEST(TimeTextSettings, ZeroUnitsLeadingZerosAndMorePartsFollowTheirSettings) {
    TimeText label;
    // With zeros kept, the second position is written out as "00h"; the 30 minutes still fall
    // outside the two positions.
    label.skipZeroValues = false;
    EXPECT_EQ(label.FormatTimeSpan(TimeSpan{kDay + 30 * kMinute}), "1d 00h");
    label.skipZeroValues = true;
    // Three positions from the day on are days, hours and minutes, so the 9 seconds are cut off.
    // The leading zero pads the first part to "01d", while the middle zero being off leaves the
    // minutes as "7m".
    label.maxParts = 3;
    label.leadingZero = true;
    label.middleZero = false;
    label.separator = ":";
    // The zero hours still use up a position: days, (hours), minutes.
    EXPECT_EQ(label.FormatTimeSpan(TimeSpan{kDay + 7 * kMinute + 9 * kSecond}), "01d:7m");
    label.defaultValue = "now";
    EXPECT_EQ(label.FormatTimeSpan(TimeSpan{0}), "now");
}

class TimeTextTest : public ProgressionTests::ProgressionTest {
protected:
    TimeText* MakeLabel(const std::string& pattern) {
        auto* rect = Engine::RectTransform::Create("Timer");
        auto* label = rect->GetGameObject()->AddComponent<TimeText>();
        // The pattern goes in as plain text before the first frame; the fixed duration test shows
        // it kept in formatText once the label has stepped.
        label->SetText(pattern);
        return label;
    }
};

TEST_F(TimeTextTest, ACountdownFillsThePatternEveryFrameAndEmptiesWhenItRunsOut) {
    LoadHub();
    TimeText* label = MakeLabel("Next in {0}");
    // For a countdown the time is a point to reach: 45 seconds from `now` here, 5 left after
    // moving `now` by 40, and none after 5 more.
    label->SetTime(DateTime{now.ticks + 45 * kSecond});
    label->SetCountdown(true);
    Step();
    EXPECT_EQ(label->Text(), "Next in 45s");
    now.ticks += 40 * kSecond;
    StepFrames(2);
    EXPECT_EQ(label->Text(), "Next in 5s");
    now.ticks += 5 * kSecond;
    StepFrames(2);
    // Run out: an empty text, not the default value.
    EXPECT_EQ(label->Text(), "");
}

TEST_F(TimeTextTest, ACountdownKeepsItsTextWhileItsSecondsStandAndFollowsEachNewSecond) {
    LoadHub();
    TimeText* label = MakeLabel("Next in {0}");
    // The extra half second leaves room to move within one shown second. 90.5 seconds left reads
    // 1m 30s; 0.4 later 90.1 still does; another 0.6 leaves 89.5, which reads 1m 29s.
    label->SetTime(DateTime{now.ticks + 90 * kSecond + kSecond / 2});
    label->SetCountdown(true);
    Step();
    ASSERT_EQ(label->Text(), "Next in 1m 30s");
    // Something else writes the label: a frame within the same second leaves that be, the
    // next second shows the countdown again.
    label->SetText("elsewhere");
    now.ticks += kSecond / 5 * 2;
    StepFrames(2);
    EXPECT_EQ(label->Text(), "elsewhere");
    now.ticks += kSecond / 5 * 3;
    StepFrames(2);
    EXPECT_EQ(label->Text(), "Next in 1m 29s");
    // A new time is shown at once, and so is the end of the countdown.
    label->SetTime(DateTime{now.ticks + 2 * kHour});
    Step();
    EXPECT_EQ(label->Text(), "Next in 2h");
    label->SetCountdown(false);
    // With the countdown off, the ticks are themselves the duration, so this is 30 seconds and not
    // a moment compared with `now`.
    label->SetTime(DateTime{30 * kSecond});
    Step();
    EXPECT_EQ(label->Text(), "Next in 30s");
    label->SetTime(DateTime{now.ticks + 5 * kSecond});
    label->SetCountdown(true);
    Step();
    EXPECT_EQ(label->Text(), "Next in 5s");
    now.ticks += 5 * kSecond;
    Step();
    EXPECT_EQ(label->Text(), "");
}

TEST_F(TimeTextTest, AFixedDurationIsTheTimesOwnTicksAndNoTimeShowsNothing) {
    TimeText* label = MakeLabel("Next in {0}");
    label->SetTime(DateTime{45 * kSecond});
    Step();
    EXPECT_EQ(label->formatText, "Next in {0}");
    EXPECT_EQ(label->Text(), "Next in 45s");
    // Through the interface helpers' form, a point on the system clock is a countdown target;
    // without a trusted clock a countdown shows nothing rather than a guess.
    VL::Utils::Helpers::SetTime(Engine::Handle<VL::Utils::ITimeText>(label), std::chrono::system_clock::now(), true);
    Step();
    EXPECT_EQ(label->Text(), "");
    // Turning the countdown off first makes the missing time the only cause of the empty text that
    // follows.
    label->SetCountdown(false);
    label->SetTime(std::optional<VL::MetaSystem::DateTime>());
    Step();
    EXPECT_EQ(label->Text(), "");
}

}  // namespace
