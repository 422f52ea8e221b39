/*
 * Searches the game's loaded data for values that contradict one another or the code, and returns
 * each finding as "asset: field: what is wrong". Check makes a Checker and runs it once; the
 * checks append to one shared list and none stops the run, so one call reports problems from all
 * of them. Most checks read the loaded objects from the hub, while the raw JSON is read again for
 * what loading loses: paths, row order and the length of short lists. The balance and constants
 * singletons must be set up beforehand, as the level cap and several checks rest on them. Simple
 * range checks come first, and later ones follow links between assets, such as the unlock chain
 * and loops of exchange.
 */
#include "GameDataCheck.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "engine/io/Resources.h"
#include "framework/locale_system/LocaleData.h"
#include "framework/meta_system/Meta.h"
#include "engine/core/Scene.h"
#include "engine/ui/Sprite.h"
#include "game/battle/Car.h"
#include "game/battle/RoadChunkScenes.h"
#include "game/meta_views/MetaCarIcon.h"
#include "game/models/CarModels.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaBalance.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaConsts.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaKey.h"
#include "game/progression/MetaLocation.h"
#include "game/progression/MetaLoot.h"
#include "game/progression/MetaPlayer.h"
#include "game/progression/MetaProduct.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaStage.h"
#include "game/progression/MetaStat.h"
#include "game/progression/MetaWave.h"

namespace GameDataCheck {

using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaObject;

namespace {

// A text that names its own key would expand for ever. This limit ends the expansion and reports
// the key that went too deep.
constexpr int kMaxDepth = 16;
constexpr const char* kBalance = "Balance/MetaBalance";
constexpr const char* kConsts = "Balance/MetaConsts";
constexpr const char* kCatalog = "PurchaseSystem/ProductCatalog";
// The message in Stages writes this limit out as "1 to 3", so the two must change together.
constexpr std::size_t kMaxWaves = 3;

// The models whose kit has a special ability class; the others fight with their weapons only.
bool HasSpecialKit(CarModel model) { return model != CarModel::Ballista && model != CarModel::Catapult; }

// std::to_string writes six decimals, which are trimmed for the messages: 1.500000 becomes 1.5 and
// 2.000000 becomes 2. A value below half a millionth reads as 0.
std::string Number(double value) {
    std::string text = std::to_string(value);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    // The point also stops the loop above, so 10.000000 loses the zeros after it and keeps the one
    // before it, giving 10 and not 1.
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// Finds each $(key) in the text, looks up its value and walks that value in turn, one level
// deeper, so a placeholder hidden inside another text is found too. Keys with no value are
// appended to `unresolved`; nothing is replaced in the text itself.
void Walk(const std::string& text, const Table& table, const KeyResolver& resolver, int depth,
          std::vector<std::string>& unresolved) {
    std::size_t position = 0;
    for (;;) {
        const std::size_t open = text.find("$(", position);
        if (open == std::string::npos) return;
        const std::size_t close = text.find(')', open + 2);
        // An opening without a closing bracket is plain text, and no placeholder can follow it, so
        // the walk of this text ends.
        if (close == std::string::npos) return;
        // In "Hi $(name)!" the opening is at 3 and the bracket at 9, so the key is 4 characters
        // from 5, "name", and the search goes on at 10.
        const std::string key = text.substr(open + 2, close - open - 2);
        position = close + 1;
        if (depth >= kMaxDepth) {
            unresolved.push_back(key + " (nested deeper than " + std::to_string(kMaxDepth) + ")");
            // Only this key is given up; the rest of the text is still searched, here and after an
            // unknown key below.
            continue;
        }
        // An empty resolver counts as false and is skipped. The resolver is asked before the
        // table, so a value it supplies wins over a locale text with the same key.
        if (resolver)
            if (std::optional<std::string> value = resolver(key)) {
                Walk(*value, table, resolver, depth + 1, unresolved);
                continue;
            }
        const auto found = table.find(key);
        if (found == table.end()) {
            unresolved.push_back(key);
            continue;
        }
        Walk(found->second, table, resolver, depth + 1, unresolved);
    }
}

// Made for a single run: the problems pile up in a member that is never cleared, and the hub and
// the English table are held by reference, so both must outlive the checker.
class Checker {
public:
    // The raw assets are indexed by name, which the other methods look up with an object's metaID.
    Checker(const Meta& hub, const Table& english) : m_hub(hub), m_english(english) {
        for (const Engine::JsonAsset& asset : Engine::Resources::LoadAllJson("Meta")) {
            m_paths[asset.name] = asset.path;
            m_json[asset.name] = asset.json;
        }
        Engine::Resources::TryLoadJson(kBalance, m_balanceJson);
        // If this yields no list of products, the set of store ids in Products stays empty and
        // each store offer is reported as unknown.
        Engine::Resources::TryLoadJson(kCatalog, m_catalogJson);
    }

    // Apart from the members set at the top, no check uses what another one found, so their order
    // decides just the order of the report.
    std::vector<std::string> Run() {
        // Initialized is asked before Instance, so data that did not load becomes a reported
        // problem and the rest of the checks still run.
        m_balance = VL::MetaSystem::MetaComponent<MetaBalance>::Initialized() ? MetaBalance::Instance() : nullptr;
        m_consts = MetaConsts::Initialized() ? MetaConsts::Instance() : nullptr;
        if (!m_balance) Add(kBalance, "(asset)", "the balance tables are not loaded");
        if (!m_consts) Add(kConsts, "(asset)", "the display constants are not loaded");
        // Without the tables the cap stays 0. Waves then reports the level of each enemy that
        // names a car, because no level lies in 1 to 0; the missing-table message comes first in
        // the list and explains them.
        if (m_balance) m_cap = m_balance->playerLvlCap;
        Stats();
        Resources();
        Player();
        Cars();
        Abilities();
        // Balance reads the tables without a null test of its own, so this condition has to stay.
        // Strength, Reach and Might test for themselves.
        if (m_balance) Balance();
        Items();
        Avatars();
        Slots();
        if (m_consts) Consts();
        Chapters();
        Stages();
        Waves();
        Chunks();
        Loots();
        Reachability();
        Strength();
        Reach();
        Products();
        CarsToFind();
        Exchanges();
        Might();
        return m_problems;
    }

private:
    // An object with no file among the raw assets still gets a readable name, built from its
    // metaID.
    std::string PathOf(const MetaObject& object) const {
        const auto found = m_paths.find(object.metaID());
        return found == m_paths.end() ? "Meta/" + object.metaID() : found->second;
    }
    // The loaded tables are sorted; a problem names the row as the asset holds it, the first
    // row of `table` that `matches`, or the loaded index when none does.
    std::string Row(const char* table, std::size_t loaded, const std::function<bool(const nlohmann::json&)>& matches) const {
        std::size_t index = loaded;
        // Indexing a constant JSON object with a key it lacks is undefined, so the shape is tested
        // before each access.
        if (m_balanceJson.is_object() && m_balanceJson.contains(table) && m_balanceJson[table].is_array()) {
            const nlohmann::json& rows = m_balanceJson[table];
            // If the asset lists level 2 before level 1, level 1 has the loaded index 0 but is
            // found here at 1, so the message says [1]. Two rows that both match are both given
            // the place of the first.
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (matches(rows[i])) {
                    index = i;
                    break;
                }
        }
        return std::string(table) + "[" + std::to_string(index) + "]";
    }
    // The returned function keeps the pointer to the field name, so pass a literal or a string
    // that lives as long as the function does.
    static std::function<bool(const nlohmann::json&)> FieldIs(const char* field, int32_t value) {
        return [field, value](const nlohmann::json& row) {
            // The type is tested before the value is read, because reading a text or a missing
            // field as a number would throw.
            return row.is_object() && row.contains(field) && row[field].is_number_integer() && row[field].get<int32_t>() == value;
        };
    }

    // The single place that sets the layout of a message; the asset's path comes first so that the
    // file to open is seen at once.
    void Add(const std::string& asset, const std::string& field, const std::string& what) {
        m_problems.push_back(asset + ": " + field + ": " + what);
    }
    void Add(const MetaObject& object, const std::string& field, const std::string& what) {
        Add(PathOf(object), field, what);
    }

    // A display text: "$(key)" of a key the English table holds, whose text resolves.
    void Text(const std::string& asset, const std::string& field, const std::string& value,
              const KeyResolver& resolver = {}, bool optional = false) {
        // An empty text is a problem unless the field may be left out, and in both cases there is
        // no key to look up.
        if (value.empty()) {
            if (!optional) Add(asset, field, "is empty");
            return;
        }
        // The whole value must be one key. "$(a)$(b)" begins and ends correctly, but its first
        // bracket after the opening is at 3 and not at 7, so it is rejected. Four characters are
        // the least that leave room for a key.
        if (value.size() < 4 || value.rfind("$(", 0) != 0 || value.back() != ')' ||
            value.find_first_of("()", 2) != value.size() - 1) {
            Add(asset, field, "'" + value + "' is not a locale key written as $(key)");
            return;
        }
        // Drops the two characters before the key and the one after it: "$(ab)" has 5 characters,
        // so 2 are taken from position 2, "ab".
        const std::string key = value.substr(2, value.size() - 3);
        const auto found = m_english.find(key);
        if (found == m_english.end()) {
            Add(asset, field, "the key '" + key + "' has no English text");
            return;
        }
        // The key exists, but its English text may hold placeholders of its own; each one that
        // neither the resolver nor the table can fill is a separate problem.
        for (const std::string& missing : UnresolvedKeys(found->second, m_english, resolver))
            Add(asset, field, "the text of '" + key + "' holds the placeholder $(" + missing + "), which nothing resolves");
    }
    void Text(const MetaObject& object, const std::string& field, const std::string& value,
              const KeyResolver& resolver = {}, bool optional = false) {
        Text(PathOf(object), field, value, resolver, optional);
    }

    // Stats and assets must match one to one: the loop finds duplicates and wrong names, and the
    // count at the end finds stats without an asset.
    void Stats() {
        std::map<int32_t, const MetaStat*> byStat;
        std::set<int32_t> orders;
        for (const MetaStat* stat : m_hub.FindObjects<MetaStat>()) {
            const auto index = static_cast<int32_t>(stat->carStat);
            // emplace keeps the first asset for a stat, so it is the later one that gets reported.
            if (!byStat.emplace(index, stat).second)
                Add(*stat, "carStat", "a second stat asset for " + CarStatName(stat->carStat));
            if (!orders.insert(stat->order).second) Add(*stat, "order", "shared with another stat: " + std::to_string(stat->order));
            if (stat->mightWorth <= 0.0f) Add(*stat, "mightWorth", "must be above 0, is " + Number(stat->mightWorth));
            if (stat->metaID() != "Stat_" + CarStatName(stat->carStat))
                Add(*stat, "carStat", "the asset of " + CarStatName(stat->carStat) + " is named Stat_" + CarStatName(stat->carStat));
            Text(*stat, "displayName", stat->displayName);
        }
        for (int32_t i = 0; i < CarStatExtensions::Count; ++i)
            if (!byStat.count(i)) Add("Meta/Stats", "carStat", "no stat asset for " + CarStatName(static_cast<CarStat>(i)));
    }

    // Falls back to the number for a value outside the enum, so that even broken data can be named
    // in a message.
    static std::string CarStatName(CarStat stat) {
        const auto name = DescribeEnum(stat).NameOf(static_cast<int32_t>(stat));
        return name ? std::string(*name) : std::to_string(static_cast<int32_t>(stat));
    }

    // Each currency listed in the last loop needs exactly one asset, since a missing or a doubled
    // one would leave its type without a clear owner.
    void Resources() {
        std::map<MetaResourceType, int> counts;
        for (const MetaResource* resource : m_hub.FindObjects<MetaResource>()) {
            ++counts[resource->type];
            const auto name = DescribeEnum(resource->type).NameOf(static_cast<int32_t>(resource->type));
            const std::string typeName = name ? std::string(*name) : "?";
            // The general type is free of the naming rule and is absent from the count below, so
            // there may be none or several of it under other names.
            if (resource->type != MetaResourceType::General && resource->metaID() != "Resource_" + typeName)
                Add(*resource, "type", "the " + typeName + " currency's asset is named Resource_" + typeName);
            if (resource->initialCount < 0) Add(*resource, "initialCount", "must not be negative");
            // The keys need the derived class and not just the right type value, so the object
            // itself is tested.
            if (resource->type == MetaResourceType::Keys && !dynamic_cast<const MetaKey*>(resource))
                Add(*resource, "class", "the keys currency is a MetaKey");
            Text(*resource, "displayName", resource->displayName);
        }
        // Reading the map adds a zero for a type that never came up, so a missing currency is
        // reported as "0 currencies".
        for (MetaResourceType type : {MetaResourceType::Gold, MetaResourceType::Gems, MetaResourceType::Keys,
                                      MetaResourceType::Exp, MetaResourceType::Boost})
            if (counts[type] != 1)
                Add("Meta/Resources", "type",
                    std::to_string(counts[type]) + " currencies of type " +
                        std::string(*DescribeEnum(type).NameOf(static_cast<int32_t>(type))) + ", one is needed");
    }

    void Player() {
        const std::vector<MetaPlayer*> players = m_hub.FindObjects<MetaPlayer>();
        // Both none and several are errors, and the names of all that exist are still checked.
        if (players.size() != 1) Add("Meta/Player", "(asset)", std::to_string(players.size()) + " players, one is needed");
        for (const MetaPlayer* player : players) Text(*player, "initialName", player->initialName);
    }

    // Tests each car by itself, then the roster as a whole. Finding no duplicate model and no
    // model without a car means that cars and models pair up one to one.
    void Cars() {
        std::set<CarModel> models;
        int atStart = 0;
        for (const MetaCar* car : m_hub.FindObjects<MetaCar>()) {
            const std::optional<CarModel> model = CarModelFromName(car->templateName);
            if (!model) {
                // Without a known model, the tests for duplicates and for the asset's name have
                // nothing to compare with and are skipped.
                Add(*car, "template", "'" + car->templateName + "' is no car model");
            } else {
                if (!models.insert(*model).second) Add(*car, "template", "a second car of the model " + car->templateName);
                if (car->metaID() != "Car_" + car->templateName)
                    Add(*car, "template", "the car of " + car->templateName + " is named Car_" + car->templateName);
            }
            if (car->availableAtStart) ++atStart;
            Text(*car, "displayName", car->displayName);
            Text(*car, "bio", car->bio);
            for (std::size_t i = 0; i < car->tags.size(); ++i)
                Text(*car, "tags[" + std::to_string(i) + "]", car->tags[i]);
            if (car->range < 1) Add(*car, "range", "must be at least 1");
            if (car->size < 1) Add(*car, "size", "must be at least 1");
            if (car->firstStarLevel < 1 || car->firstStarLevel > MetaCar::MaxStars)
                Add(*car, "firstStarLevel", "must be 1 to 6, is " + std::to_string(car->firstStarLevel));
            if (car->statsStart[CarStat::Health] <= 0.0f) Add(*car, "statsStart", "Health must be above 0");
            // Either kind of damage is enough; a car is reported when both are zero or less.
            if (car->statsStart[CarStat::PhysDmg] <= 0.0f && car->statsStart[CarStat::SpecDmg] <= 0.0f)
                Add(*car, "statsStart", "the car deals no damage");
            if (car->statsStart[CarStat::CritDmg] < 1.5f) Add(*car, "statsStart", "CritDmg reads at least 1.5; give 1.5 or more");
            for (int32_t i = 0; i < CarStatExtensions::Count; ++i) {
                // No growth at all is accepted here and just a loss per level is refused, while a
                // multiplier of 0 is refused as well.
                if (car->statsBase[i] < 0.0f) Add(*car, "statsBase", CarStatName(static_cast<CarStat>(i)) + " falls with the level");
                if (car->statsMul[i] <= 0.0f) Add(*car, "statsMul", CarStatName(static_cast<CarStat>(i)) + " must be above 0");
            }
            StatVectorLengths(*car);
            if (!car->collectible) Add(*car, "collectible", "every car of the roster can be collected");
        }
        for (CarModel model : kAllCarModels)
            if (!models.count(model)) Add("Meta/Cars", "template", std::string("no car of the model ") + CarModelName(model));
        // The bounds are those of a first team. The message writes them out as "3 to 5", so it has
        // to follow any change to MaxSelectedCars.
        if (atStart < 3 || atStart > MetaCar::MaxSelectedCars)
            Add("Meta/Cars", "availableAtStart", std::to_string(atStart) + " cars at start; a first team needs 3 to 5");
    }

    // The reader fills a short vector with zeros; the assets give all fourteen values.
    void StatVectorLengths(const MetaCar& car) {
        // The loaded car cannot show a short vector, as the filled-in zeros look like real values,
        // so the lengths are taken from the raw asset. A car with no raw fields is passed over
        // here.
        const auto found = m_json.find(car.metaID());
        if (found == m_json.end() || !found->second.contains("fields")) return;
        const nlohmann::json& fields = found->second["fields"];
        // The test uses the number of stats, but the message writes out 14; a missing field is
        // reported as holding 0 values.
        for (const char* field : {"statsStart", "statsBase", "statsMul"})
            if (!fields.contains(field) || !fields[field].is_array() ||
                fields[field].size() != static_cast<std::size_t>(CarStatExtensions::Count))
                Add(car, field, "holds " + std::to_string(fields.contains(field) ? fields[field].size() : 0) +
                                    " values, not 14");
    }

    // A range that one parameter of one ability must keep at each level, both ends included. The
    // ability is named without its "Ability_" prefix, and `why` is the wording the message uses
    // for the value.
    struct ParamRule {
        const char* ability;
        int param;
        float min;
        float max;
        const char* why;
    };

    // Goes through the abilities first and groups them by owner, then through the cars, so that
    // both an ability without a car and a car without its abilities come to light.
    void Abilities() {
        // What the kits can use: counts are floored and need at least 1, chances lie in 0..1,
        // durations are positive.
        static const ParamRule kRules[] = {
            {"BomblinBasic", 2, 0.01f, 10.0f, "the splinter bombs' multiplier"},
            {"BomblinSpecial", 2, 1.0f, 100.0f, "the bomb count"},
            {"ReradaduvuvBasic", 2, 0.0f, 1.0f, "the bounce chance"},
            {"ReradaduvuvBasic", 3, 0.0f, 1.0f, "the chance step"},
            {"ReradaduvuvBasic", 4, 1.0f, 10.0f, "the bounce limit"},
            {"ReradaduvuvSpecial", 2, 0.5f, 30.0f, "the buff's duration"},
            {"ReradaduvuvSpecial", 3, 0.0f, 0.9f, "the attack-speed reduction"},
            {"NecrotosSpecial", 2, 1.0f, 30.0f, "the tick count"},
            {"NecrotosSpecial", 3, 0.0001f, 0.2f, "the heal per ghost"},
            {"VeroveSpecial", 2, 0.5f, 15.0f, "the charm's duration"},
            {"TankingSpecial", 2, 0.5f, 10.0f, "the stun's duration"},
        };
        // Filled from each ability's own `owner`, so it can be held against the list that the car
        // keeps of its abilities.
        std::map<const MetaCar*, std::vector<const MetaAbility*>> byCar;
        for (const MetaAbility* ability : m_hub.FindObjects<MetaAbility>()) {
            const MetaCar* car = ability->owner.Get();
            if (!car) {
                Add(*ability, "owner", "names no car");
                // Name, template and last tier all derive from the owner, so nothing further can
                // be tested without one.
                continue;
            }
            byCar[car].push_back(ability);
            const std::string kind = MetaConsts::AbilityTypeText(ability->abilityType);
            if (ability->metaID() != "Ability_" + car->templateName + kind)
                Add(*ability, "owner", "the " + kind + " ability of " + car->metaID() + " is named Ability_" +
                                           car->templateName + kind);
            // A description may hold placeholders that the ability fills with its own values. The
            // resolver is passed for the description but not for the name, so such a placeholder
            // in a name is reported.
            const KeyResolver resolver = [ability](const std::string& key) { return ability->ResolveKey(key); };
            Text(*ability, "displayName", ability->displayName);
            Text(*ability, "description", ability->description, resolver);
            // A basic ability must leave its template empty. Any other kind is named from its
            // parts: "Ability", the car's template name and the kind.
            const std::string expectedTemplate =
                ability->abilityType == MetaAbilityType::Basic ? "" : "Ability" + car->templateName + kind;
            if (ability->templateName != expectedTemplate)
                Add(*ability, "template", "'" + ability->templateName + "', the kit's is '" + expectedTemplate + "'");
            if (ability->unlocksAtTier < 1 || ability->unlocksAtTier > car->MaxTier())
                Add(*ability, "unlocksAtTier", "must be 1 to the car's last tier " + std::to_string(car->MaxTier()) +
                                                   ", is " + std::to_string(ability->unlocksAtTier));
            if (ability->abilityType == MetaAbilityType::Basic && ability->energyOnHit < 0.0f)
                Add(*ability, "energyOnHit", "must not be negative");
            const std::array<float, 4> increase = ability->GetParamaterIncrease();
            // The array counts from 0, so entry 0 is the raise of parameter 1.
            if (increase[0] <= 0.0f) Add(*ability, "param1LevelUpAdd", "an upgrade must raise parameter 1");
            // Keeps the loop at one pass at least, so the values of level 1 are tested even when
            // the balance tables are missing and the cap is 0.
            const int top = std::max(m_cap, 1);
            // Each level is tested and not just the first, as a value that begins inside its range
            // can leave it by growing. Each failing level gives its own message, so one bad step
            // size can produce many.
            for (int level = 1; level <= top; ++level) {
                if (ability->GetParam(1, level) <= 0.0f)
                    Add(*ability, "param1", "the multiplier is not above 0 at level " + std::to_string(level));
                for (const ParamRule& rule : kRules) {
                    // Matched by the text of the name, so a rule whose name fits no ability does
                    // nothing and is not reported.
                    if (ability->metaID() != std::string("Ability_") + rule.ability) continue;
                    const float value = ability->GetParam(rule.param, level);
                    if (value < rule.min || value > rule.max)
                        Add(*ability, "param" + std::to_string(rule.param),
                            std::string(rule.why) + " is " + Number(value) + " at level " + std::to_string(level) +
                                ", outside " + Number(rule.min) + ".." + Number(rule.max));
                }
            }
        }
        // Reading byCar here adds an empty list for a car that no ability names, so such a car is
        // reported with 0 basic abilities.
        for (const MetaCar* car : m_hub.FindObjects<MetaCar>()) {
            int basics = 0, specials = 0, others = 0;
            for (const MetaAbility* ability : byCar[car]) {
                if (ability->abilityType == MetaAbilityType::Basic) ++basics;
                else if (ability->abilityType == MetaAbilityType::Special) ++specials;
                else ++others;
            }
            const std::optional<CarModel> model = CarModelFromName(car->templateName);
            // A car of an unknown model is expected to have no special, as there is no kit to ask.
            const int wantedSpecials = model && HasSpecialKit(*model) ? 1 : 0;
            if (basics != 1) Add(*car, "abillities", std::to_string(basics) + " basic abilities, one is needed");
            if (specials != wantedSpecials)
                Add(*car, "abillities", std::to_string(specials) + " special abilities, its kit has " +
                                            std::to_string(wantedSpecials));
            if (others) Add(*car, "abillities", "a passive or ultimate ability, which no kit has");
            // Compares the counts of the two directions: a car that lists 1 ability while 2 name
            // it as owner is reported.
            if (car->abillities.size() != byCar[car].size())
                Add(*car, "abillities", "the car lists " + std::to_string(car->abillities.size()) + " of its " +
                                            std::to_string(byCar[car].size()) + " abilities");
        }
    }

    // Holds the level, star and upgrade tables against the level cap and the highest star, looking
    // for gaps, extra rows and steps that are free.
    void Balance() {
        const MetaBalance& b = *m_balance;
        if (m_cap < 2) Add(kBalance, "playerLvlCap", "must be at least 2");
        // The player table itself is checked when it loads; its columns must agree.
        for (std::size_t i = 0; i + 1 < b.playerLevelUpData.size(); ++i) {
            const auto& row = b.playerLevelUpData[i];
            const auto& next = b.playerLevelUpData[i + 1];
            const std::string at = Row("playerLevelUpData", i, FieldIs("level", row.level));
            // With totals of 100 and 250 the first row must ask for 150. The last row has no next
            // one and is left out.
            if (row.xpToNextLvl != next.totalNeededXp - row.totalNeededXp)
                Add(kBalance, at + ".xpToNextLvl", "is " + std::to_string(row.xpToNextLvl) + ", the totals differ by " +
                                                       std::to_string(next.totalNeededXp - row.totalNeededXp));
            if (next.maxKeyLimit < row.maxKeyLimit) Add(kBalance, at + ".maxKeyLimit", "falls at the next level");
        }
        // A second loop, because these tests need no following row and so cover the last one too.
        for (std::size_t i = 0; i < b.playerLevelUpData.size(); ++i) {
            const auto& row = b.playerLevelUpData[i];
            const std::string at = Row("playerLevelUpData", i, FieldIs("level", row.level));
            if (row.keyReward < 0) Add(kBalance, at + ".keyReward", "must not be negative");
            if (row.maxKeyLimit < 1) Add(kBalance, at + ".maxKeyLimit", "must be at least 1");
            // Marked optional, as a level need not unlock anything; a text that is given must
            // still be a proper key.
            Text(kBalance, at + ".featureUnlockText", row.featureUnlockText, {}, true);
        }

        // A map makes gaps easy to find and does not care about row order; of two rows for the
        // same level, the later one is kept.
        std::map<int32_t, int32_t> carLevels;
        for (const auto& row : b.carLevelUpData) carLevels[row.level] = row.xpToNextLvl;
        for (int level = 1; level <= m_cap; ++level) {
            const auto found = carLevels.find(level);
            // At the cap there is no next level, so a row must exist there but its experience may
            // be 0.
            if (found == carLevels.end()) Add(kBalance, "carLevelUpData", "no row for level " + std::to_string(level));
            else if (level < m_cap && found->second <= 0)
                Add(kBalance, "carLevelUpData", "level " + std::to_string(level) + " needs no experience for the next");
        }
        // The loop above cannot see rows beyond its own range, so they are searched for from the
        // side of the table.
        for (const auto& [level, xp] : carLevels)
            if (level < 1 || level > m_cap) Add(kBalance, "carLevelUpData", "a row for level " + std::to_string(level) + " outside 1 to the cap");

        std::map<int32_t, MetaBalance::CarStarData> stars;
        for (const auto& row : b.carStarData) stars[row.StarLevel] = row;
        for (int s = 1; s <= MetaCar::MaxStars; ++s) {
            const auto found = stars.find(s);
            if (found == stars.end()) {
                Add(kBalance, "carStarData", "no row for star level " + std::to_string(s));
                continue;
            }
            if (found->second.UnlockTokens <= 0) Add(kBalance, "carStarData", "star level " + std::to_string(s) + " unlocks for no tokens");
            // The highest star has no promotion, so its promotion costs are not tested, while its
            // unlock tokens are.
            if (s < MetaCar::MaxStars && (found->second.PromoteTokens <= 0 || found->second.PromoteCost <= 0))
                Add(kBalance, "carStarData", "the promotion from star level " + std::to_string(s) + " costs nothing");
        }
        // If each of the stars 1 to 6 was found and the map has six keys, there is no room for
        // another one.
        if (stars.size() != static_cast<std::size_t>(MetaCar::MaxStars))
            Add(kBalance, "carStarData", "rows outside star levels 1 to 6");

        // Starting from 0 means that the cost for level 2 must be above 0, and each later one
        // above the cost before it.
        int32_t previous = 0;
        for (int level = 2; level <= m_cap; ++level) {
            const int32_t cost = b.GetAbilityUpgradeCost(level);
            // The largest int32_t is how the table answers for a level it has no cost for. The
            // level is skipped without touching `previous`, so the next one is compared with the
            // last real cost.
            if (cost == std::numeric_limits<int32_t>::max()) {
                Add(kBalance, "abilityUpgradeCostsData", "no cost for level " + std::to_string(level));
                continue;
            }
            if (cost <= previous) Add(kBalance, "abilityUpgradeCostsData", "level " + std::to_string(level) + " costs no more than the one before");
            previous = cost;
        }

        ItemTiers();
    }

    // Tests the rows one by one and collects the tier numbers per car, since gaps show up only
    // when all the rows of a car are seen together.
    void ItemTiers() {
        const MetaBalance& b = *m_balance;
        std::map<const MetaCar*, std::vector<int32_t>> tiers;
        for (std::size_t i = 0; i < b.carItemTiers.size(); ++i) {
            const auto& row = b.carItemTiers[i];
            const std::string carName = row.car ? row.car->metaID() : std::string();
            // The tier alone repeats from car to car, so a row is found by tier and car together.
            // FieldIs runs first because it also makes sure that the row is an object before the
            // car field is read.
            const std::string at = Row("carItemTiers", i, [&](const nlohmann::json& raw) {
                return FieldIs("tier", row.tier)(raw) && raw.contains("car") && raw["car"] == carName;
            });
            // The handle can point to another kind of object, so an empty one and a wrong kind are
            // told apart in the message.
            const auto* car = dynamic_cast<const MetaCar*>(row.car.Get());
            if (!car) {
                Add(kBalance, at + ".car", row.car ? "'" + row.car->metaID() + "' is not a MetaCar" : "names no car");
                continue;
            }
            tiers[car].push_back(row.tier);
            for (std::size_t s = 0; s < row.slots.size(); ++s) {
                const MetaPartItem* part = row.slots[s].Get();
                // Slots are counted from 1 in the message, where the array counts from 0.
                const std::string slot = at + ".slot" + std::to_string(s + 1);
                if (!part) {
                    Add(kBalance, slot, "is empty; every tier has six parts");
                    continue;
                }
                // No player could reach the level such a part asks for, so the tier could never be
                // completed.
                if (part->requiredLevel > m_cap) Add(kBalance, slot, "'" + part->metaID() + "' needs a level above the cap");
            }
        }
        for (const MetaCar* car : m_hub.FindObjects<MetaCar>()) {
            // Adds an empty list for a car without rows, which the next test then reports.
            std::vector<int32_t>& list = tiers[car];
            std::sort(list.begin(), list.end());
            // One tier is where a car begins, so it takes a second one to have something to rise
            // to.
            if (list.size() < 2) Add(kBalance, "carItemTiers", car->metaID() + " has no tier to rise to");
            // After sorting, position i must hold i + 1. A gap and a repeat both fail: in 1, 2, 2
            // the third place should hold 3. One message per car is enough, so the loop stops
            // there.
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i] != static_cast<int32_t>(i) + 1) {
                    Add(kBalance, "carItemTiers", car->metaID() + " has tiers that do not run 1, 2, 3 ...");
                    break;
                }
        }
    }

    // The lists of a part belong together by position: stats with their values, ingredients with
    // their counts. Each pair is tested for equal length, and each list is then walked by its own
    // length, so unequal lists are not read past their end.
    void Items() {
        for (const MetaPartItem* part : m_hub.FindObjects<MetaPartItem>()) {
            Text(*part, "displayName", part->displayName);
            if (part->stats.empty()) Add(*part, "stats", "the part adds no stat");
            if (part->stats.size() != part->statValues.size())
                Add(*part, "statValues", std::to_string(part->statValues.size()) + " values for " +
                                             std::to_string(part->stats.size()) + " stats");
            for (std::size_t i = 0; i < part->stats.size(); ++i)
                if (!part->stats[i]) Add(*part, "stats[" + std::to_string(i) + "]", "names no stat");
            for (std::size_t i = 0; i < part->statValues.size(); ++i)
                if (part->statValues[i] <= 0.0f) Add(*part, "statValues[" + std::to_string(i) + "]", "must be above 0");
            if (part->requiredLevel < 1) Add(*part, "requiredLevel", "must be at least 1");
            // The loot tables pick items by group, and Loots gathers the groups from the items.
            if (part->lootGroup.empty()) Add(*part, "lootGroup", "is empty");
            if (part->craftItems.size() != part->craftCounts.size())
                Add(*part, "craftCounts", std::to_string(part->craftCounts.size()) + " counts for " +
                                              std::to_string(part->craftItems.size()) + " ingredients");
            for (std::size_t i = 0; i < part->craftItems.size(); ++i)
                if (!part->craftItems[i]) Add(*part, "craftItems[" + std::to_string(i) + "]", "names no item");
            // A part must be obtainable in some way. A craftable one needs a price and
            // ingredients, and one that is not craftable needs a stage that drops it. A craftable
            // part without a drop is accepted.
            if (part->craftable) {
                if (part->craftItems.empty() || part->craftCost <= 0)
                    Add(*part, "craftable", "a craft takes gold and at least one ingredient");
                for (std::size_t i = 0; i < part->craftCounts.size(); ++i)
                    if (part->craftCounts[i] <= 0) Add(*part, "craftCounts[" + std::to_string(i) + "]", "must be above 0");
            } else if (part->StagesToFind().empty()) {
                Add(*part, "craftable", "the part cannot be crafted and no stage's chest gives it, so its window finds it nowhere");
            }
            Icon(*part);
        }
        for (const MetaXpItem* item : m_hub.FindObjects<MetaXpItem>()) {
            Text(*item, "displayName", item->displayName);
            Icon(*item);
            if (item->Gain <= 0) Add(*item, "Gain", "must be above 0");
            if (item->lootGroup.empty()) Add(*item, "lootGroup", "is empty");
        }
    }

    // The item's picture, in its windows and as a reward, is a described sprite.
    void Icon(const MetaItem& item) {
        // Split in two so that a missing icon is told apart from a name that leads to no sprite.
        if (item.displayIcon.empty())
            Add(item, "displayIcon", "is empty");
        else if (!Engine::SpriteRegistry::LoadIfDescribed(item.displayIcon))
            Add(item, "displayIcon", "'" + item.displayIcon + "' names no sprite");
    }

    // An avatar either belongs to a car and opens at one of its tiers, or has no car and is free;
    // at least one must be free.
    void Avatars() {
        std::set<int32_t> orders;
        int basic = 0;
        for (const MetaAvatar* avatar : m_hub.FindObjects<MetaAvatar>()) {
            if (!orders.insert(avatar->order).second) Add(*avatar, "order", "shared with another avatar");
            // The chooser, the profile and the header badge show it.
            if (avatar->sprite.empty())
                Add(*avatar, "sprite", "is empty");
            else if (!MetaPicture(avatar->sprite))
                Add(*avatar, "sprite", "'" + avatar->sprite + "' names no picture");
            const MetaCar* car = avatar->unlockCar.Get();
            // An unlock tier means nothing without a car, so it is not tested for the free
            // avatars.
            if (!car) {
                ++basic;
                continue;
            }
            // A tier above the car's last one could never be reached, and the avatar would stay
            // locked.
            if (avatar->unlockTier < 1 || avatar->unlockTier > car->MaxTier())
                Add(*avatar, "unlockTier", "must be 1 to " + std::to_string(car->MaxTier()) + " for " + car->metaID());
        }
        if (basic == 0) Add("Meta/Avatars", "unlockCar", "no avatar is free from the start");
    }

    // There must be one slot for each place in a team, no more and no fewer.
    void Slots() {
        const std::vector<MetaCarSlot*> slots = m_hub.FindObjects<MetaCarSlot>();
        if (slots.size() != static_cast<std::size_t>(MetaCar::MaxSelectedCars))
            Add("Meta/Slots", "(asset)", std::to_string(slots.size()) + " line-up slots for teams of " +
                                             std::to_string(MetaCar::MaxSelectedCars));
        for (const MetaCarSlot* slot : slots) Text(*slot, "displayName", slot->displayName);
    }

    void Consts() {
        for (std::size_t i = 0; i < m_consts->m_tierColors.size(); ++i)
            if (m_consts->m_tierColors[i].a <= 0.0f)
                Add(kConsts, "m_tierColors[" + std::to_string(i) + "]", "no colour (or an invisible one)");
        for (std::size_t i = 0; i < m_consts->m_rarityColorsAndNames.size(); ++i) {
            const std::string at = "m_rarityColorsAndNames[" + std::to_string(i) + "]";
            // An entry can be absent, so it is tested before its name is read.
            if (!m_consts->m_rarityColorsAndNames[i]) Add(kConsts, at, "no entry for this rarity");
            else Text(kConsts, at + ".displayName", m_consts->m_rarityColorsAndNames[i]->displayName);
        }
        for (std::size_t i = 0; i < m_consts->m_statDisplayStrings.size(); ++i)
            Text(kConsts, "m_statDisplayStrings[" + std::to_string(i) + "].display",
                 m_consts->m_statDisplayStrings[i].display);
    }

    static std::string DifficultyName(StageDifficulty difficulty) { return StageDifficultyName(difficulty); }

    // The chapters: distinct orders, a name, and in each difficulty stages numbered 1, 2, 3 ...,
    // the same numbers in each.
    void Chapters() {
        const std::vector<MetaLocation*> chapters = m_hub.FindObjects<MetaLocation>();
        if (chapters.empty()) Add("Meta/Campaign/Chapters", "(asset)", "the campaign has no chapter");
        std::map<int32_t, const MetaLocation*> orders;
        for (const MetaLocation* chapter : chapters) {
            Text(*chapter, "displayName", chapter->displayName);
            // emplace returns the chapter that already holds the order, so the message can name
            // both.
            const auto [at, fresh] = orders.emplace(chapter->order, chapter);
            if (!fresh) Add(*chapter, "order", "shared with " + at->second->metaID() + ": " + std::to_string(chapter->order));
            std::map<StageDifficulty, std::vector<int32_t>> numbers;
            // The stages are gathered through their own link to the chapter. Stages that name no
            // chapter are reported by Reachability, because they are never won there.
            for (const MetaStage* stage : m_hub.FindObjects<MetaStage>())
                if (stage->chapter.Get() == chapter) numbers[stage->difficulty].push_back(stage->stageNumber);
            for (StageDifficulty difficulty : AllStageDifficulties) {
                // Reading the map adds an empty list for a difficulty without stages, which is
                // then reported as missing.
                std::vector<int32_t>& list = numbers[difficulty];
                std::sort(list.begin(), list.end());
                const std::string name = DifficultyName(difficulty);
                if (list.empty()) Add(*chapter, "stages", "no " + name + " stage");
                // For the numbers 1, 3 the second place should hold 2, so the list is reported
                // once, in full. Repeated numbers fail in the same way.
                for (std::size_t i = 0; i < list.size(); ++i)
                    if (list[i] != static_cast<int32_t>(i) + 1) {
                        Add(*chapter, "stages", "the " + name + " stages are numbered " + NumberList(list) +
                                                    ", not 1 to " + std::to_string(list.size()));
                        break;
                    }
            }
            // Both lists were sorted above, so this compares the numbers themselves and not the
            // order of the assets.
            if (numbers[StageDifficulty::Hard] != numbers[StageDifficulty::Normal])
                Add(*chapter, "stages", "the Hard stages " + NumberList(numbers[StageDifficulty::Hard]) +
                                            " are not the Normal stages " + NumberList(numbers[StageDifficulty::Normal]));
        }
    }

    // Gives "[1,2,3]", or "[]" when there are no numbers.
    static std::string NumberList(const std::vector<int32_t>& numbers) {
        std::string text;
        for (int32_t n : numbers) text += (text.empty() ? "" : ",") + std::to_string(n);
        return "[" + text + "]";
    }

    // Every stage: its texts, one to three waves, its road, its rewards and its chest slots, the
    // three slot lists of the same length and each special reward a car or an item.
    void Stages() {
        // The chest's table, its special reward and that reward's chance lie in three lists and
        // belong together by position.
        for (const MetaStage* stage : m_hub.FindObjects<MetaStage>()) {
            Text(*stage, "displayName", stage->displayName);
            Text(*stage, "stageDescription", stage->stageDescription);
            if (stage->waves.empty() || stage->waves.size() > kMaxWaves)
                Add(*stage, "waves", std::to_string(stage->waves.size()) + " waves, a stage has 1 to 3");
            for (std::size_t i = 0; i < stage->waves.size(); ++i)
                if (!stage->waves[i]) Add(*stage, "waves[" + std::to_string(i) + "]", "names no wave");
            if (stage->chunks.empty()) Add(*stage, "chunks", "the stage has no road");
            for (std::size_t i = 0; i < stage->chunks.size(); ++i)
                if (!stage->chunks[i]) Add(*stage, "chunks[" + std::to_string(i) + "]", "names no chunk");
            // Field names are paired with their values so that one loop can test them all and
            // still name the right field.
            const std::pair<const char*, int32_t> rewards[] = {{"unitExpReward", stage->unitExpReward},
                                                              {"expReward", stage->expReward},
                                                              {"expToPick", stage->expToPick},
                                                              {"goldReward", stage->goldReward},
                                                              {"goldToPick", stage->goldToPick}};
            for (const auto& [field, value] : rewards)
                if (value < 0) Add(*stage, field, "must not be negative");
            // One of the two is enough; a stage is reported when it gives neither gold nor player
            // experience.
            if (stage->goldReward <= 0 && stage->expReward <= 0) Add(*stage, "goldReward", "a win pays nothing");
            const std::size_t slots = stage->slotLoots.size();
            if (slots == 0) Add(*stage, "slotLoots", "a win yields no chest");
            if (stage->slotRewards.size() != slots)
                Add(*stage, "slotRewards", std::to_string(stage->slotRewards.size()) + " entries for " + std::to_string(slots) + " chests");
            if (stage->slotChances.size() != slots)
                Add(*stage, "slotChances", std::to_string(stage->slotChances.size()) + " entries for " + std::to_string(slots) + " chests");
            for (std::size_t i = 0; i < slots; ++i)
                if (!stage->slotLoots[i]) Add(*stage, "slotLoots[" + std::to_string(i) + "]", "names no loot table");
            for (std::size_t i = 0; i < stage->slotRewards.size(); ++i) {
                // An empty entry is allowed and means a chest without a special reward. An entry
                // of the wrong kind is not.
                const MetaObject* reward = stage->slotRewards[i].Get();
                const std::string at = "slotRewards[" + std::to_string(i) + "]";
                if (reward && !dynamic_cast<const MetaCar*>(reward) && !dynamic_cast<const MetaItem*>(reward))
                    Add(*stage, at, "'" + reward->metaID() + "' is neither a car nor an item, so its chest gives nothing");
                // The chance list may be too short, which was reported above. The missing chance
                // then counts as 0, so a reward in that place is also reported as never coming.
                const float chance = i < stage->slotChances.size() ? stage->slotChances[i] : 0.0f;
                if (chance < 0.0f || chance > 1.0f)
                    Add(*stage, "slotChances[" + std::to_string(i) + "]", "must be 0 to 1, is " + Number(chance));
                // A reward that can never come up is taken for a mistake, while a chance of 0
                // without a reward is accepted.
                if (reward && chance <= 0.0f) Add(*stage, at, "'" + reward->metaID() + "' comes with chance 0, never");
            }
        }
    }

    // The objects the stages name in one of their lists.
    template <class T>
    std::set<const MetaObject*> UsedByStages(std::vector<Engine::Handle<T>> MetaStage::*list) const {
        // The pointer to a member lets one function serve the waves, the chunks and the loot
        // tables. Empty handles put a null in the set, which matches no real object.
        std::set<const MetaObject*> used;
        for (const MetaStage* stage : m_hub.FindObjects<MetaStage>())
            for (const auto& handle : stage->*list) used.insert(handle.Get());
        return used;
    }

    // Every wave: one to five enemies (the size of a team), with a level, stars, tier and energy
    // each, within what a car of its model can have, and positive multipliers.
    void Waves() {
        // Collected once before the loop, so that each wave is a simple lookup.
        const std::set<const MetaObject*> used = UsedByStages(&MetaStage::waves);
        for (const MetaWave* wave : m_hub.FindObjects<MetaWave>()) {
            if (!used.count(wave)) Add(*wave, "(asset)", "no stage sends this wave");
            const std::size_t n = wave->enemies.size();
            if (n == 0 || n > static_cast<std::size_t>(MetaCar::MaxSelectedCars))
                Add(*wave, "enemies", std::to_string(n) + " enemies, a wave has 1 to " + std::to_string(MetaCar::MaxSelectedCars));
            // The four lists run parallel to the enemies, and a shorter or longer one is reported
            // by its own name.
            const std::pair<const char*, std::size_t> lengths[] = {{"enemyLevels", wave->enemyLevels.size()},
                                                                  {"enemyStars", wave->enemyStars.size()},
                                                                  {"enemyTiers", wave->enemyTiers.size()},
                                                                  {"enemyEnergies", wave->enemyEnergies.size()}};
            for (const auto& [field, size] : lengths)
                if (size != n) Add(*wave, field, std::to_string(size) + " entries for " + std::to_string(n) + " enemies");
            const std::pair<const char*, float> multipliers[] = {{"damageMultiplier", wave->damageMultiplier},
                                                                {"armResMultiplier", wave->armResMultiplier},
                                                                {"healthMultiplier", wave->healthMultiplier}};
            for (const auto& [field, value] : multipliers)
                if (value <= 0.0f) Add(*wave, field, "must be above 0, is " + Number(value));
            for (std::size_t i = 0; i < n; ++i) {
                // The limits for stars and tier come from the car, so an enemy without a car is
                // reported and left there.
                const MetaCar* car = wave->enemies[i].Get();
                const auto index = static_cast<int32_t>(i);
                const std::string at = "[" + std::to_string(i) + "]";
                if (!car) {
                    Add(*wave, "enemies" + at, "names no car");
                    continue;
                }
                const int32_t level = wave->GetEnemyLevel(index), stars = wave->GetEnemyStars(index),
                              tier = wave->GetEnemyTier(index);
                const float energy = wave->GetEnemyStartEnergy(index);
                // Enemies keep to the same level cap as the player's cars.
                if (level < 1 || level > m_cap)
                    Add(*wave, "enemyLevels" + at, "must be 1 to " + std::to_string(m_cap) + ", is " + std::to_string(level));
                // A car never has fewer stars than it starts with: if its first star level is 2,
                // an enemy of that kind may have 2 to 6.
                if (stars < car->firstStarLevel || stars > MetaCar::MaxStars)
                    Add(*wave, "enemyStars" + at, "must be " + std::to_string(car->firstStarLevel) + " to 6 for " +
                                                      car->metaID() + ", is " + std::to_string(stars));
                // The last tier differs between cars, so the limit is asked of each one.
                if (tier < 1 || tier > car->MaxTier())
                    Add(*wave, "enemyTiers" + at, "must be 1 to " + std::to_string(car->MaxTier()) + " for " +
                                                      car->metaID() + ", is " + std::to_string(tier));
                // Starting with full energy is allowed, so the upper end belongs to the range.
                if (energy < 0.0f || energy > Car::MAX_ENERGY)
                    Add(*wave, "enemyEnergies" + at, "must be 0 to " + Number(Car::MAX_ENERGY) + ", is " + Number(energy));
            }
        }
    }

    // Every chunk is a chunk of one of the road's scenes.
    void Chunks() {
        // Looks for chunks in both directions: those no road uses, and those that point to a place
        // that does not exist.
        const std::set<const MetaObject*> used = UsedByStages(&MetaStage::chunks);
        for (const MetaChunk* chunk : m_hub.FindObjects<MetaChunk>()) {
            if (!used.count(chunk)) Add(*chunk, "(asset)", "no stage's road uses this chunk");
            // A negative index means that the scene is not part of the build, and then its chunks
            // need not be looked at.
            if (Engine::SceneManager::BuildIndexOf(chunk->sceneName) < 0) {
                Add(*chunk, "sceneName", "'" + chunk->sceneName + "' is no scene of the game");
                continue;
            }
            // Other scenes of the game do exist but hold no road chunks, so the name must be one
            // of these two. The index is tested only when it is.
            const bool road = chunk->sceneName == RoadChunkScenes::CountrySceneName ||
                              chunk->sceneName == RoadChunkScenes::ForestSceneName;
            if (!road) Add(*chunk, "sceneName", "'" + chunk->sceneName + "' is not a scene of road chunks");
            else if (chunk->chunkIndex < 0 || chunk->chunkIndex >= RoadChunkScenes::ChunksPerScene)
                Add(*chunk, "chunkIndex", std::to_string(chunk->chunkIndex) + " is outside the chunks 0 to " +
                                              std::to_string(RoadChunkScenes::ChunksPerScene - 1) + " of " + chunk->sceneName);
        }
    }

    // Every loot table gives something: items of groups that hold items, or an amount of a currency.
    void Loots() {
        const std::set<const MetaObject*> used = UsedByStages(&MetaStage::slotLoots);
        // The groups that really hold items; a table naming any other group could draw nothing
        // from it.
        std::set<std::string> groups;
        for (const MetaItem* item : m_hub.FindObjects<MetaItem>()) groups.insert(item->lootGroup);
        for (const MetaLoot* loot : m_hub.FindObjects<MetaLoot>()) {
            if (!used.count(loot)) Add(*loot, "(asset)", "no stage's chest uses this table");
            if (loot->itemChance < 0.0f || loot->itemChance > 1.0f)
                Add(*loot, "itemChance", "must be 0 to 1, is " + Number(loot->itemChance));
            for (std::size_t i = 0; i < loot->lootGroups.size(); ++i)
                if (!groups.count(loot->lootGroups[i]))
                    Add(*loot, "lootGroups[" + std::to_string(i) + "]", "no item is of the group '" + loot->lootGroups[i] + "'");
            // The count matters only when there is a currency to give.
            if (loot->resource && loot->resourceCount <= 0) Add(*loot, "resourceCount", "must be above 0 for its currency");
            // With an item chance of 0.4 and no currency, six chests in ten would be empty. With a
            // chance of 1 an item comes up each time, and no currency is needed.
            if (!loot->resource && loot->itemChance < 1.0f)
                Add(*loot, "resource", "is missing, so a chest whose item does not come up is empty");
            // Catches a table whose groups yield no item and that has no currency to fall back on.
            if (loot->Contents().empty() && !loot->resource) Add(*loot, "lootGroups", "the table gives nothing");
        }
    }

    // Plays the campaign as the unlock rules allow, winning every stage it can reach, until no
    // new stage opens: a stage is played once its own rule holds (a star on the stage before it
    // in its chain and, when hard, on the last normal stage of its chapter) and its chapter is
    // open in its difficulty (the chapter before it completed in it). Every stage is reached.
    void Reachability() {
        const std::vector<MetaStage*> stages = m_hub.FindObjects<MetaStage>();
        std::set<const MetaStage*> won;
        const auto has = [&won](const MetaStage* stage) { return won.count(stage) > 0; };
        // The stage's own rule. A missing link sets no condition, which is how the very first
        // stage can open.
        const auto opens = [&has](const MetaStage* stage) {
            const MetaStage* below = stage->PrevDifficultyLastStage();
            const MetaStage* previous = stage->PrevStage();
            return (!below || has(below)) && (!previous || has(previous));
        };
        // Both are declared before either is filled in, because each calls the other. Every round
        // goes back to the chapter before, so the calls end at the first chapter.
        std::function<bool(const MetaLocation*, StageDifficulty)> open, completed;
        open = [&](const MetaLocation* chapter, StageDifficulty difficulty) {
            // A chapter opens in one difficulty only when it is also open in those below it.
            // Stopping at the first higher one relies on the list being in rising order.
            for (StageDifficulty d : AllStageDifficulties) {
                if (d > difficulty) break;
                if (const MetaLocation* previous = chapter->PrevLocation(); previous && !completed(previous, d)) return false;
                const auto& list = chapter->StagesOf(d);
                // The chapter's first stage stands for the chapter: if that one may not be played
                // yet, the chapter is still closed.
                if (!list.empty() && list.front() && !opens(list.front().Get())) return false;
            }
            return true;
        };
        completed = [&](const MetaLocation* chapter, StageDifficulty difficulty) {
            for (StageDifficulty d : AllStageDifficulties) {
                if (d > difficulty) break;
                if (!open(chapter, d)) return false;
                const auto& list = chapter->StagesOf(d);
                // Looking at the last stage is enough, as it could not be won before the stages
                // leading up to it in the chain.
                if (!list.empty() && list.back() && !has(list.back().Get())) return false;
            }
            return true;
        };
        // Repeats until a full pass wins nothing new, so the order of the assets does not matter.
        // Three chained stages stored backwards take three passes to win and a fourth to stop.
        // Stages are never taken out again, so the loop must end.
        for (bool grew = true; grew;) {
            grew = false;
            for (const MetaStage* stage : stages)
                if (!has(stage) && stage->chapter && opens(stage) && open(stage->chapter.Get(), stage->difficulty)) {
                    won.insert(stage);
                    grew = true;
                }
        }
        // What is left was never opened, either through a broken link or because the stage names
        // no chapter.
        for (const MetaStage* stage : stages)
            if (!has(stage))
                Add(*stage, "stageNumber", "the " + DifficultyName(stage->difficulty) +
                                               " stage cannot be reached from the first stage through the unlock chain");
    }

    // Adds up the might of all the enemies in all the waves. The waves' damage, armour and health
    // multipliers do not enter the sum, and empty waves and enemies add nothing.
    int64_t EnemyMight(const MetaStage& stage) const {
        int64_t might = 0;
        for (const auto& handle : stage.waves)
            if (const MetaWave* wave = handle.Get())
                for (std::size_t i = 0; i < wave->enemies.size(); ++i)
                    if (const MetaCar* car = wave->enemies[i].Get()) {
                        const auto index = static_cast<int32_t>(i);
                        might += car->CalculateMight(wave->GetEnemyLevel(index), wave->GetEnemyStars(index),
                                                     wave->GetEnemyTier(index), false, false);
                    }
        return might;
    }

    // What a stage sends, wave by wave: the enemies with their level, stars, tier and energy,
    // the multipliers and the side they come from. Two stages that send the same fight the same.
    static std::vector<std::string> Fights(const MetaStage& stage) {
        // Each wave becomes one line of text, so two stages can be compared with a plain ==, wave
        // by wave and in order.
        std::vector<std::string> fights;
        for (const auto& handle : stage.waves) {
            const MetaWave* wave = handle.Get();
            if (!wave) continue;
            // A line looks like "0 x1,1,1 Car_Ballista:3/2/1/0": approach, the three multipliers,
            // then each enemy with level, stars, tier and energy. Anything left out of the text
            // would not count as a difference.
            std::string text = std::to_string(static_cast<int>(wave->approach)) + " x" + Number(wave->damageMultiplier) +
                               "," + Number(wave->armResMultiplier) + "," + Number(wave->healthMultiplier);
            for (std::size_t i = 0; i < wave->enemies.size(); ++i) {
                const auto index = static_cast<int32_t>(i);
                const MetaCar* car = wave->enemies[i].Get();
                // The order of the enemies is part of the text, so the same cars in other places
                // count as another fight.
                text += " " + (car ? car->metaID() : std::string("?")) + ":" + std::to_string(wave->GetEnemyLevel(index)) +
                        "/" + std::to_string(wave->GetEnemyStars(index)) + "/" + std::to_string(wave->GetEnemyTier(index)) +
                        "/" + Number(wave->GetEnemyStartEnergy(index));
            }
            fights.push_back(text);
        }
        return fights;
    }

    // The enemies grow along each chain (and no stage sends the very fight of the stage before
    // it, which would give the player nothing new to beat), a hard stage's are no weaker than
    // its normal twin's, and the first stage's are weaker than the starting team at its first level.
    void Strength() {
        // Skipped without the balance tables, whose absence is already reported.
        if (!m_balance) return;
        for (StageDifficulty difficulty : AllStageDifficulties) {
            // The chain runs through the whole difficulty, so the first stage of a chapter is also
            // compared with the last one of the chapter before.
            const auto& chain = MetaStage::globalStages(difficulty);
            for (std::size_t i = 1; i < chain.size(); ++i) {
                const MetaStage* stage = chain[i].Get();
                const MetaStage* before = chain[i - 1].Get();
                if (!stage || !before) continue;
                const int64_t might = EnemyMight(*stage), previous = EnemyMight(*before);
                // Equal might is allowed as long as the fights differ: 500 after 500 with other
                // enemies passes. Two stages without any waves are not called the same fight, as
                // the missing waves are reported elsewhere.
                if (might < previous)
                    Add(*stage, "waves", "the enemies' might " + std::to_string(might) + " is below the " +
                                             std::to_string(previous) + " of " + before->metaID() + " before it");
                else if (!stage->waves.empty() && Fights(*stage) == Fights(*before))
                    Add(*stage, "waves", "sends the same enemies as " + before->metaID() + " before it");
            }
        }
        for (const MetaStage* hard : m_hub.FindObjects<MetaStage>()) {
            // The twin is looked up through the chapter, so a hard stage without one has nothing
            // to be compared with.
            if (hard->difficulty != StageDifficulty::Hard || !hard->chapter) continue;
            for (const auto& normal : hard->chapter->StagesOf(StageDifficulty::Normal))
                if (normal && normal->stageNumber == hard->stageNumber && EnemyMight(*hard) < EnemyMight(*normal))
                    Add(*hard, "waves", "the enemies' might " + std::to_string(EnemyMight(*hard)) + " is below the " +
                                            std::to_string(EnemyMight(*normal)) + " of the Normal " + normal->metaID());
        }
        const auto& normal = MetaStage::globalStages(StageDifficulty::Normal);
        // Without a first stage there is nothing to hold the starting team against.
        if (normal.empty() || !normal.front()) return;
        // Sums all the cars owned at the start, at level 1 and tier 1 with their first stars. Cars
        // limits their number to the size of a team, so they can all fight together.
        int64_t team = 0;
        for (const MetaCar* car : m_hub.FindObjects<MetaCar>())
            if (car->availableAtStart) team += car->CalculateMight(1, car->firstStarLevel, 1, false, false);
        const int64_t first = EnemyMight(*normal.front());
        // The team must be strictly stronger, so even an equal might is reported for the first
        // stage.
        if (first >= team)
            Add(*normal.front(), "waves", "the enemies' might " + std::to_string(first) +
                                              " is not below the starting team's " + std::to_string(team));
    }

    // No stage sends enemies above the player's level that winning every stage it takes to open
    // it twice over gives: the car levels follow the player's, so such a stage asks for a long
    // grind before it can be won.
    void Reach() {
        if (!m_balance) return;
        for (const MetaStage* stage : m_hub.FindObjects<MetaStage>()) {
            // All the stages that have to be won before this one can open, each held once.
            std::set<const MetaStage*> before;
            // Follows both unlock links backwards from the stage. Links that lead nowhere go on
            // the stack as null and are dropped when they are taken off.
            std::vector<const MetaStage*> open{stage->PrevStage(), stage->PrevDifficultyLastStage()};
            while (!open.empty()) {
                const MetaStage* next = open.back();
                open.pop_back();
                // A stage met a second time is not followed again. That keeps its experience from
                // counting twice when two paths lead to it, and it ends the walk even if the links
                // formed a ring.
                if (!next || !before.insert(next).second) continue;
                open.push_back(next->PrevStage());
                open.push_back(next->PrevDifficultyLastStage());
            }
            int64_t experience = 0;
            // Widened to 64 bits before the doubling, so a long campaign cannot overflow the sum.
            for (const MetaStage* earlier : before) experience += 2 * static_cast<int64_t>(earlier->TotalPossibleExp());
            int32_t level = 1;
            // Takes the highest level whose total is reached, whatever the order of the rows. With
            // totals of 0, 100 and 250, two earlier stages worth 60 each give 2 * 120 = 240, which
            // is level 2.
            for (const auto& row : m_balance->playerLevelUpData)
                if (row.totalNeededXp <= experience) level = std::max(level, row.level);
            // A cap of 0 or less is taken as no cap, so it does not pull the level down to 0.
            if (m_balance->playerLvlCap > 0) level = std::min(level, m_balance->playerLvlCap);
            int32_t highest = 0;
            for (const auto& handle : stage->waves)
                if (const MetaWave* wave = handle.Get())
                    for (std::size_t i = 0; i < wave->enemies.size(); ++i)
                        highest = std::max(highest, wave->GetEnemyLevel(static_cast<int32_t>(i)));
            // One enemy above the level is enough. A stage with nothing before it has no
            // experience to count on, so it is measured against the level that 0 experience gives.
            if (highest > level)
                Add(*stage, "waves", "enemies of level " + std::to_string(highest) + ", above the player level " +
                                         std::to_string(level) + " that winning the stages before it twice gives");
        }
    }

    // The shop: every store offer is a product of the store's catalog, sold once, for a currency;
    // every in-game offer costs and gives something.
    void Products() {
        // The ids that the store's catalogue knows. Entries of another shape are passed over and
        // can then match no offer.
        std::set<std::string> catalog;
        if (m_catalogJson.is_object() && m_catalogJson.contains("products") && m_catalogJson["products"].is_array())
            for (const nlohmann::json& product : m_catalogJson["products"])
                if (product.is_object() && product.contains("id") && product["id"].is_string())
                    catalog.insert(product["id"].get<std::string>());
        std::map<std::string, const MetaIAPProduct*> sold;
        for (const MetaIAPProduct* product : m_hub.FindObjects<MetaIAPProduct>()) {
            Text(*product, "displayName", product->displayName);
            Text(*product, "description", product->description);
            if (!catalog.count(product->productID))
                Add(*product, "productID", "'" + product->productID + "' is not a product of " + kCatalog);
            // emplace returns the offer that already uses the id, so the message can name it.
            const auto [at, fresh] = sold.emplace(product->productID, product);
            if (!fresh) Add(*product, "productID", "'" + product->productID + "' is sold by " + at->second->metaID() + " too");
            if (!product->valueResource) Add(*product, "valueResource", "is missing");
            if (product->value <= 0) Add(*product, "value", "must be above 0");
        }
        for (const MetaLootProduct* product : m_hub.FindObjects<MetaLootProduct>()) {
            Text(*product, "displayName", product->displayName);
            Text(*product, "description", product->description);
            const std::string problem = product->CheckData();
            // CheckData begins its text with the object's name. That part is cut off by length and
            // the asset's path put in its place, so the text must go on beginning this way.
            const std::string prefix = product->metaID() + ": ";
            if (!problem.empty()) m_problems.push_back(PathOf(*product) + ": " + problem.substr(prefix.size()));
            if (product->cost <= 0) Add(*product, "cost", "must be above 0");
            if (product->value <= 0) Add(*product, "value", "must be above 0");
        }
    }

    // A car the player does not own at the start can be had, and one owned at the start can
    // be promoted: a stage's chest or an offer gives its tokens. A starting car's must come from
    // a chest, so that its window tells where to find them.
    void CarsToFind() {
        for (const MetaCar* car : m_hub.FindObjects<MetaCar>()) {
            // A car that cannot be collected is not expected to be found anywhere.
            if (!car->collectible) continue;
            if (car->availableAtStart) {
                // An offer in the shop does not count here, unlike for the other cars below.
                if (car->StagesToFind().empty())
                    Add(*car, "availableAtStart", "no stage's chest gives the car's tokens, so its window finds them nowhere");
                continue;
            }
            // Set when any in-game offer gives this car. The car is reported when there is neither
            // a chest nor an offer.
            bool sold = false;
            for (const MetaLootProduct* product : m_hub.FindObjects<MetaLootProduct>())
                sold = sold || product->valueObject.Get() == car;
            if (car->StagesToFind().empty() && !sold)
                Add(*car, "availableAtStart", "no stage's chest and no offer gives the car, so it can never be had");
        }
    }

    // Every way the data gives to get one thing for others (crafting, for gold and ingredients;
    // the shop's in-game offers, for their cost currency); no chain of them may lead back to
    // where it started. A loop through crafting names the ingredient's recipe, one through the
    // shop the offer that closes it.
    void Exchanges() {
        // One thing that has to be given to get another. The thing received is the key of the map
        // that holds these edges.
        struct Edge {
            std::string cost;
            const MetaObject* product;  // the offer, or none for a recipe
        };
        std::map<std::string, std::vector<Edge>> paidWith;  // thing -> what it is had for
        // Holds the craftable parts alone, to lead from a name back to the asset. Currencies and
        // other items are not in it.
        std::map<std::string, const MetaObject*> objects;
        for (const MetaPartItem* part : m_hub.FindObjects<MetaPartItem>()) {
            if (!part->craftable) continue;
            objects[part->metaID()] = part;
            // A craft that costs no gold adds no edge, and neither does missing gold data.
            if (const MetaResource* gold = MetaResource::gold(); gold && part->craftCost > 0)
                paidWith[part->metaID()].push_back({gold->metaID(), nullptr});
            for (const auto& ingredient : part->craftItems)
                if (ingredient) paidWith[part->metaID()].push_back({ingredient->metaID(), nullptr});
        }
        for (const MetaLootProduct* product : m_hub.FindObjects<MetaLootProduct>())
            if (product->costResource && product->valueObject)
                paidWith[product->valueObject->metaID()].push_back({product->costResource->metaID(), product});
        std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
        std::vector<std::string> path;
        // A depth-first walk from a thing to what it costs. Meeting a thing that is still on the
        // path closes a loop: if A is made from B and B from A, the message reads "A can be had
        // for itself: A <- B <- A".
        std::function<void(const std::string&)> visit = [&](const std::string& thing) {
            state[thing] = 1;
            path.push_back(thing);
            // The visits below add empty lists to this map for things that nothing pays for. A
            // std::map keeps references and iterators valid when it grows, so this loop and the
            // outer one can go on.
            for (const Edge& edge : paidWith[thing]) {
                const std::string& cost = edge.cost;
                if (state[cost] == 1) {
                    std::string chain;
                    // Begins where the repeated thing stands on the path, so that the steps which
                    // merely led to the loop are left out.
                    for (auto it = std::find(path.begin(), path.end(), cost); it != path.end(); ++it)
                        chain += *it + " <- ";
                    const std::string what = cost + " can be had for itself: " + chain + cost;
                    // The edge that closes the loop decides where the problem is filed: under its
                    // offer, or under the recipe of the thing that came round again.
                    if (edge.product) {
                        Add(*edge.product, "valueObject", what);
                    } else {
                        const auto object = objects.find(cost);
                        // A thing with no recipe, such as a currency, has no asset in the map, so
                        // its name stands in for the path.
                        Add(object == objects.end() ? "Meta/" + cost : PathOf(*object->second), "craftItems", what);
                    }
                } else if (state[cost] == 0) {
                    visit(cost);
                }
            }
            // Off the path and marked done. Later visits pass over a finished thing, so each one
            // is walked once and a shared ingredient is not mistaken for a loop.
            path.pop_back();
            state[thing] = 2;
        };
        // Starting from each thing not yet seen also covers groups of exchanges that have no link
        // to one another.
        for (const auto& [thing, costs] : paidWith)
            if (state[thing] == 0) visit(thing);
    }

    // Each upgrade step is worth having: a level, a star and a tier each raise the might.
    void Might() {
        // Each upgrade is tested alone, with the other two held fixed, so the message can name the
        // one that adds nothing.
        if (!m_balance) return;
        for (const MetaCar* car : m_hub.FindObjects<MetaCar>()) {
            // Stops one short of the cap because each round compares a level with the next; with a
            // cap of 0 or 1 there is nothing to compare.
            for (int level = 1; level < m_cap; ++level) {
                const int32_t before = car->CalculateMight(level, car->firstStarLevel, 1, false, false);
                const int32_t after = car->CalculateMight(level + 1, car->firstStarLevel, 1, false, false);
                if (after <= before)
                    Add(*car, "statsBase", "level " + std::to_string(level + 1) + " adds no might");
            }
            // Starts at the car's own first star, or at 1 if that is set too low. Stars are
            // compared at level 10 and tier 1, and the message gives that level.
            for (int stars = std::max(car->firstStarLevel, 1); stars < MetaCar::MaxStars; ++stars)
                if (car->CalculateMight(10, stars + 1, 1, false, false) <= car->CalculateMight(10, stars, 1, false, false))
                    Add(*car, "statsMul", "star " + std::to_string(stars + 1) + " adds no might at level 10");
            // Reported against the balance asset, since the tiers of a car are rows in its table
            // and not part of the car.
            for (int tier = 1; tier < car->MaxTier(); ++tier)
                if (car->CalculateMight(1, car->firstStarLevel, tier + 1, false, false) <=
                    car->CalculateMight(1, car->firstStarLevel, tier, false, false))
                    Add(kBalance, "carItemTiers", car->metaID() + " tier " + std::to_string(tier + 1) + " adds no might");
        }
    }

    // Neither this nor the table below is copied or changed by the checks.
    const Meta& m_hub;
    const Table& m_english;
    // From asset name to path, read by PathOf for nearly every message.
    std::map<std::string, std::string> m_paths;
    // The raw assets by name, used to see how many values a car's stat vectors really hold.
    std::map<std::string, nlohmann::json> m_json;
    nlohmann::json m_balanceJson;
    nlohmann::json m_catalogJson;
    // Null until Run sets it, and still null afterwards when the tables did not load.
    const MetaBalance* m_balance = nullptr;
    const MetaConsts* m_consts = nullptr;
    // The player's level cap, also used as the limit for car, ability and enemy levels. It is 0
    // until Run reads it.
    int m_cap = 0;
    std::vector<std::string> m_problems;
};

}  // namespace

// All English files found in the locale folder go into one table, so a key may come from any of
// them. Other languages are left out, as the checks ask for English texts alone.
Table EnglishTable() {
    Table table;
    for (const auto& locale : VL::LocaleSystem::LocaleData::LoadFolder(VL::LocaleSystem::LocaleData::ResourcesFolder))
        if (locale->LocaleCode() == "en") locale->FillDictionary(table);
    return table;
}

// Starts the walk at depth 0 and returns the keys in the order they are met. A key that stands
// twice in the text is listed twice.
std::vector<std::string> UnresolvedKeys(const std::string& text, const Table& table, const KeyResolver& resolver) {
    std::vector<std::string> unresolved;
    Walk(text, table, resolver, 0, unresolved);
    return unresolved;
}

// A new checker for each call, so no problem carries over from an earlier one. An empty list means
// that no check found anything.
std::vector<std::string> Check(const Meta& hub, const Table& english) { return Checker(hub, english).Run(); }

}  // namespace GameDataCheck
