#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/platform/OpenUrl.h"
#include "framework/locale_system/LocaleString.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/window_system/WindowScreen.h"
#include "game/battle_ui/BattleUiWidgets.h"

// The game's settings pop-up: the music and sound switches, the version text, the support mail
// and the terms page. Opened, animated and without a context, by the header bar's settings
// button and by the battle's pause window; it returns no value.
//
// The switches are the audio manager's preferences ("AudioManager.MusicAllowed" and
// "AudioManager.SoundAllowed"): the window keeps no copy and reads them again each time it is
// enabled, so a window opened in the battle and one opened in the meta scene always agree. Of
// each switch's pair of buttons only the one showing the current state is visible; a tap on it
// flips the preference.
//
// The support button opens the device's mail program with a message to supportRecipient whose
// body carries, under a marker line, the time, the version, the player's install id and the
// device's model, system and language, so that support can tell what the player runs. The
// recipient, subject and terms address are the game's own data, never the player's text. When
// the device reports that no mail program took the message, supportFailedText says so with the
// address to write to, so that the tap is never silently lost.
class SettingsWindow : public WindowScreen {
public:
    static constexpr std::string_view SupportRecipientEmptyError = "SupportRecipient is empty!";
    static constexpr std::string_view SupportTitleEmptyError = "SupportTitle is empty!";
    // The asset holding the support address, the mail subject and the terms page.
    static constexpr const char* SupportAssetPath = "Game/UI/Support";

    // What the support mail reports, one line each.
    struct SupportReport {
        std::string time;
        std::string version;
        std::string playerId;
        std::string device;
        std::string system;
        std::string systemLanguage;
    };

    SettingsWindow() = default;
    SettingsWindow(const SettingsWindow&) = default;

    // The text telling where to write when no mail program opened the support mail; "$(address)"
    // is the support address.
    static constexpr const char* SupportFailedKey = "Settings.SupportNoMail";

    // Refreshes the version text and both switches from the preferences, and hides the notice
    // of an earlier failed support mail.
    void OnEnable() override;
    // Shows the notice once the device reports that the support mail was not opened.
    void Update() override;
    // The window base's start step, then the buttons' listeners.
    void Start() override;

    // Stores the preference and shows the button of its state.
    void SetMusic(bool value);
    void SetSfx(bool value);
    // Composes the support mail and opens it; an empty recipient or subject logs an error and
    // opens nothing. A mail the device could not open shows supportFailedText.
    void OnSupport();
    // Opens the terms page; nothing when no address is set.
    void OnTerms();

    // "ver. " and the version, then " (dev)" in a development build.
    static std::string VersionText(std::string_view version, bool developmentMode);
    // The report of this device and player now: the trusted clock's UTC time (the device's
    // clock while the trusted one is not running), the version, the install id, the model of a
    // handheld or else the name of the device type, the system and the system language.
    static SupportReport CollectSupportReport();
    // The mail's body: two empty lines for the player's message, the marker line, the report,
    // "Language: English" and a line of dashes, each line ended by a line break.
    static std::string SupportMailBody(const SupportReport& report);

    // Builds the window's template (outside every scene) with the support values of the
    // game's data, and returns its window.
    static SettingsWindow* BuildTemplate();

    // Set on the template; each may be unset.
    Engine::Handle<Engine::RichTextLabel> versionText;
    Engine::Handle<Engine::Button> musicOnButton;
    Engine::Handle<Engine::Button> musicOffButton;
    Engine::Handle<Engine::Button> sfxOnButton;
    Engine::Handle<Engine::Button> sfxOffButton;
    Engine::Handle<Engine::Button> supportButton;
    std::string supportRecipient;
    std::string supportTitle;
    Engine::Handle<Engine::Button> termsButton;
    std::string termsSite;
    // Hidden until a support mail could not be opened; may be unset.
    Engine::Handle<Engine::RichTextLabel> supportFailedText;
    VL::LocaleSystem::LocaleString supportFailedFormat{SupportFailedKey};

private:
    void ShowSupportFailed(bool shown);

    // The support mail being opened, until the device has answered.
    std::shared_ptr<Engine::OpenUrlRequest> m_supportRequest;
};

// Opens the settings window through the window manager, for the battle's pause window; nothing
// while there is no window manager.
class SettingsWindowOpener : public ISettingsWindow {
public:
    void Open() override;
};
