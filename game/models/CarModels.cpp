/*
 * Assembles each car from simple solids into two meshes, a chassis in car space and a weapon in
 * its own space, and joins them in a small object tree. The builder carries state: a colour or
 * placement holds for the shapes added after it, so the order of the calls decides how a part
 * looks and where it lands. The numbers in the two build functions and in WeaponMount belong
 * together, since each mount is fitted to the surface its weapon stands on. A new model needs a
 * case in all four switches and an entry in kAllCarModels, or it is built empty or cannot be found
 * by name.
 */
#include "game/models/CarModels.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

using Engine::Color;
using Engine::MeshBuilder;
using Engine::Vector3;

namespace {

const Color kTyre{0.12f, 0.12f, 0.14f, 1.0f};
const Color kMetal{0.55f, 0.57f, 0.6f, 1.0f};
const Color kDarkMetal{0.3f, 0.31f, 0.34f, 1.0f};
const Color kGlass{0.15f, 0.22f, 0.3f, 1.0f};
const Color kWood{0.5f, 0.33f, 0.18f, 1.0f};

// Scales the colour channels and forces full opacity: 0.5 at factor 0.6 becomes 0.3. Nothing is
// clamped, so a factor above 1 can push a channel past 1.
Color Shade(Color c, float factor) { return Color(c.r * factor, c.g * factor, c.b * factor, 1.0f); }
// Moves each channel the given share of its way to white: 0.2 with amount 0.25 becomes 0.2 + 0.8 *
// 0.25 = 0.4. Amounts from 0 to 1 keep the channels in range.
Color Lighten(Color c, float amount) {
    return Color(c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount, 1.0f);
}

// Four wheels on axles across the car (x), at the given half track and half wheelbase.
void Wheels(MeshBuilder& b, float radius, float halfTrack, float halfBase, float width = 0.45f) {
    // All tyres are added before the hubs, so the colour changes only once. The axles lie at y =
    // radius, which makes the wheels touch the ground at y = 0.
    b.SetColor(kTyre);
    for (float x : {-halfTrack, halfTrack})
        for (float z : {-halfBase, halfBase}) {
            // The sign points away from the car's middle, so both sides run from the inner face to
            // the outer one. With half track 1.1 and width 0.45 the right tyre covers x from 0.875
            // to 1.325.
            const float side = x < 0.0f ? -1.0f : 1.0f;
            b.AddCylinder({x - side * width * 0.5f, radius, z}, {x + side * width * 0.5f, radius, z}, radius, 10);
        }
    b.SetColor(kMetal);
    for (float x : {-halfTrack, halfTrack})
        for (float z : {-halfBase, halfBase}) {
            const float side = x < 0.0f ? -1.0f : 1.0f;
            // The hub starts on the tyre's outer face and sticks out 0.04. This sets the car's
            // full width: half track 1.25 and width 0.55 reach 1.25 + 0.275 + 0.04 = 1.565 on each
            // side, 3.13 in all, close to the 3.2 allowed.
            b.AddCylinder({x + side * width * 0.5f, radius, z}, {x + side * (width * 0.5f + 0.04f), radius, z}, radius * 0.5f, 8);
        }
}

// A track on each side in place of wheels.
void Tracks(MeshBuilder& b, float halfTrack, float length) {
    b.SetColor(kTyre);
    // The box is 0.9 high and centred at 0.45, so the track rests on y = 0.
    for (float x : {-halfTrack, halfTrack}) b.AddBox({x, 0.45f, 0.0f}, {0.6f, 0.9f, length});
    b.SetColor(kDarkMetal);
    // Rollers sit one unit apart, starting half a unit from the rear end: length 5 gives z = -2,
    // -1, 0, 1 and 2. Their half width of 0.31 against the track's 0.3 lets them show on its side
    // faces.
    for (float x : {-halfTrack, halfTrack})
        for (float z = -length * 0.5f + 0.5f; z < length * 0.5f; z += 1.0f) b.AddCylinder({x - 0.31f, 0.45f, z}, {x + 0.31f, 0.45f, z}, 0.3f, 8);
}

// A cabin with windows: a box with a sloped windscreen in front.
void Cabin(MeshBuilder& b, Color team, Vector3 centre, Vector3 size) {
    b.SetColor(Lighten(team, 0.25f));
    b.AddBox(centre, size);
    b.SetColor(kGlass);
    // The windscreen is 0.5 deep, so the extra 0.25 puts its back against the cabin's front. At
    // 70% of the height and lowered by 15%, its bottom is level with the cabin's. The colour stays
    // on glass afterwards, so a caller adding more shapes must set its own.
    b.AddWedge(centre + Vector3(0.0f, -size.y * 0.15f, size.z * 0.5f + 0.25f), {size.x * 0.9f, size.y * 0.7f, 0.5f});
}

// Shapes are placed by centre and size in car space. Neighbouring parts share a face or overlap,
// so moving one usually means moving those that touch it.
void BuildChassisInto(MeshBuilder& b, CarModel model, Color team) {
    const Color dark = Shade(team, 0.6f);
    switch (model) {
        case CarModel::Bomblin:  // a stubby buggy
            Wheels(b, 0.55f, 1.1f, 1.3f);
            b.SetColor(team);
            // The body covers z from -1.9 to 1.9 and its top is at 1.2; the nose wedge starts at
            // 1.9 and the cabin's floor is at 1.2.
            b.AddBox({0.0f, 0.85f, 0.0f}, {2.0f, 0.7f, 3.8f});
            b.AddWedge({0.0f, 0.85f, 2.3f}, {2.0f, 0.7f, 0.8f});
            Cabin(b, team, {0.0f, 1.5f, -0.2f}, {1.6f, 0.6f, 1.4f});
            break;
        case CarModel::Ironstride:  // a broad armoured car
            Wheels(b, 0.6f, 1.25f, 1.6f, 0.55f);
            b.SetColor(team);
            b.AddBox({0.0f, 1.0f, 0.0f}, {2.5f, 0.9f, 4.6f});
            b.SetColor(dark);
            b.AddWedge({0.0f, 1.0f, 2.6f}, {2.5f, 0.9f, 0.6f});
            // A strip 0.1 wider than the hull on each side that runs along its lower edge.
            b.AddBox({0.0f, 0.55f, 0.0f}, {2.7f, 0.15f, 4.8f});
            break;
        case CarModel::Reradaduvuv:  // a pickup with a turret on its bed
            Wheels(b, 0.55f, 1.15f, 1.5f);
            b.SetColor(team);
            b.AddBox({0.0f, 0.9f, 0.0f}, {2.2f, 0.7f, 4.6f});
            Cabin(b, team, {0.0f, 1.6f, 0.9f}, {2.0f, 0.7f, 1.4f});
            b.SetColor(dark);
            // The bed's top is at 1.35 + 0.1 = 1.45 and its middle at z = -1.2, which is exactly
            // this model's weapon mount.
            b.AddBox({0.0f, 1.35f, -1.2f}, {2.2f, 0.2f, 2.0f});
            break;
        case CarModel::VoduZired:  // a rounded ambulance-like van with a healer's cross
            Wheels(b, 0.5f, 1.1f, 1.5f);
            b.SetColor(team);
            b.AddBox({0.0f, 1.3f, -0.3f}, {2.2f, 1.5f, 3.8f});
            b.AddWedge({0.0f, 1.0f, 2.0f}, {2.2f, 0.9f, 0.8f}, 0.6f);
            b.SetColor(kGlass);
            b.AddWedge({0.0f, 1.8f, 1.7f}, {2.0f, 0.5f, 0.3f});
            b.SetColor(Color::White());
            // Two crossed bars make the cross, once on each side. Centred at 1.12 and 0.04 thick,
            // they lie on the van's side at 1.1 and stand out from it; being the same white, their
            // overlap does not show.
            b.AddBox({1.12f, 1.4f, -0.4f}, {0.04f, 0.8f, 0.25f});
            b.AddBox({1.12f, 1.4f, -0.4f}, {0.04f, 0.25f, 0.8f});
            b.AddBox({-1.12f, 1.4f, -0.4f}, {0.04f, 0.8f, 0.25f});
            b.AddBox({-1.12f, 1.4f, -0.4f}, {0.04f, 0.25f, 0.8f});
            break;
        case CarModel::Knightress:  // a low racer with a pointed nose
            Wheels(b, 0.5f, 1.1f, 1.6f);
            b.SetColor(team);
            b.AddBox({0.0f, 0.75f, -0.3f}, {2.0f, 0.5f, 3.6f});
            b.AddWedge({0.0f, 0.75f, 2.1f}, {2.0f, 0.5f, 1.2f});
            Cabin(b, team, {0.0f, 1.25f, -0.6f}, {1.3f, 0.5f, 1.2f});
            b.SetColor(dark);
            b.AddBox({0.0f, 1.15f, -2.1f}, {2.0f, 0.1f, 0.5f});  // rear wing
            break;
        case CarModel::Necrotos:  // a hearse
            Wheels(b, 0.5f, 1.1f, 1.7f);
            b.SetColor(Shade(team, 0.45f));
            b.AddBox({0.0f, 0.9f, 0.0f}, {2.1f, 0.7f, 4.8f});
            b.SetColor(team);
            // The raised rear ends at y = 2.0, the height at which the spire is mounted.
            b.AddBox({0.0f, 1.6f, -0.6f}, {1.9f, 0.8f, 3.0f});
            b.SetColor(kGlass);
            b.AddWedge({0.0f, 1.5f, 1.2f}, {1.8f, 0.6f, 0.6f});
            break;
        case CarModel::Verove:  // a sleek coupe
            Wheels(b, 0.5f, 1.1f, 1.5f);
            b.SetColor(team);
            b.AddBox({0.0f, 0.8f, 0.0f}, {2.1f, 0.6f, 4.2f});
            b.AddWedge({0.0f, 0.8f, 2.35f}, {2.1f, 0.6f, 0.5f});
            Cabin(b, team, {0.0f, 1.35f, -0.4f}, {1.7f, 0.5f, 1.6f});
            break;
        case CarModel::Tanking:  // a tank on tracks, a parachute pack on its back
            Tracks(b, 1.25f, 5.0f);
            b.SetColor(team);
            // The hull reaches x = 1.0 on each side while the tracks begin at 0.95, so no gap
            // opens between them.
            b.AddBox({0.0f, 1.1f, 0.0f}, {2.0f, 0.8f, 4.6f});
            b.AddWedge({0.0f, 1.1f, 2.55f}, {2.0f, 0.8f, 0.5f});
            b.SetColor(kWood);
            b.AddBox({0.0f, 1.5f, -2.0f}, {1.2f, 0.6f, 0.6f});
            break;
        case CarModel::Ballista:  // a wagon with a flat deck
            Wheels(b, 0.6f, 1.2f, 1.5f, 0.4f);
            b.SetColor(kWood);
            b.AddBox({0.0f, 0.95f, 0.0f}, {2.4f, 0.4f, 4.4f});
            b.SetColor(team);
            // The two blocks stand on the deck's top at 1.15 and leave z from -1.1 to 1.1 free.
            // The weapon's round base, radius 0.5 around z = -0.6, just fits in front of the rear
            // block.
            b.AddBox({0.0f, 1.3f, 1.6f}, {2.2f, 0.3f, 1.0f});
            b.AddBox({0.0f, 1.3f, -1.6f}, {2.2f, 0.3f, 1.0f});
            break;
        case CarModel::Catapult:  // a long siege wagon
            Wheels(b, 0.65f, 1.25f, 1.8f, 0.4f);
            b.SetColor(kWood);
            b.AddBox({0.0f, 0.95f, 0.0f}, {2.4f, 0.35f, 4.8f});
            b.SetColor(team);
            // The side frames cover |x| from 0.775 to 1.025, so the arm's axle, which ends at 0.8,
            // is held in both.
            for (float x : {-0.9f, 0.9f}) b.AddWedge({x, 1.6f, 0.0f}, {0.25f, 1.0f, 1.4f}, 0.0f);
            b.AddBox({0.0f, 1.2f, 2.2f}, {2.4f, 0.2f, 0.4f});
            break;
    }
}

// Shapes are placed around the mount, so y = 0 here is the height given by WeaponMount, and a
// turning weapon turns about this origin.
void BuildWeaponInto(MeshBuilder& b, CarModel model, Color team) {
    const Color dark = Shade(team, 0.6f);
    switch (model) {
        case CarModel::Bomblin:  // a mortar tube raised toward the front
            b.SetColor(kDarkMetal);
            b.AddCylinder({0.0f, 0.0f, 0.0f}, {0.0f, 0.15f, 0.0f}, 0.6f, 10);
            b.SetColor(kMetal);
            // The tube rises 1.1 while going 0.7 forward, which leans it about 32 degrees from
            // upright. The wider collar below follows the same line and ends just past the muzzle.
            b.AddCylinder({0.0f, 0.1f, -0.2f}, {0.0f, 1.2f, 0.5f}, 0.32f, 10);
            b.SetColor(dark);
            b.AddCylinder({0.0f, 1.05f, 0.4f}, {0.0f, 1.25f, 0.52f}, 0.38f, 10);
            break;
        case CarModel::Ironstride:  // a turret with a long gun
            b.SetColor(dark);
            b.AddBox({0.0f, 0.3f, 0.0f}, {1.6f, 0.6f, 1.8f});
            b.AddWedge({0.0f, 0.3f, 1.1f}, {1.6f, 0.6f, 0.4f}, 0.5f);
            b.SetColor(kDarkMetal);
            // The gun starts inside the turret's front wedge, which covers z from 0.9 to 1.3, so
            // no gap shows at its root. The thicker muzzle ring reaches 0.1 past its end.
            b.AddCylinder({0.0f, 0.35f, 1.0f}, {0.0f, 0.35f, 3.2f}, 0.14f, 8);
            b.AddCylinder({0.0f, 0.35f, 3.0f}, {0.0f, 0.35f, 3.3f}, 0.2f, 8);
            break;
        case CarModel::Reradaduvuv:  // a turret holding a war hammer upright
            b.SetColor(dark);
            b.AddCylinder({0.0f, 0.0f, 0.0f}, {0.0f, 0.45f, 0.0f}, 0.7f, 10);
            b.SetColor(kWood);
            // The handle stands off centre and starts at 0.3, inside the base that ends at 0.45.
            b.AddCylinder({0.5f, 0.3f, 0.0f}, {0.5f, 1.9f, 0.0f}, 0.09f, 6);
            b.SetColor(kMetal);
            b.AddBox({0.5f, 1.9f, 0.0f}, {0.45f, 0.45f, 0.9f});
            break;
        case CarModel::VoduZired:  // a mast with a healing emitter on top
            b.SetColor(kMetal);
            b.AddCylinder({0.0f, 0.0f, 0.0f}, {0.0f, 0.9f, 0.0f}, 0.1f, 6);
            b.SetColor(Color::White());
            // A disc facing forward; its front face at z = 0.15 is where the green emitter begins.
            b.AddCylinder({0.0f, 0.9f, -0.1f}, {0.0f, 0.9f, 0.15f}, 0.45f, 12);
            b.SetColor(Color(0.3f, 1.0f, 0.5f, 1.0f));
            b.AddBox({0.0f, 0.9f, 0.3f}, {0.2f, 0.2f, 0.3f});
            break;
        case CarModel::Knightress:  // a lance over the bonnet, with its guard
            b.SetColor(kMetal);
            // The mount lies 0.1 above the body's top, so the shaft of radius 0.09 clears the
            // bonnet by 0.01.
            b.AddCylinder({0.0f, 0.0f, -0.6f}, {0.0f, 0.0f, 3.0f}, 0.09f, 8);
            b.AddWedge({0.0f, 0.0f, 3.3f}, {0.2f, 0.2f, 0.6f});
            b.SetColor(team);
            b.AddCylinder({0.0f, 0.0f, 0.2f}, {0.0f, 0.0f, 0.35f}, 0.4f, 10);
            break;
        case CarModel::Necrotos:  // a spire with a skull that sends out ghosts
            b.SetColor(kDarkMetal);
            b.AddBox({0.0f, 0.6f, 0.0f}, {0.3f, 1.2f, 0.3f});
            b.AddWedge({0.0f, 1.45f, 0.0f}, {0.3f, 0.5f, 0.3f});
            b.SetColor(Color(0.9f, 0.9f, 0.82f, 1.0f));
            b.AddBox({0.0f, 0.7f, 0.3f}, {0.5f, 0.45f, 0.4f});
            b.SetColor(Color(0.4f, 1.0f, 0.6f, 1.0f));
            // The skull's face is at z = 0.5 and the eyes reach 0.515; a flush front would flicker
            // against the face.
            b.AddBox({-0.12f, 0.76f, 0.505f}, {0.12f, 0.1f, 0.02f});
            b.AddBox({0.12f, 0.76f, 0.505f}, {0.12f, 0.1f, 0.02f});
            break;
        case CarModel::Verove:  // a low turret with two barrels
            b.SetColor(dark);
            b.AddBox({0.0f, 0.25f, 0.0f}, {1.2f, 0.5f, 1.3f});
            b.SetColor(kDarkMetal);
            for (float x : {-0.25f, 0.25f}) b.AddCylinder({x, 0.3f, 0.6f}, {x, 0.3f, 2.0f}, 0.09f, 8);
            break;
        case CarModel::Tanking:  // a heavy turret with a thick gun
            b.SetColor(dark);
            b.AddBox({0.0f, 0.35f, 0.0f}, {1.8f, 0.7f, 2.0f});
            b.SetColor(team);
            b.AddWedge({0.0f, 0.35f, 1.2f}, {1.8f, 0.7f, 0.4f}, 0.4f);
            b.SetColor(kDarkMetal);
            b.AddCylinder({0.0f, 0.4f, 1.0f}, {0.0f, 0.4f, 3.0f}, 0.2f, 10);
            break;
        case CarModel::Ballista:  // a bolt thrower: a stock, a bow across it and a bolt
            b.SetColor(kDarkMetal);
            b.AddCylinder({0.0f, 0.0f, 0.0f}, {0.0f, 0.3f, 0.0f}, 0.5f, 10);
            b.SetColor(kWood);
            b.AddBox({0.0f, 0.45f, 0.4f}, {0.3f, 0.2f, 2.2f});
            // The bow halves are given relative to (0, 0.5, 1.3). Each is 1.5 wide and centred
            // 0.75 from the middle, so they meet at x = 0 and span 3.0.
            b.SetPlacement(Engine::Matrix4x4::Translate({0.0f, 0.5f, 1.3f}));
            b.AddWedge({-0.75f, 0.0f, -0.1f}, {1.5f, 0.15f, 0.3f}, 0.5f);
            b.AddWedge({0.75f, 0.0f, -0.1f}, {1.5f, 0.15f, 0.3f}, 0.5f);
            // The placement holds until it is replaced; without this reset the bolt would be
            // shifted along with the bow.
            b.SetPlacement(Engine::Matrix4x4::Identity());
            b.SetColor(kMetal);
            // With radius 0.05 at height 0.6 the bolt rests on the stock, whose top is at 0.55.
            b.AddCylinder({0.0f, 0.6f, -0.4f}, {0.0f, 0.6f, 1.6f}, 0.05f, 6);
            b.AddWedge({0.0f, 0.6f, 1.75f}, {0.15f, 0.15f, 0.3f});
            break;
        case CarModel::Catapult:  // an arm leaning back with a bucket holding its rock
            b.SetColor(kDarkMetal);
            b.AddCylinder({-0.8f, 0.0f, 0.0f}, {0.8f, 0.0f, 0.0f}, 0.15f, 8);
            b.SetColor(kWood);
            // Arm, bucket and rock are laid out straight along z and tilted together about the
            // axle, so they stay lined up whatever the angle.
            b.SetPlacement(Engine::Matrix4x4::TRS({0.0f, 0.0f, 0.0f}, Engine::Quaternion::Euler(-35.0f, 0.0f, 0.0f), {1, 1, 1}));
            b.AddBox({0.0f, 0.0f, -1.2f}, {0.25f, 0.2f, 2.6f});
            b.SetColor(dark);
            b.AddBox({0.0f, 0.2f, -2.5f}, {0.7f, 0.3f, 0.7f});
            b.SetColor(Color(0.45f, 0.43f, 0.4f, 1.0f));
            b.AddBox({0.0f, 0.5f, -2.5f}, {0.4f, 0.4f, 0.4f});
            b.SetPlacement(Engine::Matrix4x4::Identity());
            break;
    }
}

}  // namespace

const char* CarModelName(CarModel model) {
    switch (model) {
        case CarModel::Bomblin: return "Bomblin";
        case CarModel::Ironstride: return "Ironstride";
        case CarModel::Reradaduvuv: return "Reradaduvuv";
        case CarModel::VoduZired: return "VoduZired";
        case CarModel::Knightress: return "Knightress";
        case CarModel::Necrotos: return "Necrotos";
        case CarModel::Verove: return "Verove";
        case CarModel::Tanking: return "Tanking";
        case CarModel::Ballista: return "Ballista";
        case CarModel::Catapult: return "Catapult";
    }
    // Reached only by a value outside the enumerators. There is no default case, which lets the
    // compiler warn when a new model lacks one.
    return "";
}

// Searches with CarModelName itself, so both directions share one spelling. The match is
// case-sensitive, and an empty or unknown name gives nullopt.
std::optional<CarModel> CarModelFromName(std::string_view name) {
    for (CarModel model : kAllCarModels)
        if (name == CarModelName(model)) return model;
    return std::nullopt;
}

Engine::Vector3 CarModelBuilder::WeaponMount(CarModel model) {
    switch (model) {
        case CarModel::Bomblin: return {0.0f, 1.2f, -1.3f};
        case CarModel::Ironstride: return {0.0f, 1.45f, -0.3f};
        case CarModel::Reradaduvuv: return {0.0f, 1.45f, -1.2f};
        case CarModel::VoduZired: return {0.0f, 2.05f, -0.8f};
        case CarModel::Knightress: return {0.0f, 1.1f, 0.6f};
        case CarModel::Necrotos: return {0.0f, 2.0f, -1.0f};
        case CarModel::Verove: return {0.0f, 1.1f, 1.0f};
        case CarModel::Tanking: return {0.0f, 1.5f, 0.0f};
        case CarModel::Ballista: return {0.0f, 1.15f, -0.6f};
        case CarModel::Catapult: return {0.0f, 1.9f, 0.3f};
    }
    return {};
}

// Builds a new mesh on every call and keeps no cache, so a caller that needs it only briefly has
// to destroy it, as CarPortraits::Draw does.
Engine::Mesh* CarModelBuilder::BuildChassis(CarModel model, Color team) {
    MeshBuilder builder;
    BuildChassisInto(builder, model, team);
    return builder.Build(std::string(CarModelName(model)) + " Chassis");
}

Engine::Mesh* CarModelBuilder::BuildWeapon(CarModel model, Color team) {
    MeshBuilder builder;
    BuildWeaponInto(builder, model, team);
    return builder.Build(std::string(CarModelName(model)) + " Weapon");
}

Engine::GameObject* CarModelBuilder::Create(CarModel model, Color team, Engine::Transform* parent) {
    // One new material per car, shared by both renderers. It is white because the colours come
    // from the vertices.
    Engine::Material* paint = Engine::Material::Create("Car Paint", "Standard");
    paint->SetMainColor(Color::White());
    Engine::GameObject* root = Engine::GameObject::Create(CarModelName(model), parent);
    auto* body = root->AddComponent<Engine::MeshRenderer>();
    body->SetMesh(BuildChassis(model, team));
    body->SetSharedMaterial(paint);
    Engine::GameObject* weapon = Engine::GameObject::Create("Weapon", root->GetTransform());
    // The child's origin is the weapon's own origin, so this position alone joins the two meshes.
    weapon->GetTransform()->SetLocalPosition(WeaponMount(model));
    auto* gun = weapon->AddComponent<Engine::MeshRenderer>();
    gun->SetMesh(BuildWeapon(model, team));
    gun->SetSharedMaterial(paint);
    return root;
}
