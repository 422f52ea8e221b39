#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class MetaCar;
namespace Engine {
class GameObject;
}

// The 3D world behind the meta screens: a showroom floor with a turntable under a camera and a
// light, as the window draws the arena, and on the turntable the selected car (its crate while
// it is locked) or a row of reward chests. The interface is drawn over it.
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

    void Update() override;

private:
    void Clear();
    std::string m_shown;
    bool m_turning = false;
};
