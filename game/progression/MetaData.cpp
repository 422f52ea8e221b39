/*
 * Registers the map's last location and difficulty by name, which makes both fields known to the
 * meta system.
 */
#include "game/progression/MetaData.h"

#include "framework/meta_system/MetaDataAttribute.h"

using VL::MetaSystem::MetaDataAttribute;

void MetaData::Describe(VL::MetaSystem::MetaClassBuilder<MetaData>& c) {
    c.Field("MapLastLocation", &MetaData::m_MapLastLocation, MetaDataAttribute())
        .Field("MapLastDifficulty", &MetaData::m_MapLastDifficulty, MetaDataAttribute());
}
