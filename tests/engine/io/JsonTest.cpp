/*
 * Checks that JSON nesting is limited both when text is parsed and when a finished value is
 * measured. Two helpers build the same nesting as text and as a value, so both checks can be tried
 * exactly at MaxJsonDepth and one past it.
 */
#include "engine/io/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Engine::MaxJsonDepth;

// Nested(3) gives "[[[1]]]": the depth counts brackets, and the number inside adds no level.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

// Wraps from the inside out in a loop. The move matters: copying the value at each step would walk
// the whole nesting again.
nlohmann::json NestedValue(int depth) {
    nlohmann::json value = 1;
    for (int i = 0; i < depth; ++i) value = nlohmann::json::array({std::move(value)});
    return value;
}

// The enclosing object counts as a level, so it leaves room for only MaxJsonDepth - 1 arrays
// inside.
TEST(JsonTest, ParseRefusesNestingPastTheLimitBeforeBuildingAnything) {
    const struct {
        std::string text;
        bool parses;
    } cases[] = {
        {Nested(MaxJsonDepth), true},
        {Nested(MaxJsonDepth + 1), false},
        {Nested(70000), false},
        {"{\"a\": " + Nested(MaxJsonDepth - 1) + "}", true},
        {"{\"a\": " + Nested(MaxJsonDepth) + "}", false},
        // Brackets inside strings, escaped quotes included, are text, not nesting.
        {"[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]", true},
        {"\"\\\\\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        // A recognisable value, to show that a refused parse leaves out as it was.
        nlohmann::json out = "untouched";
        std::string error;
        EXPECT_EQ(Engine::ParseJson(c.text, out, &error), c.parses);
        if (c.parses) {
            EXPECT_TRUE(error.empty());
            continue;
        }
        EXPECT_EQ(error, "arrays and objects nest deeper than 256 levels");
        EXPECT_EQ(out, "untouched");
    }
}

TEST(JsonTest, ParseReportsMalformedTextAndLeavesTheValue) {
    nlohmann::json out = 5;
    std::string error;
    EXPECT_FALSE(Engine::ParseJson("{\"a\": [1, 2}", out, &error));
    EXPECT_NE(error.find("parse error"), std::string::npos) << error;
    EXPECT_EQ(out, 5);
    // The error pointer may be left out.
    EXPECT_FALSE(Engine::ParseJson("", out));
    ASSERT_TRUE(Engine::ParseJson(R"({"a": [1, {"b": null}]})", out));
    EXPECT_EQ(out["a"][1]["b"], nullptr);
}

TEST(JsonTest, DepthOfABuiltValueIsFoundWithoutRecursion) {
    EXPECT_EQ(Engine::JsonDepth(nlohmann::json(3)), 0);
    EXPECT_EQ(Engine::JsonDepth(nlohmann::json::array()), 1);
    // The object is level 1, the array under "a" level 2 and [2] level 3; the empty object under
    // "b" reaches only 2.
    EXPECT_EQ(Engine::JsonDepth(nlohmann::json::parse(R"({"a": [1, [2]], "b": {}})")), 3);
    EXPECT_TRUE(Engine::JsonDepthWithinLimit(NestedValue(MaxJsonDepth)));
    EXPECT_FALSE(Engine::JsonDepthWithinLimit(NestedValue(MaxJsonDepth + 1)));
    // Far deeper than any stack would take in a recursive walk; the count stops past the limit.
    EXPECT_EQ(Engine::JsonDepth(NestedValue(100000)), MaxJsonDepth + 1);
}

}  // namespace
