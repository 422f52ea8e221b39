#pragma once
#include <any>
#include <typeinfo>

// The pop-up windows that views and screens open live in the meta interface, above the views;
// the meta scene's assembly names their classes here once, and a view opens one by its role. A
// role without a class opens nothing.
class MetaViewWindows {
public:
    // Shows one ability; opened by the car's ability slots with the ability as context.
    static inline const std::type_info* abilityWindow = nullptr;
    // Shows one car's details; opened by the vehicle screen with the car as context.
    static inline const std::type_info* carInfoWindow = nullptr;

    // Opens the window of that class through the window manager, animated, without callbacks.
    // False when no class is named or no window manager runs.
    static bool Open(const std::type_info* window, std::any context);
};
