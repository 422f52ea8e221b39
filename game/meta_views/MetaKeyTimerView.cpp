/*
 * Draws the countdown to the next key. A change of the bound keys and the periodic check in
 * LateUpdate both end in UpdateTimer, which reads the span afresh and then either hides the timer
 * or writes its text.
 */
#include "game/meta_views/MetaKeyTimerView.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/utils/Helpers.h"
#include "game/progression/MetaKey.h"

using Utils::Helpers;

MetaKey* MetaKeyTimerView::GetObject() const { return dynamic_cast<MetaKey*>(MetaView::GetObject()); }

std::string MetaKeyTimerView::FormatSpan(VL::MetaSystem::TimeSpan span) {
    // The integer division drops the fraction: 299.9 seconds count as 299, which gives 4 minutes
    // and 59 seconds, "04:59".
    const int64_t seconds = span.ticks / VL::MetaSystem::TimeSpan::TicksPerSecond;
    char text[32];
    std::snprintf(text, sizeof(text), "%02lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

void MetaKeyTimerView::UpdateTimer() {
    const MetaKey* key = GetObject();
    if (!key) return;
    const VL::MetaSystem::TimeSpan span = key->nextKeyTimeSpan();
    if (span.ticks < 0 || key->count() >= key->limit()) {
        Helpers::SetActiveSceneObject(m_timerRect, false);
        return;
    }
    Helpers::SetActiveSceneObject(m_timerRect, true);
    Helpers::SetText(m_timerText, FormatSpan(span));
}

void MetaKeyTimerView::LateUpdate() {
    if (!GetObject()) return;
    const float now = Engine::Time::ScaledTime();
    if (now - m_lastUpdateTime <= m_updateTime) return;
    UpdateTimer();
    // Stamped only here, so a redraw through OnChanged does not postpone the next periodic one.
    m_lastUpdateTime = now;
}

void MetaKeyTimerView::OnChanged() { UpdateTimer(); }
