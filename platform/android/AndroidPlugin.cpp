/*
 * Carries the game's permission, expansion-file and settings calls to the installed
 * IAndroidSystem, and matches permission answers that arrive later with their callbacks.
 * RequestPremission stores the callback in the receiver before it calls the system, and
 * SendReceiverMessage brings the answer back to that receiver. The receiver's Update refuses a
 * request that waited too long but keeps its callback for a late answer. Permission calls turn an
 * AndroidCallError into a logged fallback, while the expansion-file calls let it through to the
 * caller.
 */
#include "platform/android/AndroidPlugin.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/DataFolder.h"
#include "platform/android/DesktopAndroidSystem.h"

namespace {

// Indexed by the value of Permission, so the order must match the enum exactly: CAMERA has value 5
// and is the sixth name here. A new permission has to go into both at the same place.
constexpr std::array<const char*, 24> kPermissionNames = {
    "ACCESS_COARSE_LOCATION", "ACCESS_FINE_LOCATION", "ADD_VOICEMAIL",  "BODY_SENSORS",
    "CALL_PHONE",             "CAMERA",               "GET_ACCOUNTS",   "PROCESS_OUTGOING_CALLS",
    "READ_CALENDAR",          "READ_CALL_LOG",        "READ_CONTACTS",  "READ_EXTERNAL_STORAGE",
    "READ_PHONE_STATE",       "READ_SMS",             "RECEIVE_MMS",    "RECEIVE_SMS",
    "RECEIVE_WAP_PUSH",       "RECORD_AUDIO",         "SEND_SMS",       "USE_SIP",
    "WRITE_CALENDAR",         "WRITE_CALL_LOG",       "WRITE_CONTACTS", "WRITE_EXTERNAL_STORAGE",
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Comparing the sizes first also keeps std::equal from reading past the end of b. The casts
    // are needed because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::shared_ptr<IAndroidSystem> AndroidPlugin::s_system;
bool AndroidPlugin::s_isRunningOnAndroid = false;
Engine::Handle<AndroidPlugin::AndroidPluginReceiver> AndroidPlugin::s_receiver;

void AndroidPlugin::AndroidPluginReceiver::BeforeRequestPermission(std::function<void(bool)> onCompleted) {
    // Thrown before anything changes, so the pending request keeps both its callback and the time
    // it has waited.
    if (m_onRequestPermissionCompleted) throw std::logic_error("Callbacks already set");
    m_onRequestPermissionCompleted = std::move(onCompleted);
    m_pendingSeconds = 0.0f;
}

void AndroidPlugin::AndroidPluginReceiver::Callback_RequestPermission(const std::string& result) {
    if (m_timedOut.empty() && !m_onRequestPermissionCompleted) return;
    const bool granted = ParseBool(result);
    // Both the list and the pending slot are emptied before any callback runs, so a callback may
    // make a new request at once without failing and without being given this answer. If A timed
    // out and B is pending, "True" calls A and then B with true, although A was told false
    // earlier.
    std::vector<std::function<void(bool)>> callbacks = std::exchange(m_timedOut, {});
    if (!callbacks.empty())
        Engine::Log::Info(std::string("AndroidPlugin: a late answer to the permission request: ") +
                              (granted ? "True" : "False"),
                          GetGameObject());
    if (m_onRequestPermissionCompleted) callbacks.push_back(std::exchange(m_onRequestPermissionCompleted, nullptr));
    std::exception_ptr first;
    for (const std::function<void(bool)>& callback : callbacks) {
        try {
            callback(granted);
        } catch (...) {
            // Only the first exception is kept; later ones are dropped so that the remaining
            // callbacks still run.
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

void AndroidPlugin::AndroidPluginReceiver::CompletePendingRequest(bool granted) {
    if (!m_onRequestPermissionCompleted) return;
    // Freed before the call, so the callback can request again. Requests that timed out are left
    // waiting.
    std::function<void(bool)> callback = std::exchange(m_onRequestPermissionCompleted, nullptr);
    callback(granted);
}

void AndroidPlugin::AndroidPluginReceiver::Update() {
    if (!m_onRequestPermissionCompleted) return;
    // Unscaled time keeps the timeout in real seconds when the game is paused or slowed.
    m_pendingSeconds += Engine::Time::UnscaledDeltaTime();
    if (m_pendingSeconds < PendingRequestTimeout) return;
    Engine::Log::Warning("AndroidPlugin: the permission request got no answer; counted as refused", GetGameObject());
    // Copied, not moved, because CompletePendingRequest still has to call it. It is added first so
    // that it already waits if the callback throws, or requests again and is answered at once.
    m_timedOut.push_back(m_onRequestPermissionCompleted);
    CompletePendingRequest(false);
}

void AndroidPlugin::SetSystem(std::shared_ptr<IAndroidSystem> system) {
    s_system = std::move(system);
    if (!s_system) s_system = std::make_shared<DesktopAndroidSystem>();
    // Asked once per installed system; IsRunningOnAndroid reads this stored answer afterwards.
    s_isRunningOnAndroid = s_system->HasAndroidBuildClass();
}

IAndroidSystem& AndroidPlugin::System() {
    if (!s_system) SetSystem(nullptr);
    return *s_system;
}

bool AndroidPlugin::IsRunningOnAndroid() {
    // Called for its effect: the first use installs the desktop system, which sets the flag.
    System();
    return s_isRunningOnAndroid;
}

AndroidPlugin::AndroidPluginReceiver* AndroidPlugin::Receiver() {
    // The handle is empty once the receiver is destroyed. The one created in its place starts with
    // no requests, since the callbacks were held by the old one.
    if (AndroidPluginReceiver* receiver = s_receiver.Get()) return receiver;
    Engine::GameObject* object = Engine::GameObject::Create(ReceiverObjectName);
    AndroidPluginReceiver* receiver = object->AddComponent<AndroidPluginReceiver>();
    s_receiver = receiver;
    return receiver;
}

void AndroidPlugin::SendReceiverMessage(const std::string& result) {
    Engine::GameObject* object = Engine::GameObject::Find(ReceiverObjectName);
    if (!object) return;
    if (auto* receiver = object->GetComponent<AndroidPluginReceiver>()) receiver->Callback_RequestPermission(result);
}

std::string AndroidPlugin::PermissionToFullString(Permission permission) {
    // A negative value wraps to a huge index and so fails the same range check.
    auto index = static_cast<std::size_t>(permission);
    if (index >= kPermissionNames.size()) throw std::out_of_range("Unknown permission");
    return std::string(PermissionPrefix) + kPermissionNames[index];
}

bool AndroidPlugin::ParseBool(std::string_view text) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // With the spaces trimmed, " TRUE " counts as true, while "1" and "yes" do not.
    return EqualsIgnoreCase(text, "true");
}

bool AndroidPlugin::IsPermitted(Permission permission) {
    try {
        return System().HasPermission(PermissionToFullString(permission));
    } catch (const AndroidCallError& error) {
        Engine::Log::Error(std::string("AndroidPlugin: hasPermission failed: ") + error.what());
        return IsPermittedFallbackResult;
    }
}

bool AndroidPlugin::IsPermissionDeclinedForever(Permission permission) {
    try {
        // Negated: a system still willing to show the rationale has not been refused for good.
        return !System().ShouldShowRequestPermissionRationale(PermissionToFullString(permission));
    } catch (const AndroidCallError& error) {
        Engine::Log::Error(std::string("AndroidPlugin: shouldShowRequestPermissionRationale failed: ") + error.what());
        return IsPermissionDeclinedForeverFallbackResult;
    }
}

void AndroidPlugin::RequestPremission(Permission permission, std::function<void(bool)> onCompleted) {
    if (!onCompleted) throw std::invalid_argument("onCompleted");
    AndroidPluginReceiver* receiver = Receiver();
    // Must come before the system call: the desktop system answers inside RequestPermission, and
    // an answer that finds no callback waiting is dropped.
    receiver->BeforeRequestPermission(std::move(onCompleted));
    try {
        System().RequestPermission(PermissionToFullString(permission));
    } catch (const AndroidCallError& error) {
        Engine::Log::Error(std::string("AndroidPlugin: requestPermission failed: ") + error.what());
        // Answers this request alone. No answer came from the system, so those that timed out go
        // on waiting.
        receiver->CompletePendingRequest(RequestPermissionFallbackResult);
    }
}

std::string AndroidPlugin::ObbPath() {
    if (!IsRunningOnAndroid()) return (Engine::DataFolder::PersistentDataPath() / "temp.obb").string();
    std::string folder = System().ExpansionFolderPath();
    return System().MainExpansionFilePath(folder, true);
}

std::string AndroidPlugin::MainExpansionFile() {
    std::string folder = System().ExpansionFolderPath();
    if (folder.empty()) throw std::runtime_error("Expansion path not available");
    return System().MainExpansionFilePath(folder, false);
}

bool AndroidPlugin::IsObbDownloaded() {
    // Asks the downloader's own platform test, not IsRunningOnAndroid. The desktop system says
    // true here and false there, so the desktop goes on to the file test.
    if (!System().DownloaderRunningOnAndroid()) return false;
    return !MainExpansionFile().empty();
}

bool AndroidPlugin::IsObbFileMounted() {
    if (!System().DownloaderRunningOnAndroid()) return false;
    // Mounted means that the data path is the expansion file itself, compared without regard to
    // case.
    return EqualsIgnoreCase(MainExpansionFile(), System().ApplicationDataPath());
}

void AndroidPlugin::ToggleActivity() {
    if (!IsRunningOnAndroid()) throw PlatformNotSupportedError("Only actual android");
    System().LaunchFinishImmediateActivity();
}

void AndroidPlugin::SwitchToExpansionFileDownloadActivity() { System().SwitchToDownloadActivity(); }

void AndroidPlugin::OpenSettings() {
    try {
        AndroidIntent intent;
        intent.action = "android.settings.APPLICATION_DETAILS_SETTINGS";
        // Scheme and specific part together form the data URI that names the application, such as
        // package:armored-lanes for the desktop's package name.
        intent.uriScheme = "package";
        intent.uriSchemeSpecificPart = System().PackageName();
        intent.category = "android.intent.category.DEFAULT";
        intent.flags = 268435456;
        System().StartActivity(intent);
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("AndroidPlugin: opening the settings failed: ") + error.what());
    }
}
