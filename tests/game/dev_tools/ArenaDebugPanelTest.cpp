/*
 * Starts a fight in the game's arena scene twice, with development mode on and then off, and
 * checks whether the debug panel stands on the interface canvas. In the first case a click also
 * has to reach the settings that the running battle uses. The mode is shared static state, so the
 * fixture remembers it and puts it back after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "framework/utils/Development.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/MatchManager.h"
#include "game/dev_tools/BattleDebugPanel.h"
#include "tests/game/scenes/ArenaSceneSupport.h"

namespace DevToolsTests {
namespace {

using VL::Utils::Development;

// The game's arena scene in a development run and in an ordinary one.
class ArenaDebugPanelTest : public ShellTests::ArenaSceneTest {
protected:
    void TearDown() override {
        // Restored first, so that the base teardown and later tests see the mode that was set
        // before.
        Development::SetDevelopmentMode(m_before);
        ArenaSceneTest::TearDown();
    }

    int InterfaceCanvases() const {
        int count = 0;
        runtime.ForEachComponent(
            [&](Engine::Component* c) {
                // The bool adds 0 or 1. Matching the Transform counts an object once, however many
                // components it has.
                count += dynamic_cast<Engine::Transform*>(c) && c->GetGameObject()->Name() == MatchManager::InterfaceObjectName;
            },
            true);
        return count;
    }
    static Engine::GameObject* Below(Engine::Transform* node, const std::string& name) {
        if (node->GetGameObject()->Name() == name) return node->GetGameObject();
        for (std::size_t i = 0; i < node->ChildCount(); ++i)
            if (Engine::GameObject* found = Below(node->GetChild(i), name)) return found;
        return nullptr;
    }

private:
    // Read while the fixture is constructed, before a test body changes the mode.
    bool m_before = Development::developmentMode();
};

TEST_F(ArenaDebugPanelTest, ADevelopmentRunGetsThePanelOnTheOneInterfaceCanvas) {
    // Set before the fight starts, because the panel is already expected once the helper returns.
    Development::SetDevelopmentMode(true);
    ASSERT_NO_FATAL_FAILURE(FightWithTheScout());
    EXPECT_EQ(InterfaceCanvases(), 1);
    Engine::GameObject* panel = Engine::GameObject::Find(BattleDebugPanel::ObjectName);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(panel->GetTransform()->Parent()->GetGameObject()->Name(), MatchManager::InterfaceObjectName);

    Below(panel->GetTransform(), BattleDebugPanel::OpenButtonName)->GetComponent<Engine::Button>()->OnClick().Invoke();
    // Gives the opened switches frames to start before one is clicked.
    StepFrames(2);
    Below(panel->GetTransform(), "DamageToggle")->GetComponent<Engine::Button>()->OnClick().Invoke();
    ASSERT_NE(BattleSettings(), nullptr);
    EXPECT_FALSE(BattleSettings()->damageEnabled) << "the arena's own settings";
}

TEST_F(ArenaDebugPanelTest, AnOrdinaryRunHasNoPanel) {
    Development::SetDevelopmentMode(false);
    ASSERT_NO_FATAL_FAILURE(FightWithTheScout());
    EXPECT_EQ(InterfaceCanvases(), 1);
    EXPECT_EQ(Engine::GameObject::Find(BattleDebugPanel::ObjectName), nullptr);
}

}  // namespace
}  // namespace DevToolsTests
