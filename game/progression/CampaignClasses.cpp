/*
 * Registers the campaign's and shop's classes with a type table, components and objects through
 * separate calls. The statements run in the order the classes are to have in the table, which is
 * meant to stay fixed, so don't sort or regroup them.
 */
#include "game/progression/CampaignClasses.h"

#include "game/progression/MetaData.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaLocation.h"
#include "game/progression/MetaLoot.h"
#include "game/progression/MetaProduct.h"
#include "game/progression/MetaStage.h"
#include "game/progression/MetaWave.h"

void AddCampaignComponents(VL::MetaSystem::MetaReflection::TypeTable& table) {
    table.AddComponent<MetaData>();
    table.AddComponent<MetaFight>();
}

void AddCampaignObjects(VL::MetaSystem::MetaReflection::TypeTable& table) {
    table.AddObject<MetaWave>();
    table.AddObject<MetaChunk>();
    table.AddObject<MetaLoot>();
    table.AddObject<MetaLocation>();
    table.AddObject<MetaStage>();
    table.AddObject<MetaProduct>();
    table.AddObject<MetaIAPProduct>();
    table.AddObject<MetaLootProduct>();
}
