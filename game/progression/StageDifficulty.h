#pragma once
#include <cstdint>
#include <string>

#include "framework/meta_system/MetaType.h"

// The two difficulties of the campaign, in their order: every stage has one, and the hard
// chain of a chapter opens behind its normal one.
enum class StageDifficulty : int32_t { Normal = 0, Hard = 1 };
const VL::MetaSystem::MetaEnumInfo& DescribeEnum(StageDifficulty);

// Both difficulties in enumeration order.
inline constexpr StageDifficulty AllStageDifficulties[] = {StageDifficulty::Normal, StageDifficulty::Hard};

// "Normal" or "Hard": the name analytics events and the stage views use.
std::string StageDifficultyName(StageDifficulty difficulty);
