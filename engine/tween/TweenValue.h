#pragma once
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/tween/TweenCore.h"

namespace Engine::TweenDetail {

// How a tween blends, offsets and rounds values of type T. Arithmetic types add and scale;
// a rotation (Quaternion) composes and interpolates spherically.
template <class T>
struct TweenTraits {
    static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
    static T Add(const T& a, const T& b) { return a + b; }
    static T Sub(const T& a, const T& b) { return a - b; }
    static T Times(const T& a, float k) { return a * k; }
    static T Zero() { return T{}; }
    static T Snap(const T& a) { return a; }
};

template <>
struct TweenTraits<int> {
    static int Lerp(int a, int b, float t) {
        return a + static_cast<int>(std::lround(static_cast<double>(b - a) * static_cast<double>(t)));
    }
    static int Add(int a, int b) { return a + b; }
    static int Sub(int a, int b) { return a - b; }
    static int Times(int a, float k) { return static_cast<int>(std::lround(static_cast<double>(a) * static_cast<double>(k))); }
    static int Zero() { return 0; }
    static int Snap(int a) { return a; }
};

template <>
struct TweenTraits<float> {
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    static float Add(float a, float b) { return a + b; }
    static float Sub(float a, float b) { return a - b; }
    static float Times(float a, float k) { return a * k; }
    static float Zero() { return 0.0f; }
    static float Snap(float a) { return std::round(a); }
};

template <>
struct TweenTraits<Vector2> {
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return Vector2::LerpUnclamped(a, b, t); }
    static Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
    static Vector2 Sub(Vector2 a, Vector2 b) { return a - b; }
    static Vector2 Times(Vector2 a, float k) { return a * k; }
    static Vector2 Zero() { return Vector2::Zero(); }
    static Vector2 Snap(Vector2 a) { return {std::round(a.x), std::round(a.y)}; }
};

template <>
struct TweenTraits<Vector3> {
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return Vector3::LerpUnclamped(a, b, t); }
    static Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
    static Vector3 Sub(Vector3 a, Vector3 b) { return a - b; }
    static Vector3 Times(Vector3 a, float k) { return a * k; }
    static Vector3 Zero() { return Vector3::Zero(); }
    static Vector3 Snap(Vector3 a) { return {std::round(a.x), std::round(a.y), std::round(a.z)}; }
};

template <>
struct TweenTraits<Quaternion> {
    static Quaternion Lerp(Quaternion a, Quaternion b, float t) { return Quaternion::SlerpUnclamped(a, b, t); }
    static Quaternion Add(Quaternion a, Quaternion b) { return a * b; }
    static Quaternion Sub(Quaternion a, Quaternion b) { return Quaternion::Inverse(b) * a; }
    static Quaternion Times(Quaternion a, float k) { return Quaternion::SlerpUnclamped(Quaternion::Identity(), a, k); }
    static Quaternion Zero() { return Quaternion::Identity(); }
    static Quaternion Snap(Quaternion a) { return a; }
};

// A tween of one value read through a getter and written through a setter. The start value
// is read when the tween first plays (after its delay; inside a sequence, when the play head
// reaches it). Relative: the end value is an offset from the start. Blendable: each step adds
// its change to the current value, so several blendable tweens of one value add up.
template <class T>
class ValueTweener final : public TweenCore {
public:
    using Traits = TweenTraits<T>;

    ValueTweener(std::function<T()> getter, std::function<void(T)> setter, T endValue, float tweenDuration)
        : TweenCore(false), m_getter(std::move(getter)), m_setter(std::move(setter)), m_endValue(endValue) {
        duration = tweenDuration > 0.0f ? tweenDuration : 0.0f;
    }

    void SetBlendable(bool blendable) { m_blendable = blendable; }
    void SetSnapping(bool snapping) { m_snapping = snapping; }

    // Plays from `from` (an offset from the current value when fromIsRelative) to the end
    // value, and moves the value to `from` at once.
    void MakeFrom(T from, bool fromIsRelative) {
        if (TargetLost() || startupDone) return;
        const T current = m_getter();
        m_start = fromIsRelative ? Traits::Add(current, from) : from;
        m_end = relative ? Traits::Add(current, m_endValue) : m_endValue;
        m_fromSet = true;
        Write(m_start);
    }
    // Plays from the end value (an offset when relative) back to the current value, and
    // moves the value there at once.
    void FlipToFrom() override {
        if (TargetLost() || startupDone || m_blendable) return;
        const T current = m_getter();
        m_start = relative ? Traits::Add(current, m_endValue) : m_endValue;
        m_end = current;
        m_fromSet = true;
        Write(m_start);
    }

    // Changes the end value; a tween that has started keeps its start value.
    void ChangeEndValue(T endValue) {
        m_endValue = endValue;
        if (startupDone) m_end = relative || m_blendable ? Traits::Add(m_start, m_endValue) : m_endValue;
    }

protected:
    void Startup() override {
        if (m_fromSet || TargetLost()) return;
        if (m_blendable) {
            m_start = Traits::Zero();
            m_end = m_endValue;
            m_applied = Traits::Zero();
            return;
        }
        m_start = m_getter();
        m_end = relative ? Traits::Add(m_start, m_endValue) : m_endValue;
    }

    bool Apply(int, float, int toCycle, float toPos, bool) override {
        if (TargetLost()) return active;
        float t = duration > 0.0f ? toPos / duration : 1.0f;
        if (loopType == LoopType::Yoyo && toCycle % 2 == 1) t = 1.0f - t;
        T value = Traits::Lerp(m_start, m_end, EaseAt(t));
        if (loopType == LoopType::Incremental && toCycle > 0)
            value = Traits::Add(value, Traits::Times(Traits::Sub(m_end, m_start), static_cast<float>(toCycle)));
        Write(value);
        return active;
    }

private:
    void Write(T value) {
        if (m_snapping) value = Traits::Snap(value);
        if (m_blendable) {
            const T current = m_getter();
            m_setter(Traits::Add(current, Traits::Sub(value, m_applied)));
            m_applied = value;
            return;
        }
        m_setter(value);
    }

    std::function<T()> m_getter;
    std::function<void(T)> m_setter;
    T m_endValue;
    T m_start{};
    T m_end{};
    T m_applied{};
    bool m_blendable = false;
    bool m_snapping = false;
    bool m_fromSet = false;
};

// A tween through a list of offsets from the start value, one segment per offset, each with
// its own duration and eased on its own (punches and shakes). The last offset is zero, so the
// value ends where it started.
class PathTweener final : public TweenCore {
public:
    PathTweener(std::function<Vector3()> getter, std::function<void(Vector3)> setter, std::vector<Vector3> offsets,
                std::vector<float> durations);

    void SetSnapping(bool snapping) { m_snapping = snapping; }
    const std::vector<Vector3>& Offsets() const { return m_offsets; }
    const std::vector<float>& Durations() const { return m_durations; }

protected:
    void Startup() override;
    bool Apply(int fromCycle, float fromPos, int toCycle, float toPos, bool fireInner) override;

private:
    std::function<Vector3()> m_getter;
    std::function<void(Vector3)> m_setter;
    std::vector<Vector3> m_offsets;
    std::vector<float> m_durations;
    Vector3 m_start;
    bool m_snapping = false;
};

}  // namespace Engine::TweenDetail
