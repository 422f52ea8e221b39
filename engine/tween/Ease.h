#pragma once
#include <functional>
#include <string_view>

namespace Engine {

// The easing curves a tween can follow. Each maps the normalised time t in [0, 1] to an
// eased progress: 0 at t = 0 and 1 at t = 1 for every curve; the Back and Elastic curves
// overshoot in between. Custom means the tween's own curve (SetEase with a function).
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    Custom,
};

// A caller-supplied easing curve (for example an animation curve's evaluation): t in [0, 1]
// to the eased progress.
using EaseCurve = std::function<float(float)>;

// A pure easing function.
using EaseFunction = float (*)(float);

// The table of easing curves: pure functions, looked up by Ease.
class Eases {
public:
    // The ease every tween gets unless it sets another: OutQuad, the usual tween-library
    // default. Sequences do not ease their own timeline; their items ease themselves.
    static constexpr Ease kDefault = Ease::OutQuad;
    // The overshoot of the Back curves and the period of the Elastic curves (for a duration of 1).
    static constexpr float kBackOvershoot = 1.70158f;
    static constexpr float kElasticPeriod = 0.3f;

    // The function of a curve from the table; Custom has none and yields the linear function.
    static EaseFunction Function(Ease ease);
    // Function(ease)(t).
    static float Evaluate(Ease ease, float t);
    // The curve's name as written in the enumeration ("OutQuad").
    static std::string_view Name(Ease ease);
    // The number of table curves (every value before Custom).
    static constexpr int kCount = static_cast<int>(Ease::Custom);
};

}  // namespace Engine
