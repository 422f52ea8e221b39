/*
 * Checks how single values are turned from save text into typed values and back. The helper `Read`
 * loads a text as a chosen type and gives the result as text again, so a table can list inputs
 * beside their normalized form, with "error" for a rejected text and "empty" for no value.
 * References and links are resolved against a registry that holds a single part, PartA.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SaveTestClasses.h"
#include "framework/meta_system/MetaSaveText.h"
#include "support/LogCapture.h"

namespace SaveTests {
namespace {

class MetaSaveTextTest : public ::testing::Test {
protected:
    MetaSaveTextTest() {
        MetaReflection::SetRegistration(RegisterSaveClasses);
        car.SetName("CarA");
        auto part = std::make_unique<SavePart>();
        part->SetName("PartA");
        // The registry takes over ownership, so the part has to be named before it is moved in.
        objects.Add(std::move(part));
    }

    // The text read as `T`, or "error" when it reads as none.
    template <class T>
    std::string Read(std::optional<std::string_view> text) {
        try {
            const MetaValue value = MetaSaveText::LoadString(text, MetaTraits<T>::Type(), objects);
            // "empty" marks a value that holds nothing. An empty string is a value of its own and
            // comes back as "".
            return value.IsEmpty() ? std::string("empty") : value.ToText();
        } catch (const MetaError&) {
            // Only MetaError counts as a rejected text; another exception escapes and fails the
            // test.
            return "error";
        }
    }

    TestSupport::LogCapture log;
    SaveCar car;
    MetaObjectRegistry objects;
};

TEST_F(MetaSaveTextTest, ReadsWhatWritingProducesAndNothingElse) {
    // One input with the result expected for each type it is read as.
    struct Case {
        const char* text;
        std::string int32, floating, boolean, state, span, date;
    };
    // 2147483648 is one more than an int32_t holds, so it fails there but reads as a float, shown
    // with seven digits. Group commas are accepted for floats only. Flags ignore case and come
    // back as "True". 3 is a member of the enumeration and 4 is not. February 29 exists in 2024
    // and February 30 does not. 10675200 days is just more than a signed 64-bit count of
    // 100-nanosecond ticks can express.
    const Case cases[] = {
        {"5", "5", "5", "error", "error", "error", "error"},
        {"-2147483648", "-2147483648", "-2.147484E+09", "error", "error", "error", "error"},
        {"2147483648", "error", "2.147484E+09", "error", "error", "error", "error"},
        {" +7 ", "7", "7", "error", "error", "error", "error"},
        {"1,234.5", "error", "1234.5", "error", "error", "error", "error"},
        {"1.234568E+08", "error", "1.234568E+08", "error", "error", "error", "error"},
        {"1E-08", "error", "1E-08", "error", "error", "error", "error"},
        {"NaN", "error", "NaN", "error", "error", "error", "error"},
        {"tRUE", "error", "error", "True", "error", "error", "error"},
        {"Running", "error", "error", "error", "Running", "error", "error"},
        {"3", "3", "3", "error", "Lose", "error", "error"},
        {"4", "4", "4", "error", "error", "error", "error"},
        {"-1.00:00:01.5000000", "error", "error", "error", "error", "-1.00:00:01.5000000", "error"},
        {"02/29/2024 23:59:59", "error", "error", "error", "error", "error", "02/29/2024 23:59:59"},
        {"02/30/2024 00:00:00", "error", "error", "error", "error", "error", "error"},
        {"10675200.00:00:00", "error", "error", "error", "error", "error", "error"},
        {"", "error", "error", "error", "error", "error", "error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Read<int32_t>(c.text), c.int32);
        EXPECT_EQ(Read<float>(c.text), c.floating);
        EXPECT_EQ(Read<bool>(c.text), c.boolean);
        EXPECT_EQ(Read<FightState>(c.text), c.state);
        EXPECT_EQ(Read<std::optional<TimeSpan>>(c.text), c.span);
        EXPECT_EQ(Read<std::optional<DateTime>>(c.text), c.date);
        // As a string any of these texts is accepted unchanged, and the empty one gives an empty
        // string, not an empty value.
        EXPECT_EQ(Read<std::string>(c.text), *c.text ? std::string(c.text) : std::string(""));
    }
}

TEST_F(MetaSaveTextTest, IntegersReadAsTheirDigitsSayWhateverTheirLength) {
    // Nine digits always fit an int32_t, while ten may not, so the lengths around that border are
    // covered along with the largest value and the one just below the smallest. White space is
    // allowed at the ends but not inside, and a single sign must be followed by digits.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0"},          {"-0", "0"},          {"007", "7"},         {"-12", "-12"},
        {"999999999", "999999999"}, {"-999999999", "-999999999"}, {"1234567890", "1234567890"},
        {"2147483647", "2147483647"}, {"-2147483649", "error"}, {"-", "error"}, {"--5", "error"},
        {"12a", "error"},    {"1 2", "error"},     {"5 ", "5"},          {"\t-5", "-5"},
        {"++5", "error"},    {"+-5", "error"},     {"+5", "5"},          {"+", "error"},
        {"1.0", "error"},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(Read<int32_t>(std::string_view(text)), number) << text;
}

TEST_F(MetaSaveTextTest, AnEmptyEntryIsAnEmptyReferenceZeroForAFloatAndAnErrorOtherwise) {
    EXPECT_EQ(Read<Engine::Handle<SavePart>>(std::nullopt), "empty");
    EXPECT_EQ(Read<std::string>(std::nullopt), "empty");
    EXPECT_EQ(Read<MetaLink>(std::nullopt), "empty");
    // A missing entry reads as zero for a float, whereas an empty text is an error for it, as the
    // first table shows.
    EXPECT_EQ(Read<float>(std::nullopt), "0");
    EXPECT_EQ(Read<int32_t>(std::nullopt), "error");
    EXPECT_EQ(Read<bool>(std::nullopt), "error");
    EXPECT_EQ(Read<std::optional<DateTime>>(std::nullopt), "error");
}

TEST_F(MetaSaveTextTest, ReferencesResolveByExactNameAndDeclaredClass) {
    EXPECT_EQ(Read<Engine::Handle<SavePart>>("PartA"), "PartA");
    EXPECT_EQ(Read<Engine::Handle<SaveItem>>("PartA"), "PartA");
    // A wrong class or a name in different case gives an empty reference, not an error, so loading
    // can go on without the object.
    EXPECT_EQ(Read<Engine::Handle<SaveCar>>("PartA"), "empty");
    EXPECT_EQ(Read<Engine::Handle<SavePart>>("parta"), "empty");
}

TEST_F(MetaSaveTextTest, LinkTextNamesTheObjectAndItsTypedPairs) {
    MetaObject* part = objects.FindObject("PartA");
    MetaLink link(part, "count", MetaValue(int32_t{3}));
    link.Add("note", MetaValue("a \"b\""));
    link.Add("ratio", MetaValue(0.1f));
    const std::string text = MetaSaveText::SaveString(MetaValue(link), MetaTraits<MetaLink>::Type());
    // 0.1f is written with the digits of its exact value as a double, which is why it is not plain
    // 0.1; this lets it read back as the same float. The pairs are arrays in the order they were
    // added, and quotes inside a text are escaped.
    EXPECT_EQ(text, "{\"object\":\"PartA\",\"pairs\":[[\"count\",3],[\"note\",\"a \\\"b\\\"\"],[\"ratio\",0.10000000149011612]]}");
    const MetaValue read = MetaSaveText::ReadLink(text, objects);
    // The link is dereferenced below, so a text that was not read as one has to end the test here.
    ASSERT_TRUE(read.Link());
    EXPECT_EQ(read.Link()->GetMetaObject(), part);
    EXPECT_EQ(read.Link()->Get<int32_t>("count"), 3);
    EXPECT_EQ(read.Link()->Get<std::string>("note"), "a \"b\"");
    EXPECT_EQ(read.Link()->Get<float>("ratio"), 0.1f);
}

}  // namespace
}  // namespace SaveTests
