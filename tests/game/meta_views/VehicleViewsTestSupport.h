#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "framework/locale_system/LocaleSystem.h"
#include "framework/locale_system/Platform.h"
#include "framework/meta_system/MetaContext.h"
#include "framework/window_system/Window.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle/CarContainer.h"
#include "game/meta_views/MetaCarLazyViewAnimator.h"
#include "../progression/CarTestSupport.h"
#include "../../framework/locale_system/LocaleTestSupport.h"

namespace VehicleViewTests {

// A window that only records the context it was opened with.
class ContextWindow : public VL::WindowSystem::Window {
public:
    std::any openedWith;

protected:
    void OnWindowOpening() override {
        Window::OnWindowOpening();
        openedWith = context();
    }
};

// The car test's model with a second, locked car (Car_Beta, with a driver's picture), a third
// ability of Car_Alpha (a passive between its basic attack and its special, which needs tier 2)
// and the hub loaded. Car_Alpha is unlocked from the start. Subclasses add assets in AddAssets.
class VehicleViewTest : public ProgressionTests::CarTest {
protected:
    void SetUp() override {
        CarTest::SetUp();
        Engine::Preferences::ResetForTests(prefs.Path());
        previousProvider = VL::Utils::Platform::SetLanguageProvider(
            [] { return std::optional<Engine::LocaleCodes>(Engine::LocaleCodes{"en", "EN", ""}); });
        WriteMeta("Car_Beta", "MetaCar",
                  {{"firstStarLevel", 1}, {"displayName", "Beta"}, {"driverArt", "Driver_Beta"}, {"carType", "Attacker"}});
        WriteMeta("Ability_AlphaPassive", "MetaAbility",
                  {{"owner", "Car_Alpha"}, {"abilityType", "Passive"}, {"displayIcon", "Icon_Passive"}});
        for (const char* name : {"Driver_Beta", "Icon_Passive", "Slot0", "Slot1", "Slot2", "Slot3"}) {
            Engine::Sprite sprite;
            sprite.name = name;
            sprite.size = {64.0f, 64.0f};
            Engine::SpriteRegistry::Register(sprite);
        }
        AddAssets();
        LoadHub();
    }
    void TearDown() override {
        VL::Utils::Platform::SetLanguageProvider(std::move(previousProvider));
        CarTest::TearDown();
    }
    virtual void AddAssets() {}

    MetaCar* Beta() const { return Object<MetaCar>("Car_Beta"); }

    // The locale system over one English table; it initialises before this returns.
    static void StartLocale(const LocaleTestSupport::Entries& entries) {
        Engine::DeferActivation defer;
        auto* system = Engine::GameObject::Create("LocaleSystem")->AddComponent<VL::LocaleSystem::LocaleSystem>();
        system->SetLocales({LocaleTestSupport::MakeLocale("en", "", 0, entries)});
    }

    // A window manager (without a fade) whose only template is a ContextWindow subclass W.
    template <class W>
    static VL::WindowSystem::WindowManager* StartWindows() {
        Engine::DeferActivation defer;
        Engine::GameObject* object = Engine::RectTransform::Create("WindowManager")->GetGameObject();
        object->AddComponent<Engine::Canvas>();
        auto* manager = object->AddComponent<VL::WindowSystem::WindowManager>();
        Engine::GameObject* window = Engine::GameObject::CreateTemplate("Window");
        window->AddComponent<Engine::RectTransform>();
        window->AddComponent<Engine::Canvas>();
        manager->SetWindowTemplates({window->AddComponent<W>()});
        return manager;
    }

    TestSupport::TempDir prefs;
    VL::Utils::Platform::LanguageProvider previousProvider;

    // A scene object with a context and a view of class V.
    template <class V>
    static V* MakeView(const std::string& name, Engine::Transform* parent = nullptr) {
        Engine::GameObject* object = Engine::GameObject::Create(name, parent);
        object->AddComponent<VL::MetaSystem::MetaContext>();
        return object->AddComponent<V>();
    }

    // A car template as the car kits build them: a root with a CarContainer and a scripts child
    // that the meta mode switches off.
    static Engine::GameObject* MakeCarTemplate(const std::string& name) {
        Engine::GameObject* root = Engine::GameObject::CreateTemplate(name);
        Engine::GameObject* scripts = Engine::GameObject::Create("Scripts", root->GetTransform());
        Engine::GameObject::Create("Model", root->GetTransform());
        auto* container = root->AddComponent<CarContainer>();
        container->m_deactivateInMeta.emplace_back(scripts);
        return root;
    }

    // A crate template whose explosion (layer 0 here, state "Boom", 1 s) fires its events at
    // 0.1 (sound), 0.3 (car), 0.5 (top) and 0.7 (bottom) and then rests in "Done".
    static Engine::GameObject* MakeCrateTemplate() {
        static const nlohmann::json controller = {
            {"parameters", {{{"name", "Explode"}, {"type", "Trigger"}}}},
            {"clips",
             {{"Idle", {{"length", 1.0}, {"loop", true}}},
              {"Boom",
               {{"length", 1.0},
                {"events",
                 {{{"time", 0.1}, {"function", "PlayExplosionSFX"}},
                  {{"time", 0.3}, {"function", "ShowCar"}},
                  {{"time", 0.5}, {"function", "ShowTopUI"}},
                  {{"time", 0.7}, {"function", "ShowBottomUI"}}}}}}}},
            {"layers",
             {{{"name", "Base"},
               {"states",
                {{{"name", "Idle"},
                  {"clip", "Idle"},
                  {"transitions", {{{"to", "Boom"}, {"conditions", {{{"parameter", "Explode"}, {"mode", "If"}}}}}}}},
                 {{"name", "Boom"}, {"clip", "Boom"}, {"transitions", {{{"to", "Done"}, {"exitTime", 1.0}}}}},
                 {{"name", "Done"}}}}}}}};
        Engine::GameObject* crate = Engine::GameObject::CreateTemplate("Crate");
        crate->AddComponent<Engine::Animator>()->SetController(Engine::AnimatorController::FromJson(controller, "Crate"));
        auto* reveal = crate->AddComponent<MetaCarLazyViewAnimator>();
        reveal->m_StateLayer = 0;
        reveal->m_StateName = "Boom";
        return crate;
    }
};

}  // namespace VehicleViewTests
