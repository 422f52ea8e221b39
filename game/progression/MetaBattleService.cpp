/*
 * Registers this component as the battle's view of the meta hub and answers ability queries from a
 * cache. The first query after the hub is initialised copies its MetaAbility objects; later
 * queries hand out pointers into the same vector.
 */
#include "game/progression/MetaBattleService.h"

#include "framework/meta_system/Meta.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaCarBattleData.h"

using VL::MetaSystem::Meta;

void MetaBattleService::Awake() { BattleServices::SetMeta(this); }

void MetaBattleService::OnDestroy() {
    // A newer service may have registered itself meanwhile, and its registration must survive this
    // one's destruction.
    if (BattleServices::Meta() == this) BattleServices::SetMeta(nullptr);
}

bool MetaBattleService::IsInitialized() const { return Meta::Initialized(); }

std::vector<const MetaAbilityData*> MetaBattleService::Abilities() const {
    // A query made too early returns an empty list and leaves m_built false, so a later one still
    // fills the cache.
    if (!m_built && Meta::Initialized()) {
        m_built = true;
        for (MetaAbility* a : Meta::Instance()->FindObjects<MetaAbility>()) {
            MetaAbilityData data;
            data.owner = MetaCarBattleData::For(a->owner.Get());
            data.abilityType = a->abilityType;
            data.abilityDamageType = a->abilityDamageType;
            data.unavoidable = a->unavoidable;
            data.unlocksAtTier = a->unlocksAtTier;
            data.template_ = a->template_;
            data.energyOnHit = a->energyOnHit;
            data.level = a->level() < 1 ? 1 : a->level();
            data.record = a;
            m_abilities.push_back(data);
        }
    }
    std::vector<const MetaAbilityData*> out;
    out.reserve(m_abilities.size());
    // Addresses are taken after the filling loop, because push_back can move the elements.
    for (const MetaAbilityData& a : m_abilities) out.push_back(&a);
    return out;
}
