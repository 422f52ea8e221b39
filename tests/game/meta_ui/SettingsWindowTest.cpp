/*
 * Checks the settings window as a player uses it: the music and sound switches, the version line,
 * the support mail, the terms page and the way in from the pause window. Each fixture test opens
 * the window through a real window manager and invokes a button's click event, then reads the
 * result from stored preferences, the log, the addresses the platform was asked to open, or what
 * the window shows. The texts for the version and the mail are also checked on their own, without
 * a window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Preferences.h"
#include "engine/platform/InstallId.h"
#include "engine/ui/Button.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/utils/Development.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle_ui/PauseGameplayWindow.h"
#include "game/meta_ui/SettingsWindow.h"
#include "game/scenes/WindowTemplates.h"
#include "support/FakeDevice.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "MetaUiTestSupport.h"
#include "framework/locale_system/LocaleSystem.h"
#include "framework/locale_system/Platform.h"
#include "../../framework/locale_system/LocaleTestSupport.h"
#include "../battle_ui/BattleUiTestSupport.h"

namespace MetaUiTests {
namespace {

using VL::AudioSystem::AudioManager;
using VL::WindowSystem::WindowManager;

// An empty handle counts as not shown. The whole hierarchy is asked, so a button that is active
// itself but lies under a hidden parent is not shown either.
bool Shown(const Engine::Handle<Engine::Button>& button) {
    return button.Get() && button->GetGameObject()->ActiveInHierarchy();
}

// The window manager with the game's window templates over fresh preferences, a recording
// platform and a test device.
class SettingsWindowTest : public MetaUiTest {
protected:
    void SetUp() override {
        MetaUiTest::SetUp();
        // The preferences live in this test's own temporary directory, so stored switches neither
        // come from an earlier test nor reach a later one.
        Engine::Preferences::ResetForTests(dir.Path());
        AudioManager::ResetForTests();
        Engine::SetInstallIdForTesting(kInstallId);
        windows = BattleUiTests::MakeWindowManager(WindowTemplates::Build());
    }
    void TearDown() override {
        // The audio state and the install ID are static and would outlive the fixture, so they are
        // reset before the base class takes down the rest.
        AudioManager::ResetForTests();
        Engine::SetInstallIdForTesting("");
        MetaUiTest::TearDown();
    }

    SettingsWindow* Open() {
        auto* window = windows->OpenWindow<SettingsWindow>();
        // Gives the window time to finish opening, so the checks read a settled window; Close
        // waits the same way.
        StepFrames(30);
        return window;
    }
    void Close(SettingsWindow* window) {
        window->CloseWindow();
        StepFrames(30);
    }

    // 32 characters long, so the cut to 24 in the support mail can be seen.
    static constexpr const char* kInstallId = "0123456789abcdef0123456789abcdef";

    TestSupport::TempDir dir;
    TestSupport::FakePlatform platform;
    TestSupport::FakeDevice device;
    WindowManager* windows = nullptr;
};

TEST_F(SettingsWindowTest, EachSwitchShowsItsStateAndATapFlipsAndStoresIt) {
    struct Case {
        const char* pref;
        // Pointers to members let one loop run the same checks on both switches.
        Engine::Handle<Engine::Button> SettingsWindow::*on;
        Engine::Handle<Engine::Button> SettingsWindow::*off;
        bool (*allowed)();
    };
    const Case cases[] = {
        {AudioManager::MusicAllowedPref, &SettingsWindow::musicOnButton, &SettingsWindow::musicOffButton,
         &AudioManager::MusicAllowed},
        {AudioManager::SoundAllowedPref, &SettingsWindow::sfxOnButton, &SettingsWindow::sfxOffButton,
         &AudioManager::SoundAllowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pref);
        // Stored before the window opens, because the window takes its state from the preferences
        // at that moment.
        Engine::Preferences::SetInt(c.pref, 0);
        SettingsWindow* window = Open();
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(Shown(window->*c.on));
        EXPECT_TRUE(Shown(window->*c.off));

        (window->*c.off)->OnClick().Invoke();
        // The visible button shows the present state, so a tap on the off button switches the
        // setting on.
        EXPECT_TRUE(c.allowed());
        // A second store over the same directory reads what was written there, not a value held in
        // memory. The default of -1 tells a missing entry from a stored 0.
        EXPECT_EQ(Engine::PreferenceStore(dir.Path()).GetInt(c.pref, -1), 1);
        EXPECT_TRUE(Shown(window->*c.on));
        EXPECT_FALSE(Shown(window->*c.off));

        (window->*c.on)->OnClick().Invoke();
        EXPECT_FALSE(c.allowed());
        EXPECT_EQ(Engine::PreferenceStore(dir.Path()).GetInt(c.pref, -1), 0);
        EXPECT_FALSE(Shown(window->*c.on));
        EXPECT_TRUE(Shown(window->*c.off));
        Close(window);
    }
}

TEST_F(SettingsWindowTest, EveryOpeningReadsThePreferencesAgain) {
    SettingsWindow* window = Open();
    // Nothing is stored yet, so both switches start out allowed.
    EXPECT_TRUE(Shown(window->musicOnButton));
    EXPECT_TRUE(Shown(window->sfxOnButton));
    Close(window);

    // Changed elsewhere (say in the other scene's window) while this one was closed.
    AudioManager::SetMusicAllowed(false);
    AudioManager::SetSoundAllowed(false);
    window = Open();
    EXPECT_TRUE(Shown(window->musicOffButton));
    EXPECT_FALSE(Shown(window->musicOnButton));
    EXPECT_TRUE(Shown(window->sfxOffButton));
    EXPECT_FALSE(Shown(window->sfxOnButton));
}

TEST(SettingsWindowVersion, TellsADevelopmentBuildApart) {
    EXPECT_EQ(SettingsWindow::VersionText("1.2.3", true), "ver. 1.2.3 (dev)");
    EXPECT_EQ(SettingsWindow::VersionText("1.2.3", false), "ver. 1.2.3");
}

TEST_F(SettingsWindowTest, ShowsTheVersionOfThisBuild) {
    device.Info().appVersion = "4.5.6";
    SettingsWindow* window = Open();
    // The flag comes from the build itself, so the test holds for development and release builds
    // alike.
    EXPECT_EQ(window->versionText->Text(),
              SettingsWindow::VersionText("4.5.6", VL::Utils::Development::developmentMode()));
}

TEST_F(SettingsWindowTest, SupportNeedsARecipientAndASubject) {
    SettingsWindow* window = Open();
    window->supportRecipient.clear();
    window->supportButton->OnClick().Invoke();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, std::string(SettingsWindow::SupportRecipientEmptyError)));

    // With the recipient back in place, the empty subject alone can cause the error. Neither tap
    // may open an address.
    window->supportRecipient = "help@example.com";
    window->supportTitle.clear();
    window->supportButton->OnClick().Invoke();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, std::string(SettingsWindow::SupportTitleEmptyError)));
    EXPECT_TRUE(platform.OpenedUrls().empty());
}

TEST_F(SettingsWindowTest, SupportOpensOneMailWithEverythingEscaped) {
    SettingsWindow* window = Open();
    EXPECT_FALSE(window->supportRecipient.empty()) << "the game's data name a support address";
    EXPECT_FALSE(window->supportTitle.empty());
    window->supportRecipient = "help@example.com";
    // Carries a space, an ampersand and a letter of two UTF-8 bytes; each byte is escaped by
    // itself, so the letter becomes %C3%BC.
    window->supportTitle = "Help & more\xC3\xBC";
    device.Info().operatingSystem = "Linux 6 & co";
    window->supportButton->OnClick().Invoke();

    ASSERT_EQ(platform.OpenedUrls().size(), 1u);
    const std::string& url = platform.OpenedUrls()[0];
    const std::string head = "mailto:help@example.com?subject=Help%20%26%20more%C3%BC&body=";
    ASSERT_EQ(url.substr(0, head.size()), head);
    const std::string body = url.substr(head.size());
    // Nothing of the body can end the address's body field or add another.
    EXPECT_EQ(body.find('&'), std::string::npos);
    EXPECT_EQ(body.find('\n'), std::string::npos);
    EXPECT_EQ(body.find(' '), std::string::npos);
    EXPECT_EQ(body.substr(0, 6), "%0A%0A");
    EXPECT_NE(body.find("System%3A%20Linux%206%20%26%20co%0A"), std::string::npos);
    EXPECT_NE(body.find("Device%3A%20Desktop%0A"), std::string::npos);
    // The first 24 of the 32 characters of the install ID, followed directly by the escaped line
    // break.
    EXPECT_NE(body.find("Player%20ID%3A%200123456789abcdef01234567%0A"), std::string::npos) << "cut to 24";
}

// Without a mail program the tap is not lost: the window names the address to write to, and
// a mail that opened shows nothing.
TEST_F(SettingsWindowTest, ASupportMailNoProgramOpenedNamesTheAddressToWriteTo) {
    // Fixes the language to English, so the one locale added below is picked whatever machine runs
    // the test. The earlier provider is kept, to be put back at the end.
    const auto previousProvider = VL::Utils::Platform::SetLanguageProvider(
        [] { return std::optional<Engine::LocaleCodes>(Engine::LocaleCodes{"en", "EN", ""}); });
    {
        // The block ends the guard's life: the locale system wakes at its closing brace, when its
        // locales are already set.
        Engine::DeferActivation defer;
        auto* locale = Engine::GameObject::Create("LocaleSystem")->AddComponent<VL::LocaleSystem::LocaleSystem>();
        locale->SetLocales({LocaleTestSupport::MakeLocale(
            "en", "", 0, {{SettingsWindow::SupportFailedKey, "No mail program opened. Write to $(address)"}})});
    }
    StepFrames(2);
    SettingsWindow* window = Open();
    window->supportRecipient = "help@example.com";
    // The handle is followed on the next line, so the test stops here if the window has no such
    // text.
    ASSERT_TRUE(window->supportFailedText);
    Engine::GameObject* notice = window->supportFailedText->GetGameObject();
    EXPECT_FALSE(notice->ActiveInHierarchy());
    window->supportButton->OnClick().Invoke();
    StepFrames(2);
    EXPECT_FALSE(notice->ActiveInHierarchy()) << "the mail program opened";

    // From here the platform reports that nothing opened, but still records the address, which is
    // why two are counted below.
    platform.SetOpens(false);
    window->supportButton->OnClick().Invoke();
    StepFrames(2);
    ASSERT_EQ(platform.OpenedUrls().size(), 2u);
    EXPECT_TRUE(notice->ActiveInHierarchy());
    EXPECT_NE(window->supportFailedText->Text().find("help@example.com"), std::string::npos)
        << window->supportFailedText->Text();

    // The placeholder in the locale's text is filled with the recipient the window holds at the
    // time of the tap.
    EXPECT_EQ(window->supportFailedText->Text(), "No mail program opened. Write to help@example.com");

    platform.SetOpens(true);
    window->supportButton->OnClick().Invoke();
    StepFrames(2);
    EXPECT_FALSE(notice->ActiveInHierarchy()) << "a later mail that opened clears the notice";
    // The provider is static, so it has to be put back by hand for the tests that follow.
    VL::Utils::Platform::SetLanguageProvider(previousProvider);
}

TEST(SettingsWindowMail, TheBodyKeepsItsLinesInOrder) {
    // The values go in the order of the lines from Time to System Language. The Language line says
    // English without being given a value here.
    SettingsWindow::SupportReport report{"12/19/2026 13:45:00", "1.2.3", "abc", "Pixel", "Android 14", "German"};
    EXPECT_EQ(SettingsWindow::SupportMailBody(report),
              "\n\n"
              "---- DO NOT DELETE ----\n"
              "Time: 12/19/2026 13:45:00\n"
              "Version: 1.2.3\n"
              "Player ID: abc\n"
              "Device: Pixel\n"
              "System: Android 14\n"
              "System Language: German\n"
              "Language: English\n"
              "-----------------------\n");
}

TEST_F(SettingsWindowTest, AHandheldReportsItsModelAnyOtherDeviceItsType) {
    device.Info().deviceModel = "Pocket 7";
    device.Info().systemLanguage = Engine::SystemLanguage::German;
    device.Info().deviceType = Engine::DeviceType::Handheld;
    // The report is collected anew on each call, so changing the device between calls is enough
    // and no window is needed.
    EXPECT_EQ(SettingsWindow::CollectSupportReport().device, "Pocket 7");
    EXPECT_EQ(SettingsWindow::CollectSupportReport().systemLanguage, "German");
    device.Info().deviceType = Engine::DeviceType::Console;
    EXPECT_EQ(SettingsWindow::CollectSupportReport().device, "Console");
}

TEST_F(SettingsWindowTest, TermsOpenTheirPageOnlyWhenOneIsSet) {
    SettingsWindow* window = Open();
    window->termsSite.clear();
    window->termsButton->OnClick().Invoke();
    EXPECT_TRUE(platform.OpenedUrls().empty());
    window->termsSite = "https://example.com/terms";
    window->termsButton->OnClick().Invoke();
    // The whole list is compared, so this also shows that the tap with no page set left nothing
    // behind.
    EXPECT_EQ(platform.OpenedUrls(), std::vector<std::string>{"https://example.com/terms"});
}

TEST_F(SettingsWindowTest, ThePauseWindowsSettingsButtonOpensItAbove) {
    auto* pause = windows->OpenWindow<PauseGameplayWindow>();
    StepFrames(30);
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(Shown(pause->settingsButton));
    pause->settingsButton->OnClick().Invoke();
    StepFrames(30);
    // Settings lies on top while the pause window stays open beneath it, so closing settings
    // brings the pause window back to the top without opening it again.
    auto* settings = windows->GetOpenWindow<SettingsWindow>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(windows->GetTopWindow(), settings);
    settings->CloseWindow();
    StepFrames(30);
    EXPECT_EQ(windows->GetTopWindow(), pause);
}

}  // namespace
}  // namespace MetaUiTests
