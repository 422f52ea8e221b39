/*
 * Calls the shell's scene-switching buttons and checks which scene the loader ends in and what
 * context it carries. The tests register the scenes, boot and settle before acting, because the
 * buttons work on a running loader; one test also presses a button before that point. A second
 * settle lets the requested switch finish before the final state is read.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/ArenaContext.h"
#include "game/shell/LevelPickerMenu.h"
#include "game/shell/ReloadSceneButton.h"
#include "game/shell/SwitchToLevelPicker.h"
#include "game/shell/SwitchToMeta.h"
#include "ShellTestSupport.h"

namespace ShellTests {

class ShellButtonsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The replacement hook only counts calls. It captures the fixture, so it must not be
        // called after the fixture is gone.
        ShellServices::Current().hideAllMovementLines = [this] { ++movementLinesHidden; };
    }

    int movementLinesHidden = 0;
};

TEST_F(ShellButtonsTest, ReloadWithoutMetaReloadsTheActiveSceneDirectly) {
    // Removing the Meta object leaves the button no meta to return through, which forces the
    // direct reload. The hook must be in place before Boot loads the scene.
    afterSync = [](Engine::Scene&) { Engine::GameObject::DestroyImmediate(Engine::GameObject::Find("Meta")); };
    RegisterScenes();
    Boot();
    Settle();
    // The reloaded scene has the same name, so only this handle going empty proves that the old
    // scene was replaced.
    Engine::Handle<Engine::Scene> before(Engine::SceneManager::GetActiveScene());
    auto* button = Engine::GameObject::Create("ReloadSceneButton")->AddComponent<ReloadSceneButton>();

    button->ReloadScene();
    // Read before settling: the lines must be hidden within the ReloadScene call itself, not later
    // during the load.
    EXPECT_EQ(movementLinesHidden, 1);
    Settle();

    EXPECT_FALSE(before) << "the scene was replaced";
    EXPECT_EQ(ActiveScene(), "Meta");
    EXPECT_FALSE(Loader()->loading());
    EXPECT_FALSE(Loader()->isLoadingScreenVisible());
}

TEST_F(ShellButtonsTest, ReloadWithMetaReturnsToTheMetaSceneWithAResultContext) {
    RegisterScenes();
    Boot();
    Settle();
    Loader()->SwitchToArena(SceneLoader::Priority::Fight);
    Settle();
    ASSERT_TRUE(Loader()->inArena());

    Engine::GameObject::Create("ReloadSceneButton")->AddComponent<ReloadSceneButton>()->ReloadScene();
    EXPECT_TRUE(Loader()->isLoadingScreenVisible());
    Settle();

    EXPECT_TRUE(Loader()->inMeta());
    const ArenaResultContext* result = Loader()->ContextAs<ArenaResultContext>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->result, ArenaResult::Win);
    // The button supplies a fixed result, a Win with -1 for both counts, rather than figures taken
    // from the arena.
    EXPECT_EQ(result->lastWaveIndex, -1);
    EXPECT_EQ(result->howManyAlliesDied, -1);
    EXPECT_EQ(movementLinesHidden, 1);
}

TEST_F(ShellButtonsTest, SwitchToMetaWaitsForTheLoader) {
    auto* early = Engine::GameObject::Create("Back")->AddComponent<SwitchToMeta>();
    // Nothing has been booted yet, so the call must return without a loader and without creating
    // one.
    early->ShowMetaScene();
    EXPECT_FALSE(SceneLoader::Instantiated()) << "no loader is made on demand";

    RegisterScenes();
    Boot();
    Settle();
    // Leaving for the tutorial first makes the later return to meta a real scene change.
    Loader()->SwitchToTutorial(SceneLoader::Priority::Default);
    Settle();
    ASSERT_TRUE(Loader()->inTutorial());

    Engine::GameObject::Create("Back")->AddComponent<SwitchToMeta>()->ShowMetaScene();
    Settle();
    EXPECT_TRUE(Loader()->inMeta());
}

TEST_F(ShellButtonsTest, LevelPickerPlayButtonStartsTheArena) {
    RegisterScenes();
    Boot();
    Settle();
    Engine::GameObject* menu = Engine::RectTransform::Create("LevelPicker")->GetGameObject();
    auto* play = Engine::RectTransform::Create("Play", menu->GetTransform())->GetGameObject()->AddComponent<Engine::Button>();
    menu->AddComponent<LevelPickerMenu>()->SetPlayButton(play);
    // This menu has no play button. It goes through the same step, and an error logged for it
    // would land in the list compared at the end.
    Engine::RectTransform::Create("Empty")->GetGameObject()->AddComponent<LevelPickerMenu>();
    // The step gives the menu a frame to connect to its button before the click is invoked.
    Step();

    play->OnClick().Invoke();
    Settle();

    EXPECT_TRUE(Loader()->inArena());
    // Unlike the reload button's return to meta, this start passes no context.
    EXPECT_FALSE(Loader()->context().has_value());
    // Until every car has its kit the arena names the templates it cannot build; nothing else
    // may go wrong.
    std::vector<std::string> errors;
    for (const std::string& e : log.Errors())
        if (!e.starts_with("No car kit builds the ")) errors.push_back(e);
    // Comparing with an empty list, rather than checking a count, prints the unexpected messages
    // on failure.
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(ShellButtonsTest, SwitchToLevelPickerDoesNothing) {
    RegisterScenes();
    Boot();
    Settle();

    Engine::GameObject::Create("Picker")->AddComponent<SwitchToLevelPicker>()->ShowLevelPickerScene();
    // A single step is enough here: a switch begun by the button would still show as loading,
    // whereas settling could let it finish unnoticed.
    Step();

    EXPECT_FALSE(Loader()->loading());
    EXPECT_TRUE(Loader()->inMeta());
}

}  // namespace ShellTests
