#pragma once
#include "framework/meta_system/MetaReflection.h"

// Adds the map's remembered chapter and the fight record (meta components) and the campaign's and shop's meta object classes
// (waves, chunks, loot tables, stages, chapters, products) to the program's class table, in
// their fixed order, after the classes of ProgressionClasses.h.
void AddCampaignComponents(VL::MetaSystem::MetaReflection::TypeTable& table);
void AddCampaignObjects(VL::MetaSystem::MetaReflection::TypeTable& table);
