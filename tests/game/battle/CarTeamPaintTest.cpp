/*
 * Checks which mesh a painted car ends up with, by comparing mesh pointers between cars. The
 * fixture hangs an Ironstride look with the paint component under each car's model, and two
 * helpers fetch the body and gun meshes from it. After one frame, cars of one team share their
 * meshes while the other team has different ones. A copy shown in a meta screen is held to the
 * allies' mesh.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarTeamPaint.h"
#include "game/combat/kits/CarKit.h"
#include "game/models/CarModels.h"
#include "tests/game/support/CombatFixture.h"

namespace {

using CombatTest::CombatFixture;

class CarTeamPaintTest : public CombatFixture {
protected:
    // A car whose model holds the Ironstride look with the team paint.
    Car* PaintedCar(bool ally, int lanePosition) {
        CombatCar car;
        car.setup.ally = ally;
        car.setup.lanePosition = lanePosition;
        car.weapons = false;
        // Adds the look under the container's "Model" child. Body and Gun later search that same
        // model by the name "Ironstride", so both depend on the look keeping that name.
        car.customize = [](CarContainer* container) {
            Engine::Transform* model = container->GetGameObject()->GetTransform()->Find("Model");
            Engine::GameObject* look = CarModelBuilder::Create(CarModel::Ironstride, Engine::Color::White(), model);
            look->AddComponent<CarTeamPaint>();
        };
        return PlaceCombatCar(car);
    }
    static Engine::Mesh* Body(Car* car) {
        Engine::Transform* look = car->Model()->Find("Ironstride");
        return look ? look->GetGameObject()->GetComponent<Engine::MeshRenderer>()->Mesh() : nullptr;
    }
    static Engine::Mesh* Gun(Car* car) {
        Engine::Transform* gun = car->Model()->Find("Ironstride/Weapon");
        return gun ? gun->GetGameObject()->GetComponent<Engine::MeshRenderer>()->Mesh() : nullptr;
    }
};

TEST_F(CarTeamPaintTest, EachTeamWearsItsOwnPaintSharedByItsCarsOfOneModel) {
    BuildCombatArena();
    Car* first = PaintedCar(true, 0);
    Car* second = PaintedCar(true, 2);
    Car* foe = PaintedCar(false, 7);
    ASSERT_TRUE(first && second && foe);
    Step();
    ASSERT_NE(Body(first), nullptr);
    EXPECT_EQ(Body(first), Body(second)) << "one mesh per model and team";
    EXPECT_EQ(Gun(first), Gun(second));
    EXPECT_NE(Body(first), Body(foe));
    EXPECT_NE(Gun(first), Gun(foe));
    // Different pointers alone would not prove a repaint, so the vertex colours are also compared
    // with a chassis built in plain white.
    const Engine::Mesh* unpainted = CarModelBuilder::BuildChassis(CarModel::Ironstride, Engine::Color::White());
    EXPECT_NE(Body(first)->Colors(), unpainted->Colors()) << "the body is repainted";
}

TEST_F(CarTeamPaintTest, ACarInAMetaScreenWearsTheAlliesPaintNotTheEnemiesFallback) {
    BuildCombatArena();
    Car* ally = PaintedCar(true, 0);
    Car* foe = PaintedCar(false, 7);
    ASSERT_TRUE(ally && foe);
    // A meta screen's copy of a car template: its scripts stay off and its car has no team.
    CarBody model;
    model.model = CarModel::Ironstride;
    const CarBodyParts parts = BuildCarBody(model);
    CarContainer* shown = CarContainer::Instantiate(parts.container, CarContainerBehaviour::META);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->InMeta());
    Step();
    Engine::Transform* look = shown->GetTransform()->Find("Model/Ironstride");
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->GetGameObject()->GetComponent<CarTeamPaint>()->Painted());
    const Engine::Mesh* body = look->GetGameObject()->GetComponent<Engine::MeshRenderer>()->Mesh();
    // The same pointer is expected, not just equal colours: the shown copy shares the allied car's
    // mesh even though it was built by another route.
    EXPECT_EQ(body, Body(ally));
    EXPECT_NE(body, Body(foe));
    // Destroyed by the test itself, at once, because the copy was made outside the arena's own car
    // placement.
    Engine::Object::DestroyImmediate(shown->GetGameObject());
}

}  // namespace
