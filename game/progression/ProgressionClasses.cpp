/*
 * Fills a type table supplied by the caller with the progression's classes, components through one
 * function and objects through the other. Each class is named as a template argument, so a new
 * class joins the table here only when its own line is added. Neither function keeps state, and
 * the calls run in the order written, which the table receives unchanged.
 */
#include "game/progression/ProgressionClasses.h"

#include "game/progression/MetaAbility.h"
#include "game/progression/MetaAnalytics.h"
#include "game/progression/MetaBalance.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaConsts.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaKey.h"
#include "game/progression/MetaPlayer.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaStat.h"
#include "game/progression/MetaTimeManager.h"

void AddProgressionComponents(VL::MetaSystem::MetaReflection::TypeTable& table) {
    table.AddComponent<MetaAnalytics>();
    table.AddComponent<MetaBalance>();
    table.AddComponent<MetaConsts>();
    table.AddComponent<MetaTimeManager>();
}

void AddProgressionObjects(VL::MetaSystem::MetaReflection::TypeTable& table) {
    table.AddObject<MetaItem>();
    table.AddObject<MetaPartItem>();
    table.AddObject<MetaXpItem>();
    table.AddObject<MetaStat>();
    table.AddObject<MetaPlayer>();
    table.AddObject<MetaResource>();
    table.AddObject<MetaAvatar>();
    table.AddObject<MetaKey>();
    table.AddObject<MetaAbility>();
    table.AddObject<MetaCar>();
    table.AddObject<MetaCarSlot>();
}
