#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace VL::Utils {

// Axes to hold, combined as flags.
enum class LockTransformMode : int { NONE = 0, X = 1, Y = 2, Z = 4 };

constexpr LockTransformMode operator|(LockTransformMode a, LockTransformMode b) {
    return static_cast<LockTransformMode>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasAxis(LockTransformMode mode, int axis) { return (static_cast<int>(mode) & (1 << axis)) != 0; }

// Holds chosen axes of the object's position, rotation (Euler angles) or scale at the values
// they had when the lock was switched on, while the rest follows the parent. In the late step,
// for position, rotation and scale in turn: the first frame of a lock captures the value and
// changes nothing; later frames write the held axes back; switching the lock off (or disabling
// the component) writes the captured value back whole, once, and forgets it. Values are local
// with m_isLocal, else world (a world scale is written through the local scale; an axis whose
// parent scale is 0 keeps its local value, since no local value can give the held one).
class LockTransform : public Engine::Component {
public:
    bool m_isLocal = true;
    bool m_lockPosition = false;
    LockTransformMode m_lockPositionMode = LockTransformMode::X;
    bool m_lockRotation = false;
    LockTransformMode m_lockRotationMode = LockTransformMode::X;
    bool m_lockScale = false;
    LockTransformMode m_lockScaleMode = LockTransformMode::X;

    void LateUpdate() override;
    void OnDisable() override;

    const std::optional<Engine::Vector3>& StartPosition() const { return m_startPosition; }
    const std::optional<Engine::Quaternion>& StartRotation() const { return m_startRotation; }
    const std::optional<Engine::Vector3>& StartScale() const { return m_startScale; }

private:
    Engine::Vector3 CurrentPosition() const;
    Engine::Quaternion CurrentRotation() const;
    Engine::Vector3 CurrentScale() const;
    void WritePosition(Engine::Vector3 held, LockTransformMode mode);
    void WriteRotation(Engine::Quaternion held, LockTransformMode mode);
    void WriteScale(Engine::Vector3 held, LockTransformMode mode);
    void RestoreAll();

    std::optional<Engine::Vector3> m_startPosition;
    std::optional<Engine::Quaternion> m_startRotation;
    std::optional<Engine::Vector3> m_startScale;
};

}  // namespace VL::Utils
