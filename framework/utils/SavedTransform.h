#pragma once
#include <optional>

#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Transform;
}

namespace VL::Utils {

// A snapshot of a transform's placement (world position and rotation, local scale; for layout
// rects also pivot, anchors and size delta), optionally with its parent and sibling index, that
// can be written back: the tutorial lifts an element out of its place and puts it back.
struct SavedTransform {
    Engine::Vector3 position;
    Engine::Quaternion rotation;
    Engine::Vector3 localScale{1.0f, 1.0f, 1.0f};
    Engine::Vector2 pivot;
    Engine::Vector2 anchorMin;
    Engine::Vector2 anchorMax;
    Engine::Vector2 sizeDelta;
    Engine::Handle<Engine::Transform> parent;
    bool savedParent = false;
    int siblingIndex = 0;

    // A new snapshot, or nothing for a missing target. With saveParent, a target that has a
    // parent also records it and its sibling index.
    static std::optional<SavedTransform> Save(const Engine::Transform* target, bool saveParent);
    // Writes the snapshot onto the target: the recorded parent (keeping the world placement)
    // and sibling index when saved, the layout settings for a layout rect, then world
    // position, world rotation and local scale. Returns the target, or null for a missing one.
    Engine::Transform* Load(Engine::Transform* target) const;
};

}  // namespace VL::Utils
