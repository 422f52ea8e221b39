#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "framework/utils/OwnedSequence.h"

namespace Engine {
class RectTransform;
}

namespace VL::Utils {

// A looping relative move of a layout rect by +m_offset and back, each over half of
// m_cycleDuration, with a pause of m_interval between them when it is above 0. The moves are
// blendable (they add to other moves of the same element) and use the tweens' default ease;
// the sequence runs on unscaled time, so it keeps moving at time scale 0. It is built at the
// first enable and restarted from its beginning at every enable; disabling pauses it and puts
// the target back at the local position it had when enabled.
class FloatTween : public Engine::Component {
public:
    Engine::Handle<Engine::RectTransform> m_target;
    float m_cycleDuration = 2.0f;
    float m_interval = 0.5f;
    Engine::Vector3 m_offset{0.0f, 50.0f, 0.0f};

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    const Engine::Sequence& Sequence() const { return m_tween.sequence; }

private:
    OwnedSequence m_tween;
    Engine::Vector3 m_originalPos;
};

}  // namespace VL::Utils
