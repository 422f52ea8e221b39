#pragma once
#include <array>

#include "game/progression/CarTypes.h"
#include "game/progression/MetaResource.h"

// The interface's icons by what they stand for: sprite names whose descriptions
// (Sprites/Icons/<name>.json) name the icon of the icon set they show, so the data choose the
// icons. Drawn white; the image's colour tints them.
namespace Icons {

inline constexpr const char* Gold = "Icons/Gold";
inline constexpr const char* Gems = "Icons/Gems";
inline constexpr const char* Keys = "Icons/Keys";
inline constexpr const char* Experience = "Icons/Experience";
inline constexpr const char* Boost = "Icons/Boost";

// The eight kinds of car part, in the order of the part items' names.
inline constexpr std::array<const char*, 8> Parts{"Icons/PartDeflector", "Icons/PartEngine", "Icons/PartPlating",
                                                  "Icons/PartReactor",   "Icons/PartScope",  "Icons/PartShielding",
                                                  "Icons/PartTyres",     "Icons/PartWarhead"};

inline constexpr const char* RoleAttacker = "Icons/RoleAttacker";
inline constexpr const char* RoleSupport = "Icons/RoleSupport";
inline constexpr const char* RoleDefender = "Icons/RoleDefender";

// The header bar's buttons.
inline constexpr const char* Settings = "Icons/Settings";
inline constexpr const char* Hub = "Icons/Hub";
inline constexpr const char* Shop = "Icons/Shop";
inline constexpr const char* Cheats = "Icons/Cheats";
inline constexpr const char* Back = "Icons/Back";

// The battle's corner buttons: the pause, and auto-play on (the allies cast by themselves) and off.
inline constexpr const char* Pause = "Icons/Pause";
inline constexpr const char* AutoPlayOn = "Icons/AutoPlayOn";
inline constexpr const char* AutoPlayOff = "Icons/AutoPlayOff";

inline constexpr const char* SoundOn = "Icons/SoundOn";
inline constexpr const char* SoundOff = "Icons/SoundOff";
inline constexpr const char* Lock = "Icons/Lock";
inline constexpr const char* Unlock = "Icons/Unlock";
inline constexpr const char* Star = "Icons/Star";
// A chosen entry's check.
inline constexpr const char* Check = "Icons/Check";
inline constexpr const char* Chest = "Icons/Chest";
inline constexpr const char* ChestOpen = "Icons/ChestOpen";
inline constexpr const char* ChestLocked = "Icons/ChestLocked";
// An ability slot a car has no ability for.
inline constexpr const char* AbilityEmpty = "Icons/AbilityEmpty";

// The icon of a currency; null for a general resource.
inline const char* OfResource(MetaResourceType type) {
    switch (type) {
        case MetaResourceType::Gold: return Gold;
        case MetaResourceType::Gems: return Gems;
        case MetaResourceType::Keys: return Keys;
        case MetaResourceType::Exp: return Experience;
        case MetaResourceType::Boost: return Boost;
        default: return nullptr;
    }
}

inline const char* OfRole(CarType type) {
    switch (type) {
        case CarType::Attacker: return RoleAttacker;
        case CarType::Support: return RoleSupport;
        case CarType::Defender: return RoleDefender;
    }
    return RoleAttacker;
}

}  // namespace Icons
