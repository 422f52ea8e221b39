/*
 * Registers the fields of a stat asset with the meta system and ties the class to "Stats".
 */
#include "game/progression/MetaStat.h"

void MetaStat::Describe(VL::MetaSystem::MetaClassBuilder<MetaStat>& c) {
    c.PublicField("carStat", &MetaStat::carStat)
        .PublicField("displayName", &MetaStat::displayName)
        .PublicField("order", &MetaStat::order)
        .PublicField("mightWorth", &MetaStat::mightWorth)
        .WorkbookLoad("Stats")
        .WorkbookAssetPath("Stats");
}
