#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Handle.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"
#include "engine/tween/TweenValue.h"

namespace Engine {

class Tween;
class TweenManager;

// A weak reference to a tween or sequence owned by the TweenManager. It stays safe to use
// after the tween ended or was killed: queries then answer "not active" and every operation
// does nothing. Copies name the same tween.
class TweenRef {
public:
    TweenRef() = default;

    // The tween is alive: not killed, and not yet ended with auto-kill.
    bool IsActive() const;
    bool IsComplete() const;
    bool IsPlaying() const;
    bool IsSequence() const;
    explicit operator bool() const { return IsActive(); }

    // Seconds of one cycle, or of all cycles (infinite for endless loops); 0 when not active.
    float Duration(bool includeLoops = true) const;
    // Seconds played (not counting the start delay), within the current cycle or in all.
    float Elapsed(bool includeLoops = true) const;
    // Elapsed / Duration, 0 to 1.
    float ElapsedPercentage(bool includeLoops = true) const;
    int CompletedLoops() const;

    // Ends the tween: with complete, first jumps to its end as Complete does. OnKill runs.
    void Kill(bool complete = false) const;
    // Jumps to the end: every value at its end, OnComplete runs (then OnKill with auto-kill).
    // withCallbacks: a sequence also runs every callback (its own and its items') it passes.
    // An endless loop has no end and keeps playing.
    void Complete(bool withCallbacks = true) const;

    bool operator==(const TweenRef& other) const {
        return m_slot == other.m_slot && m_generation == other.m_generation && m_serial == other.m_serial;
    }

protected:
    friend class Tween;
    friend class Sequence;
    explicit TweenRef(TweenDetail::TweenCore* core);
    TweenDetail::TweenCore* Core() const;
    TweenManager* Manager() const;

    void DoEase(Ease ease) const;
    void DoCurve(EaseCurve curve) const;
    void DoDelay(float delay) const;
    void DoLoops(int loops, LoopType type) const;
    void DoUpdate(UpdateType type, bool unscaled) const;
    void DoUnscaled(bool unscaled) const;
    void DoId(TweenId id) const;
    void DoTarget(const HandleBase& target) const;
    void DoAutoKill(bool autoKill) const;
    void DoRelative(bool relative) const;
    void DoCallback(int which, std::function<void()> callback) const;
    void DoPause() const;
    void DoPlay() const;
    void DoTogglePause() const;
    void DoRestart(bool includeDelay) const;
    void DoRewind() const;
    void DoGoto(float position, bool andPlay) const;

    uint32_t m_slot = 0;
    uint32_t m_generation = 0;
    uint64_t m_serial = 0;
};

// The settings and controls every tween and sequence offers, returning the object itself so
// that they chain: tween.SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete(fn).
template <class Self>
class TweenOptions : public TweenRef {
public:
    using TweenRef::TweenRef;

    // The ease of a tween (default OutQuad); a sequence keeps its timeline linear.
    Self& SetEase(Ease ease) { DoEase(ease); return Me(); }
    // A custom curve: t in [0, 1] to the eased progress.
    Self& SetEase(EaseCurve curve) { DoCurve(std::move(curve)); return Me(); }
    // Seconds before the first play. Inside a sequence the delay moves the item's insertion point.
    Self& SetDelay(float delay) { DoDelay(delay); return Me(); }
    // Number of cycles; -1 loops without end (inside a sequence an endless item plays once).
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) { DoLoops(loops, type); return Me(); }
    // Frame step and time base; the default is the normal step on scaled time.
    Self& SetUpdate(UpdateType type, bool unscaled = false) { DoUpdate(type, unscaled); return Me(); }
    // Normal step on unscaled time (true) or scaled time (false).
    Self& SetUpdate(bool unscaled) { DoUnscaled(unscaled); return Me(); }
    Self& SetId(TweenId id) { DoId(std::move(id)); return Me(); }
    // The object the tween works on: found by Tween::KillTarget, and once it is destroyed the
    // tween ends quietly (OnKill still runs) without touching it again.
    Self& SetTarget(const HandleBase& target) { DoTarget(target); return Me(); }
    // Whether the tween is killed when it completes (default true). A kept tween can Restart.
    Self& SetAutoKill(bool autoKill = true) { DoAutoKill(autoKill); return Me(); }
    // The end value is an offset from the start value read when the tween starts.
    Self& SetRelative(bool relative = true) { DoRelative(relative); return Me(); }

    // When the tween first plays (after its delay).
    Self& OnStart(std::function<void()> f) { DoCallback(0, std::move(f)); return Me(); }
    // After every step that moved it.
    Self& OnUpdate(std::function<void()> f) { DoCallback(1, std::move(f)); return Me(); }
    // At the end of every cycle.
    Self& OnStepComplete(std::function<void()> f) { DoCallback(2, std::move(f)); return Me(); }
    // When it reaches its end.
    Self& OnComplete(std::function<void()> f) { DoCallback(3, std::move(f)); return Me(); }
    // When it is killed: by Kill, by auto-kill after completing, or when its target is gone.
    Self& OnKill(std::function<void()> f) { DoCallback(4, std::move(f)); return Me(); }

    // Stops advancing (a new tween paused here is "created paused").
    Self& Pause() { DoPause(); return Me(); }
    // Advances again; a completed tween stays as it is.
    Self& Play() { DoPlay(); return Me(); }
    Self& TogglePause() { DoTogglePause(); return Me(); }
    // Back to the start (values at their start values, no callbacks) and playing.
    Self& Restart(bool includeDelay = true) { DoRestart(includeDelay); return Me(); }
    // Back to the start and paused.
    Self& Rewind() { DoRewind(); return Me(); }
    // Moves to `position` seconds (over all cycles) applying values there; a sequence runs no
    // callbacks on the way. Paused afterwards unless andPlay.
    Self& Goto(float position, bool andPlay = false) { DoGoto(position, andPlay); return Me(); }

private:
    Self& Me() { return static_cast<Self&>(*this); }
};

// A tween of a value: made by Tween::To and the shortcuts.
class TweenHandle final : public TweenOptions<TweenHandle> {
public:
    TweenHandle() = default;
    // The same tween as `other` (for example a sequence held as a plain handle).
    TweenHandle(const TweenRef& other) : TweenOptions<TweenHandle>() { static_cast<TweenRef&>(*this) = other; }

    // Plays from the end value given at creation back to the value the target has now, and
    // puts the value at that end value at once (with SetRelative first: an offset from now).
    TweenHandle& From();
    // Plays from `from` to the end value, and puts the value at `from` at once. With
    // fromIsRelative, `from` is an offset from the current value. T must be the tween's type.
    template <class T>
    TweenHandle& From(T from, bool fromIsRelative = false) {
        if (auto* v = Value<T>()) v->MakeFrom(from, fromIsRelative);
        return *this;
    }
    // A new end value; a tween that already started keeps its start.
    template <class T>
    TweenHandle& ChangeEndValue(T endValue) {
        if (auto* v = Value<T>()) v->ChangeEndValue(endValue);
        return *this;
    }
    // Values are rounded to whole numbers before they are written (float and vector tweens).
    TweenHandle& SetSnapping(bool snapping = true);

private:
    friend class Tween;
    explicit TweenHandle(TweenDetail::TweenCore* core) : TweenOptions<TweenHandle>(core) {}
    template <class T>
    TweenDetail::ValueTweener<T>* Value() const {
        auto* v = dynamic_cast<TweenDetail::ValueTweener<T>*>(Core());
        if (!v && Core()) ReportTypeMismatch();
        return v;
    }
    void ReportTypeMismatch() const;
};

}  // namespace Engine
