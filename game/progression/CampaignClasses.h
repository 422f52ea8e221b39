#pragma once
#include "framework/meta_system/MetaReflection.h"

// Adds the fight record (a meta component) and the campaign's and shop's meta object classes
// (waves, chunks, loot tables, stages, chapters, products) to the program's class table, in
// their fixed order, after the classes of ProgressionClasses.h.
void AddCampaignComponents(VL::MetaSystem::MetaReflection::TypeTable& table);
void AddCampaignObjects(VL::MetaSystem::MetaReflection::TypeTable& table);
