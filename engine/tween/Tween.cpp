/*
 * Builds punch and shake paths, sequences and delayed calls, and passes group operations on to the
 * tween manager. Punch and Shake follow the same route: vibrato and duration give a segment count,
 * a loop fills one offset per segment, and the offsets go with a list of durations of the same
 * length to a PathTweener created by the manager. The factories get the manager from Manager() and
 * return an empty handle when it is null. The group calls hold no state here; the counts they
 * return come from the manager.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tween/SequenceCore.h"

namespace Engine {
namespace {

// Segment durations that grow towards the end (punches, fading shakes) or stay even,
// scaled so that they add up to `duration`.
std::vector<float> SegmentDurations(int count, float duration, bool growing) {
    std::vector<float> durations(static_cast<std::size_t>(count));
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float share = static_cast<float>(i + 1) / static_cast<float>(count);
        // With growing on, count 4 and duration 1 give 0.25, 0.5, 0.75 and 1, which sum to 2.5;
        // the scaling below turns them into 0.1, 0.2, 0.3 and 0.4.
        const float d = growing ? duration * share : duration / static_cast<float>(count);
        durations[static_cast<std::size_t>(i)] = d;
        sum += d;
    }
    // A zero duration leaves sum at 0, and dividing by it would fill the list with NaN.
    if (sum > 0.0f)
        for (float& d : durations) d *= duration / sum;
    return durations;
}

// Vibrato counts per second, so 10 over 0.5 seconds gives 5 segments. The result is at least 2,
// because the last segment is the way back to the start and one more is needed to move away. The
// cap of 10000 is applied while the value is still a float, which keeps a huge product from
// overflowing the int.
int SegmentCount(int vibrato, float duration) {
    const float n = static_cast<float>(vibrato) * std::max(duration, 0.0f);
    return std::max(2, static_cast<int>(std::min(n, 10000.0f)));
}

}  // namespace

TweenManager* Tween::Manager() {
    TweenManager* manager = TweenManager::Get();
    if (!manager) Log::Error("Tween: no engine runtime is running; the tween is not made");
    return manager;
}

// Finds the value type by trying each cast in turn. A null core fails every cast and the last test
// too, so an empty handle passes without a warning; a live Quaternion tween ends in the warning
// and keeps treating its value as an end value.
void Tween::MakeBlendable(TweenHandle& handle) {
    TweenDetail::TweenCore* core = handle.Core();
    if (auto* f = dynamic_cast<TweenDetail::ValueTweener<float>*>(core))
        f->SetBlendable(true);
    else if (auto* v2 = dynamic_cast<TweenDetail::ValueTweener<Vector2>*>(core))
        v2->SetBlendable(true);
    else if (auto* v3 = dynamic_cast<TweenDetail::ValueTweener<Vector3>*>(core))
        v3->SetBlendable(true);
    else if (auto* v4 = dynamic_cast<TweenDetail::ValueTweener<Vector4>*>(core))
        v4->SetBlendable(true);
    else if (auto* c = dynamic_cast<TweenDetail::ValueTweener<Color>*>(core))
        c->SetBlendable(true);
    else if (auto* i = dynamic_cast<TweenDetail::ValueTweener<int>*>(core))
        i->SetBlendable(true);
    else if (core)
        Log::Warning("Tween: this value type cannot blend; the tween moves to its end value instead");
}

TweenHandle Tween::Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 direction,
                         float duration, int vibrato, float elasticity) {
    TweenManager* manager = Manager();
    if (!manager) return TweenHandle();
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    float strength = direction.Magnitude();
    const int count = SegmentCount(vibrato, duration);
    // Taking off one equal share per segment makes the swings shrink steadily towards the end.
    const float decay = strength / static_cast<float>(count);
    std::vector<Vector3> offsets(static_cast<std::size_t>(count));
    // Odd segments swing back, scaled by elasticity, and even ones swing forward. A direction of
    // length 10 with 5 segments and elasticity 0.5 gives 10, -4, 6, -2. The loop stops one short,
    // so the last offset keeps its default value as the return to the start.
    for (int i = 0; i < count - 1; ++i) {
        Vector3& o = offsets[static_cast<std::size_t>(i)];
        if (i == 0)
            o = direction;
        else if (i % 2 == 1)
            o = -Vector3::ClampMagnitude(direction, strength * elasticity);
        else
            o = Vector3::ClampMagnitude(direction, strength);
        strength -= decay;
    }
    // Growing durations make the first, widest swings the quickest and let the last ones slow
    // down.
    auto* core = manager->Create<TweenDetail::PathTweener>(std::move(getter), std::move(setter), std::move(offsets),
                                                           SegmentDurations(count, duration, true));
    return TweenHandle(core);
}

TweenHandle Tween::Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                         float strength, int vibrato, float randomness, bool snapping, bool fadeOut) {
    TweenManager* manager = Manager();
    if (!manager) return TweenHandle();
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    const int count = SegmentCount(vibrato, duration);
    const float decay = strength / static_cast<float>(count);
    float magnitude = strength;
    float angle = manager->RandomRange(0.0f, 360.0f);
    std::vector<Vector3> offsets(static_cast<std::size_t>(count));
    for (int i = 0; i < count - 1; ++i) {
        // Each shake turns back by half a circle, give or take the randomness. From 30 degrees
        // with randomness 90 the next angle lies between -240 and -60; with randomness 0 the
        // shakes run back and forth along one line. The angle needs no wrapping, since sine and
        // cosine are periodic.
        if (i > 0) angle = angle - 180.0f + manager->RandomRange(-randomness, randomness);
        const float radians = angle * 3.14159265f / 180.0f;
        offsets[static_cast<std::size_t>(i)] = Vector3(magnitude * std::cos(radians), magnitude * std::sin(radians), 0.0f);
        // Strength 10 over 5 segments gives 10, 8, 6 and 4 before the return. Without fadeOut the
        // magnitude stays put and the segment durations below are even as well.
        if (fadeOut) magnitude -= decay;
    }
    auto* core = manager->Create<TweenDetail::PathTweener>(std::move(getter), std::move(setter), std::move(offsets),
                                                           SegmentDurations(count, duration, fadeOut));
    core->SetSnapping(snapping);
    return TweenHandle(core);
}

// Inside the class the plain name Sequence means this function, so the type has to be written as
// Engine::Sequence.
Sequence Tween::Sequence() {
    TweenManager* manager = Manager();
    if (!manager) return Engine::Sequence();
    return Engine::Sequence(manager->Create<TweenDetail::SequenceCore>());
}

Sequence Tween::DelayedCall(float delay, std::function<void()> callback, bool unscaled) {
    Engine::Sequence s = Sequence();
    // The interval goes in first, so that the callback lands at its end, `delay` seconds into the
    // sequence.
    s.AppendInterval(delay).AppendCallback(std::move(callback)).SetUpdate(unscaled);
    return s;
}

// Existing() is used rather than Manager(), so a call without a manager returns 0 and logs no
// error. The other group calls do the same.
int Tween::Kill(const TweenId& id, bool complete) {
    TweenManager* m = TweenManager::Existing();
    return m ? m->Kill(id, complete) : 0;
}

int Tween::Complete(const TweenId& id, bool withCallbacks) {
    TweenManager* m = TweenManager::Existing();
    return m ? m->Complete(id, withCallbacks) : 0;
}

int Tween::Pause(const TweenId& id) {
    TweenManager* m = TweenManager::Existing();
    return m ? m->Pause(id) : 0;
}

int Tween::Play(const TweenId& id) {
    TweenManager* m = TweenManager::Existing();
    return m ? m->Play(id) : 0;
}

int Tween::Restart(const TweenId& id) {
    TweenManager* m = TweenManager::Existing();
    return m ? m->Restart(id) : 0;
}

bool Tween::IsTweening(const TweenId& id) {
    TweenManager* m = TweenManager::Existing();
    return m && m->IsTweening(id);
}

// A tween without a target also holds a handle that was never assigned, so such an argument is
// turned away here instead of being matched against those tweens. A handle whose object has since
// been destroyed still counts as assigned.
int Tween::KillTarget(const HandleBase& target, bool complete) {
    TweenManager* m = TweenManager::Existing();
    return m && target.WasAssigned() ? m->KillTarget(target, complete) : 0;
}

// Wrapping the pointer picks the HandleBase overload, so both forms go through the same check.
int Tween::KillTarget(const Object* target, bool complete) { return KillTarget(HandleBase(target), complete); }

int Tween::CompleteTarget(const HandleBase& target, bool withCallbacks) {
    TweenManager* m = TweenManager::Existing();
    return m && target.WasAssigned() ? m->CompleteTarget(target, withCallbacks) : 0;
}

int Tween::CompleteTarget(const Object* target, bool withCallbacks) {
    return CompleteTarget(HandleBase(target), withCallbacks);
}

int Tween::KillAll(bool complete) {
    TweenManager* m = TweenManager::Existing();
    return m ? m->KillAll(complete) : 0;
}

int Tween::ActiveCount() {
    TweenManager* m = TweenManager::Existing();
    return m ? m->ActiveCount() : 0;
}

}  // namespace Engine
