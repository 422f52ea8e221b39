/*
 * Pairs the members of four car enums with their names and numbers for the meta system. Each table
 * is built on the first call and shared by later ones. The numbers are written out again here, so
 * an enum and its table must change together.
 */
#include "game/progression/CarTypes.h"

using VL::MetaSystem::MetaEnumInfo;

const MetaEnumInfo& DescribeEnum(CarType) {
    static const MetaEnumInfo info{"CarType", {{"Attacker", 0}, {"Support", 1}, {"Defender", 2}}};
    return info;
}

const MetaEnumInfo& DescribeEnum(MetaAbilityType) {
    static const MetaEnumInfo info{"MetaAbilityType", {{"Basic", 0}, {"Passive", 1}, {"Special", 2}, {"Ultimate", 3}}};
    return info;
}

const MetaEnumInfo& DescribeEnum(MetaAbilityDamageType) {
    static const MetaEnumInfo info{"MetaAbilityDamageType", {{"Physical", 0}, {"Special", 1}}};
    return info;
}

const MetaEnumInfo& DescribeEnum(SpawnPosition) {
    static const MetaEnumInfo info{
        "SpawnPosition", {{"FRONT_LEFT", 0}, {"FRONT_RIGHT", 1}, {"BACK_LEFT", 2}, {"BACK_RIGHT", 3}}};
    return info;
}
