#pragma once
#include "framework/window_system/Window.h"

// The templates of the item, car and reward windows, laid out with the interface kit. Each
// builder makes one template (outside every scene) and returns its window.
namespace ItemWindowTemplates {

VL::WindowSystem::Window* BuildPartItemWindow();
VL::WindowSystem::Window* BuildCarTokenWindow();
VL::WindowSystem::Window* BuildCarInfoWindow();
VL::WindowSystem::Window* BuildRewardCollectWindow();
VL::WindowSystem::Window* BuildAbilityWindow();

// Locale keys of the texts the templates show.
inline constexpr const char* InstallKey = "ItemWindow.Install";
inline constexpr const char* InstalledKey = "ItemWindow.Installed";
inline constexpr const char* CannotInstallKey = "ItemWindow.CannotInstall";
inline constexpr const char* RequiredLevelKey = "ItemWindow.RequiredLevel";
inline constexpr const char* HowToGetKey = "ItemWindow.HowToGet";
inline constexpr const char* BackKey = "ItemWindow.Back";
inline constexpr const char* CraftKey = "ItemWindow.Craft";
inline constexpr const char* FoundInKey = "ItemWindow.FoundIn";
inline constexpr const char* CloseKey = "ItemWindow.Close";
inline constexpr const char* ClaimKey = "ItemWindow.Claim";
inline constexpr const char* RewardKey = "ItemWindow.Reward";
inline constexpr const char* WhereToFindKey = "CarWindow.WhereToFind";
inline constexpr const char* AbilityLevelKey = "AbilityWindow.Level";
inline constexpr const char* AbilityLockedKey = "AbilityWindow.Locked";

}  // namespace ItemWindowTemplates
