#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

// How deeply arrays and objects may nest in any JSON the game reads. The game's own files stay
// far below it; deeper input is refused as damaged, because copying, comparing or walking such a
// value recurses once per level and a crafted file could otherwise exhaust the stack.
inline constexpr int MaxJsonDepth = 256;

// Parses `text` as JSON into `out`. False, with `error` saying why (when given), for malformed
// text and for text nesting deeper than MaxJsonDepth; the depth is checked before anything is
// built. `out` is left as it was on failure.
bool ParseJson(std::string_view text, nlohmann::json& out, std::string* error = nullptr);

// The deepest nesting of arrays and objects in `value` (0 for a number, a string, true, false,
// null; 1 for [] or {}), found without recursion. Stops counting at `limit` + 1.
int JsonDepth(const nlohmann::json& value, int limit = MaxJsonDepth);

// True when `value` nests no deeper than MaxJsonDepth: the check to make before copying or
// walking a value that did not come through ParseJson.
inline bool JsonDepthWithinLimit(const nlohmann::json& value) { return JsonDepth(value) <= MaxJsonDepth; }

// The sentence the readers give for a value nested too deeply.
std::string JsonTooDeepMessage();

}  // namespace Engine
