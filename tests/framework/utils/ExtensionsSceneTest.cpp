/*
 * Checks that an object's scene path is built from its ancestors' names, root first, with a slash
 * before each name.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "framework/utils/Extensions.h"
#include "support/EngineTest.h"

using Engine::GameObject;
using VL::Utils::Extensions;

namespace {

class ExtensionsSceneTest : public TestSupport::EngineTest {};

TEST_F(ExtensionsSceneTest, SceneObjectPathNamesTheChainFromTheRoot) {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* panel = GameObject::Create("Panel", canvas->GetTransform());
    GameObject* button = GameObject::Create("Button", panel->GetTransform());
    EXPECT_EQ(Extensions::GetSceneObjectPath(button), "/Canvas/Panel/Button");
    EXPECT_EQ(Extensions::GetSceneObjectPath(canvas), "/Canvas");
    // A null object gives an empty path and not a lone slash, so callers can tell the two apart.
    EXPECT_EQ(Extensions::GetSceneObjectPath(nullptr), "");
}

}  // namespace
