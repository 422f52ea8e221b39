#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/CarContainer.h"
#include "game/battle_ui/CarHUD.h"
#include "game/shell/NamedObject.h"
#include "game/support/ArenaFixture.h"

namespace HudTests {

// The arena fixture with the battle HUD's scene objects: a 1000 x 500 "HUDCanvas" and, unless
// asked otherwise, its "BarContainer". Cars placed with PlaceHudCar carry the real CarHUD and a
// team indicator sprite under their model.
class HudFixture : public ArenaTest::ArenaFixture {
public:
    Engine::Canvas* hudCanvas = nullptr;
    Engine::RectTransform* barContainer = nullptr;

    void BuildHudArena(bool withBarContainer = true) {
        BuildArena();
        Engine::RectTransform* canvas = Engine::RectTransform::Create("HUDCanvas");
        canvas->SetSizeDelta({1000.0f, 500.0f});
        hudCanvas = canvas->GetGameObject()->AddComponent<Engine::Canvas>();
        Named(canvas->GetGameObject(), "HUDCanvas");
        if (withBarContainer) {
            barContainer = Engine::RectTransform::Create("BarContainer", canvas);
            Named(barContainer->GetGameObject(), "BarContainer");
        }
        Step();
    }

    static void Named(Engine::GameObject* object, const char* name) {
        Engine::DeferActivation defer;
        object->AddComponent<NamedObject>()->globalName = name;
    }

    // A car whose template carries CarHUD in place of the recording stand-in, and a team
    // indicator with the given local scale under its model.
    Car* PlaceHudCar(const CarSetup& setup, float indicatorScale = 1.0f) {
        CarContainer* templ = MakeCarTemplate(setup);
        Engine::GameObject* scripts = templ->GetGameObject()->GetTransform()->Find("Scripts")->GetGameObject();
        Engine::Object::DestroyImmediate(scripts->GetComponent<ArenaTest::FakeHUD>());
        scripts->AddComponent<CarHUD>();
        Engine::GameObject* model = templ->GetGameObject()->GetTransform()->Find("Model")->GetGameObject();
        Engine::GameObject* indicator = Engine::GameObject::Create("TeamIndicator", model->GetTransform());
        indicator->GetTransform()->SetLocalScale({indicatorScale, indicatorScale, indicatorScale});
        indicator->GetTransform()->SetLocalPosition({0.0f, 0.05f, 0.25f});
        indicator->AddComponent<Engine::SpriteRenderer>();
        indicator->AddComponent<CarTeamIndicator>();
        CarToSpawn record;
        record.template_ = templ;
        record.metaCar = setup.metaCar;
        record.startEnergy = setup.startEnergy;
        Car* car = director.SpawnCar(record, setup.ally);
        Step();
        Step();
        return car;
    }

    static CarHUD* HudOf(Car* car) { return car ? car->GetComponent<CarHUD>() : nullptr; }
    static CarTeamIndicator* IndicatorOf(Car* car) {
        return car ? car->Container()->GetGameObject()->GetComponentInChildren<CarTeamIndicator>(true) : nullptr;
    }
};

}  // namespace HudTests
