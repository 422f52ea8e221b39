/*
 * Drives the battle's debug panel through its buttons' click events and checks what each click
 * does to the live settings, the energies, the renderers, the animators and the pause. BuildPanel
 * sets up the match, the window manager and the panel, and OpenColumn then has to run before the
 * switches are used. Buttons are found by object name below the panel, and results are read from
 * labels, components and the fixture's trace. One small fixture calls the energy button without a
 * match or a panel.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/battle_ui/BattleWindowTemplates.h"
#include "game/battle_ui/PauseGameplayWindow.h"
#include "game/dev_tools/BattleDebugPanel.h"
#include "game/dev_tools/DebugToggleButtons.h"
#include "game/dev_tools/PauseToggle.h"
#include "tests/game/battle_ui/BattleUiTestSupport.h"
#include "tests/game/support/MatchFixture.h"

namespace DevToolsTests {
namespace {

using ::testing::ElementsAre;
using VL::WindowSystem::WindowManager;

// The arena with the real match director, the battle's pause window, and the debug panel on
// an interface canvas.
class BattleDebugPanelTest : public ArenaTest::MatchFixture {
protected:
    // The time scale is static and outlives a test: the three-click pause test ends at 0.5, which
    // would slow whatever runs next. The handle is still empty when a setup stops before the
    // window manager is made, hence the check.
    void TearDown() override {
        Engine::Time::SetTimeScale(1.0f);
        if (WindowManager* live = windows.Get()) Engine::Object::DestroyImmediate(live->GetGameObject());
    }

    // The match and the window manager come first, so that both exist when the panel is built and
    // takes its first step. The assertion at the end returns from this helper alone, which is why
    // tests wrap the call in ASSERT_NO_FATAL_FAILURE.
    void BuildPanel() {
        BuildMatch();
        windows = BattleUiTests::MakeWindowManager({BattleWindowTemplates::BuildPauseWindow()});
        Engine::GameObject* canvas = Engine::RectTransform::Create("HUDCanvas")->GetGameObject();
        canvas->AddComponent<Engine::Canvas>();
        panel = BattleDebugPanel::Build(canvas->GetTransform());
        Step();
        ASSERT_TRUE(WindowManager::Initialized());
    }
    // Opens the column with the "DEV" button and lets its switches start.
    void OpenColumn() {
        Click(BattleDebugPanel::OpenButtonName);
        StepFrames(2);
    }
    Engine::GameObject* Named(const std::string& name) const { return FindBelow(panel->GetTransform(), name); }
    // Searches depth first, the node itself before its children, and returns the first match or
    // null. The walk goes by child index and does not look at active states, so it finds the
    // column while it is still closed.
    static Engine::GameObject* FindBelow(Engine::Transform* node, const std::string& name) {
        if (node->GetGameObject()->Name() == name) return node->GetGameObject();
        for (std::size_t i = 0; i < node->ChildCount(); ++i)
            if (Engine::GameObject* found = FindBelow(node->GetChild(i), name)) return found;
        return nullptr;
    }
    // The assertion leaves Click but not the calling test, so a missing button is reported by name
    // and the test carries on to its next line.
    void Click(const std::string& name) const {
        Engine::GameObject* object = Named(name);
        ASSERT_NE(object, nullptr) << name;
        object->GetComponent<Engine::Button>()->OnClick().Invoke();
    }
    std::string Label(const std::string& name) const {
        Engine::GameObject* object = Named(name);
        auto* label = object ? object->GetComponentInChildren<Engine::RichTextLabel>(true) : nullptr;
        return label ? label->Text() : "<none>";
    }
    // The data the running match uses, as opposed to the fixture's settings member, which stands
    // for the asset. Clicks are expected to change the former and leave the latter alone.
    GameSettingsData& Settings() const { return *settingsManager->Data(); }

    Engine::GameObject* panel = nullptr;
    Engine::Handle<WindowManager> windows;
};

TEST_F(BattleDebugPanelTest, TheDevButtonShowsAndHidesTheColumnOfSwitches) {
    ASSERT_NO_FATAL_FAILURE(BuildPanel());
    Engine::GameObject* column = Named(BattleDebugPanel::ColumnName);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(Label(BattleDebugPanel::OpenButtonName), "DEV");
    EXPECT_FALSE(column->ActiveSelf());
    OpenColumn();
    EXPECT_TRUE(column->ActiveInHierarchy());
    std::vector<std::string> labels;
    // Runs with the column open. The labels are collected in hierarchy order, so the list below
    // fixes the order of the buttons as well as their texts.
    for (Engine::Button* button : column->GetComponentsInChildren<Engine::Button>()) {
        auto* rect = static_cast<Engine::RectTransform*>(button->GetTransform());
        EXPECT_EQ(rect->SizeDelta().x, BattleDebugPanel::ButtonWidth);
        auto* label = button->GetGameObject()->GetComponentInChildren<Engine::RichTextLabel>();
        EXPECT_EQ(label->FontSize(), BattleDebugPanel::FontSize);
        labels.push_back(label->Text());
    }
    // A label carries "enabled" where the switch shows a state from the start. "Infinite energy"
    // begins without one and gains it with the first click.
    EXPECT_THAT(labels, ElementsAre("Attacking enabled", "Damage enabled", "Damage text enabled",
                                    "Ally auto movement enabled", "Car rendering enabled", "Toggle animators",
                                    "Allies full energy", "Enemies full energy", "Infinite energy", "Pause"));
    Click(BattleDebugPanel::OpenButtonName);
    EXPECT_FALSE(column->ActiveSelf());
}

// One row for each settings switch. The pointer to member lets the same loop body read a flag from
// the live settings and from the asset. The name keeps its trailing space, so "Damage " plus
// "disabled" gives "Damage disabled".
struct SwitchCase {
    const char* button;
    bool GameSettingsData::*flag;
    const char* name;
};

TEST_F(BattleDebugPanelTest, EachSettingsSwitchFlipsItsFlagAndSaysSo) {
    ASSERT_NO_FATAL_FAILURE(BuildPanel());
    OpenColumn();
    const SwitchCase cases[] = {
        {"AttackToggle", &GameSettingsData::attackingEnabled, "Attacking "},
        {"DamageToggle", &GameSettingsData::damageEnabled, "Damage "},
        {"DamageTextToggle", &GameSettingsData::showDamageTextNotifications, "Damage text "},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.button);
        // The flag must start on, or the first click would turn it on and the expectations below
        // would be reversed. The second click brings it back to on.
        ASSERT_TRUE(Settings().*c.flag);
        Click(c.button);
        EXPECT_FALSE(Settings().*c.flag);
        EXPECT_EQ(Label(c.button), std::string(c.name) + "disabled");
        EXPECT_TRUE(settings.*c.flag) << "the asset itself is untouched";
        Click(c.button);
        EXPECT_TRUE(Settings().*c.flag);
        EXPECT_EQ(Label(c.button), std::string(c.name) + "enabled");
    }
}

TEST_F(BattleDebugPanelTest, TheSwitchesShowTheSettingsAsTheyAreWhenTheyStart) {
    // Changed on the asset before BuildPanel, so the match starts with both flags off. A label
    // that merely assumed "enabled" would fail here, and the click that follows has to switch on
    // rather than off.
    settings.attackingEnabled = false;
    settings.allyAutoMovement = false;
    ASSERT_NO_FATAL_FAILURE(BuildPanel());
    OpenColumn();
    EXPECT_EQ(Label("AttackToggle"), "Attacking disabled");
    EXPECT_EQ(Label("AllyAutoMovementToggle"), "Ally auto movement disabled");
    Click("AllyAutoMovementToggle");
    EXPECT_TRUE(Settings().allyAutoMovement);
    EXPECT_EQ(Label("AllyAutoMovementToggle"), "Ally auto movement enabled");
}

TEST_F(BattleDebugPanelTest, TheAutoMovementSwitchWritesTheSettingAndTintsItsButton) {
    ASSERT_NO_FATAL_FAILURE(BuildPanel());
    OpenColumn();
    auto* movement = Named("AllyAutoMovementToggle")->GetComponent<CarAllyAutoMovementToggleButton>();
    auto* image = movement->GetComponent<Engine::Image>();
    // The expected colours come from the component's own fields, so the test holds whatever
    // colours are chosen. It checks that setting, component flag, tint and label all change with
    // the one click.
    EXPECT_EQ(image->GetColor(), movement->m_enabledColor);
    Click("AllyAutoMovementToggle");
    EXPECT_FALSE(Settings().allyAutoMovement);
    EXPECT_FALSE(movement->m_enabled);
    EXPECT_EQ(image->GetColor(), movement->m_disabledColor);
    EXPECT_EQ(Label("AllyAutoMovementToggle"), "Ally auto movement disabled");
}

TEST_F(BattleDebugPanelTest, HidingTheCarModelsTwiceShowsThemAgainAndFlipsEachRendererOnItsOwn) {
    ASSERT_NO_FATAL_FAILURE(BuildPanel());
    Car* car = Spawn(true);
    Engine::Transform* model = car->Container()->Model();
    ASSERT_NE(model, nullptr);
    auto* body = Engine::GameObject::Create("Body", model)->AddComponent<Engine::MeshRenderer>();
    auto* wheel = Engine::GameObject::Create("Wheel", model)->AddComponent<Engine::MeshRenderer>();
    // One renderer starts off to tell flipping from setting. Body goes on, off, on while wheel
    // goes off, on, off; a switch that wrote one value to both would fail at the first click.
    wheel->SetEnabled(false);
    // Created outside the car's model, so it has to keep its state.
    auto* road = Engine::GameObject::Create("Road")->AddComponent<Engine::MeshRenderer>();
    OpenColumn();
    EXPECT_EQ(Label("CarRenderingToggle"), "Car rendering enabled");

    Click("CarRenderingToggle");
    EXPECT_FALSE(body->Enabled());
    EXPECT_TRUE(wheel->Enabled());
    EXPECT_TRUE(road->Enabled()) << "only the cars' renderers";
    // The label follows the switch and not the renderers: it says "disabled" although the wheel is
    // showing at this point.
    EXPECT_EQ(Label("CarRenderingToggle"), "Car rendering disabled");
    Click("CarRenderingToggle");
    EXPECT_TRUE(body->Enabled());
    EXPECT_FALSE(wheel->Enabled());
    EXPECT_EQ(Label("CarRenderingToggle"), "Car rendering enabled");
}

TEST_F(BattleDebugPanelTest, TheAnimatorSwitchFlipsTheAnimatorsOfActiveObjectsOnly) {
    ASSERT_NO_FATAL_FAILURE(BuildPanel());
    auto* shown = Engine::GameObject::Create("Shown")->AddComponent<Engine::Animator>();
    auto* off = Engine::GameObject::Create("Off")->AddComponent<Engine::Animator>();
    // Starts off, so each click must invert it: off, on, off, opposite to the animator on the
    // shown object.
    off->SetEnabled(false);
    Engine::GameObject* hiddenObject = Engine::GameObject::Create("Hidden");
    auto* hidden = hiddenObject->AddComponent<Engine::Animator>();
    // Deactivating the object leaves the component's own enabled flag set, so a flip by the switch
    // would show up as false below.
    hiddenObject->SetActive(false);
    OpenColumn();
    Click("AnimatorsToggle");
    EXPECT_FALSE(shown->Enabled());
    EXPECT_TRUE(off->Enabled());
    EXPECT_TRUE(hidden->Enabled()) << "an inactive object is left alone";
    Click("AnimatorsToggle");
    EXPECT_TRUE(shown->Enabled());
    EXPECT_FALSE(off->Enabled());
}

TEST_F(BattleDebugPanelTest, FullEnergyGoesToOneSideAndInfiniteEnergyFillsTheAlliesOnlyWhenTurnedOn) {
    ASSERT_NO_FATAL_FAILURE(BuildPanel());
    Car* ally = Spawn(true);
    Car* enemy = Spawn(false);
    OpenColumn();
    // Called to empty the trace, so that the entry found after the click cannot stem from spawning
    // the cars.
    trace.Take();
    Click("AlliesEnergyButton");
    EXPECT_EQ(ally->Energy(), Car::MAX_ENERGY);
    EXPECT_EQ(enemy->Energy(), 0.0f);
    EXPECT_THAT(trace.Take(), ::testing::Contains(::testing::StartsWith("full Ally")));
    Click("EnemiesEnergyButton");
    EXPECT_EQ(enemy->Energy(), Car::MAX_ENERGY);

    // Both cars drop to 20 so that a refill can be seen. Turning infinite energy on lifts the ally
    // from 20 to the maximum, while the enemy has to stay at 20.
    ally->SetEnergy(20.0f);
    enemy->SetEnergy(20.0f);
    Click("InfiniteEnergyButton");
    EXPECT_TRUE(Settings().infiniteEnergy);
    EXPECT_EQ(ally->Energy(), Car::MAX_ENERGY);
    EXPECT_EQ(enemy->Energy(), 20.0f);
    EXPECT_EQ(Label("InfiniteEnergyButton"), "Infinite energy enabled");
    Click("InfiniteEnergyButton");
    EXPECT_FALSE(Settings().infiniteEnergy);
    EXPECT_EQ(ally->Energy(), Car::MAX_ENERGY) << "turning it off leaves the energies as they are";
    EXPECT_EQ(Label("InfiniteEnergyButton"), "Infinite energy disabled");
}

// Before the match director is initialised the energy buttons change nothing.
class EnergyBeforeTheMatchTest : public ArenaTest::ArenaFixture {};

// Builds the arena without the match and calls the button's methods directly, with no panel
// involved. The ally holds 10, neither empty nor full, so both a fill and a reset would be
// noticed.
TEST_F(EnergyBeforeTheMatchTest, FullEnergyBeforeTheMatchStandsDoesNothing) {
    BuildArena();
    Step();
    Car* ally = PlaceCar({});
    ally->SetEnergy(10.0f);
    ASSERT_FALSE(MatchManager::Initialized());
    auto* button = Engine::GameObject::Create("Energy")->AddComponent<LoadEnergyButton>();
    button->GiveAlliesFullEnergy();
    button->GiveEnemiesFullEnergy();
    EXPECT_EQ(ally->Energy(), 10.0f);
}

TEST_F(BattleDebugPanelTest, ThreeClicksOnPauseGoSoftThenCompleteThenBackToTheTimeScaleBefore) {
    ASSERT_NO_FATAL_FAILURE(BuildPanel());
    AddProbe("probe", true, true, true);
    OpenColumn();
    // A scale other than the usual 1 separates restoring from resetting. It stays 0.5 in the soft
    // pause, falls to 0 in the complete one and must return to 0.5, not 1.
    Engine::Time::SetTimeScale(0.5f);
    // Clears the entries from the setup, because the exact matches below allow nothing but the one
    // pause call per click.
    trace.Take();

    Click("PauseToggle");
    EXPECT_EQ(Label("PauseToggle"), "Pause completely");
    EXPECT_EQ(Engine::Time::TimeScale(), 0.5f);
    EXPECT_THAT(trace.Take(), ElementsAre("pause probe soft"));
    EXPECT_EQ(windows->GetOpenWindow<PauseGameplayWindow>(), nullptr);

    Click("PauseToggle");
    EXPECT_EQ(Label("PauseToggle"), "Unpause");
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    EXPECT_THAT(trace.Take(), ElementsAre("pause probe complete"));
    // The window needs some frames to open, and it has to do so even though the time scale is 0.
    StepFrames(30);
    EXPECT_NE(windows->GetOpenWindow<PauseGameplayWindow>(), nullptr);

    Click("PauseToggle");
    EXPECT_EQ(Label("PauseToggle"), "Pause");
    EXPECT_EQ(Engine::Time::TimeScale(), 0.5f);
    EXPECT_THAT(trace.Take(), ElementsAre("unpause probe"));
}

TEST_F(BattleDebugPanelTest, ClosingThePauseWindowEndsTheCompletePauseButNeverStartsASoftOne) {
    ASSERT_NO_FATAL_FAILURE(BuildPanel());
    OpenColumn();
    auto* toggle = Named("PauseToggle")->GetComponent<PauseToggle>();

    // Closed during the complete pause: the battle runs again.
    Click("PauseToggle");
    // The first click gives the soft pause and the second the complete one, which is the stage
    // that opens the window.
    Click("PauseToggle");
    StepFrames(30);
    PauseGameplayWindow* pauseWindow = windows->GetOpenWindow<PauseGameplayWindow>();
    ASSERT_NE(pauseWindow, nullptr);
    pauseWindow->CloseWindow();
    StepFrames(30);
    EXPECT_FALSE(toggle->m_isPaused);
    // Back at 1, since this test never sets another scale before pausing.
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(Label("PauseToggle"), "Pause");

    // Resumed by a click first: the later close leaves the battle running.
    Click("PauseToggle");
    Click("PauseToggle");
    StepFrames(30);
    // Looked up again because the window from the first round has been closed.
    pauseWindow = windows->GetOpenWindow<PauseGameplayWindow>();
    ASSERT_NE(pauseWindow, nullptr);
    // This third click resumes the battle while the window is still held. The close comes right
    // after it, with no frames between, so it meets a toggle that is no longer paused. If the
    // close acted like another click, it would begin a new soft pause, and m_isPaused would be
    // true at the end.
    Click("PauseToggle");
    pauseWindow->CloseWindow();
    StepFrames(30);
    EXPECT_FALSE(toggle->m_isPaused);
    EXPECT_FALSE(toggle->m_severe);
    EXPECT_EQ(Label("PauseToggle"), "Pause");
}

}  // namespace
}  // namespace DevToolsTests
