#pragma once
#include <optional>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace Engine {
class GameObject;
class Mesh;
class Transform;
}  // namespace Engine

// The game's ten car models.
enum class CarModel { Bomblin, Ironstride, Reradaduvuv, VoduZired, Knightress, Necrotos, Verove, Tanking, Ballista, Catapult };

inline constexpr CarModel kAllCarModels[] = {CarModel::Bomblin,    CarModel::Ironstride, CarModel::Reradaduvuv,
                                             CarModel::VoduZired,  CarModel::Knightress, CarModel::Necrotos,
                                             CarModel::Verove,     CarModel::Tanking,    CarModel::Ballista,
                                             CarModel::Catapult};

// The model's name as the game writes it ("Bomblin" ...), and back (exact spelling).
const char* CarModelName(CarModel model);
std::optional<CarModel> CarModelFromName(std::string_view name);

// The low-poly look of each car model, built from boxes, wedges and cylinders with vertex
// colours: the chassis (body in the team colour, cabin, wheels or tracks) and, apart, the
// weapon, so that a turret can turn it: Bomblin a bomb mortar, Ironstride a long-barrelled
// turret gun, Reradaduvuv a turret holding a hammer, VoduZired a healing laser emitter on a
// mast, Knightress a lance, Necrotos a ghost spire, Verove a twin-barrelled turret, Tanking a
// heavy turret gun on tracks, Ballista a bolt thrower, Catapult a throwing arm with a bucket.
//
// Cars face +z, stand on y = 0 and fit in a box 3.2 wide, 6 long and 4 high; the weapon is
// built around its mount point (its own origin), which sits at WeaponMount on the chassis.
class CarModelBuilder {
public:
    static Engine::Mesh* BuildChassis(CarModel model, Engine::Color team);
    static Engine::Mesh* BuildWeapon(CarModel model, Engine::Color team);
    static Engine::Vector3 WeaponMount(CarModel model);

    // A game object named after the model with the chassis drawn on it, and a child "Weapon"
    // at the mount with the weapon drawn on it; both use one material showing the vertex
    // colours. Returns the root.
    static Engine::GameObject* Create(CarModel model, Engine::Color team, Engine::Transform* parent = nullptr);
};
