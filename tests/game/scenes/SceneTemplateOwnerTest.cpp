#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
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

// The owner keeps exactly the templates its build made, not those made before it, under one
// runtime after another (tests make a runtime each: the template scene of the first is gone
// when the second builds).
TEST(SceneTemplateOwnerTest, KeepsTheTemplatesItsBuildMadeUnderEveryRuntime) {
    TestSupport::LogCapture quiet;
    for (int run = 0; run < 2; ++run) {
        Engine::Runtime runtime;
        Engine::GameObject* earlier = Engine::GameObject::CreateTemplate("Earlier");
        Engine::GameObject* first = nullptr;
        Engine::GameObject* second = nullptr;
        for (int load = 0; load < 2; ++load) {
            SceneTemplateOwner::BuildOwning([&] {
                first = Engine::GameObject::CreateTemplate("First");
                second = Engine::GameObject::CreateTemplate("Second");
                Engine::GameObject::Create("InTheScene");
            });
            Engine::GameObject* holder = Engine::GameObject::Find(SceneTemplateOwner::ObjectName);
            ASSERT_NE(holder, nullptr) << "run " << run;
            auto* owner = holder->GetComponent<SceneTemplateOwner>();
            ASSERT_EQ(owner->Templates().size(), 2u) << "run " << run << ", load " << load;
            EXPECT_EQ(owner->Templates()[0].Get(), first);
            EXPECT_EQ(owner->Templates()[1].Get(), second);
            // The owner goes as its scene unloads, and its templates with it; the earlier stays.
            const Engine::Handle<Engine::GameObject> made = first;
            Engine::Object::DestroyImmediate(holder);
            runtime.Step(1.0f / 60.0f);
            EXPECT_FALSE(made) << "run " << run << ", load " << load;
        }
        EXPECT_TRUE(earlier->IsTemplate());
        EXPECT_EQ(earlier->GetScene()->RootCount(), 1u) << "no probe is left among the templates";
    }
}

}  // namespace
