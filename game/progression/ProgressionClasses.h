#pragma once
#include "framework/meta_system/MetaReflection.h"

// Adds the progression's meta components (balance tables, display constants, trusted clock)
// and meta object classes (stats, currencies and keys, the player and avatars, items, cars, their abilities and
// the line-up slots) to the
// program's class table, in their fixed order.
void AddProgressionComponents(VL::MetaSystem::MetaReflection::TypeTable& table);
void AddProgressionObjects(VL::MetaSystem::MetaReflection::TypeTable& table);
