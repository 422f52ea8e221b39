/*
 * Checks what the running shell holds once it reaches the Meta scene: a window manager with its
 * fade and click sound, and an analytics manager with the expected providers. The shell tests
 * share one order: register the scenes, boot, settle, then look at the singletons. One of them
 * sets the telemetry address before booting, so the providers start with it. The last test leaves
 * the shell out, building a window manager directly from one template to see which window types it
 * can open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/TypeName.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/audio_system/WindowManagerAudio.h"
#include "framework/analytics/VelmoraProvider.h"
#include "framework/utils/Development.h"
#include "framework/utils/ProjectPrefs.h"
#include "framework/window_system/WindowManager.h"
#include "game/progression/MetaAnalytics.h"
#include "game/scenes/SyncScene.h"
#include "ShellTestSupport.h"
#include "support/FakeHttpClient.h"

namespace ShellTests {
namespace {

using VL::WindowSystem::Window;
using VL::WindowSystem::WindowManager;

// Two separate types, since windows are opened by type: a template is supplied for the first and
// none for the second.
class NoticeWindow : public Window {};
class UnlistedWindow : public Window {};

TEST_F(ShellTest, TheSyncSceneHoldsTheWindowManagerWithItsFadeForTheWholeRun) {
    RegisterScenes();
    Boot();
    Settle();
    ASSERT_EQ(ActiveScene(), "Meta");

    // The instance is fetched early here, so being initialized is checked as a separate condition
    // on the next lines.
    ASSERT_TRUE(WindowManager::Instantiated());
    WindowManager* manager = WindowManager::EarlyInstance();
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_EQ(manager->GetGameObject()->Name(), SyncScene::WindowManagerObjectName);
    EXPECT_EQ(manager->GetTransform()->Parent()->GetGameObject()->Name(), "Singletons");
    EXPECT_NE(manager->GetGameObject()->GetComponent<Engine::Canvas>(), nullptr);
    ASSERT_NE(manager->Fade(), nullptr);
    EXPECT_EQ(manager->Fade()->GetTransform()->Parent(), manager->GetTransform());
    EXPECT_EQ(manager->OpenWindowCount(), 0);
    auto* audio = manager->GetGameObject()->GetComponent<VL::AudioSystem::WindowManagerAudio>();
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(audio->m_FadeClickSample, nullptr);
}

TEST_F(ShellTest, TheSyncSceneStartsAnalyticsWithTheServiceStandInsTheDebugLogInDevelopmentAndTelemetryOff) {
    RegisterScenes();
    Boot();
    Settle();
    ASSERT_TRUE(VL::Analytics::AnalyticsManager::Initialized());
    VL::Analytics::AnalyticsManager* manager = VL::Analytics::AnalyticsManager::Instance();
    EXPECT_EQ(manager->GetTransform()->Parent()->GetGameObject()->Name(), "Singletons");
    // The telemetry has no endpoint by default, so it refused; the debug log takes part only in
    // development builds; the outside services' stand-ins in every build.
    std::vector<std::string> names;
    // The vectors are compared whole, so the order of the providers matters as well as their
    // names.
    for (VL::Analytics::AnalyticsProvider* provider : manager->Providers()) names.push_back(provider->GetGameObject()->Name());
    std::vector<std::string> expected = {"FacebookProvider", "FirebaseProvider", "GameAnalyticsProvider",
                                         "EngineAnalyticsProvider"};
    // In development the debug log is expected first, making five names instead of four.
    if (VL::Utils::Development::developmentMode()) expected.insert(expected.begin(), "DebugProvider");
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(MetaAnalytics::Initialized()) << "the analytics figures sit with the hub";
    // Compares addresses: the progression hooks in use must be the analytics object itself.
    EXPECT_EQ(&IProgressionHooks::Current(), MetaAnalytics::Instance());
}

TEST_F(ShellTest, TheTelemetryEndpointIsASettingOfTheGameDataShippedEmpty) {
    // The settings are read again from the shipped asset, before and after.
    struct FreshPrefs {
        // Resetting in both constructor and destructor keeps the address set below out of later
        // tests, even when an ASSERT leaves this test early.
        FreshPrefs() { VL::Utils::ProjectPrefs::ResetInstance(); }
        ~FreshPrefs() { VL::Utils::ProjectPrefs::ResetInstance(); }
    } freshPrefs;
    ASSERT_TRUE(VL::Utils::ProjectPrefs::HasKey(VL::Analytics::VelmoraProvider::EndPointSetting));
    EXPECT_EQ(VL::Utils::ProjectPrefs::GetString(VL::Analytics::VelmoraProvider::EndPointSetting, "unset"), "");

    // A build that sets it turns the telemetry on without a code change.
    TestSupport::FakeHttpClient http;
    // Set before Boot(), because providers are accepted or refused while the scenes start.
    VL::Utils::ProjectPrefs::SetString(VL::Analytics::VelmoraProvider::EndPointSetting, "https://telemetry.example.org/sync");
    RegisterScenes();
    Boot();
    Settle();
    ASSERT_TRUE(VL::Analytics::AnalyticsManager::Initialized());
    VL::Analytics::VelmoraProvider* telemetry = nullptr;
    // A refused provider is missing from the list, which would leave the pointer null.
    for (VL::Analytics::AnalyticsProvider* provider : VL::Analytics::AnalyticsManager::Instance()->Providers())
        if (auto* found = dynamic_cast<VL::Analytics::VelmoraProvider*>(provider)) telemetry = found;
    ASSERT_NE(telemetry, nullptr) << "the telemetry was accepted";
    EXPECT_EQ(telemetry->m_EndPointURL, "https://telemetry.example.org/sync");
    EXPECT_TRUE(telemetry->IsInitialized());
    // Asserted first because the next line indexes the first request.
    ASSERT_FALSE(http.Requests().empty());
    EXPECT_EQ(http.Requests()[0].url, "https://telemetry.example.org/sync");
}

// Singletons outlive a single test, so they are cleared before and after each one; neither a
// manager left by another test nor the one built here can leak across.
class SyncSceneWindowTest : public TestSupport::EngineTest {
protected:
    void SetUp() override { VL::Utils::Singleton<>::ResetForTests(); }
    void TearDown() override { VL::Utils::Singleton<>::ResetForTests(); }
};

TEST_F(SyncSceneWindowTest, TheWindowManagerOpensWindowsFromTheTemplatesItIsGiven) {
    Engine::GameObject* templateObject = Engine::GameObject::CreateTemplate("Notice");
    templateObject->AddComponent<Engine::Canvas>();
    Window* notice = templateObject->AddComponent<NoticeWindow>();
    WindowManager* manager = nullptr;
    {
        // Activation waits for the end of this scope, so the manager has its templates before its
        // components wake. The step after the scope then gives it a frame to initialize.
        Engine::DeferActivation defer;
        manager = SyncScene::BuildWindowManager({notice});
    }
    Step();
    ASSERT_TRUE(manager->IsInitialized());
    ASSERT_NE(manager->Fade(), nullptr);

    Window* opened = manager->OpenWindow<NoticeWindow>();
    ASSERT_NE(opened, nullptr);
    // The template must stay untouched: the opened window is a different object, placed under the
    // manager.
    EXPECT_NE(opened, notice);
    EXPECT_EQ(opened->GetTransform()->Parent(), manager->GetTransform());
    // A type without a template yields null and one logged error naming that type, rather than an
    // empty window.
    EXPECT_EQ(manager->OpenWindow<UnlistedWindow>(), nullptr);
    EXPECT_EQ(log.Errors().back(),
              "Window of type '" + Engine::TypeNameOf<UnlistedWindow>() + " does not exists.");
}

}  // namespace
}  // namespace ShellTests
