#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/meta_ui/CanvasScreen.h"
#include "game/meta_ui/CanvasScreenHUDConfig.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "framework/utils/InputManager.h"
#include "../progression/CampaignTestSupport.h"

namespace MetaScreenTests {

// Stand-ins for the meta game's screens, one class per role.
class FakeHub : public CanvasScreen {};
class FakeMap : public CanvasScreen {};
class FakeStage : public CanvasScreen {};
class FakeCollection : public CanvasScreen {};
class FakeShop : public CanvasScreen {};
class FakeVehicle : public CanvasScreen {
public:
    // An inner back step of its own while set (the vehicle screen's modes).
    int innerSteps = 0;
    bool ScreenCanGoBack() override { return innerSteps > 0; }
    void ScreenGoBack() override { --innerSteps; }
};
class FakeRewards : public CanvasScreen {};
// A subclass of the hub: never the hub for IsScreenCurrent.
class FakeHubVariant : public FakeHub {};

// The campaign's saved progress and fight record, and a meta screen manager over templates of
// the stand-in screens (each with a canvas and a header-bar configuration).
class CanvasScreenTest : public ProgressionTests::CampaignTest {
protected:
    using Role = CanvasScreenManager::ScreenRole;

    template <class S>
    static S* ScreenTemplate(const std::string& name) {
        Engine::GameObject* object = Engine::GameObject::CreateTemplate(name);
        object->AddComponent<Engine::RectTransform>();
        object->AddComponent<Engine::Canvas>();
        object->AddComponent<CanvasScreenHUDConfig>();
        return object->AddComponent<S>();
    }

    // Builds the manager with every stand-in in its role (the hub first); `configure` runs
    // before it wakes. With `fade` the manager gets a fade overlay.
    CanvasScreenManager* BuildManager(bool fade = true, std::function<void(CanvasScreenManager&)> configure = {},
                                      bool withShop = true) {
        Engine::DeferActivation defer;
        Engine::GameObject* object = Engine::GameObject::Create("MetaScreens");
        object->AddComponent<Engine::RectTransform>();
        object->AddComponent<Engine::Canvas>();
        manager = object->AddComponent<CanvasScreenManager>();
        managerHandle = manager;
        manager->AddScreenTemplate(ScreenTemplate<FakeHub>("Hub"), Role::Hub);
        manager->AddScreenTemplate(ScreenTemplate<FakeMap>("Map"), Role::MetaMap);
        manager->AddScreenTemplate(ScreenTemplate<FakeStage>("Stage"), Role::Stage);
        manager->AddScreenTemplate(ScreenTemplate<FakeCollection>("Collection"), Role::Collection);
        if (withShop) manager->AddScreenTemplate(ScreenTemplate<FakeShop>("Shop"), Role::Shop);
        manager->AddScreenTemplate(ScreenTemplate<FakeVehicle>("Vehicle"), Role::Vehicle);
        manager->AddScreenTemplate(ScreenTemplate<FakeRewards>("Rewards"), Role::Rewards);
        manager->AddScreenTemplate(ScreenTemplate<FakeHubVariant>("HubVariant"));
        if (fade) {
            Engine::RectTransform* overlay = Engine::RectTransform::Create("Fade", object->GetTransform());
            manager->m_FadeGroup = overlay->GetGameObject()->AddComponent<Engine::CanvasGroup>();
            overlay->GetGameObject()->SetActive(false);
        }
        if (configure) configure(*manager);
        return manager;
    }

    // A screen's template name ("Hub"); "none" for none.
    static std::string NameOf(const VL::ScreenSystem::Screen* screen) {
        if (!screen) return "none";
        std::string name = screen->GetGameObject()->Name();
        if (const auto clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone);
        return name;
    }
    // The names of the stack's screens, bottom first.
    std::vector<std::string> StackNames() const {
        std::vector<std::string> names;
        for (const auto& handle : manager->Stack()) names.push_back(NameOf(handle.Get()));
        return names;
    }
    std::string CurrentName() const { return NameOf(manager->Current()); }
    // Lets running switches and their fades finish.
    void Settle() { StepSeconds(1.0f); }

    // A lost fight on Stage_Forest1 whose result window closed with `action`.
    void LoseWith(MetaFight::Action action) {
        fight->Run(Stage("Stage_Forest1"), {Car("Car_Alpha")}, true);
        fight->Finish(false, 1, 2);
        fightHooks.lastClosed(std::any(action));
    }
    void Win() {
        fight->Run(Stage("Stage_Forest1"), {Car("Car_Alpha")}, true);
        fight->Finish(true, 2, 0);
    }

    void TearDown() override {
        if (CanvasScreenManager* live = managerHandle.Get()) Engine::Object::DestroyImmediate(live->GetGameObject());
        CampaignTest::TearDown();
    }

    CanvasScreenManager* manager = nullptr;
    Engine::Handle<CanvasScreenManager> managerHandle;
};

}  // namespace MetaScreenTests
