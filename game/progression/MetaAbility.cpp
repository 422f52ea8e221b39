/*
 * Computes an ability's parameters for a level, decides whether it can be upgraded, carries out
 * the upgrade for gold and fills the placeholders of its description. The owning car decides
 * whether the ability is unlocked and how high it may rise, and the balance singleton sets the
 * price. Placeholder texts are cached for the current level, and OnPropertyChanged drops them, so
 * a level change has to reach that method or the description keeps its old numbers.
 */
#include "game/progression/MetaAbility.h"

#include <limits>

#include "framework/locale_system/LocaleSystem.h"
#include "framework/utils/Helpers.h"
#include "game/progression/MetaBalance.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaConsts.h"
#include "game/progression/MetaResource.h"
#include "game/progression/ProgressionHooks.h"
#include "game/progression/TextKeys.h"

using namespace VL::MetaSystem;

namespace {

// The four values at `abilityLevel`: base + (level - 1) x increment.
std::array<float, 4> Calculated(const MetaAbilityParams& p, int32_t abilityLevel) {
    // Level 1 adds nothing: a base of 10 with an increment of 2 stays 10 there and becomes 18 at
    // level 5.
    const float steps = static_cast<float>(abilityLevel - 1);
    return {p.param1 + steps * p.param1LevelUpAdd, p.param2 + steps * p.param2LevelUpAdd,
            p.param3 + steps * p.param3LevelUpAdd, p.param4 + steps * p.param4LevelUpAdd};
}

}  // namespace

void MetaAbility::Describe(MetaClassBuilder<MetaAbility>& c) {
    // The strings are the names the meta system knows and can differ from the C++ members, as
    // "template" does for templateName. Renaming a member is harmless to data, while changing a
    // string is not.
    c.PublicField("owner", &MetaAbility::owner)
        .PublicField("abilityType", &MetaAbility::abilityType)
        .PublicField("abilityDamageType", &MetaAbility::abilityDamageType)
        .PublicField("unavoidable", &MetaAbility::unavoidable)
        .PublicField("displayName", &MetaAbility::displayName)
        .PublicField("displayIcon", &MetaAbility::displayIcon)
        .PublicField("description", &MetaAbility::description)
        .PublicField("unlocksAtTier", &MetaAbility::unlocksAtTier)
        .PublicField("template", &MetaAbility::templateName)
        .PublicField("energyOnHit", &MetaAbility::energyOnHit)
        .PublicField("param1", &MetaAbilityParams::param1)
        .PublicField("param1LevelUpAdd", &MetaAbilityParams::param1LevelUpAdd)
        .PublicField("param2", &MetaAbilityParams::param2)
        .PublicField("param2LevelUpAdd", &MetaAbilityParams::param2LevelUpAdd)
        .PublicField("param3", &MetaAbilityParams::param3)
        .PublicField("param3LevelUpAdd", &MetaAbilityParams::param3LevelUpAdd)
        .PublicField("param4", &MetaAbilityParams::param4)
        .PublicField("param4LevelUpAdd", &MetaAbilityParams::param4LevelUpAdd)
        .Field("_level", &MetaAbility::_level, MetaDataAttribute().Range(MetaBalance::SavedLevelRange))
        .Property("level", &MetaAbility::level, &MetaAbility::SetLevel)
        .Message(MetaMessage::Awake, &MetaAbility::MetaAwake)
        .WorkbookLoad("Abilities")
        .WorkbookAssetPath("Abilities")
        .WorkbookAlias("abilityType", "Type")
        .WorkbookAlias("abilityDamageType", "DamageType")
        .WorkbookAlias("param1LevelUpAdd", "Param1Inc")
        .WorkbookAlias("param2LevelUpAdd", "Param2Inc")
        .WorkbookAlias("param3LevelUpAdd", "Param3Inc")
        .WorkbookAlias("param4LevelUpAdd", "Param4Inc");
}

std::array<float, 4> MetaAbility::GetCalculatedParameters(int32_t abilityLevel) const {
    return Calculated(*this, abilityLevel);
}

std::array<float, 4> MetaAbility::GetParamaterIncrease() const {
    return {param1LevelUpAdd, param2LevelUpAdd, param3LevelUpAdd, param4LevelUpAdd};
}

float MetaAbility::ParamAt(const MetaAbilityParams& params, int32_t paramNumber, int32_t abilityLevel) {
    // Parameter 0 is read as the first one; anything else outside 1 to 4 throws.
    if (paramNumber == 0) paramNumber = 1;
    if (paramNumber < 1 || paramNumber > 4) throw InvalidParamNumberError();
    // Levels below 1 count as 1, since level 0 would take one increment off the base.
    return Calculated(params, std::max(abilityLevel, 1))[static_cast<std::size_t>(paramNumber - 1)];
}

bool MetaAbility::unlocked() const {
    const MetaCar* car = owner.Get();
    // An ability without an owner counts as locked, and reaching the tier isn't enough while the
    // car itself is locked.
    return car && car->tier() >= unlocksAtTier && car->unlocked();
}

bool MetaAbility::UpgradeAllowed() const {
    const MetaCar* car = owner.Get();
    // The ability can't be raised past its car: with the car at level 5, an ability at 4 may go to
    // 5 and then has to wait.
    return unlocked() && car && _level < car->carLevel();
}

int32_t MetaAbility::UpgradeCost() const {
    // Without balance data the price is the largest int rather than zero, so the upgrade doesn't
    // become free.
    if (!MetaBalance::Initialized()) return std::numeric_limits<int32_t>::max();
    // The price belongs to the level being bought, so an ability at level 3 asks for the cost of
    // level 4.
    return MetaBalance::Instance()->GetAbilityUpgradeCost(_level + 1);
}

bool MetaAbility::UpgradePossible() const {
    const MetaResource* gold = UpgradeCostResource();
    // The null test has to come before the count is read.
    return UpgradeAllowed() && gold && gold->count() >= UpgradeCost();
}

MetaResource* MetaAbility::UpgradeCostResource() { return MetaResource::gold(); }

std::string MetaAbility::UpgradeCostText() const {
    const MetaResource* gold = UpgradeCostResource();
    return gold ? gold->PriceText(UpgradeCost(), true) : std::string();
}

bool MetaAbility::Upgrade() {
    // This check also proves that the gold resource exists, which is why the pointer is used below
    // without a test.
    if (!UpgradePossible()) return false;
    MetaResource* gold = UpgradeCostResource();
    // Taken before the level rises, because UpgradeCost follows _level and would afterwards give
    // the price of the next step.
    const int32_t cost = UpgradeCost();
    // Reported before the gold is taken and the level changes, so a hook that looks at either sees
    // the state before the upgrade.
    IProgressionHooks::Current().ResourceSink(gold->analyticsID(), static_cast<float>(cost), analyticsType(),
                                              MetaConsts::AbilityTypeText(abilityType));
    gold->SetCount(gold->count() - cost);
    SetLevel(_level + 1);
    const MetaCar* car = owner.Get();
    // Sent after SetLevel so that the event carries the level reached: a rise from 3 to 4 ends in
    // "Level004".
    IProgressionHooks::Current().Design(
        {analyticsType(), "LevelUp", car ? car->analyticsID() : std::string("Unknown"), analyticsID(),
         StepEventPart("Level", _level)},
        ShortEventFigures());
    return true;
}

std::string MetaAbility::TypeText() const { return MetaConsts::AbilityTypeText(abilityType); }

std::string MetaAbility::DescText() const {
    using VL::LocaleSystem::LocaleSystem;
    // Without the locale system the raw description is returned, its placeholders unfilled.
    if (!LocaleSystem::Initialized()) return description;
    return LocaleSystem::Instance()->ResolveText(description,
                                                 VL::LocaleSystem::MutableResolver(this, &MetaAbility::ResolvePlaceholder));
}

std::optional<std::string> MetaAbility::ResolvePlaceholder(const std::string& key) const { return ResolveKey(key); }

std::optional<std::string> MetaAbility::ResolveKey(std::string_view key) const {
    // Empty means not built yet or dropped by a level change; a build adds sixteen entries, so it
    // runs once per level.
    if (m_ResolveKeyCache.empty()) BuildResolveKeyCache();
    // The key is lowered before the search, so cache keys must be written in lower case;
    // "Param1Inc" then finds "param1inc".
    const auto found = m_ResolveKeyCache.find(LowerAscii(key));
    if (found != m_ResolveKeyCache.end()) return found->second;
    // Keys other than the parameter ones are left to the base class.
    return MetaObject::ResolveKey(key);
}

void MetaAbility::BuildResolveKeyCache() const {
    using VL::Utils::Helpers;
    const std::array<float, 4> values = GetCalculatedParameters(_level);
    const std::array<float, 4> increments = GetParamaterIncrease();
    const std::string increase = MetaConsts::IncreaseColorTag();
    for (std::size_t i = 0; i < 4; ++i) {
        // The arrays count from 0 and the keys from 1. With a first value of 0.25 and an increment
        // of 0.05, "param1:percent" is formatted from 25 and "param1inc:percent" from 5.
        const std::string key = "param" + std::to_string(i + 1);
        m_ResolveKeyCache[key] = Helpers::ToPrettyString(values[i]);
        m_ResolveKeyCache[key + ":percent"] = Helpers::ToPrettyString(values[i] * 100.0f) + "%";
        // IncreaseColorTag supplies the opening tag, so both increment texts must add the closing
        // one themselves.
        m_ResolveKeyCache[key + "inc"] = increase + "+" + Helpers::ToPrettyString(increments[i]) + "</color>";
        m_ResolveKeyCache[key + "inc:percent"] =
            increase + "+" + Helpers::ToPrettyString(increments[i] * 100.0f) + "%</color>";
    }
}

void MetaAbility::OnPropertyChanged(const std::string& propertyName, const MetaValue&, const MetaValue&) {
    // Clearing is enough, as the next ResolveKey builds the texts again from the level held then.
    if (propertyName == levelProperty) m_ResolveKeyCache.clear();
}
