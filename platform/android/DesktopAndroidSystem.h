#pragma once
#include "platform/android/IAndroidSystem.h"

// The Android system as the desktop game sees it: no Android, but every check the start scene
// makes passes, so that the game goes straight on to the sync scene. The storage permission is
// granted (and a request is granted at once); the downloader reports the expansion data in
// place and mounted: the main expansion file is the folder the game runs its data from (the
// assets folder). Opening the settings page and the download activity only log.
class DesktopAndroidSystem final : public IAndroidSystem {
public:
    bool HasAndroidBuildClass() override { return false; }
    bool HasPermission(const std::string& fullName) override;
    bool ShouldShowRequestPermissionRationale(const std::string& fullName) override;
    void RequestPermission(const std::string& fullName) override;
    void LaunchFinishImmediateActivity() override {}
    std::string PackageName() override;
    void StartActivity(const AndroidIntent& intent) override;
    bool DownloaderRunningOnAndroid() override { return true; }
    std::string ExpansionFolderPath() override;
    std::string MainExpansionFilePath(const std::string& folder, bool expected) override;
    void SwitchToDownloadActivity() override;
    std::string ApplicationDataPath() override;
};
