#include "game/effects/ShaderUnscaledTimeSetter.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Shader.h"
#include "game/effects/BattleQueries.h"

void ShaderUnscaledTimeSetter::Update() {
    if (!m_updateable) return;
    m_time += BattleQueries::GetIsPausedSeverly() ? Engine::Time::DeltaTime() : Engine::Time::UnscaledDeltaTime();
    // A wrap length of 0 or less would give NaN; the clock then simply runs on.
    if (m_maxTime > 0.0f) m_time = std::fmod(m_time, m_maxTime);
    Engine::Shader::SetGlobalFloat(m_unscaledVariableName, m_time);
}
