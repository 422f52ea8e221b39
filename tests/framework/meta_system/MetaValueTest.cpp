/*
 * Checks how meta values name their types, print themselves and convert back to C++ members, and
 * how the two time types read and write their texts. Values go in through MetaValue or ToMetaValue
 * and come back through FromMetaValue, which throws MetaError when the held type does not fit the
 * member. Parse gives an empty result for a text it refuses, so the time tests check that result
 * before they use it. The tests share no state and can run in any order.
 */
#include <cmath>
#include <limits>

#include "TestMetaClasses.h"

namespace MetaTests {
namespace {

// The float rows fix the text at seven significant digits: 1234567 stays plain, 123456789 rounds
// to 1.234568E+08, and 0.00001 takes an exponent too. Enumeration value 1 prints its name, while 7
// has none and prints as a number.
TEST(MetaValueTest, TypeNamesAndTextForms) {
    TestPart part;
    part.SetName("PartA");
    const MetaEnumInfo& mode = DescribeEnum(TestMode{});
    const auto date = DateTime::FromParts(2024, 2, 29, 7, 5, 9, 640);
    ASSERT_TRUE(date);
    // 750 seconds are 12 minutes and 30 seconds. The negative span is one day and 5 ticks, and a
    // tick is a ten-millionth of a second, hence the ending .0000005. The date's 640 milliseconds
    // are left out of its text.
    const struct {
        MetaValue value;
        const char* type;
        const char* text;
    } cases[] = {
        {MetaValue(), "", ""},
        {MetaValue(-42), "System.Int32", "-42"},
        {MetaValue(1.5f), "System.Single", "1.5"},
        {MetaValue(0.1f), "System.Single", "0.1"},
        {MetaValue(1234567.0f), "System.Single", "1234567"},
        {MetaValue(123456789.0f), "System.Single", "1.234568E+08"},
        {MetaValue(0.00001f), "System.Single", "1E-05"},
        {MetaValue(true), "System.Boolean", "True"},
        {MetaValue(false), "System.Boolean", "False"},
        {MetaValue("text"), "System.String", "text"},
        {MetaValue(MetaEnumValue{&mode, 1}), "MetaTests.TestMode", "Hard"},
        {MetaValue(MetaEnumValue{&mode, 7}), "MetaTests.TestMode", "7"},
        {MetaValue(*date), "System.DateTime", "02/29/2024 07:05:09"},
        {MetaValue(TimeSpan::FromSeconds(750)), "System.TimeSpan", "00:12:30"},
        {MetaValue(TimeSpan{-TimeSpan::TicksPerDay - 5}), "System.TimeSpan", "-1.00:00:00.0000005"},
        {MetaValue(&part), "MetaTests.TestPart", "PartA"},
        {MetaValue(MetaLink(&part)), "VL.MetaSystem.MetaLink", "VL.MetaSystem.MetaLink"},
        {ToMetaValue(std::vector<int32_t>{1, 2}), "System.Int32[]", "System.Int32[]"},
        {ToMetaValue(MetaList<Engine::Handle<TestPart>>{}), "System.Collections.Generic.List`1[MetaTests.TestPart]",
         "System.Collections.Generic.List`1[MetaTests.TestPart]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.TypeName(), c.type) << c.text;
        EXPECT_EQ(c.value.ToText(), c.text) << c.type;
    }
    EXPECT_EQ(MetaTraits<std::optional<DateTime>>::Type().FullName(), "System.Nullable`1[System.DateTime]");
}

TEST(MetaValueTest, AReferenceToADestroyedObjectIsEmpty) {
    auto part = std::make_unique<TestPart>();
    const MetaValue value(part.get());
    // Checked before the reset, so that the emptiness below can only come from the object's
    // destruction.
    EXPECT_EQ(value.Kind(), MetaKind::Object);
    part.reset();
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(value, MetaValue());
    EXPECT_EQ(value.ToText(), "");
}

TEST(MetaValueTest, ConversionsToMembersRefuseOtherTypes) {
    EXPECT_EQ(FromMetaValue<int32_t>(MetaValue()), 0) << "no value assigns a value type its zero";
    EXPECT_EQ(FromMetaValue<std::optional<int32_t>>(MetaValue()), std::nullopt);
    EXPECT_EQ(FromMetaValue<std::vector<int32_t>>(ToMetaValue(std::vector<int32_t>{3, 4})), (std::vector<int32_t>{3, 4}));
    EXPECT_THROW(FromMetaValue<std::vector<int32_t>>(ToMetaValue(MetaList<int32_t>{3})), MetaError)
        << "a list is no array";
    EXPECT_THROW(FromMetaValue<std::vector<int32_t>>(ToMetaValue(std::vector<float>{3.0f})), MetaError);
    // An optional member is as strict as a plain one: a float is refused for an integer even where
    // the number is whole.
    EXPECT_THROW(FromMetaValue<std::optional<int32_t>>(MetaValue(1.0f)), MetaError);
    EXPECT_THROW(FromMetaValue<TestMode>(MetaValue(1)), MetaError) << "a number is no enumeration value";
    // A link has no empty form to fall back on, unlike the integer and the optional above.
    EXPECT_THROW(FromMetaValue<MetaLink>(MetaValue()), MetaError);
    TestResource gold;
    EXPECT_THROW(FromMetaValue<Engine::Handle<TestPart>>(MetaValue(&gold)), MetaError);
    // The object that a handle to TestPart refused is accepted by a handle to its base class, and
    // it is the same object.
    EXPECT_EQ(FromMetaValue<Engine::Handle<MetaObject>>(MetaValue(&gold)).Get(), &gold);
}

TEST(MetaValueTest, TimeTextsReadBackWhatTheyWrite) {
    const struct {
        const char* text;
        bool valid;
    } spans[] = {
        {"00:00:00", true},          {"00:12:30", true},   {"-00:00:01", true},
        {"10675199.02:48:05.4775807", true},               {"1.23:59:59.9999999", true},
        {"00:00:00.5", false},       {"24:00:00", false},  {"00:60:00", false},
        {"0:00:00", false},          {"00:00", false},     {"1.00:00:00.", false},
        {"123456789.00:00:00", false}, {"", false},
        // The tick range ends at 10675199.02:48:05.4775807 (one tick further when negative);
        // a span beyond it is refused rather than wrapped.
        {"-10675199.02:48:05.4775808", true}, {"10675199.02:48:05.4775808", false},
        {"10675200.00:00:00", false},   {"-10675200.00:00:00", false},
        {"99999999.23:59:59.9999999", false},
    };
    for (const auto& s : spans) {
        const auto span = TimeSpan::Parse(s.text);
        if (!s.valid) {
            // Shorter fractions are read too; every other malformed text is refused.
            if (std::string(s.text) == "00:00:00.5") {
                // This row is marked invalid only because its text would not come back unchanged.
                // The single digit counts tenths of a second, so .5 is half a second and not 5
                // ticks.
                ASSERT_TRUE(span);
                EXPECT_EQ(span->ticks, TimeSpan::TicksPerSecond / 2);
            } else {
                EXPECT_FALSE(span) << s.text;
            }
            continue;
        }
        ASSERT_TRUE(span) << s.text;
        EXPECT_EQ(span->ToText(), s.text);
    }
    // The lowest tick count has no positive counterpart in 64 bits, so a text made by simply
    // negating it would overflow.
    EXPECT_EQ(TimeSpan{std::numeric_limits<int64_t>::min()}.ToText(), "-10675199.02:48:05.4775808");

    const auto date = DateTime::FromParts(1999, 12, 31, 23, 59, 58, 999);
    ASSERT_TRUE(date);
    const auto read = DateTime::Parse(date->ToText());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ToText(), "12/31/1999 23:59:58");
    EXPECT_EQ(read->Millisecond(), 0) << "the fraction is not written";
    EXPECT_EQ(date->ticks - read->ticks, 999 * TimeSpan::TicksPerMillisecond);
    EXPECT_EQ(DateTime::FromParts(2024, 1, 1)->ticks, 638396640000000000) << "ticks count from 01/01/0001";
    EXPECT_EQ(DateTime{}.ToText(), "01/01/0001 00:00:00");
    EXPECT_EQ(DateTime{DateTime::MaxTicks}.ToText(), "12/31/9999 23:59:59");
    // The text names the start of the last second, which lies 9,999,999 ticks before the last tick
    // of that second.
    EXPECT_EQ(DateTime::Parse("12/31/9999 23:59:59")->ticks, DateTime::MaxTicks - 9'999'999);
    for (const char* bad : {"02/30/2024 00:00:00", "13/01/2024 00:00:00", "01/01/2024 24:00:00", "1/01/2024 00:00:00",
                            "01/01/2024", "01/01/2024 00:00:00Z", "01/01/0000 00:00:00", "00/01/2024 00:00:00",
                            "01/00/2024 00:00:00", "01/01/2024 00:60:00", "01/01/2024 00:00:60"}) {
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
    }
}

}  // namespace
}  // namespace MetaTests
