/*
 * Swaps a car model's body and weapon meshes for ones built in its team's colour. Start reads the
 * model from the object's name and the team from the car in the parent container, then takes the
 * meshes from a cache that all instances share.
 */
#include "game/battle/CarTeamPaint.h"

#include <map>
#include <optional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/battle/GameSettingsManager.h"
#include "game/models/CarModels.h"

namespace {

struct TeamMeshes {
    Engine::Handle<Engine::Mesh> chassis;
    Engine::Handle<Engine::Mesh> weapon;
};

// Opaque: the paint is the body's colour, never see-through.
Engine::Color Opaque(Engine::Color c) { return {c.r, c.g, c.b, 1.0f}; }

}  // namespace

void CarTeamPaint::Start() {
    const std::optional<CarModel> model = CarModelFromName(GetGameObject()->Name());
    CarContainer* container = GetGameObject()->GetComponentInParent<CarContainer>(true);
    Car* car = container ? container->GetCar() : nullptr;
    // A car was reached through the container, so container is not null below this line.
    if (!model || !car) return;
    const bool ally = car->IsAlly() || container->InMeta();
    Engine::Color colour = ally ? DefaultAllyColor : DefaultEnemyColor;
    if (GameSettingsManager::Initialized())
        if (const GameSettingsData* settings = GameSettingsManager::Instance()->Data())
            colour = Opaque(ally ? settings->teamIndicatorAllyColor : settings->teamIndicatorEnemyColor);

    // The key holds model and team but not the colour, so a cached mesh keeps the colour it was
    // first built with.
    static std::map<std::pair<int, bool>, TeamMeshes> cache;
    TeamMeshes& meshes = cache[{static_cast<int>(*model), ally}];
    // A handle is empty on the first use of its key, and the mesh is built again if the handle has
    // become empty since.
    if (!meshes.chassis) meshes.chassis = CarModelBuilder::BuildChassis(*model, colour);
    if (!meshes.weapon) meshes.weapon = CarModelBuilder::BuildWeapon(*model, colour);
    if (auto* body = GetGameObject()->GetComponent<Engine::MeshRenderer>()) body->SetMesh(meshes.chassis.Get());
    if (Engine::Transform* weapon = GetTransform()->Find("Weapon"))
        if (auto* gun = weapon->GetGameObject()->GetComponent<Engine::MeshRenderer>()) gun->SetMesh(meshes.weapon.Get());
    m_painted = true;
}
