/*
 * Replaces the match service once the combat arena stands; the wait for weapons ends after ten
 * frames.
 */
#include "tests/game/support/ReradaduvuvKitSupport.h"

namespace KitTest {

void KitFixture::BuildKitArena() {
    BuildCombatArena();
    CombatServices::SetMatch(&waves);
}

void KitFixture::StartWeapons(Car* car) {
    for (int i = 0; i < 10 && !(CarWeapons::Of(car) && CarWeapons::Of(car)->Initialized()); ++i) Step();
}

}  // namespace KitTest
