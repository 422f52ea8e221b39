#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MetaResource;

// The cheat screen's buttons: a label and what a press changes in the progression model. Each
// change goes through the model's ordinary setters, so listeners, views and the save follow as
// for any other change; a press acts on the objects loaded at that moment, in load order.
struct Cheat {
    std::string label;
    std::function<void()> action;
};

namespace Cheats {

// For every currency and every amount, in that order: "<amount as +0;-#><sprite tag>", which adds
// the amount. A currency stops at 0, and what a cheat takes away is no spending.
std::vector<Cheat> ResourceCheats(const std::vector<MetaResource*>& resources, const std::vector<int32_t>& counts);
// Unlocking, levels, stars, tiers and tokens of every car.
std::vector<Cheat> CarCheats();
// Completing and unlocking stages.
std::vector<Cheat> ProgressionCheats();
// Counts of part items and experience items.
std::vector<Cheat> ItemsCheats();
// Back to the start values, and "Reset save".
std::vector<Cheat> ResetCheats();

// Sets a currency's count as a cheat does: never below 0, and without adding to its spent tally.
void SetCurrencyCount(MetaResource& resource, int64_t count);
// Deletes every preference (and stops the preferences from being written again in this run),
// stops the meta hub from saving, removes the save file and asks the program to quit, so that
// the next start is a fresh game.
void ResetSave();

}  // namespace Cheats
