#pragma once
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace VL::Utils {

// A curve through keys (time, value) with flat tangents: between neighbouring keys it runs
// y0 + (y1 - y0)(3s^2 - 2s^3) with s the position between them, and it holds its first or last
// value outside the keys. Keys must be in ascending time.
class FlatKeyCurve {
public:
    explicit FlatKeyCurve(std::vector<std::pair<float, float>> keys) : m_keys(std::move(keys)) {}
    float Evaluate(float t) const;

private:
    std::vector<std::pair<float, float>> m_keys;
};

// A repeating squash-and-stretch jump of a flat interface element, on scaled time: each jump
// plays the three shared curves over jumpTime seconds (height times movement; width and height
// factors blended by scaling), then waits delayTime + Rand::uniform x delayRandom seconds (one
// draw per jump). The depth scale is set to 0. Disabling returns the element at once to its
// rest position and rest scale.
class JumpTween : public Engine::Component {
public:
    float movement = 60.0f;
    float scaling = 1.0f;
    float jumpTime = 0.75f;
    float delayTime = 0.25f;
    float delayRandom = 0.2f;

    static const FlatKeyCurve& PosYCurve();
    static const FlatKeyCurve& ScaleXCurve();
    static const FlatKeyCurve& ScaleYCurve();

    void OnEnable() override;
    void OnDisable() override;

    // Places the element at progress p of a jump.
    void ApplyProgress(float p);

    Engine::Vector3 BasePos() const { return basePos; }
    Engine::Vector2 BaseScale() const { return baseScale; }

private:
    Engine::Routine JumpRoutine();

    Engine::Vector3 basePos;
    Engine::Vector2 baseScale{1.0f, 1.0f};
};

}  // namespace VL::Utils
