/*
 * Runs the settings window: music and sound switches, a support mail and a link to the terms.
 * Start connects the buttons, and OnEnable brings the window in line with the audio settings each
 * time it is enabled. A support click gathers a report, puts it into a mail and keeps the pending
 * request, which Update polls until it can show or hide the failure text.
 */
#include "game/meta_ui/SettingsWindow.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/OpenUrl.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/utils/Development.h"
#include "framework/utils/Helpers.h"
#include "framework/utils/MailHelper.h"
#include "framework/window_system/WindowManager.h"
#include "game/progression/MetaPlayer.h"
#include "game/progression/MetaTimeManager.h"

namespace {

using VL::AudioSystem::AudioManager;
using VL::Utils::Helpers;

// Shows `on` exactly when `value`, `off` exactly when not.
void ShowSwitch(const Engine::Handle<Engine::Button>& on, const Engine::Handle<Engine::Button>& off, bool value) {
    Helpers::SetActiveSceneObject(on, value);
    Helpers::SetActiveSceneObject(off, !value);
}

}  // namespace

// Version 1.2 reads "ver. 1.2", or "ver. 1.2 (dev)" in development mode.
std::string SettingsWindow::VersionText(std::string_view version, bool developmentMode) {
    std::string text = "ver. ";
    text += version;
    if (developmentMode) text += " (dev)";
    return text;
}

void SettingsWindow::OnEnable() {
    WindowScreen::OnEnable();
    Helpers::SetText(versionText,
                     VersionText(Engine::Device::Info().appVersion, VL::Utils::Development::developmentMode()));
    // The setters are fed the stored values, so the settings stay as they are while the right
    // button of each pair is shown.
    SetMusic(AudioManager::MusicAllowed());
    SetSfx(AudioManager::SoundAllowed());
    // Dropping the request and hiding the text keeps an earlier support attempt from reporting its
    // failure when the window is enabled again.
    m_supportRequest.reset();
    ShowSupportFailed(false);
}

void SettingsWindow::Update() {
    WindowScreen::Update();
    if (!m_supportRequest) return;
    const Engine::OpenUrlRequest::Outcome outcome = m_supportRequest->Result();
    if (outcome == Engine::OpenUrlRequest::Outcome::Pending) return;
    // The request is dropped once it has an outcome, so the result is handled once and later
    // frames return early.
    m_supportRequest.reset();
    ShowSupportFailed(outcome == Engine::OpenUrlRequest::Outcome::Failed);
}

void SettingsWindow::ShowSupportFailed(bool shown) {
    if (!supportFailedText) return;
    if (shown) {
        const std::string address = supportRecipient;
        // The format is filled in only when the text is about to be shown. The key "address"
        // becomes the support recipient; other keys return no value.
        Helpers::SetText(supportFailedText, supportFailedFormat.Resolve([address](const std::string& key) -> std::optional<std::string> {
            if (key == "address") return address;
            return std::nullopt;
        }));
    }
    Helpers::SetActive(Engine::Handle<Engine::GameObject>(supportFailedText->GetGameObject()), shown);
}

void SettingsWindow::Start() {
    WindowScreen::Start();
    // The click listeners hold a handle instead of a raw pointer and look the window up on each
    // click, so a click that arrives after the window is gone does nothing.
    Engine::Handle<SettingsWindow> self(this);
    const auto on = [self](void (SettingsWindow::*action)()) {
        return [self, action] {
            if (SettingsWindow* window = self.Get()) (window->*action)();
        };
    };
    const auto set = [self](void (SettingsWindow::*setter)(bool), bool value) {
        return [self, setter, value] {
            if (SettingsWindow* window = self.Get()) (window->*setter)(value);
        };
    };
    // The values look crossed because a button shows the present state: the on button is visible
    // while music plays, so clicking it turns music off. The sound pair works the same way.
    Helpers::AddListenerOnClick(musicOnButton, set(&SettingsWindow::SetMusic, false));
    Helpers::AddListenerOnClick(musicOffButton, set(&SettingsWindow::SetMusic, true));
    Helpers::AddListenerOnClick(sfxOnButton, set(&SettingsWindow::SetSfx, false));
    Helpers::AddListenerOnClick(sfxOffButton, set(&SettingsWindow::SetSfx, true));
    Helpers::AddListenerOnClick(supportButton, on(&SettingsWindow::OnSupport));
    Helpers::AddListenerOnClick(termsButton, on(&SettingsWindow::OnTerms));
}

void SettingsWindow::SetMusic(bool value) {
    AudioManager::SetMusicAllowed(value);
    ShowSwitch(musicOnButton, musicOffButton, value);
}

void SettingsWindow::SetSfx(bool value) {
    AudioManager::SetSoundAllowed(value);
    ShowSwitch(sfxOnButton, sfxOffButton, value);
}

SettingsWindow::SupportReport SettingsWindow::CollectSupportReport() {
    const Engine::DeviceInfo info = Engine::Device::Info();
    SupportReport report;
    // Without a running time manager the report falls back to the device's own UTC clock, so it
    // still carries a time.
    const MetaTimeManager::DateTime now =
        MetaTimeManager::Initialized() ? MetaTimeManager::Instance()->utcNow() : MetaTimeManager::DeviceUtc();
    report.time = now.ToText();
    report.version = info.appVersion;
    report.playerId = MetaPlayer::id();
    // A handheld reports its model; other devices report just the name of their type.
    report.device =
        info.deviceType == Engine::DeviceType::Handheld ? info.deviceModel : Engine::DeviceTypeName(info.deviceType);
    report.system = info.operatingSystem;
    report.systemLanguage = std::string(Engine::SystemLanguageName(info.systemLanguage));
    return report;
}

std::string SettingsWindow::SupportMailBody(const SupportReport& report) {
    std::string body;
    const auto line = [&body](std::string_view head, std::string_view value = {}) {
        body += head;
        body += value;
        body += '\n';
    };
    // Two empty lines leave room above the marked block for the player's own message.
    line("");
    line("");
    line("---- DO NOT DELETE ----");
    line("Time: ", report.time);
    line("Version: ", report.version);
    line("Player ID: ", report.playerId);
    line("Device: ", report.device);
    line("System: ", report.system);
    line("System Language: ", report.systemLanguage);
    line("Language: ", "English");
    line("-----------------------");
    return body;
}

void SettingsWindow::OnSupport() {
    // Both checks come before any state changes, so a missing recipient or title is logged and
    // leaves an earlier request and its failure text as they were.
    if (supportRecipient.empty()) {
        Engine::Log::Error(SupportRecipientEmptyError, this);
        return;
    }
    if (supportTitle.empty()) {
        Engine::Log::Error(SupportTitleEmptyError, this);
        return;
    }
    // An old failure is hidden before the new attempt; the new request replaces one still pending,
    // and its outcome arrives later through Update.
    ShowSupportFailed(false);
    m_supportRequest =
        VL::Utils::MailHelper::SendMail(supportRecipient, supportTitle, SupportMailBody(CollectSupportReport()));
}

void SettingsWindow::OnTerms() {
    // An empty address makes the button do nothing, without an error in the log.
    if (termsSite.empty()) return;
    Engine::Platform::OpenUrl(termsSite);
}

void SettingsWindowOpener::Open() {
    // Before the window manager exists the call is ignored rather than queued, so the window does
    // not open later by itself.
    if (!VL::WindowSystem::WindowManager::Initialized()) return;
    VL::WindowSystem::WindowManager::Instance()->OpenWindow<SettingsWindow>();
}
