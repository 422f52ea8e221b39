#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaTime.h"
#include "framework/meta_system/MetaView.h"

class MetaKey;

// The time until the next key regenerates, as minutes and seconds ("04:59"; minutes are not
// capped at 59). Hidden while no key is regenerating and while the keys are at their limit.
// It redraws on every change of the keys and otherwise about once per m_updateTime seconds of
// game time (the scaled clock: it stands still while the game's time scale is 0).
class MetaKeyTimerView : public VL::MetaSystem::MetaView {
public:
    MetaKeyTimerView() = default;
    MetaKeyTimerView(const MetaKeyTimerView&) = default;

    Engine::Handle<Engine::RectTransform> m_timerRect;
    Engine::Handle<Engine::RichTextLabel> m_timerText;
    float m_updateTime = 1.0f;
    float m_lastUpdateTime = 0.0f;

    // The bound object when it is the keys currency, else null; any object is accepted.
    MetaKey* GetObject() const;

    // "{minutes:00}:{seconds:00}" of a non-negative span, with the whole minutes uncapped.
    static std::string FormatSpan(VL::MetaSystem::TimeSpan span);
    // Shows or hides the timer and sets its text from the bound keys now.
    void UpdateTimer();

    void LateUpdate() override;

protected:
    void OnChanged() override;
};
