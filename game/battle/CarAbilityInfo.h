#pragma once
#include <string>

class Car;

// What the battle bus carries with a skill event: the casting car, the special's name, and a
// flag a handler may set to ask the raiser to end the special's effect early. Made fresh by the
// raiser for each raise; the bus only passes it on.
struct CarAbilityInfo {
    ::Car* Car = nullptr;
    std::string SkillName;
    bool Cancel = false;
};
