#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

// A call into the Android side that failed (a missing Java class or method, or an exception
// thrown on the Java side). The bridge turns it into its fallback answers.
class AndroidCallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An intent to start an activity, as the bridge builds it; the system side starts it.
struct AndroidIntent {
    std::string action;
    // The data URI, built from its parts (the system side encodes them).
    std::string uriScheme;
    std::string uriSchemeSpecificPart;
    std::string category;
    int32_t flags = 0;
};

// What the game needs of the Android system, one call each: the game's own Android plug-in
// (permissions and the activity that finishes at once), the expansion-file downloader plug-in
// and the activity manager. AndroidPlugin holds the logic on top (fallbacks, the pending
// request, the expansion-file tests); an implementation only forwards. Every call runs on the
// main thread; the ones that reach Java throw AndroidCallError when the call fails.
class IAndroidSystem {
public:
    virtual ~IAndroidSystem() = default;

    // Whether the Java class "android.os.Build" can be found: the game runs on Android.
    virtual bool HasAndroidBuildClass() = 0;

    // PermissionManager.hasPermission(fullName).
    virtual bool HasPermission(const std::string& fullName) = 0;
    // PermissionManager.shouldShowRequestPermissionRationale(fullName).
    virtual bool ShouldShowRequestPermissionRationale(const std::string& fullName) = 0;
    // PermissionManager.requestPermission(fullName). The answer comes later, as a message to
    // the scene object "AndroidPluginReceiver" (AndroidPlugin::SendReceiverMessage).
    virtual void RequestPermission(const std::string& fullName) = 0;
    // FinishImmediateActivity.launch(current activity).
    virtual void LaunchFinishImmediateActivity() = 0;

    // The current activity's package name ("getPackageName").
    virtual std::string PackageName() = 0;
    // Starts the intent from the current activity ("startActivity").
    virtual void StartActivity(const AndroidIntent& intent) = 0;

    // The downloader plug-in's own platform test: false where there are no expansion files.
    virtual bool DownloaderRunningOnAndroid() = 0;
    // The downloader's expansion folder; empty when it has none.
    virtual std::string ExpansionFolderPath() = 0;
    // The main expansion file's path in the folder: the present file's (empty when it is
    // absent), or with `expected` the path the file has or would have.
    virtual std::string MainExpansionFilePath(const std::string& folder, bool expected) = 0;
    // Hands over to the downloader's download activity.
    virtual void SwitchToDownloadActivity() = 0;

    // The folder or archive the application runs its data from.
    virtual std::string ApplicationDataPath() = 0;
};
