#pragma once
#include <string>

#include "framework/utils/Singleton.h"

// The persistent manager of a global shader clock: while its gate m_updateable is open it
// advances by the real frame delta (the scaled one while the battle is completely paused),
// wraps at m_maxTime and publishes the remainder as the global shader float "_unscaledTime".
// The gate starts closed and nothing opens it, so by default the value is never written.
class ShaderUnscaledTimeSetter : public VL::Utils::Singleton<ShaderUnscaledTimeSetter> {
public:
    void Update() override;

    std::string m_unscaledVariableName = "_unscaledTime";
    float m_maxTime = 10.0f;
    float m_time = 0.0f;
    bool m_updateable = false;
};
