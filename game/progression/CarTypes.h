#pragma once
#include <cstdint>

#include "framework/meta_system/MetaType.h"

// A car's role, shown as text and used by the roster filters.
enum class CarType : int32_t { Attacker = 0, Support = 1, Defender = 2 };
const VL::MetaSystem::MetaEnumInfo& DescribeEnum(CarType);

// Which ability of a car: its basic attack, a passive, its special or an ultimate.
enum class MetaAbilityType : int32_t { Basic = 0, Passive = 1, Special = 2, Ultimate = 3 };
const VL::MetaSystem::MetaEnumInfo& DescribeEnum(MetaAbilityType);

// Which damage formula of the battle an ability's hits use.
enum class MetaAbilityDamageType : int32_t { Physical = 0, Special = 1 };
const VL::MetaSystem::MetaEnumInfo& DescribeEnum(MetaAbilityDamageType);

// A line-up slot's place in the formation.
enum class SpawnPosition : int32_t { FRONT_LEFT = 0, FRONT_RIGHT = 1, BACK_LEFT = 2, BACK_RIGHT = 3 };
const VL::MetaSystem::MetaEnumInfo& DescribeEnum(SpawnPosition);
