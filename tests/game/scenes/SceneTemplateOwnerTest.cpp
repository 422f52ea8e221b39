#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/scenes/SceneTemplateOwner.h"
#include "game/shell/SceneLoader.h"
#include "harness/HeadlessGame.h"
#include "harness/TestPlayer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using Role = CanvasScreenManager::ScreenRole;

// The meta scene's screens are copied from templates built with the scene; every load built a
// new set and none was ever freed. Now they go with the scene: loading it again and again
// leaves the number of live objects where the second load left it.
TEST(SceneTemplateOwnerTest, LoadingTheMetaSceneAgainLeavesNoTemplatesBehind) {
    TestSupport::LogCapture quiet;
    TestSupport::TempDir data;
    HeadlessGame game(data.Path());
    ASSERT_TRUE(game.Runner().Boot());
    TestPlayer player(game.Runtime());
    const auto reload = [&] {
        SceneLoader::EarlyInstance()->SwitchToMeta(SceneLoader::Priority::Default);
        player.Step();
        return player.StepUntil([&] { return player.OnScreen(Role::Hub); }, 2000);
    };
    ASSERT_TRUE(reload());
    const Engine::GameObject* owner = Engine::GameObject::Find(SceneTemplateOwner::ObjectName);
    ASSERT_NE(owner, nullptr);
    EXPECT_FALSE(owner->GetComponent<SceneTemplateOwner>()->Templates().empty()) << "the screens' templates are kept";
    player.Step(10);
    const std::size_t settled = Engine::ObjectTable::LiveCount();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(reload());
        player.Step(10);
        EXPECT_EQ(Engine::ObjectTable::LiveCount(), settled) << "load " << i + 3;
    }
}

}  // namespace
