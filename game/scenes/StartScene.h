#pragma once
#include "engine/core/Scene.h"

// The start scene: the Init script over a screen-space canvas holding the message panel (the
// three messages and their download, permission and settings buttons) and, outside the panel,
// the quit button. Everything but the quit button starts hidden; Init shows what applies.
class StartScene {
public:
    static constexpr const char* CanvasObjectName = "StartCanvas";
    static constexpr const char* InitObjectName = "Init";
    static constexpr const char* MessageRootName = "MessageRoot";
    static constexpr const char* MessageObbMissingName = "MessageObbMissing";
    static constexpr const char* MessageObbNoPermissionName = "MessageObbNoPermission";
    static constexpr const char* MessageObbPermissionDeniedName = "MessageObbPermissionDenied";
    static constexpr const char* DownloadButtonName = "DownloadButton";
    static constexpr const char* AskForPermissionButtonName = "AskForPermissionButton";
    static constexpr const char* OpenSettingButtonName = "OpenSettingButton";
    static constexpr const char* QuitButtonName = "QuitButton";

    static constexpr const char* ObbMissingText = "The game data has not been downloaded yet. Download it to play.";
    static constexpr const char* ObbNoPermissionText = "The game needs access to the device storage to read its data.";
    static constexpr const char* ObbPermissionDeniedText =
        "Access to the device storage was refused. Allow it in the settings of the game to play.";
    static constexpr const char* DownloadButtonText = "Download";
    static constexpr const char* AskForPermissionButtonText = "Allow access";
    static constexpr const char* OpenSettingButtonText = "Open settings";
    static constexpr const char* QuitButtonText = "Quit";

    static void Build(Engine::Scene& scene);
};
