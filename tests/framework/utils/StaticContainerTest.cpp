#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "framework/utils/StaticContainer.h"
#include "support/EngineTest.h"

namespace {

using VL::Utils::StaticContainer;

class StaticContainerTest : public TestSupport::EngineTest {};

// A persistent container and a scene one of the same name are two containers: each is found
// only by a request of its own kind, and only the persistent one survives a scene load.
TEST_F(StaticContainerTest, PersistentAndSceneContainersOfOneNameAreKeptApart) {
    Engine::Transform* persistent = StaticContainer::GetOrCreateContainer("Pool", true);
    Engine::Transform* local = StaticContainer::GetOrCreateContainer("Pool", false);
    ASSERT_NE(persistent, local);
    EXPECT_EQ(StaticContainer::GetOrCreateContainer("Pool", true), persistent);
    EXPECT_EQ(StaticContainer::GetOrCreateContainer("Pool", false), local);
    EXPECT_TRUE(persistent->GetGameObject()->GetComponent<StaticContainer>()->IsPersistent());
    EXPECT_FALSE(local->GetGameObject()->GetComponent<StaticContainer>()->IsPersistent());
    EXPECT_EQ(persistent->GetGameObject()->GetScene(), runtime.PersistentScene());
    EXPECT_EQ(local->GetGameObject()->GetScene(), Engine::SceneManager::GetActiveScene());

    Engine::Handle<Engine::Transform> keptPersistent(persistent);
    Engine::Handle<Engine::Transform> keptLocal(local);
    Engine::SceneManager::SetBuildList({{"Next", nullptr}});
    Engine::SceneManager::LoadSceneAsync("Next");
    StepFrames(2);
    EXPECT_TRUE(keptPersistent);
    EXPECT_FALSE(keptLocal);
    Engine::Handle<Engine::Transform> cache;
    EXPECT_EQ(StaticContainer::GetContainer(cache, "Pool", true), persistent);
}

}  // namespace
