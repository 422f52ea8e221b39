/*
 * Loads the display constants from an optional JSON asset and answers the lookups built on them.
 * OnInitialize reads the asset into the fields, gathers every problem in one AssetFields, builds
 * the stat-name dictionary and refuses to start if a problem was found. The static lookups of
 * colour tags and rarity entries also work before that, with a default colour or null. The tier,
 * type-name and position rules use no loaded data.
 */
#include "game/progression/MetaConsts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "engine/io/Resources.h"
#include "framework/utils/Helpers.h"
#include "game/progression/MetaItem.h"
#include "game/progression/TextKeys.h"

namespace {

// A colour written as [r, g, b] or [r, g, b, a].
bool ReadColor(const nlohmann::json& json, const char* key, Engine::Color& out, const std::string& path,
               AssetFields& fields, bool required = false) {
    // The target is written only once the length is known to be right, so a refused colour leaves
    // the earlier value in place.
    std::vector<float> parts;
    if (!fields.Read(json, key, parts, path, required)) return false;
    // Names the field in the error text: with a path it reads like
    // "m_rarityColorsAndNames[2].color", at the top level it is the key alone.
    const std::string field = path.empty() ? std::string(key) : path + "." + key;
    if (parts.size() != 3 && parts.size() != 4) {
        fields.Error(field, "a colour has 3 or 4 numbers");
        return false;
    }
    // Three numbers give an opaque colour: [1, 0.5, 0] gets alpha 1.
    out = Engine::Color(parts[0], parts[1], parts[2], parts.size() == 4 ? parts[3] : 1.0f);
    return true;
}

}  // namespace

// The pairs follow no single offset (1 goes to 11, but 2 to 9 and 4 to 6), so positions must be
// looked up. The two maps are each other's inverse, and a change to one needs the same change in
// the other.
const std::map<int32_t, int32_t> MetaConsts::POSITION_LEFT_TO_RIGHT{{0, 10}, {1, 11}, {2, 9}, {3, 8}, {4, 6}, {5, 7}};
const std::map<int32_t, int32_t> MetaConsts::POSITION_RIGHT_TO_LEFT{{10, 0}, {11, 1}, {9, 2}, {8, 3}, {6, 4}, {7, 5}};

void MetaConsts::Describe(VL::MetaSystem::MetaClassBuilder<MetaConsts>&) {}

Engine::Routine MetaConsts::OnInitialize() {
    nlohmann::json json;
    AssetFields fields(AssetPath);
    switch (Engine::Resources::TryLoadJson(AssetPath, json)) {
        case Engine::ResourceStatus::Loaded: LoadConstants(json, fields); break;
        // A missing asset is no error and keeps the defaults, while any status other than these
        // two counts as damage.
        case Engine::ResourceStatus::Missing: break;
        default: fields.Error("(asset)", "is damaged"); break;
    }
    BuildStatDisplayStrings();
    // Checked last, so one refusal lists all the problems found.
    if (!fields.Ok()) RefuseToStart(fields.Errors());
    return {};
}

bool MetaConsts::LoadConstants(const nlohmann::json& json, AssetFields& fields) {
    ReadColor(json, "m_starIconEmptyColor", m_starIconEmptyColor, "", fields);
    ReadColor(json, "m_starIconFullColor", m_starIconFullColor, "", fields);
    ReadColor(json, "m_itemNeedLevelColor", m_itemNeedLevelColor, "", fields);
    ReadColor(json, "m_itemCanInstallColor", m_itemCanInstallColor, "", fields);
    ReadColor(json, "m_itemGrayOutColor", m_itemGrayOutColor, "", fields);
    ReadColor(json, "m_TextIncreaseColor", m_TextIncreaseColor, "", fields);
    ReadColor(json, "m_TextRequiredColor", m_TextRequiredColor, "", fields);
    // A table absent from the asset is skipped and keeps what it holds.
    if (json.contains("m_tierColors")) {
        const nlohmann::json& colors = fields.Array(json, "m_tierColors");
        // Too many entries are an error, yet the loop still stops at the array's end, so the
        // entries that fit are checked as well.
        if (colors.size() > m_tierColors.size()) fields.Error("m_tierColors", "holds more than 6 colours");
        // ReadColor looks a colour up by key, so each bare element is wrapped in an object with
        // the single key "color".
        for (std::size_t i = 0; i < colors.size() && i < m_tierColors.size(); ++i)
            ReadColor(nlohmann::json{{"color", colors[i]}}, "color", m_tierColors[i],
                      "m_tierColors[" + std::to_string(i) + "]", fields, true);
    }
    if (json.contains("m_rarityColorsAndNames")) {
        const nlohmann::json& rarities = fields.Array(json, "m_rarityColorsAndNames");
        if (rarities.size() > m_rarityColorsAndNames.size())
            fields.Error("m_rarityColorsAndNames", "holds more than 5 entries");
        for (std::size_t i = 0; i < rarities.size() && i < m_rarityColorsAndNames.size(); ++i) {
            const std::string path = "m_rarityColorsAndNames[" + std::to_string(i) + "]";
            RarityColorAndName entry;
            fields.Read(rarities[i], "displayName", entry.displayName, path);
            ReadColor(rarities[i], "color", entry.color, path, fields, true);
            // Entries the asset does not reach stay empty, and RarityEntry answers null for them.
            m_rarityColorsAndNames[i] = entry;
        }
    }
    if (json.contains("m_statDisplayStrings")) {
        const nlohmann::json& strings = fields.Array(json, "m_statDisplayStrings");
        // The asset's list replaces the one held instead of adding to it.
        m_statDisplayStrings.clear();
        for (std::size_t i = 0; i < strings.size(); ++i) {
            const std::string path = "m_statDisplayStrings[" + std::to_string(i) + "]";
            StatDisplayString entry;
            fields.Read(strings[i], "stat", entry.stat, path);
            fields.Read(strings[i], "display", entry.display, path);
            m_statDisplayStrings.push_back(std::move(entry));
        }
    }
    // Reflects everything recorded in fields, including problems noted before this call.
    return fields.Ok();
}

void MetaConsts::BuildStatDisplayStrings() {
    statDisplayStringsDic.clear();
    for (const StatDisplayString& entry : m_statDisplayStrings) {
        // GetStatDisplayString must normalise its argument in the same way, or entries would not
        // be found: " Armor " is stored and looked up as "armor".
        const std::string key = TrimmedText(LowerAscii(entry.stat));
        if (key.empty()) continue;
        statDisplayStringsDic.emplace(key, TrimmedText(entry.display));
    }
}

std::string MetaConsts::TextRequiredColorTag() const { return VL::Utils::Helpers::ColorTag(m_TextRequiredColor); }

std::string MetaConsts::TextIncreaseColorTag() const { return VL::Utils::Helpers::ColorTag(m_TextIncreaseColor); }

std::string MetaConsts::RequiredColorTag() {
    // Lets text be coloured before the component is initialised.
    if (Initialized()) return Instance()->TextRequiredColorTag();
    return VL::Utils::Helpers::ColorTag(Engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
}

std::string MetaConsts::IncreaseColorTag() {
    if (Initialized()) return Instance()->TextIncreaseColorTag();
    return VL::Utils::Helpers::ColorTag(Engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
}

std::optional<std::string> MetaConsts::GetStatDisplayString(std::string_view stat) const {
    const std::string key = TrimmedText(LowerAscii(stat));
    if (key.empty()) return std::nullopt;
    const auto found = statDisplayStringsDic.find(key);
    if (found == statDisplayStringsDic.end()) return std::nullopt;
    return found->second;
}

std::string MetaConsts::ItemTypeText(const MetaItem& item) {
    // The cast also accepts classes derived from the part item, so these read as "Part" too.
    if (dynamic_cast<const MetaPartItem*>(&item)) return "Part";
    if (dynamic_cast<const MetaXpItem*>(&item)) return "XP";
    return "Unknown";
}

std::string MetaConsts::AbilityTypeText(MetaAbilityType type) {
    switch (type) {
        case MetaAbilityType::Basic: return "Basic";
        case MetaAbilityType::Passive: return "Passive";
        case MetaAbilityType::Special: return "Special";
        case MetaAbilityType::Ultimate: return "Ultimate";
    }
    // Reached only by a value outside the enumeration, such as one cast from a bad number.
    return "UNDEFINED";
}

std::string MetaConsts::CarTypeText(CarType type) {
    switch (type) {
        case CarType::Attacker: return "Attacker";
        case CarType::Support: return "Support";
        case CarType::Defender: return "Defender";
    }
    return "UNDEFINED";
}

int32_t MetaConsts::CarRarityFromTier(int32_t tier) {
    // Each test relies on the ones before it, so the bounds must stay in rising order. Tier 5
    // passes the first two and gives 2, which CarTierColor then uses as the index into
    // m_tierColors.
    if (tier < 2) return 0;
    if (tier <= 3) return 1;
    if (tier <= 6) return 2;
    if (tier <= 10) return 3;
    return 4;
}

Engine::Color MetaConsts::CarRarityColor(int32_t rarity) const {
    if (rarity < 0 || rarity >= static_cast<int32_t>(m_tierColors.size())) return Engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    return m_tierColors[static_cast<std::size_t>(rarity)];
}

const MetaConsts::RarityColorAndName* MetaConsts::RarityEntry(int32_t rarity) {
    if (!Initialized() || rarity < 0 || rarity >= RarityCount) return nullptr;
    const auto& entry = Instance()->m_rarityColorsAndNames[static_cast<std::size_t>(rarity)];
    // The pointer leads into the component's own table, so it must not outlive the component.
    return entry ? &*entry : nullptr;
}

int32_t MetaConsts::GetRightPosition(int32_t leftPosition) {
    const auto found = POSITION_LEFT_TO_RIGHT.find(leftPosition);
    if (found == POSITION_LEFT_TO_RIGHT.end()) throw std::out_of_range("Position must be between 0 and 5.");
    return found->second;
}

int32_t MetaConsts::GetLeftPosition(int32_t rightPosition) {
    const auto found = POSITION_RIGHT_TO_LEFT.find(rightPosition);
    // Left positions are refused too: 9 gives 2, but 3 throws.
    if (found == POSITION_RIGHT_TO_LEFT.end()) throw std::out_of_range("Position must be between 6 and 11.");
    return found->second;
}

int32_t MetaConsts::DistanceFromCenter(int32_t lanePosition) {
    // Must come before the lookup-free path below, where -1 would otherwise give a distance of 6.
    if (lanePosition < 0) return std::numeric_limits<int32_t>::max();
    // Right positions are mirrored first, so both sides share one scale: 8 becomes 3 and gives
    // distance 2. A position above 11 throws from GetLeftPosition.
    if (lanePosition > 5) lanePosition = GetLeftPosition(lanePosition);
    return std::abs(5 - lanePosition);
}
