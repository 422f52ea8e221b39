#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"

// The start scene's one script: makes sure the expansion data file is downloaded and mounted
// before the game proper starts. When it is, the sync scene (build index 1) loads at once.
// Otherwise one of three messages is shown with the button that resolves it: download the file,
// grant the storage permission, or open the application's settings page to grant it there; a
// quit button leaves the game. Every path that ends well loads the sync scene. All Android work
// goes through AndroidPlugin, for the storage permission only.
//
// Each step writes an information trace. Each button routine hides the messages first, so that
// no second button can be pressed while one runs.
class Init : public Engine::Component {
public:
    // The player preference that is set to 1 once the storage permission has been requested:
    // only after that is a "declined for ever" answer believed at start. Never renamed.
    static constexpr const char* HaveAskedForPermissionKey = "HaveAskedStorage1";

    static constexpr int FramesAfterToggle = 5;
    static constexpr int FramesAfterSettings = 5;
    static constexpr int FramesAfterDownload = 3;

    enum class Message : int32_t { None = 0, ObbMissing = 1, ObbNoPermission = 2, ObbPermissionDenied = 3 };

    // Set by the scene; any of them may be missing.
    Engine::Handle<Engine::Button> m_DownloadButton;
    Engine::Handle<Engine::Button> m_AskForPermissionButton;
    Engine::Handle<Engine::Button> m_OpenSettingButton;
    Engine::Handle<Engine::Button> m_QuitButton;
    Engine::Handle<Engine::GameObject> m_MessageRoot;
    Engine::Handle<Engine::GameObject> m_MessageObbMissing;
    Engine::Handle<Engine::GameObject> m_MessageObbNoPermission;
    Engine::Handle<Engine::GameObject> m_MessageObbPermissionDenied;

    // Wires the four buttons, then runs Initialize.
    void Start() override;

    // The decision at start: straight on when the file is downloaded and mounted; else the
    // download message when the permission is granted, the settings message when it was asked
    // for before and is refused for good, the permission message otherwise. When the expansion
    // folder cannot be found, the download message.
    void Initialize();
    // Shows the message (and its button) and hides the others; None hides the panel. The quit
    // button is left as the scene set it.
    void SetMessage(Message message);
    Message CurrentMessage() const { return m_message; }

    void OnDownloadClicked();
    void OnAskForPermissionClicked();
    void OnOpenSettingsClicked();
    void OnQuitClicked();

    // The button routines.
    Engine::Routine AskForPermissions();
    Engine::Routine DownloadObbFromGooglePlayRoutine();
    Engine::Routine OpenSettingsRoutine();

private:
    enum class RequestOutcome { Refused, GrantedAndLoaded, GrantedNotDownloaded };

    // Requests the permission, waits for the answer and handles a refusal and the granted,
    // downloaded case; leaves the outcome in m_requestOutcome.
    Engine::Routine RequestPermissionRoutine();
    void HandOverToDownloader();
    void LoadSyncScene();
    // IsObbDownloaded, with an unavailable expansion folder logged and counted as absent.
    bool ObbDownloaded();
    static bool Permitted();

    Message m_message = Message::None;
    std::optional<bool> m_permissionResult;
    RequestOutcome m_requestOutcome = RequestOutcome::Refused;
};
