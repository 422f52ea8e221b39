#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "framework/utils/OwnedSequence.h"

namespace Engine {
class CanvasGroup;
}

namespace VL::Utils {

// A looping fade of a canvas group: alpha to 0 over half of m_fadeCycleDuration, back to 1
// over the other half, then a pause of m_interval when it is above 0. Unscaled time (it keeps
// going at time scale 0); built at the first enable and restarted from its beginning at every
// enable; disabling pauses it and sets the group's alpha to 1.
class FadeInOutTween : public Engine::Component {
public:
    Engine::Handle<Engine::CanvasGroup> m_target;
    float m_fadeCycleDuration = 2.0f;
    float m_interval = 0.5f;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    const Engine::Sequence& Sequence() const { return m_tween.sequence; }

private:
    OwnedSequence m_tween;
};

}  // namespace VL::Utils
