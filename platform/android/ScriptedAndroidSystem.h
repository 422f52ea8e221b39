#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "platform/android/IAndroidSystem.h"

// A scripted Android system for tests. Its public fields are the device's state and how it
// answers: permission calls can fail, a request's answer comes a number of frames later (or
// never), a granting answer grants the permission, the downloader can produce the file, and
// the settings page can grant the permission. It counts what the game asked of it.
//
// Answers are delivered in the input step of the current runtime (the one present when the
// system was made), through AndroidPlugin::SendReceiverMessage, as the plug-in would.
class ScriptedAndroidSystem final : public IAndroidSystem {
public:
    ScriptedAndroidSystem();
    ~ScriptedAndroidSystem() override;
    ScriptedAndroidSystem(const ScriptedAndroidSystem&) = delete;
    ScriptedAndroidSystem& operator=(const ScriptedAndroidSystem&) = delete;

    bool onAndroid = true;
    bool permitted = false;
    bool declinedForever = false;
    // hasPermission and shouldShowRequestPermissionRationale fail.
    bool failPermissionCalls = false;
    // requestPermission fails.
    bool failRequest = false;
    // The text each request is answered with, after answerFrames frames; none: never answered.
    std::optional<std::string> answer = std::string("True");
    int answerFrames = 2;
    // A "True" answer grants the permission first.
    bool answerGrants = true;

    bool downloaderOnAndroid = true;
    std::string expansionFolder = "/storage/obb/armored.lanes";
    bool fileDownloaded = false;
    bool fileMounted = false;
    // The download activity leaves the file downloaded (and mounted).
    bool downloadProducesFile = false;
    // Coming back from the settings page, the permission is granted.
    bool settingsGrant = false;
    std::string dataPath = "/data/app/armored.lanes/base.apk";

    std::vector<std::string> requested;
    int toggles = 0;
    int downloads = 0;
    std::vector<AndroidIntent> startedActivities;

    bool HasAndroidBuildClass() override { return onAndroid; }
    bool HasPermission(const std::string& fullName) override;
    bool ShouldShowRequestPermissionRationale(const std::string& fullName) override;
    void RequestPermission(const std::string& fullName) override;
    void LaunchFinishImmediateActivity() override { ++toggles; }
    std::string PackageName() override { return "armored.lanes"; }
    void StartActivity(const AndroidIntent& intent) override;
    bool DownloaderRunningOnAndroid() override { return downloaderOnAndroid; }
    std::string ExpansionFolderPath() override { return expansionFolder; }
    std::string MainExpansionFilePath(const std::string& folder, bool expected) override;
    void SwitchToDownloadActivity() override;
    std::string ApplicationDataPath() override { return dataPath; }

private:
    struct PendingAnswer {
        int framesLeft;
        std::string text;
    };
    void DeliverDueAnswers();

    Engine::Runtime* m_runtime = nullptr;
    int m_hook = 0;
    std::vector<PendingAnswer> m_pending;
};
