/*
 * Drives the scene loader through whole runs of the shell and checks what a player would notice:
 * which scenes load and in what order, how the loading display fades, what happens to the time
 * scale, and when music is held. Most tests register scenes, boot, let things settle, then ask the
 * loader for a switch and step frames until its loading flag drops. The end of loading and the end
 * of the fade are separate moments, so the tests check them apart. The time scale and the music
 * hold are global, so each test has to put them in a known state before it measures.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/utils/InputManager.h"
#include "game/scenes/SyncScene.h"
#include "ShellTestSupport.h"

namespace ShellTests {

TEST_F(ShellTest, StartGoesThroughTheSyncSceneToTheMetaScene) {
    RegisterScenes();
    std::vector<std::string> loads;
    // Each load, and whether the meta hub had loaded by then.
    Engine::SceneManager::SceneLoaded().Add([&](Engine::Scene* scene, Engine::LoadSceneMode) {
        // The suffix is decided at the moment of the load event, so one comparison of the list
        // covers both the order of the scenes and whether the hub was ready for each.
        loads.push_back(scene->Name() + (VL::MetaSystem::Meta::Initialized() ? " (hub loaded)" : ""));
    });
    // The listener has to be in place before this call, or the loads made during the boot would be
    // missed.
    Boot();

    EXPECT_EQ(loads, (std::vector<std::string>{"Start", "Sync", "Meta (hub loaded)"}))
        << "the meta scene waits for the saved state";
    ASSERT_NE(Loader(), nullptr);
    EXPECT_TRUE(Loader()->inMeta());
    EXPECT_FALSE(Loader()->context().has_value());
    EXPECT_TRUE(VL::Utils::InputManager::Instantiated()) << "the sync scene's managers persist";
    EXPECT_EQ(Engine::GameObject::Find("Sync"), nullptr) << "Sync goes with its scene";
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "SceneLoader: loading scene 'Meta'"));
}

// The meta scene's load sets the time scale to 1 (the fight record does), so these passes go
// into the arena, which leaves it alone.
TEST_F(ShellTest, FadeHoldsTheTimeScaleAtZeroAndRestoresIt) {
    RegisterScenes();
    Boot();
    // Lets the fade left over from the boot run out. Without it the time scale would still be held
    // at 0, as the next test shows.
    Settle();
    // A display changed since the last fade; the end of every fade shows spinner and "Loading".
    Engine::GameObject::Find(SyncScene::CircleObjectName)->SetActive(false);
    Engine::GameObject::Find(SyncScene::LoadingTextObjectName)->GetComponent<Engine::RichTextLabel>()->SetText("Starting");
    // Half speed is neither the held 0 nor the usual 1, so getting it back proves that the earlier
    // value was restored and not merely reset.
    Engine::Time::SetTimeScale(0.5f);
    Loader()->SwitchToArena(SceneLoader::Priority::Fight);
    // The cap of 60 frames turns a load that never ends into a failed assertion below instead of a
    // hang.
    for (int i = 0; i < 60 && Loader()->loading(); ++i) Step();

    ASSERT_FALSE(Loader()->loading());
    ASSERT_TRUE(Loader()->inArena());
    EXPECT_TRUE(Loader()->isLoadingScreenVisible()) << "the fade outlasts loading";
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    // The alpha falls although the time scale is 0, so the fade cannot be running on scaled time.
    // After 0.25 seconds it is past halfway but still visible; 0.1 seconds later, at 0.35, it is
    // over.
    StepSeconds(0.25f);
    EXPECT_TRUE(Loader()->isLoadingScreenVisible());
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    auto* group = Loader()->GetCanvas()->GetComponent<Engine::CanvasGroup>();
    EXPECT_LT(group->Alpha(), 0.5f);

    StepSeconds(0.1f);
    EXPECT_FALSE(Loader()->isLoadingScreenVisible());
    EXPECT_EQ(Engine::Time::TimeScale(), 0.5f);
    // The alpha returns to full once the display is hidden, so the next showing does not start
    // transparent.
    EXPECT_EQ(group->Alpha(), 1.0f);
    EXPECT_TRUE(Engine::GameObject::Find(SyncScene::CircleObjectName)->ActiveSelf());
    EXPECT_EQ(Engine::GameObject::Find(SyncScene::LoadingTextObjectName)->GetComponent<Engine::RichTextLabel>()->Text(),
              "Loading");
}

TEST_F(ShellTest, PassStartedDuringTheFadeStopsItAndCanNeverFreezeTheGame) {
    RegisterScenes();
    Boot();
    // No settling here on purpose: the switch below has to arrive while the boot's fade still
    // holds the time scale.
    StepSeconds(0.1f);
    ASSERT_EQ(Engine::Time::TimeScale(), 0.0f);

    Loader()->SwitchToArena(SceneLoader::Priority::Fight);
    // The order matters: if the old fade left the scale at 0, the next fade would save that 0 and
    // restore it at its end, and the game would stay frozen.
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f) << "the stopped fade gives back the scale it saved";
    EXPECT_EQ(Loader()->GetCanvas()->GetComponent<Engine::CanvasGroup>()->Alpha(), 1.0f);
    EXPECT_TRUE(Loader()->isLoadingScreenVisible());

    // This pass ends well within 0.3 seconds of the first fade's start.
    for (int i = 0; i < 30 && Loader()->loading(); ++i) Step();
    ASSERT_FALSE(Loader()->loading());
    EXPECT_TRUE(Loader()->isLoadingScreenVisible());
    EXPECT_EQ(ActiveScene(), "Arena");
    // Longer than the 0.35 seconds within which the fade test above sees a full fade end.
    StepSeconds(0.4f);

    EXPECT_FALSE(Loader()->isLoadingScreenVisible());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

TEST_F(ShellTest, DisplayWithoutAGroupDisappearsAtOnceAndLeavesTheTimeScale) {
    RegisterScenes();
    Boot();
    Settle();
    // Removed at once, so the component is already gone when the switch below begins.
    Engine::Object::DestroyImmediate(
        Engine::GameObject::Find(SyncScene::LoaderObjectName)->GetComponent<Engine::CanvasGroup>());
    Engine::Time::SetTimeScale(0.75f);
    Loader()->SwitchToArena(SceneLoader::Priority::Fight);
    for (int i = 0; i < 60 && Loader()->loading(); ++i) Step();

    ASSERT_TRUE(Loader()->inArena());
    // With nothing to fade, the display is already hidden when loading ends, whereas the fade test
    // finds it still visible at that point.
    EXPECT_FALSE(Loader()->isLoadingScreenVisible());
    EXPECT_EQ(Engine::Time::TimeScale(), 0.75f);
}

TEST_F(ShellTest, MusicIsHeldWhileLoading) {
    using VL::AudioSystem::AudioManager;
    // The hold is static state that outlives a test, so it is reset here and again after the loop.
    AudioManager::ResetForTests();
    AudioManager::SetHoldMusic(false);
    RegisterScenes();
    // Each change of the hold, from the released state on, with whether the display was up.
    std::vector<std::string> holds{"released"};
    // The start scene is loaded directly instead of through the boot helper, so that the loop
    // below can sample the hold after each frame.
    Engine::SceneManager::LoadSceneAsync(GameScenes::StartSceneIndex);
    for (int i = 0; i < 240; ++i) {
        Step();
        // The loader can still be null in the first frames, before the sync scene has brought it
        // up.
        const bool visible = Loader() && Loader()->isLoadingScreenVisible();
        const std::string state = AudioManager::HoldMusic() ? (visible ? "held, display up" : "held") : "released";
        // Only changes are recorded, so a single frame of music held without the display would add
        // a "held" entry and fail the comparison.
        if (state != holds.back()) holds.push_back(state);
    }
    AudioManager::ResetForTests();

    EXPECT_EQ(holds, (std::vector<std::string>{"released", "held, display up", "released"}));
}

TEST_F(ShellTest, SceneFlagsCompareNamesExactly) {
    // The extra scene differs from "Meta" only in the case of one letter, so a comparison that
    // ignored case would wrongly report the meta scene below.
    RegisterScenes({{"meta", nullptr}});
    Boot();
    Settle();
    EXPECT_TRUE(Loader()->inMeta());
    EXPECT_FALSE(Loader()->inSync() || Loader()->inArena() || Loader()->inTutorial());

    Loader()->SwitchTo("meta", SceneLoader::Priority::Default);
    Settle();
    EXPECT_EQ(ActiveScene(), "meta");
    EXPECT_FALSE(Loader()->inMeta());

    Loader()->SwitchToTutorial(SceneLoader::Priority::Default);
    Settle();
    EXPECT_TRUE(Loader()->inTutorial());
    Loader()->SwitchToArena(SceneLoader::Priority::Default);
    Settle();
    EXPECT_TRUE(Loader()->inArena());
    EXPECT_FALSE(Loader()->inTutorial());
}

TEST_F(ShellTest, SyncSceneLoaderCarriesTheSceneNames) {
    RegisterScenes();
    Boot();

    EXPECT_EQ(Loader()->syncScene, "Sync");
    EXPECT_EQ(Loader()->metaScene, "Meta");
    EXPECT_EQ(Loader()->matchScene, "Arena");
    EXPECT_EQ(Loader()->tutorialScene, "Tutorial");
    EXPECT_EQ(Loader()->GetCanvas()->SortingOrder(), SyncScene::LoadingSortingOrder);
}

}  // namespace ShellTests
