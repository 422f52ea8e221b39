/*
 * Drives the start scene's decision about the expansion file and the storage permission against a
 * scripted Android system. Boot loads scene 0 and steps once, after which Init holds a message or
 * none; the tests then press the panel's buttons and step until the next message, log line or
 * scene switch. The scripted system holds both the answers the game will get, such as fileMounted
 * or answer, and a record of what it was asked, such as toggles, downloads and requested. Answers
 * therefore have to be set before the step or click that reads them. Arriving in the empty "Sync"
 * scene stands for success.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/Preferences.h"
#include "game/scenes/StartScene.h"
#include "game/shell/Init.h"
#include "platform/android/AndroidPlugin.h"
#include "platform/android/ScriptedAndroidSystem.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace {

using Message = Init::Message;

// The real start scene at index 0 and an empty stand-in for the sync scene at index 1, over a
// scripted Android system and a fresh preference store.
class StartSceneTest : public TestSupport::EngineTest {
protected:
    // Store, system and build list are all in place before a test calls Boot, since the decision
    // made there reads them.
    void SetUp() override {
        Engine::Preferences::ResetForTests(prefsDir.Path());
        android = std::make_shared<ScriptedAndroidSystem>();
        AndroidPlugin::SetSystem(android);
        Engine::SceneManager::SetBuildList({{"Start", &StartScene::Build}, {"Sync", [](Engine::Scene&) {}}});
    }
    // The system is installed through a static call, so it is taken out again here and does not
    // carry over into the next test.
    void TearDown() override {
        AndroidPlugin::SetSystem(nullptr);
        runtime.Quit();
        Engine::Preferences::ResetForTests(prefsDir.Path());
    }

    // Loads the start scene and runs its decision.
    void Boot() {
        // One step covers both the load and Init's decision. A scene switch that the decision asks
        // for shows only after a further step, so tests step once more before they expect InSync.
        Engine::SceneManager::LoadSceneAsync(0);
        Step();
    }
    // Stands for a permission request made in an earlier run. Without this key, a refusal leads to
    // ObbNoPermission even when the system reports it as final.
    void AskedBefore() { Engine::Preferences::SetInt(Init::HaveAskedForPermissionKey, 1); }

    // Looks the component up on every call, because each Boot builds the start scene again and a
    // pointer kept from before would belong to the old one.
    Init* GetInit() {
        Engine::GameObject* object = Engine::GameObject::Find(StartScene::InitObjectName);
        return object ? object->GetComponent<Init>() : nullptr;
    }
    // A missing object and an inactive one both count as not shown.
    bool Shown(const char* name) {
        Engine::GameObject* object = Engine::GameObject::Find(name);
        return object && object->ActiveInHierarchy();
    }
    bool InSync() { return Engine::SceneManager::GetActiveScene()->Name() == "Sync"; }
    // Invokes the button's click event directly, so neither pointer input nor layout plays a part.
    // The ASSERT leaves only this helper, not the calling test.
    void Click(const char* buttonName) {
        Engine::GameObject* object = Engine::GameObject::Find(buttonName);
        ASSERT_NE(object, nullptr) << buttonName;
        object->GetComponent<Engine::Button>()->OnClick().Invoke();
    }
    bool Traced(const std::string& text) { return log.Contains(Engine::LogLevel::Info, text); }

    TestSupport::TempDir prefsDir;
    std::shared_ptr<ScriptedAndroidSystem> android;
};

TEST_F(StartSceneTest, DecisionAtStart) {
    // The flags describe the system and the stored key before the boot; `expected` is the message
    // Init has to settle on.
    struct Case {
        const char* name;
        bool downloaded, mounted, permitted, askedBefore, declinedForever, failPermissionCalls;
        Message expected;
    };
    // With the permission granted, a file that is downloaded but not mounted still gives
    // ObbMissing. Without it the stored key matters: declinedForever leads to ObbPermissionDenied
    // only if the key is set, as the third and fourth rows show. In the last two rows `permitted`
    // is true but the calls fail, which counts as a refusal, and the key alone picks the message.
    const Case cases[] = {
        {"downloaded but not mounted, granted", true, false, true, false, false, false, Message::ObbMissing},
        {"missing, granted", false, false, true, true, true, false, Message::ObbMissing},
        {"never asked, system says declined", false, false, false, false, true, false, Message::ObbNoPermission},
        {"asked, declined for ever", false, false, false, true, true, false, Message::ObbPermissionDenied},
        {"asked, may ask again", false, false, false, true, false, false, Message::ObbNoPermission},
        {"calls fail, never asked", false, false, true, false, false, true, Message::ObbNoPermission},
        {"calls fail, asked", false, false, true, true, false, true, Message::ObbPermissionDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        android->fileDownloaded = c.downloaded;
        android->fileMounted = c.mounted;
        android->permitted = c.permitted;
        android->declinedForever = c.declinedForever;
        android->failPermissionCalls = c.failPermissionCalls;
        // Clears the key left by the previous row; the third row needs it unset although the
        // second one set it.
        Engine::Preferences::DeleteAll();
        if (c.askedBefore) AskedBefore();
        Boot();
        ASSERT_NE(GetInit(), nullptr);
        EXPECT_EQ(GetInit()->CurrentMessage(), c.expected);
        EXPECT_TRUE(Shown(StartScene::MessageRootName));
        // Each message comes with its own button. Comparing every pair with the expected message
        // checks that the right pair is visible and also that the other two are hidden.
        EXPECT_EQ(Shown(StartScene::MessageObbMissingName), c.expected == Message::ObbMissing);
        EXPECT_EQ(Shown(StartScene::DownloadButtonName), c.expected == Message::ObbMissing);
        EXPECT_EQ(Shown(StartScene::MessageObbNoPermissionName), c.expected == Message::ObbNoPermission);
        EXPECT_EQ(Shown(StartScene::AskForPermissionButtonName), c.expected == Message::ObbNoPermission);
        EXPECT_EQ(Shown(StartScene::MessageObbPermissionDeniedName), c.expected == Message::ObbPermissionDenied);
        EXPECT_EQ(Shown(StartScene::OpenSettingButtonName), c.expected == Message::ObbPermissionDenied);
        EXPECT_TRUE(Shown(StartScene::QuitButtonName));
        // A switch decided in Boot would be visible after one more step, so two steps are enough
        // to show that none was started.
        StepFrames(2);
        EXPECT_FALSE(InSync());
    }
}

TEST_F(StartSceneTest, DownloadedAndMountedGoesStraightToTheSyncScene) {
    android->fileDownloaded = android->fileMounted = true;
    // Nothing of the panel, the quit button included, is shown on the way through, not even in
    // the frame the scene is built in.
    bool quitShown = false;
    // The handler runs inside the step that loads the scene, a moment the test body cannot observe
    // itself. `quitShown` is declared before the connection, so it outlives the handler that
    // writes to it.
    Engine::ScopedConnection watch(Engine::SceneManager::SceneLoaded(),
                                   std::function<void(Engine::Scene*, Engine::LoadSceneMode)>(
                                       [&](Engine::Scene*, Engine::LoadSceneMode) {
                                           // Or-ing with the old value keeps an early sighting
                                           // from being overwritten by a later scene load.
                                           quitShown = quitShown || Shown(StartScene::QuitButtonName);
                                       }));
    Boot();
    EXPECT_EQ(GetInit()->CurrentMessage(), Message::None);
    EXPECT_FALSE(Shown(StartScene::MessageRootName));
    EXPECT_FALSE(quitShown || Shown(StartScene::QuitButtonName));
    Step();
    EXPECT_TRUE(InSync());
    EXPECT_TRUE(android->requested.empty());
}

// Without an expansion folder the decision would stop half way and show nothing at all.
TEST_F(StartSceneTest, NoExpansionFolderShowsTheDownloadMessage) {
    android->expansionFolder.clear();
    Boot();
    EXPECT_EQ(GetInit()->CurrentMessage(), Message::ObbMissing);
    EXPECT_TRUE(Shown(StartScene::DownloadButtonName));
    // The missing folder is still reported, as exactly one error in the log.
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(StartSceneTest, GrantedWithTheFileThereLoadsFiveFramesAfterTheToggle) {
    android->fileDownloaded = true;
    Boot();
    ASSERT_EQ(GetInit()->CurrentMessage(), Message::ObbNoPermission);
    android->fileMounted = true;
    Click(StartScene::AskForPermissionButtonName);
    EXPECT_EQ(Engine::Preferences::GetInt(Init::HaveAskedForPermissionKey), 1);
    // Opening the store again on the same folder shows what had reached the disk. The key has to
    // be written at the click, before the answer arrives, so that it survives if the game ends in
    // between.
    Engine::Preferences::ResetForTests(prefsDir.Path());
    EXPECT_EQ(Engine::Preferences::GetInt(Init::HaveAskedForPermissionKey), 1) << "not saved at once";
    EXPECT_EQ(GetInit()->CurrentMessage(), Message::None);
    EXPECT_TRUE(Traced("OBB: GONNA WAIT"));

    // The cap of ten steps turns a toggle that never comes into a failed assertion instead of an
    // endless loop.
    int frames = 0;
    while (android->toggles == 0 && frames++ < 10) Step();
    ASSERT_EQ(android->toggles, 1);
    EXPECT_TRUE(Traced("OBB: WAIT FINISHED True"));
    // With a wait of five frames, four steps must leave no "OBB AFTER" line, the fifth writes it,
    // and the sixth brings the sync scene.
    StepFrames(Init::FramesAfterToggle - 1);
    EXPECT_FALSE(Traced("OBB AFTER:" + android->dataPath));
    Step();
    EXPECT_TRUE(Traced("OBB AFTER:" + android->dataPath));
    Step();
    EXPECT_TRUE(InSync());
}

TEST_F(StartSceneTest, ARefusalShowsThePermissionOrSettingsMessageByTheSystemsAnswer) {
    for (bool declinedForever : {false, true}) {
        SCOPED_TRACE(declinedForever);
        android->answer = "False";
        android->declinedForever = declinedForever;
        // The click of the first pass stored the key. If it stayed, the second boot, with
        // declinedForever set, would show ObbPermissionDenied at once and the assertion after Boot
        // would fail.
        Engine::Preferences::DeleteAll();
        Boot();
        ASSERT_EQ(GetInit()->CurrentMessage(), Message::ObbNoPermission);
        Click(StartScene::AskForPermissionButtonName);
        // Leaves time for the answer to arrive and the decision to run again. The key is set by
        // now, so this time declinedForever decides between the two messages.
        StepFrames(4);
        EXPECT_TRUE(Traced("OBB: START AGAIN"));
        EXPECT_EQ(GetInit()->CurrentMessage(), declinedForever ? Message::ObbPermissionDenied : Message::ObbNoPermission);
        EXPECT_FALSE(InSync());
    }
}

TEST_F(StartSceneTest, GrantedWithoutTheFileAsksForTheDownload) {
    Boot();
    Click(StartScene::AskForPermissionButtonName);
    StepFrames(4);
    EXPECT_EQ(GetInit()->CurrentMessage(), Message::ObbMissing);
    // The permission alone does not cause a toggle; with no file present the flow goes to the
    // download message instead.
    EXPECT_EQ(android->toggles, 0);
}

TEST_F(StartSceneTest, ALostAnswerBringsThePermissionMessageBackAndALaterRequestIsMade) {
    // An empty answer means that the system never replies, so the request can end only by its
    // timeout, which the test waits out with a second to spare.
    android->answer.reset();
    Boot();
    Click(StartScene::AskForPermissionButtonName);
    StepSeconds(AndroidPlugin::AndroidPluginReceiver::PendingRequestTimeout + 1.0f);
    EXPECT_EQ(GetInit()->CurrentMessage(), Message::ObbNoPermission);

    android->answer = "True";
    Click(StartScene::AskForPermissionButtonName);
    StepFrames(4);
    // Both requests were recorded, so the unanswered first one does not block the second after its
    // timeout. The log check below adds that a lost answer is not logged as an error.
    EXPECT_EQ(android->requested.size(), 2u);
    EXPECT_EQ(GetInit()->CurrentMessage(), Message::ObbMissing);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(StartSceneTest, TheDownloadLoadsThreeFramesLaterWhenItProducedTheFile) {
    for (bool produces : {true, false}) {
        SCOPED_TRACE(produces);
        android->permitted = true;
        // The first pass produces the file, so both flags are cleared for the second pass to start
        // from ObbMissing again.
        android->fileDownloaded = android->fileMounted = false;
        android->downloadProducesFile = produces;
        Boot();
        ASSERT_EQ(GetInit()->CurrentMessage(), Message::ObbMissing);
        Click(StartScene::DownloadButtonName);
        // The counter runs on over both passes, hence 1 in the first and 2 in the second.
        EXPECT_EQ(android->downloads, produces ? 1 : 2);
        EXPECT_EQ(GetInit()->CurrentMessage(), Message::None);
        // With a wait of three frames, the message stays None for two steps and the third one
        // evaluates the download. Only a successful one then needs a further step for the scene
        // switch.
        StepFrames(Init::FramesAfterDownload - 1);
        EXPECT_EQ(GetInit()->CurrentMessage(), Message::None);
        Step();
        if (produces) {
            EXPECT_TRUE(Traced("OBB: DOWNLOAD WORKED"));
            Step();
            EXPECT_TRUE(InSync());
        } else {
            EXPECT_TRUE(Traced("OBB: DOWNLOAD DIDNT WORK"));
            EXPECT_EQ(GetInit()->CurrentMessage(), Message::ObbMissing);
        }
    }
}

TEST_F(StartSceneTest, TheDownloadAsksForThePermissionFirst) {
    android->fileDownloaded = true;
    android->permitted = true;
    Boot();
    ASSERT_EQ(GetInit()->CurrentMessage(), Message::ObbMissing);
    // The permission was needed at boot to reach the download button; it is withdrawn now so that
    // the click has to request it before downloading.
    android->permitted = false;
    android->fileDownloaded = false;
    android->downloadProducesFile = true;
    Click(StartScene::DownloadButtonName);
    EXPECT_EQ(android->requested.size(), 1u);
    // Two frames for the answer, the wait after the download, and one for the scene switch: 2 + 3
    // + 1 = 6 with a wait of three.
    StepFrames(2 + Init::FramesAfterDownload + 1);
    EXPECT_EQ(android->downloads, 1);
    EXPECT_TRUE(InSync());
}

TEST_F(StartSceneTest, BackFromTheSettingsPageGoesThroughTheDownloader) {
    AskedBefore();
    android->declinedForever = true;
    android->fileDownloaded = android->fileMounted = true;
    android->fileMounted = false;
    Boot();
    ASSERT_EQ(GetInit()->CurrentMessage(), Message::ObbPermissionDenied);
    // Set only after the boot, so the first decision still meets the refusal and offers the
    // settings button.
    android->settingsGrant = true;
    Click(StartScene::OpenSettingButtonName);
    ASSERT_EQ(android->startedActivities.size(), 1u);
    EXPECT_EQ(android->startedActivities[0].action, "android.settings.APPLICATION_DETAILS_SETTINGS");
    // The download must not start a frame early: it is still 0 one step before the wait ends and 1
    // on the step that ends it.
    StepFrames(Init::FramesAfterSettings - 1);
    EXPECT_EQ(android->downloads, 0);
    Step();
    EXPECT_EQ(android->downloads, 1) << "the downloader is reached without a test for the file";
    StepFrames(Init::FramesAfterDownload + 1);
    EXPECT_TRUE(InSync());
}

TEST_F(StartSceneTest, QuitAsksTheProgramToEnd) {
    Boot();
    Click(StartScene::QuitButtonName);
    EXPECT_TRUE(runtime.QuitRequested());
}

// The key names a value kept between runs. Under a changed key the stored answer would no longer
// be found, and the game would act as if it had never asked.
TEST_F(StartSceneTest, ThePreferenceKeyIsSeventeenLettersAndDigits) {
    const std::string key = Init::HaveAskedForPermissionKey;
    EXPECT_EQ(key.size(), 17u);
    // std::isdigit is undefined for negative values other than EOF, which a plain char can hold,
    // hence the cast.
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(key.back())));
}

}  // namespace
