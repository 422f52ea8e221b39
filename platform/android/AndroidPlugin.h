#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "platform/android/IAndroidSystem.h"

// An operation that exists only on an actual Android device.
class PlatformNotSupportedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The game's bridge to the Android system: runtime permissions through the game's Android
// plug-in, the expansion data file through the downloader plug-in, the application's settings
// page, and the plug-in's activity that finishes at once. Static members only; the system side
// is an IAndroidSystem (the desktop stand-in unless another one is installed).
//
// A failing permission call gives its fallback answer (not permitted, declined for ever,
// request refused) after logging the error. A permission request's answer arrives later, on
// the main thread, at the receiver component on the scene object "AndroidPluginReceiver".
class AndroidPlugin {
public:
    static constexpr bool IsPermittedFallbackResult = false;
    static constexpr bool RequestPermissionFallbackResult = false;
    static constexpr bool IsPermissionDeclinedForeverFallbackResult = true;

    static constexpr const char* ReceiverObjectName = "AndroidPluginReceiver";
    static constexpr const char* PermissionPrefix = "android.permission.";

    // Android's runtime permissions; the game asks only for WRITE_EXTERNAL_STORAGE.
    enum class Permission : int32_t {
        ACCESS_COARSE_LOCATION, ACCESS_FINE_LOCATION, ADD_VOICEMAIL, BODY_SENSORS, CALL_PHONE,
        CAMERA, GET_ACCOUNTS, PROCESS_OUTGOING_CALLS, READ_CALENDAR, READ_CALL_LOG, READ_CONTACTS,
        READ_EXTERNAL_STORAGE, READ_PHONE_STATE, READ_SMS, RECEIVE_MMS, RECEIVE_SMS, RECEIVE_WAP_PUSH,
        RECORD_AUDIO, SEND_SMS, USE_SIP, WRITE_CALENDAR, WRITE_CALL_LOG, WRITE_CONTACTS,
        WRITE_EXTERNAL_STORAGE,
    };

    // Holds the one pending permission request and receives its answer.
    //
    // A request that gets no answer within PendingRequestTimeout seconds of real time counts as
    // refused: its callback gets false and the slot is free again, so that an answer lost on the
    // way does not refuse every later request for as long as the receiver lives. The request
    // still waits for its answer: when one comes later, its callback is called again with it (a
    // late grant counts as a grant). The plug-in's answer does not name its request, and the
    // game asks for one permission only, so an answer goes to every request that timed out
    // waiting (oldest first) and then to the pending one.
    class AndroidPluginReceiver : public Engine::Component {
    public:
        static constexpr float PendingRequestTimeout = 60.0f;

        // Stores the callback of a new request; fails with "Callbacks already set" while one
        // is pending (the pending one stays).
        void BeforeRequestPermission(std::function<void(bool)> onCompleted);
        // The plug-in's answer: "True" or "False" in any letter case; any other text counts as
        // refused. Calls the callback of each request that timed out waiting and then the
        // pending one, each once, and frees them (also when a callback throws: every callback
        // is called, and the first exception then goes on to the caller). Dropped when no
        // request waits.
        void Callback_RequestPermission(const std::string& result);
        // Answers the pending request alone (the request could not be made); nothing when
        // none is pending.
        void CompletePendingRequest(bool granted);
        bool IsRequestPending() const { return static_cast<bool>(m_onRequestPermissionCompleted); }
        // Requests that timed out and still wait for their answer.
        std::size_t TimedOutRequests() const { return m_timedOut.size(); }

        void Update() override;

    private:
        std::function<void(bool)> m_onRequestPermissionCompleted;
        float m_pendingSeconds = 0.0f;
        std::vector<std::function<void(bool)>> m_timedOut;
    };

    // Installs the system side; null returns to the desktop stand-in.
    static void SetSystem(std::shared_ptr<IAndroidSystem> system);
    static IAndroidSystem& System();

    // Whether the game runs on Android; fixed when the system side is installed.
    static bool IsRunningOnAndroid();
    // The receiver, created on a new scene object "AndroidPluginReceiver" when there is none
    // (or the earlier one went with its scene).
    static AndroidPluginReceiver* Receiver();
    // Delivers a message to Callback_RequestPermission of the receiver object, as the Android
    // plug-in does; dropped when there is no such object.
    static void SendReceiverMessage(const std::string& result);

    // "android.permission." followed by the name.
    static std::string PermissionToFullString(Permission permission);
    // The boolean text of an answer, without regard to case; anything else is false.
    static bool ParseBool(std::string_view text);

    static bool IsPermitted(Permission permission);
    // True when the system would no longer show the request (the player refused for good).
    static bool IsPermissionDeclinedForever(Permission permission);
    // Requests the permission; onCompleted receives, later, whether it was granted (at once,
    // with false, when the request cannot be made). Fails with an argument error "onCompleted"
    // for an empty callback and with "Callbacks already set" while a request is pending.
    static void RequestPremission(Permission permission, std::function<void(bool)> onCompleted);

    // Where the main expansion file is or would be; off Android the persistent data folder
    // followed by "/temp.obb".
    static std::string ObbPath();
    // The main expansion file exists; fails with "Expansion path not available" when the
    // downloader has no expansion folder.
    static bool IsObbDownloaded();
    // The application runs its data from the main expansion file; fails as IsObbDownloaded.
    static bool IsObbFileMounted();

    // Starts the plug-in's activity that finishes at once, so that the game's activity is left
    // and resumed; fails with "Only actual android" elsewhere.
    static void ToggleActivity();
    static void SwitchToExpansionFileDownloadActivity();
    // Opens the system's settings page of the application; failures are logged only.
    static void OpenSettings();

private:
    static std::string MainExpansionFile();

    static std::shared_ptr<IAndroidSystem> s_system;
    static bool s_isRunningOnAndroid;
    static Engine::Handle<AndroidPluginReceiver> s_receiver;
};
