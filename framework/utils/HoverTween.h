#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace VL::Utils {

// Eases an element back and forth between its rest position and rest + movement, on scaled
// time since the start of the game: simple_smooth_step of pingpong(time x speed), where
// pingpong rises from 0 to 1 and falls back over 2 units. All hovering elements of the same
// speed move in step; at time scale 0 they stand still. Disabling returns to rest.
class HoverTween : public Engine::Component {
public:
    Engine::Vector3 movement{0.0f, 10.0f, 0.0f};
    float speed = 0.5f;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    Engine::Vector3 BasePosition() const { return basePosition; }

private:
    Engine::Vector3 basePosition;
};

}  // namespace VL::Utils
