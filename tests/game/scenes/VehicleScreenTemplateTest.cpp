#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/AssetStore.h"
#include "engine/ui/Button.h"
#include "framework/utils/RotateAroundAxis.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenVehicle.h"
#include "game/meta_ui/SlidePanel.h"
#include "game/meta_views/MetaCarLazyView.h"
#include "game/meta_views/MetaCarLazyViewAnimator.h"
#include "game/scenes/VehicleScreenTemplate.h"
#include "../meta_views/VehicleViewsTestSupport.h"

namespace VehicleViewTests {
namespace {

using Mode = CanvasScreenVehicle::Mode;
using Role = CanvasScreenManager::ScreenRole;

class TemplateHub : public CanvasScreen {};

// The vehicle screen's own template under a screen manager, over the vehicle views' model:
// Car_Alpha unlocked with a battle template, Car_Beta locked.
class VehicleScreenTemplateTest : public VehicleViewTest {
protected:
    void SetUp() override {
        VehicleViewTest::SetUp();
        Alpha()->template_ = MakeCarTemplate("AlphaModel");
        StartLocale({});
        StartWindows<ContextWindow>();
    }
    void TearDown() override {
        if (CanvasScreenManager* live = managerHandle.Get()) Engine::Object::DestroyImmediate(live->GetGameObject());
        if (Engine::GameObject* root = Engine::GameObject::Find(VehicleScreenTemplate::CarRootName))
            Engine::Object::DestroyImmediate(root);
        VehicleViewTest::TearDown();
    }

    void StartManager() {
        {
            Engine::DeferActivation defer;
            Engine::GameObject* object = Engine::GameObject::Create("MetaScreens");
            object->AddComponent<Engine::RectTransform>();
            object->AddComponent<Engine::Canvas>();
            auto* manager = object->AddComponent<CanvasScreenManager>();
            managerHandle = manager;
            Engine::GameObject* hub = Engine::GameObject::CreateTemplate("Hub");
            hub->AddComponent<Engine::RectTransform>();
            hub->AddComponent<Engine::Canvas>();
            manager->AddScreenTemplate(hub->AddComponent<TemplateHub>(), Role::Hub);
            manager->AddScreenTemplate(VehicleScreenTemplate::Build(), Role::Vehicle);
        }
        StepSeconds(1.0f);
        ASSERT_TRUE(CanvasScreenManager::Initialized());
        screen = CanvasScreenManager::Instance()->GetScreen<CanvasScreenVehicle>();
        ASSERT_NE(screen, nullptr);
    }
    // Opens the vehicle screen on `car` from the hub.
    void Open(MetaCar* car) {
        CanvasScreenManager* manager = CanvasScreenManager::Instance();
        if (!manager->IsScreenCurrent<TemplateHub>()) {
            manager->SwitchScreen<TemplateHub>({}, false);
            StepSeconds(0.5f);
        }
        manager->SwitchScreen<CanvasScreenVehicle>(Engine::Handle<MetaCar>(car), false);
        StepSeconds(0.5f);
    }
    static Engine::Transform* CarRoot() {
        Engine::GameObject* root = Engine::GameObject::Find(VehicleScreenTemplate::CarRootName);
        return root ? root->GetTransform() : nullptr;
    }
    // The names of what stands on the showcase's turntable.
    static std::vector<std::string> OnTurntable() {
        std::vector<std::string> names;
        if (Engine::Transform* root = CarRoot())
            for (std::size_t i = 0; i < root->ChildCount(); ++i) names.push_back(root->GetChild(i)->GetGameObject()->Name());
        return names;
    }

    // The first object named `name` at or under `node`, depth first.
    static Engine::Transform* FindDeep(Engine::Transform* node, const std::string& name) {
        if (node->GetGameObject()->Name() == name) return node;
        for (std::size_t i = 0; i < node->ChildCount(); ++i)
            if (Engine::Transform* found = FindDeep(node->GetChild(i), name)) return found;
        return nullptr;
    }

    Engine::Handle<CanvasScreenManager> managerHandle;
    CanvasScreenVehicle* screen = nullptr;
};

TEST_F(VehicleScreenTemplateTest, TheShowcaseStandsTheCarOnItsTurntableAndALockedCarInTheCrate) {
    ASSERT_NO_FATAL_FAILURE(StartManager());
    ASSERT_NE(CarRoot(), nullptr);
    ASSERT_NE(screen->m_CarRotator.Get(), nullptr);
    EXPECT_EQ(screen->m_CarRotator->m_target.Get(), CarRoot()) << "dragging turns the turntable";

    Open(Alpha());
    EXPECT_EQ(screen->CurrentMode(), Mode::Info);
    EXPECT_EQ(OnTurntable(), std::vector<std::string>{"AlphaModel(Clone)"});
    for (const auto& view : screen->m_CarViews) {
        ASSERT_NE(view.Get(), nullptr);
        EXPECT_EQ(view->GetObject(), static_cast<VL::MetaSystem::MetaObject*>(Alpha())) << view->GetGameObject()->Name();
    }

    Open(Beta());
    EXPECT_EQ(OnTurntable(), std::vector<std::string>{"LockedCrate(Clone)"});
    Engine::GameObject* crate = CarRoot()->GetChild(0)->GetGameObject();
    auto* reveal = crate->GetComponent<MetaCarLazyViewAnimator>();
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->m_SequenceTrigger, "Explode");
    EXPECT_NE(crate->GetComponent<Engine::Animator>(), nullptr);
}

TEST_F(VehicleScreenTemplateTest, EveryModeHasItsPanelsButtonsAndThePlacesOfTheOtherViews) {
    ASSERT_NO_FATAL_FAILURE(StartManager());
    for (const auto* panel : {&screen->m_LeftBackPanel, &screen->m_RightBackPanel, &screen->m_LeftInfoPanel,
                              &screen->m_RightInfoPanel, &screen->m_LeftTrainPanel, &screen->m_RightTrainPanel,
                              &screen->m_NavigationPanel, &screen->m_UnlockPanel, &screen->m_UnlockTopPanel,
                              &screen->m_UnlockBottomPanel})
        EXPECT_NE(panel->Get(), nullptr);
    for (const auto* button : {&screen->m_LeftButton, &screen->m_RightButton, &screen->m_TrainButton,
                               &screen->m_UnlockButton, &screen->m_InfoButton})
        EXPECT_NE(button->Get(), nullptr);
    Engine::Transform* page = screen->GetTransform();
    for (const char* place : {VehicleScreenTemplate::CardPlace, VehicleScreenTemplate::PartsPlace,
                              VehicleScreenTemplate::ExperiencePlace, VehicleScreenTemplate::TokensPlace})
        EXPECT_NE(FindDeep(page, place), nullptr) << place;

    Open(Alpha());
    screen->m_TrainButton->OnClick().Invoke();
    StepSeconds(0.5f);
    EXPECT_EQ(screen->CurrentMode(), Mode::Train);
    EXPECT_TRUE(screen->m_LeftTrainPanel->Visible());
    EXPECT_FALSE(screen->m_LeftInfoPanel->Visible());
    CanvasScreenManager::Instance()->GoBack(true);
    StepSeconds(0.5f);
    EXPECT_EQ(screen->CurrentMode(), Mode::Info) << "back from training";
}

// Each visit to the meta scene builds the template again: the turntable carries what it made
// outside the scene (its own object, the crate template and the crate's meshes and materials)
// and frees them when the scene takes the turntable with it.
TEST_F(VehicleScreenTemplateTest, WhatTheTemplateMadeGoesWithTheTurntable) {
    const std::size_t before = Engine::AssetStore::Current().AssetCount();
    CanvasScreen* made = VehicleScreenTemplate::Build();
    ASSERT_NE(made, nullptr);
    const Engine::Handle<Engine::GameObject> object(made->GetGameObject());
    auto* showcase = FindDeep(made->GetTransform(), "Showcase")->GetGameObject()->GetComponent<MetaCarLazyView>();
    const Engine::Handle<Engine::GameObject> crate = showcase->m_LockedCarTemplate;
    ASSERT_TRUE(crate);
    EXPECT_GT(Engine::AssetStore::Current().AssetCount(), before) << "the crate's meshes and its paint";

    Engine::Object::Destroy(CarRoot()->GetGameObject());
    StepFrames(2, 1.0f / 60.0f);
    EXPECT_EQ(Engine::AssetStore::Current().AssetCount(), before);
    EXPECT_FALSE(object);
    EXPECT_FALSE(crate);
}

}  // namespace
}  // namespace VehicleViewTests
