#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "framework/meta_system/MetaObject.h"
#include "game/progression/MetaStage.h"

// The order in which the views list where something can be found: unlocked stages first, then
// by chapter order, Normal before Hard, then by position in the difficulty's chain; equal
// stages keep their given order. Entries that are not present stages are left out.
std::vector<MetaStage*> StagesToFindOrder(const std::vector<Engine::Handle<VL::MetaSystem::MetaObject>>& stages);
