/*
 * Gives a battle a read-only view of a progression car that stays usable after the car is gone.
 * For finds or makes the car's entry in one registry shared by the whole program, and CarOf leads
 * back from an entry to its car. The getters read the car through a handle at call time, so they
 * show its current values, and they fall back to fixed ones when the handle is empty.
 */
#include "game/progression/MetaCarBattleData.h"

#include <map>

#include "game/battle/CarContainer.h"
#include "game/progression/MetaCar.h"

namespace {
// Keyed by address: a new car at the address of a destroyed one takes over its entry, so an
// entry is never freed while a battle may still hold it.
std::map<const MetaCar*, std::unique_ptr<MetaCarBattleData>>& Registry() {
    static std::map<const MetaCar*, std::unique_ptr<MetaCarBattleData>> registry;
    return registry;
}
}  // namespace

const IMetaCarData* MetaCarBattleData::For(const MetaCar* car) {
    if (!car) return nullptr;
    auto& entry = Registry()[car];
    // An entry whose own car is gone no longer leads back to the address asked for, which is how a
    // reused address is noticed.
    if (!entry || CarOf(entry.get()) != car) {
        // Overwriting in place keeps pointers handed out earlier valid; from here on they answer
        // for the new car.
        if (entry) *entry = MetaCarBattleData(car);
        else entry = std::make_unique<MetaCarBattleData>(car);
    }
    return entry.get();
}

const MetaCar* MetaCarBattleData::CarOf(const IMetaCarData* data) {
    // A dynamic_cast of null gives null, so null data needs no check of its own.
    const auto* adapter = dynamic_cast<const MetaCarBattleData*>(data);
    return adapter ? adapter->m_car.Get() : nullptr;
}

// The cast only fits the handle's type; this class calls nothing that changes the car.
MetaCarBattleData::MetaCarBattleData(const MetaCar* car) : m_car(const_cast<MetaCar*>(car)) {}

CarContainer* MetaCarBattleData::Template() const {
    const MetaCar* car = m_car.Get();
    Engine::GameObject* object = car ? car->template_.Get() : nullptr;
    return object ? object->GetComponent<CarContainer>() : nullptr;
}

int32_t MetaCarBattleData::StarLevel() const { return m_car ? m_car->starLevel() : 1; }
int32_t MetaCarBattleData::CarLevel() const { return m_car ? m_car->carLevel() : 1; }
int32_t MetaCarBattleData::Tier() const { return m_car ? m_car->tier() : 1; }
CarLane MetaCarBattleData::Lane() const { return m_car ? m_car->carLane : CarLane::Front; }
int32_t MetaCarBattleData::Priority() const { return m_car ? m_car->priority : 0; }
int32_t MetaCarBattleData::Range() const { return m_car ? m_car->range : 1; }

std::shared_ptr<MetaCarStats> MetaCarBattleData::CalculateStats(std::optional<int32_t> carLevel,
                                                                std::optional<int32_t> starLevel,
                                                                std::optional<int32_t> tier, bool withCurrentItems,
                                                                const PartItemList* items) const {
    const MetaCar* car = m_car.Get();
    if (!car) return nullptr;
    // Each call makes a separate snapshot, so a buff written to one does not reach another.
    return std::make_shared<MetaCarStats>(car->CalculateStats(carLevel, starLevel, tier, withCurrentItems, items));
}
