/*
 * Answers the Android calls on the desktop so that the start checks pass. The expansion folder,
 * main file and data path are all the assets folder, which is why AndroidPlugin finds the file
 * both present and mounted.
 */
#include "platform/android/DesktopAndroidSystem.h"

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "platform/android/AndroidPlugin.h"

bool DesktopAndroidSystem::HasPermission(const std::string&) { return true; }

// True makes IsPermissionDeclinedForever give false.
bool DesktopAndroidSystem::ShouldShowRequestPermissionRationale(const std::string&) { return true; }

// The answer arrives before this call returns, so the callback must already be stored.
void DesktopAndroidSystem::RequestPermission(const std::string&) { AndroidPlugin::SendReceiverMessage("True"); }

std::string DesktopAndroidSystem::PackageName() { return "armored-lanes"; }

void DesktopAndroidSystem::StartActivity(const AndroidIntent& intent) {
    Engine::Log::Info("Desktop: no activity to start for '" + intent.action + "'");
}

std::string DesktopAndroidSystem::ExpansionFolderPath() { return ApplicationDataPath(); }

std::string DesktopAndroidSystem::MainExpansionFilePath(const std::string&, bool) { return ApplicationDataPath(); }

void DesktopAndroidSystem::SwitchToDownloadActivity() { Engine::Log::Info("Desktop: the game data is already in place"); }

std::string DesktopAndroidSystem::ApplicationDataPath() { return Engine::DataFolder::AssetsPath().string(); }
