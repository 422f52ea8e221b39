/*
 * Guards JSON input against deep nesting, on raw text and on built values. ParseJson scans the
 * text with TextDepth first and hands it to nlohmann::json only when the bracket depth is within
 * MaxJsonDepth. JsonDepth measures a value that already exists, using its own stack instead of
 * recursion. Both counters stop as soon as the limit is passed.
 */
#include "engine/io/Json.h"

#include <utility>
#include <vector>

namespace Engine {
namespace {

// The nesting depth of the brackets of `text` outside strings, stopping once past `limit`.
// For well-formed JSON this is the depth of the value; malformed text is left to the parser.
int TextDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so the quote in "a\"[" does not end the string and the
            // bracket after it is not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > deepest) {
                    deepest = depth;
                    if (deepest > limit) return deepest;
                }
                break;
            case ']':
            case '}':
                // Depth never goes below zero, so stray closers cannot hide later nesting: "]][["
                // still counts 2.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return deepest;
}

}  // namespace

std::string JsonTooDeepMessage() {
    return "arrays and objects nest deeper than " + std::to_string(MaxJsonDepth) + " levels";
}

bool ParseJson(std::string_view text, nlohmann::json& out, std::string* error) {
    if (TextDepth(text, MaxJsonDepth) > MaxJsonDepth) {
        if (error) *error = JsonTooDeepMessage();
        return false;
    }
    try {
        // A parse that throws does so before the assignment, which is what keeps `out` unchanged.
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

int JsonDepth(const nlohmann::json& value, int limit) {
    int deepest = 0;
    // Holds borrowed pointers into `value`, each with the number of containers around it. For
    // [1,[2]] the root enters with 0 and the inner array with 1, giving 2.
    std::vector<std::pair<const nlohmann::json*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) continue;
        const int inner = depth + 1;
        if (inner > deepest) {
            deepest = inner;
            if (deepest > limit) return deepest;
        }
        for (const nlohmann::json& child : *node)
            if (child.is_structured()) pending.emplace_back(&child, inner);
    }
    return deepest;
}

}  // namespace Engine
