#pragma once
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Handle.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

// Making tweens and acting on groups of them; every call works on the current runtime's
// TweenManager. A new tween plays from the next tween step of the frame, on scaled time in
// the normal step, with ease OutQuad (the usual tween-library defaults), once, auto-killed
// when complete. Value tweens read their start value when they start.
//
// Supported value types: float, int, Vector2, Vector3, Vector4, Color, Quaternion.
class Tween {
public:
    // A tween of any value reached through a getter and a setter.
    template <class Getter, class Setter>
    static TweenHandle To(Getter getter, Setter setter, std::decay_t<std::invoke_result_t<Getter&>> endValue,
                          float duration) {
        using V = std::decay_t<std::invoke_result_t<Getter&>>;
        return Make<V>(std::function<V()>(std::move(getter)), std::function<void(V)>(std::move(setter)), endValue,
                       duration, nullptr);
    }

    // A tween of a value of `target`: getter(Obj&) and setter(Obj&, value) are only called
    // while the target lives; once it is destroyed the tween ends quietly. This is the base of
    // the one-line shortcuts (a widget's alpha, fill amount, anchored position ...).
    template <class Obj, class Getter, class Setter>
    static TweenHandle To(Handle<Obj> target, Getter getter, Setter setter,
                          std::decay_t<std::invoke_result_t<Getter&, Obj&>> endValue, float duration) {
        using V = std::decay_t<std::invoke_result_t<Getter&, Obj&>>;
        std::function<V()> get = [target, getter]() -> V {
            if (Obj* o = target.Get()) return getter(*o);
            return V{};
        };
        std::function<void(V)> set = [target, setter](V value) {
            if (Obj* o = target.Get()) setter(*o, value);
        };
        return Make<V>(std::move(get), std::move(set), endValue, duration, &target);
    }

    // As To, but each step adds its change to the current value, so that several blendable
    // tweens of one value add up; `by` is the total change.
    template <class Getter, class Setter>
    static TweenHandle ToBlendable(Getter getter, Setter setter, std::decay_t<std::invoke_result_t<Getter&>> by,
                                   float duration) {
        TweenHandle h = To(std::move(getter), std::move(setter), by, duration);
        MakeBlendable(h);
        return h;
    }

    // Punches the value away from its start along `direction` and lets it spring back:
    // vibrato oscillations per second, elasticity 0 (never below the start) to 1 (swings
    // as far back). Ends exactly at the start value.
    static TweenHandle Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 direction,
                             float duration, int vibrato = 10, float elasticity = 1.0f);
    // Shakes the value in the x-y plane around its start: `strength` the largest offset,
    // vibrato shakes per second, randomness 0 to 180 degrees of direction change between
    // shakes, fadeOut shrinking the shakes towards the end. Ends exactly at the start value.
    // Directions come from the manager's own random source (never the game's).
    static TweenHandle Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                             float strength, int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                             bool fadeOut = true);

    // An empty sequence, playing (see Sequence for the placing rules).
    static Engine::Sequence Sequence();
    // Calls `callback` after `delay` seconds (a sequence with an interval and a callback).
    static Engine::Sequence DelayedCall(float delay, std::function<void()> callback, bool unscaled = false);

    // Every top-level tween with that id (int or string); each returns the number acted on.
    static int Kill(const TweenId& id, bool complete = false);
    static int Complete(const TweenId& id, bool withCallbacks = true);
    static int Pause(const TweenId& id);
    static int Play(const TweenId& id);
    static int Restart(const TweenId& id);
    static bool IsTweening(const TweenId& id);
    // Every top-level tween whose target is this object.
    static int KillTarget(const HandleBase& target, bool complete = false);
    static int KillTarget(const Object* target, bool complete = false);
    static int CompleteTarget(const HandleBase& target, bool withCallbacks = true);
    static int CompleteTarget(const Object* target, bool withCallbacks = true);
    static int KillAll(bool complete = false);
    static int ActiveCount();

private:
    template <class V>
    static TweenHandle Make(std::function<V()> getter, std::function<void(V)> setter, V endValue, float duration,
                            const HandleBase* target) {
        TweenManager* manager = Manager();
        if (!manager) return TweenHandle();
        auto* core = manager->Create<TweenDetail::ValueTweener<V>>(std::move(getter), std::move(setter), endValue, duration);
        if (target) core->target = *target;
        return TweenHandle(core);
    }
    static TweenHandle Wrap(TweenDetail::TweenCore* core) { return TweenHandle(core); }
    static void MakeBlendable(TweenHandle& handle);
    // The current runtime's manager; logs an error without a runtime.
    static TweenManager* Manager();
};

}  // namespace Engine
