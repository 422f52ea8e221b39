/*
 * Keeps a fixed table from simple class name to import marks and hands out copies of its entries.
 * The first ForClassName call builds the table through BuildTable, and later calls only look names
 * up in it. Class-wide marks are assigned first; the field marks are then added through
 * FieldMarks, which finds or creates a field's entry, so one field can gather several kinds of
 * mark. That order matters, because assigning an entry replaces all the marks it already holds.
 */
#include "framework/meta_system/MetaImportMarks.h"

#include <algorithm>
#include <map>
#include <string>

#include "framework/meta_system/MetaComponent.h"

namespace VL::MetaSystem {
namespace {

// An argument of nullopt leaves that mark absent, which is not the same as a mark with an empty
// text.
MetaImportMarks ClassMarks(std::optional<std::string> sheet, std::optional<std::string> path) {
    MetaImportMarks marks;
    if (sheet) marks.load.emplace(std::move(*sheet));
    if (path) marks.assetPath.emplace(std::move(*path));
    return marks;
}

// Marking the same field again replaces the earlier column name but keeps the field's other marks.
void Alias(MetaImportMarks& marks, std::string_view field, std::string column) {
    marks.FieldMarks(field).alias.emplace(std::move(column));
}

void Sheet(MetaImportMarks& marks, std::string_view field, std::string sheet) {
    marks.FieldMarks(field).load.emplace(std::move(sheet));
}

void Flat(MetaImportMarks& marks, std::string_view field, std::string postfix = {}) {
    WorkbookFlatAttribute flat;
    // The prefix stays empty here, so only the postfix tells the columns of one record from those
    // of another.
    flat.postfix = std::move(postfix);
    marks.FieldMarks(field).flat = std::move(flat);
}

// The game's marks, by simple class name.
std::map<std::string, MetaImportMarks, std::less<>> BuildTable() {
    std::map<std::string, MetaImportMarks, std::less<>> table;
    const auto none = std::nullopt;
    table["MetaAbility"] = ClassMarks("Abilities", "Abilities");
    table["MetaAvatar"] = ClassMarks("Avatars", "Avatars");
    table["MetaCar"] = ClassMarks("Cars", "Cars");
    table["MetaChunk"] = ClassMarks("Stages_Chunks", "Chunks");
    table["MetaLocation"] = ClassMarks("Chapters", "Locations");
    table["MetaLoot"] = ClassMarks("Loots", "Loots");
    table["MetaPartItem"] = ClassMarks("PartItems", "Items/Parts");
    table["MetaXpItem"] = ClassMarks("XpItems", "Items/Xps");
    table["MetaPlayer"] = ClassMarks("Player", none);
    table["MetaProduct"] = ClassMarks(none, "Products");
    table["MetaIAPProduct"] = ClassMarks("ShopIAPs", none);
    table["MetaLootProduct"] = ClassMarks("ShopLoots", none);
    table["MetaResource"] = ClassMarks("Resources", "Res");
    table["MetaStage"] = ClassMarks("Stages", "Stages");
    table["MetaStat"] = ClassMarks("Stats", "Stats");
    table["MetaWave"] = ClassMarks("Stages_Waves", "Waves");
    table["MetaTutorialSequence"] = ClassMarks(none, "Res");

    // This entry has no class-wide marks, so operator[] creates it empty and only its list fields
    // name a worksheet. The reference stays valid while further classes are added, since inserting
    // into a std::map moves no existing entry.
    MetaImportMarks& balance = table["MetaBalance"];
    Sheet(balance, "generalSettingsData", "General");
    Sheet(balance, "playerLevelUpData", "Player_Lvl");
    Sheet(balance, "carLevelUpData", "Cars_Lvl");
    Sheet(balance, "carStarData", "Cars_Tokens_Stars");
    Sheet(balance, "carItemTiers", "Cars_Item_Tiers");
    Sheet(balance, "abilityUpgradeCostsData", "AbilitiesUpgradeCost");

    MetaImportMarks& ability = table["MetaAbility"];
    Alias(ability, "abilityType", "Type");
    Alias(ability, "abilityDamageType", "DamageType");
    Flat(ability, "parameters");

    MetaImportMarks& parameters = table["MetaAbilityParams"];
    // Numbers 1 to 4 give one alias each: for 2, the field param2LevelUpAdd is filled from the
    // column Param2Inc.
    for (int i = 1; i <= 4; ++i)
        Alias(parameters, "param" + std::to_string(i) + "LevelUpAdd", "Param" + std::to_string(i) + "Inc");

    MetaImportMarks& car = table["MetaCar"];
    Alias(car, "firstStarLevel", "First_Star_Lvl");
    // The three records are read from the same row, and a different postfix for each keeps their
    // columns apart.
    Flat(car, "statsStart", "_Start");
    Flat(car, "statsBase", "_Base");
    Flat(car, "statsMul", "_Mul");

    Alias(table["MetaPartItem"], "requiredLevel", "ReqVehLvl");

    MetaImportMarks& wave = table["MetaWave"];
    Alias(wave, "damageMultiplier", "DmgMulti");
    Alias(wave, "armResMultiplier", "ArmResMulti");
    Alias(wave, "healthMultiplier", "HealthMulti");

    Alias(table["MetaXpItem"], "Gain", "Param1");
    return table;
}

}  // namespace

// The pointer leads into the fields vector, so adding a field mark can leave it dangling.
const MetaFieldImportMarks* MetaImportMarks::FindField(std::string_view field) const {
    const auto it = std::find_if(fields.begin(), fields.end(),
                                 [field](const MetaFieldImportMarks& marks) { return marks.field == field; });
    return it == fields.end() ? nullptr : &*it;
}

MetaFieldImportMarks& MetaImportMarks::FieldMarks(std::string_view field) {
    const auto it = std::find_if(fields.begin(), fields.end(),
                                 [field](const MetaFieldImportMarks& marks) { return marks.field == field; });
    if (it != fields.end()) return *it;
    // The new entry goes to the end, which keeps the order of first marking. The returned
    // reference holds only until another field is added, as the vector may then move its entries.
    fields.push_back(MetaFieldImportMarks{std::string(field), std::nullopt, std::nullopt, std::nullopt});
    return fields.back();
}

MetaImportMarks MetaImportMarks::ForClassName(std::string_view className) {
    // A local static is initialised once, even when several threads make the first call together.
    static const std::map<std::string, MetaImportMarks, std::less<>> table = BuildTable();
    const auto it = table.find(SimpleClassName(className));
    // The result is a copy, so a caller that changes its marks does not alter the table.
    return it == table.end() ? MetaImportMarks{} : it->second;
}

}  // namespace VL::MetaSystem
