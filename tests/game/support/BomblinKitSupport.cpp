/*
 * Places Bomblins and plain targets on the lane grid and turns bomb landings into trace lines that
 * tests can search. BuildBomblinArena comes before any placing, because the targets need `lanes`.
 * TraceBombs swaps the template on one Bomblin's weapons, so it is called after PlaceBomblin and
 * before the throws to be traced.
 */
#include "tests/game/support/BomblinKitSupport.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/battle/CarMovement.h"
#include "game/combat/kits/CarTemplateLibrary.h"

namespace BomblinTest {

namespace {
std::string Fixed(float v) {
    char text[32];
    // Tiny values are set to zero so that -0.003 prints as "0.00" and not "-0.00", which would
    // break text comparisons.
    std::snprintf(text, sizeof text, "%.2f", std::fabs(v) < 0.005f ? 0.0f : v);
    return text;
}
}  // namespace

void TracedBomb::OnReach() {
    const Engine::Vector3 p = GetTransform()->Position();
    if (log) log->Add(std::string("land ") + (IsPrimary() ? "primary " : "secondary ") + Fixed(p.x) + " " + Fixed(p.z));
    BombProjectile::OnReach();
}

BomblinFixture::BomblinFixture() {
    // The lambda reads `wave` at every call, so a test can change it in mid-battle.
    BomblinWaves::SetSource([this] { return wave; });
}

// The source captures this fixture and is shared beyond it, so it is cleared before the fixture
// goes away.
BomblinFixture::~BomblinFixture() { BomblinWaves::SetSource({}); }

void BomblinFixture::BuildBomblinArena() {
    BuildCombatArena();
    BuildLaneGrid();
}

Car* BomblinFixture::PlaceBomblin(bool ally, int slot, const IMetaCarData* metaCar, int level) {
    CarToSpawn record;
    record.template_ = CarTemplateLibrary::CarTemplate("Bomblin");
    record.metaCar = metaCar;
    record.carLevel = level;
    Car* car = director.SpawnCar(record, ally);
    if (!car) return nullptr;
    if (auto* movement = dynamic_cast<CarMovement*>(car->Movement())) {
        movement->SetLanePosition(slot);
        movement->SetPositionToAnchor();
    }
    // Waits at most five frames; the car is returned even if its weapons have not started by then.
    for (int i = 0; i < 5 && !(WeaponsOf(car) && WeaponsOf(car)->Initialized()); ++i) Step();
    return car;
}

Car* BomblinFixture::PlaceTarget(bool ally, int slot, float hitPoints) {
    CombatCar target;
    target.setup.ally = ally;
    target.setup.lanePosition = slot;
    target.hitPoints = hitPoints;
    target.weapons = false;
    Car* car = PlaceCombatCar(target);
    if (!car) return nullptr;
    // The fake movement only reports a slot number, so the grid slot and the world position are
    // set by hand to match it.
    lanes->TakeLanePosition(slot, car);
    car->SetPositionWorld(lanes->GetAnchorPosition(slot, true));
    return car;
}

void BomblinFixture::MoveTarget(Car* car, int slot) {
    // The old slot is released before the new one is taken, so the car does not hold two.
    lanes->FreeLanePosition(car);
    if (auto* movement = dynamic_cast<ArenaTest::FakeMovement*>(car->Movement())) movement->lanePosition = slot;
    lanes->TakeLanePosition(slot, car);
    car->SetPositionWorld(lanes->GetAnchorPosition(slot, true));
}

TracedBomb* BomblinFixture::TraceBombs(Car* bomblin) {
    CarWeaponsBomblin* weapons = WeaponsOf(bomblin);
    Engine::GameObject* t = Engine::GameObject::CreateTemplate("TracedBomblinBomb");
    auto* bomb = t->AddComponent<TracedBomb>();
    bomb->log = &trace;
    // The car must be a Bomblin, as the weapons pointer is used unchecked. Bombs made from this
    // template inherit its log through the copy constructor.
    weapons->m_bombProjectileTemplate = bomb;
    return bomb;
}

CarWeaponsBomblin* BomblinFixture::WeaponsOf(Car* bomblin) {
    return bomblin ? dynamic_cast<CarWeaponsBomblin*>(bomblin->Weapons()) : nullptr;
}

AbilityBomblinSpecial* BomblinFixture::RaidOf(Car* bomblin) {
    if (!bomblin) return nullptr;
    for (ICarAbility* a : bomblin->InstantiatedSkills())
        if (auto* raid = dynamic_cast<AbilityBomblinSpecial*>(a)) return raid;
    return nullptr;
}

std::vector<std::string> BomblinFixture::EntriesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start of an entry; an empty prefix
    // matches every entry.
    for (const std::string& e : trace.Entries())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

}  // namespace BomblinTest
