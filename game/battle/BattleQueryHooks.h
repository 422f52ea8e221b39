#pragma once

// Answers the presentation's battle queries (game/effects/BattleQueries) from the battle: the
// battle camera's camera, a car's model transform, and the car-container tag. The battle camera
// installs them when it starts; each answer reads the live arena, so they stay safe after it.
struct BattleQueryHooks {
    static constexpr const char* CarContainerTag = "CarContainer";
    static void Install();
};
