#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

class MetaCar;
namespace Engine {
class Camera;
class GameObject;
class RenderAsset;
}
namespace VL::ScreenSystem {
class Screen;
}

// The 3D world behind the meta screens: a showroom floor with a turntable under a camera and a
// light, as the window draws the arena, and on the turntable the selected car (its crate while
// it is locked) or a row of reward chests. The interface is drawn over it.
//
// The camera is on only while the page switched to shows the world (CanvasScreen::ShowsWorld):
// under a page that paints its own backdrop the window neither collects nor draws the
// showroom, and its turning asks for no new frame. The camera follows the screen manager's
// switches, which land between the fade's two halves, while the overlay covers both pages.
class MetaShowroom : public Engine::Component {
public:
    static constexpr const char* ObjectName = "MetaShowroom";
    static constexpr const char* StageName = "Stage";
    // Degrees per second the turntable turns.
    static constexpr float TurnSpeed = 14.0f;

    // The camera, light, floor and turntable in the scene being built.
    static MetaShowroom* Build();

    // Shows the car's model on the turntable (the locked-car crate for a locked car); null
    // empties it.
    void ShowCar(const MetaCar* car);
    // Shows `count` closed chests in a row across the floor.
    void ShowChests(int count);
    // What stands on the turntable now ("" when empty).
    const std::string& Shown() const { return m_shown; }
    Engine::GameObject* Stage() const;

    // Whether the showroom's camera draws the world (see the class comment).
    bool WorldShown() const;
    Engine::Camera* ShowroomCamera() const;

    void Start() override;
    void Update() override;
    // Frees the meshes and materials the showroom built, which nothing else shares.
    void OnDestroy() override;

private:
    void Clear();
    Engine::Routine FollowScreens();
    void OnScreenSwitched(VL::ScreenSystem::Screen* from, VL::ScreenSystem::Screen* to);
    void ShowWorldFor(const VL::ScreenSystem::Screen* page);
    // Takes the render assets made since the store held `mark` into `into`, to free them later.
    static void Keep(std::size_t mark, std::vector<Engine::Handle<Engine::RenderAsset>>& into);
    static void Free(std::vector<Engine::Handle<Engine::RenderAsset>>& assets);
    // Built once with the showroom (the floor), and for what stands on the turntable now: each
    // visit to the meta scene builds them again, so they go with it.
    std::vector<Engine::Handle<Engine::RenderAsset>> m_ownAssets;
    std::vector<Engine::Handle<Engine::RenderAsset>> m_shownAssets;
    std::string m_shown;
    bool m_turning = false;
    bool m_followingScreens = false;
};
