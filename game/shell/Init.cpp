/*
 * Decides at start whether the sync scene can load or which message to show, then lets the
 * message's button run a coroutine that tries to clear the obstacle. The download and permission
 * routines both go through RequestPermissionRoutine when the permission is lacking. It leaves its
 * result in m_requestOutcome, which the caller reads once its co_await returns. The settings
 * routine ends by starting the download routine.
 */
#include "game/shell/Init.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Preferences.h"
#include "framework/utils/Helpers.h"
#include "game/scenes/GameScenes.h"
#include "platform/android/AndroidPlugin.h"

namespace {

constexpr AndroidPlugin::Permission kStorage = AndroidPlugin::Permission::WRITE_EXTERNAL_STORAGE;

void Trace(const std::string& text) { Engine::Log::Info(text); }

std::string DataPath() { return AndroidPlugin::System().ApplicationDataPath(); }

std::string BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace

void Init::Start() {
    // The listeners hold a handle instead of this, so a click that comes after the component is
    // gone does nothing.
    Engine::Handle<Init> self(this);
    auto on = [self](void (Init::*method)()) {
        return [self, method] {
            if (Init* init = self.Get()) (init->*method)();
        };
    };
    Utils::Helpers::AddListenerOnClick(m_DownloadButton, on(&Init::OnDownloadClicked));
    Utils::Helpers::AddListenerOnClick(m_AskForPermissionButton, on(&Init::OnAskForPermissionClicked));
    Utils::Helpers::AddListenerOnClick(m_OpenSettingButton, on(&Init::OnOpenSettingsClicked));
    Utils::Helpers::AddListenerOnClick(m_QuitButton, on(&Init::OnQuitClicked));
    Initialize();
}

void Init::Initialize() {
    Message message;
    try {
        // A file that is downloaded but not mounted does not pass; with the permission granted it
        // ends in the ObbMissing message.
        if (AndroidPlugin::IsObbDownloaded() && AndroidPlugin::IsObbFileMounted()) {
            SetMessage(Message::None);
            LoadSyncScene();
            return;
        }
        if (Permitted()) {
            message = Message::ObbMissing;
        } else {
            // The preference defaults to 0, so on a first run the plugin is not asked about a
            // lasting refusal and the message is ObbNoPermission.
            bool asked = Engine::Preferences::GetInt(HaveAskedForPermissionKey, 0) != 0;
            bool declinedForever = asked && AndroidPlugin::IsPermissionDeclinedForever(kStorage);
            Trace("Permission declined forever: " + BoolText(declinedForever));
            message = declinedForever ? Message::ObbPermissionDenied : Message::ObbNoPermission;
        }
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("Init: cannot check the expansion file: ") + error.what(), GetGameObject());
        message = Message::ObbMissing;
    }
    SetMessage(message);
}

void Init::SetMessage(Message message) {
    m_message = message;
    using Utils::Helpers;
    // Each text and button is compared with its own value, so at most one pair is on.
    // ObbNoPermission, for example, turns on the root, its text and the ask button, and turns off
    // the other two pairs.
    Helpers::SetActive(m_MessageRoot, message != Message::None);
    Helpers::SetActive(m_MessageObbMissing, message == Message::ObbMissing);
    Helpers::SetActive(m_MessageObbNoPermission, message == Message::ObbNoPermission);
    Helpers::SetActive(m_MessageObbPermissionDenied, message == Message::ObbPermissionDenied);
    Helpers::SetActiveSceneObject(m_DownloadButton, message == Message::ObbMissing);
    Helpers::SetActiveSceneObject(m_AskForPermissionButton, message == Message::ObbNoPermission);
    Helpers::SetActiveSceneObject(m_OpenSettingButton, message == Message::ObbPermissionDenied);
}

void Init::OnDownloadClicked() { StartRoutine(DownloadObbFromGooglePlayRoutine()); }

void Init::OnAskForPermissionClicked() { StartRoutine(AskForPermissions()); }

void Init::OnOpenSettingsClicked() { StartRoutine(OpenSettingsRoutine()); }

void Init::OnQuitClicked() {
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) runtime->RequestQuit();
}

Engine::Routine Init::AskForPermissions() {
    SetMessage(Message::None);
    Trace("OBB: CHECKING PERMISSION");
    // The permission may have been granted since the message was shown; then nothing is requested
    // and the player is offered the download.
    if (Permitted()) {
        SetMessage(Message::ObbMissing);
        co_return;
    }
    Engine::Routine request = RequestPermissionRoutine();
    co_await std::move(request);
    // The other outcomes need nothing more: a refusal has already set its message, and
    // GrantedAndLoaded has already asked for the sync scene.
    if (m_requestOutcome == RequestOutcome::GrantedNotDownloaded) SetMessage(Message::ObbMissing);
}

Engine::Routine Init::DownloadObbFromGooglePlayRoutine() {
    SetMessage(Message::None);
    Trace("OBB: CHECKING PERMISSION");
    if (Permitted()) {
        HandOverToDownloader();
    } else {
        Engine::Routine request = RequestPermissionRoutine();
        co_await std::move(request);
        if (m_requestOutcome != RequestOutcome::GrantedNotDownloaded) co_return;
        HandOverToDownloader();
    }
    // The file is looked for once, three frames after the hand-over, with no further polling. If
    // it is still absent, the download message returns and the player can press again.
    for (int i = 0; i < FramesAfterDownload; ++i) co_await Engine::NextFrame();
    if (ObbDownloaded()) {
        Trace("OBB AFTER:" + DataPath());
        Trace("OBB: DOWNLOAD WORKED");
        SetMessage(Message::None);
        LoadSyncScene();
    } else {
        Trace("OBB: DOWNLOAD DIDNT WORK");
        SetMessage(Message::ObbMissing);
    }
}

Engine::Routine Init::OpenSettingsRoutine() {
    AndroidPlugin::OpenSettings();
    for (int i = 0; i < FramesAfterSettings; ++i) co_await Engine::NextFrame();
    // The download routine checks the permission itself, so a player who comes back without
    // granting it is asked again.
    StartRoutine(DownloadObbFromGooglePlayRoutine());
}

Engine::Routine Init::RequestPermissionRoutine() {
    // Starting from Refused lets the refusal path below return without setting the outcome.
    m_requestOutcome = RequestOutcome::Refused;
    Trace("OBB: NO PERMISSION");
    // Saved before the request goes out, so it counts even if the game closes with the question
    // unanswered.
    Engine::Preferences::SetInt(HaveAskedForPermissionKey, 1);
    Engine::Preferences::Save();
    // An answer left from an earlier request would end the wait below at once.
    m_permissionResult.reset();
    Engine::Handle<Init> self(this);
    try {
        AndroidPlugin::RequestPremission(kStorage, [self](bool granted) {
            if (Init* init = self.Get()) init->m_permissionResult = granted;
        });
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("Init: cannot request the permission: ") + error.what(), GetGameObject());
        // A request that throws counts as refused. Without a value here the wait below would not
        // end.
        m_permissionResult = false;
    }
    Trace("OBB: GONNA WAIT");
    // The optional tells "no answer yet" from "refused". There is no time limit on the wait.
    Engine::WaitUntil answered([this] { return m_permissionResult.has_value(); });
    co_await answered;
    bool granted = *m_permissionResult;
    Trace("OBB: WAIT FINISHED " + BoolText(granted));
    if (!granted) {
        Trace("OBB: START AGAIN");
        SetMessage(AndroidPlugin::IsPermissionDeclinedForever(kStorage) ? Message::ObbPermissionDenied
                                                                       : Message::ObbNoPermission);
        co_return;
    }
    if (!ObbDownloaded()) {
        // No message is set here because the callers differ: one shows the download message, the
        // other goes straight to the downloader.
        m_requestOutcome = RequestOutcome::GrantedNotDownloaded;
        co_return;
    }
    Trace("OBB BEFORE:" + DataPath());
    AndroidPlugin::ToggleActivity();
    Trace("OBB: WAITING");
    for (int i = 0; i < FramesAfterToggle; ++i) co_await Engine::NextFrame();
    Trace("OBB AFTER:" + DataPath());
    SetMessage(Message::None);
    LoadSyncScene();
    m_requestOutcome = RequestOutcome::GrantedAndLoaded;
}

void Init::HandOverToDownloader() {
    // The message stays up during the switch and is hidden only when the call returns, so a throw
    // would leave it showing.
    SetMessage(Message::ObbMissing);
    Trace("OBB: GOING TO DOWNLOAD");
    AndroidPlugin::SwitchToExpansionFileDownloadActivity();
    SetMessage(Message::None);
}

void Init::LoadSyncScene() {
    Engine::SceneManager::LoadSceneAsync(GameScenes::SyncSceneIndex, Engine::LoadSceneMode::Single);
}

bool Init::ObbDownloaded() {
    try {
        // The routines use this so that a throw reads as "not downloaded". Initialize calls the
        // plugin directly and has its own catch.
        return AndroidPlugin::IsObbDownloaded();
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("Init: cannot check the expansion file: ") + error.what(), GetGameObject());
        return false;
    }
}

bool Init::Permitted() { return AndroidPlugin::IsPermitted(kStorage); }
