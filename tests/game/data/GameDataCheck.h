#pragma once
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace VL::MetaSystem {
class Meta;
}

namespace GameDataCheck {

using Table = std::unordered_map<std::string, std::string>;
// Answers a placeholder key with the object's own value, or none.
using KeyResolver = std::function<std::optional<std::string>(const std::string&)>;

// The English table as the game ships it.
Table EnglishTable();

// The placeholder keys of `text` that neither `resolver` nor `table` answers, following the
// texts they stand for (to a depth of 16, as the locale system does).
std::vector<std::string> UnresolvedKeys(const std::string& text, const Table& table, const KeyResolver& resolver = {});

// Checks the game data that `hub` loaded (the meta objects and the balance tables and display
// constants beside it) and returns every problem as "asset: field: what is wrong", where the
// asset is the path under Resources ("Meta/Cars/Car_Tanking", "Balance/MetaBalance"):
// - every reference names an object of the class it needs, and every object that must exist does
//   (the fourteen stats, the five currencies, the player, the ten cars and their abilities);
// - every table is complete for its range (player and car levels 1 to the cap, stars 1 to 6,
//   ability costs 2 to the cap, item tiers 1 to each car's last with six parts each);
// - every display text is a "$(key)" of the English table and every placeholder in the texts
//   resolves (an ability's parameter keys through the ability);
// - ability parameters stay within what their kits can use at every level, and each upgrade
//   step of a car raises its might;
// - no currency or item can be had for itself through a chain of exchanges.
std::vector<std::string> Check(const VL::MetaSystem::Meta& hub, const Table& english);

}  // namespace GameDataCheck
