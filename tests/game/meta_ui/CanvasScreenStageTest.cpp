/*
 * Runs one test over both the stage screen and the team screen, which share the same way of
 * showing a stage. The fixture builds a manager with a hub and both screens from small templates
 * made in code. Switching to a screen hands the stage to its view groups at once, while the
 * background still and the canvas follow in later frames, so the order of the checks and steps
 * matters.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_ui/CanvasScreenHUDConfig.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenStage.h"
#include "game/meta_ui/UIBackgroundImage.h"
#include "../progression/CampaignTestSupport.h"

namespace {

using Role = CanvasScreenManager::ScreenRole;
using VL::MetaSystem::MetaContext;

// Adds nothing to the base screen; it gives the manager a place to start from and to return to.
class FakeHub : public CanvasScreen {};

// The stage and team screens behind a hub, each with two view groups and a background still.
class CanvasScreenStageTest : public ProgressionTests::CampaignTest {
protected:
    void SetUp() override {
        CampaignTest::SetUp();
        LoadCampaign();
        {
            // Holds activation back until the block ends, so the manager wakes with all three
            // screens registered.
            Engine::DeferActivation defer;
            Engine::GameObject* object = Engine::GameObject::Create("MetaScreens");
            object->AddComponent<Engine::RectTransform>();
            object->AddComponent<Engine::Canvas>();
            auto* manager = object->AddComponent<CanvasScreenManager>();
            managerHandle = manager;
            manager->AddScreenTemplate(Template<FakeHub>("Hub"), Role::Hub);
            manager->AddScreenTemplate(Template<CanvasScreenStage>("Stage"), Role::Stage);
            manager->AddScreenTemplate(Template<CanvasScreenSelectTeam>("SelectTeam"), Role::SelectTeam);
        }
        StepSeconds(1.0f);
        ASSERT_TRUE(CanvasScreenManager::Initialized());
    }
    void TearDown() override {
        // The handle is empty if the manager is already gone. The screens are destroyed before the
        // campaign they point into is taken down.
        if (CanvasScreenManager* live = managerHandle.Get()) Engine::Object::DestroyImmediate(live->GetGameObject());
        CampaignTest::TearDown();
    }

    template <class S>
    static S* Template(const std::string& name) {
        Engine::GameObject* object = Engine::GameObject::CreateTemplate(name);
        object->AddComponent<Engine::RectTransform>();
        object->AddComponent<Engine::Canvas>();
        object->AddComponent<CanvasScreenHUDConfig>();
        auto* screen = object->AddComponent<S>();
        // The check has to be made at compile time, because FakeHub has none of the members used
        // inside.
        if constexpr (!std::is_same_v<S, FakeHub>) {
            for (const char* group : {"Card", "Rewards"})
                screen->m_Contexts.emplace_back(
                    Engine::RectTransform::Create(group, object->GetTransform())->GetGameObject()->AddComponent<MetaContext>());
            screen->m_Contexts.emplace_back();  // a gap in the list is skipped
            Engine::GameObject* still = Engine::RectTransform::Create("Background", object->GetTransform())->GetGameObject();
            still->AddComponent<Engine::Image>();
            screen->m_BackgroundImage = still->AddComponent<UIBackgroundImage>();
        }
        return screen;
    }

    Engine::Handle<CanvasScreenManager> managerHandle;
};

// Carries the screen class as its parameter. Since the base depends on no parameter but the
// fixture does, test bodies reach its members through this->.
template <class S>
class StagePageTest : public CanvasScreenStageTest {};
using StagePages = ::testing::Types<CanvasScreenStage, CanvasScreenSelectTeam>;
TYPED_TEST_SUITE(StagePageTest, StagePages);

TYPED_TEST(StagePageTest, ShowsTheStageInEveryViewGroupAndTheStillOnlyAfterAFrameDrawnWithoutThePage) {
    CanvasScreenManager* manager = CanvasScreenManager::Instance();
    auto* screen = manager->GetScreen<TypeParam>();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->m_BackgroundImage->Enabled());
    const Role role = std::is_same_v<TypeParam, CanvasScreenStage> ? Role::Stage : Role::SelectTeam;

    MetaStage* stage = this->Stage("Stage_Forest2");
    manager->SwitchScreen(role, Engine::Handle<MetaStage>(stage), false);
    // Nothing has been stepped yet: the groups get the stage inside the switch, while the still
    // and the page's canvas are off.
    EXPECT_EQ(screen->CurrentStage(), stage);
    EXPECT_EQ(screen->m_Contexts[0]->GetObject(), stage);
    EXPECT_EQ(screen->m_Contexts[1]->GetObject(), stage);
    EXPECT_FALSE(screen->m_BackgroundImage->Enabled());
    EXPECT_FALSE(screen->GetGameObject()->template GetComponent<Engine::Canvas>()->Enabled());
    // One frame passes with the page's canvas off, and only then does the still come on. Switched
    // on any earlier, it would fail the check above.
    this->Step();
    EXPECT_TRUE(screen->m_BackgroundImage->Enabled());
    this->StepSeconds(0.2f);
    EXPECT_EQ(screen->state(), VL::ScreenSystem::Screen::State::Shown);
    EXPECT_TRUE(screen->GetGameObject()->template GetComponent<Engine::Canvas>()->Enabled());

    manager->SwitchScreen(Role::Hub, {}, false);
    this->StepSeconds(0.2f);
    // Leaving turns the still off again, so the next show has to go through the same wait.
    EXPECT_FALSE(screen->m_BackgroundImage->Enabled());

    // Shown without a stage, the groups keep what they showed.
    manager->SwitchScreen(role, {}, false);
    this->StepSeconds(0.2f);
    // The screen itself forgets the stage, so the current stage and what the groups show differ
    // from here on.
    EXPECT_EQ(screen->CurrentStage(), nullptr);
    EXPECT_EQ(screen->m_Contexts[0]->GetObject(), stage);
}

}  // namespace
