#pragma once
#include <string>
#include <vector>

#include "game/combat/kits/AbilityBomblinSpecial.h"
#include "game/combat/kits/CarWeaponsBomblin.h"
#include "tests/game/support/CombatFixture.h"

namespace BomblinTest {

// A Bomblin bomb that writes every landing to the log as "land <primary|secondary> <x> <z>"
// (two decimals), before the bomb's own landing.
class TracedBomb : public BombProjectile {
public:
    TracedBomb() = default;
    TracedBomb(const TracedBomb& other) : BombProjectile(other), log(other.log) {}
    TestSupport::Recorder* log = nullptr;
    void OnReach() override;
};

// The combat arena with the lane grid and the game's Bomblin template: Bomblins and plain
// target cars stand on given lane slots at their anchors. The wave number the kit compares is
// `wave`. The battle's damage texts name each car hit ("text <Kind> <car> <value>").
class BomblinFixture : public CombatTest::CombatFixture {
public:
    BomblinFixture();
    ~BomblinFixture() override;

    void BuildBomblinArena();
    // The real Bomblin on `slot`, with that progression car when given; steps until its weapons
    // have started.
    Car* PlaceBomblin(bool ally, int slot, const IMetaCarData* metaCar = nullptr, int level = 1);
    // A car without weapons standing on `slot` (on the grid, at the slot's anchor).
    Car* PlaceTarget(bool ally, int slot, float hitPoints = 100.0f);
    // Moves a placed target to another slot (and its anchor).
    void MoveTarget(Car* car, int slot);
    // Replaces the car's bomb template with a TracedBomb one; returns the template.
    TracedBomb* TraceBombs(Car* bomblin);

    static CarWeaponsBomblin* WeaponsOf(Car* bomblin);
    static AbilityBomblinSpecial* RaidOf(Car* bomblin);
    // Trace entries starting with `prefix`, in order.
    std::vector<std::string> EntriesStartingWith(const std::string& prefix) const;
    int Count(const std::string& prefix) const { return static_cast<int>(EntriesStartingWith(prefix).size()); }

    int& wave = match.wave;
};

}  // namespace BomblinTest
