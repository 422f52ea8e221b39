#pragma once
#include "engine/core/Component.h"

// Clears the engine trail component on the same object when the object is enabled (m_onEnable)
// and when it is disabled (m_onDisable), so that a pooled object reappears without a streak
// from where it was last seen.
class ResetTrail : public Engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    // Removes every point of the object's trail component; logs an error without one.
    void TryToResetTrail();

    bool m_onEnable = true;
    bool m_onDisable = false;
};
