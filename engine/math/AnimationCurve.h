#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Engine {

// How a curve (or a clip) continues outside the time range of its keys. Once and Clamp are the
// same value; Default, Once, Clamp and ClampForever hold the end key's value.
enum class WrapMode : int32_t { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// One key of a curve: its value at a time, and the slopes (value per second) with which the
// curve arrives at it (inTangent) and leaves it (outTangent). An infinite tangent on either
// side of a segment makes that segment hold the value of its first key (a step).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float inTime, float inValue) : time(inTime), value(inValue) {}
    constexpr Keyframe(float inTime, float inValue, float in, float out)
        : time(inTime), value(inValue), inTangent(in), outTangent(out) {}
    bool operator==(const Keyframe&) const = default;
};

// A keyframed curve: cubic Hermite segments between keys kept in time order, with a wrap mode
// before the first key and after the last. A curve without keys evaluates to 0; one key gives
// its value everywhere.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // The keys in any order; they are sorted by time (keys of equal time keep their order).
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // An S-shaped ease with flat tangents at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // The value from timeStart to timeEnd.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return m_keys; }
    void SetKeys(std::vector<Keyframe> keys);
    int Length() const { return static_cast<int>(m_keys.size()); }
    const Keyframe& operator[](int index) const { return m_keys.at(static_cast<std::size_t>(index)); }
    // Inserts the key at its place in time and returns its index; -1 (nothing added) when a key
    // already sits at exactly that time.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces the key at index with key, moved to its place in time; returns its new index, or
    // -1 (nothing changed) when the index is out of range or another key sits at key's time.
    int MoveKey(int index, Keyframe key);
    // Removes the key at index; an index out of range changes nothing.
    void RemoveKey(int index);

    WrapMode PreWrapMode() const { return m_preWrap; }
    void SetPreWrapMode(WrapMode mode) { m_preWrap = mode; }
    WrapMode PostWrapMode() const { return m_postWrap; }
    void SetPostWrapMode(WrapMode mode) { m_postWrap = mode; }

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> m_keys;
    WrapMode m_preWrap = WrapMode::ClampForever;
    WrapMode m_postWrap = WrapMode::ClampForever;
};

}  // namespace Engine
