#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace Engine {

class TweenManager;

namespace TweenDetail {

class SequenceCore;

// The state every tween and sequence shares: settings, callbacks and the play head. Owned by
// the TweenManager; user code reaches it only through TweenHandle and Sequence.
//
// The play head is the full position: seconds played since the start, over every loop cycle
// (the start delay is kept apart). A cycle position is the time inside one cycle.
class TweenCore {
public:
    explicit TweenCore(bool isSequence) : m_isSequence(isSequence) {}
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    bool IsSequence() const { return m_isSequence; }

    // Duration of all cycles; infinite for endless loops.
    float FullDuration() const {
        if (loops < 0) return std::numeric_limits<float>::infinity();
        return duration * static_cast<float>(loops);
    }
    // A target was set and has been destroyed since.
    bool TargetLost() const { return target.WasAssigned() && !target.GetObject(); }
    // The eased progress at normalised time t.
    float EaseAt(float t) const { return ease == Ease::Custom && curve ? curve(t) : easeFunction(t); }
    void SetEase(Ease e) {
        ease = e;
        easeFunction = Eases::Function(e);
    }
    // Number of whole cycles done at full position p.
    int LoopsDoneAt(float p) const;

    // Moves the play head to full position p (clamped to the full duration) and applies the
    // tween there. Own callbacks (start, update, step complete, complete) fire when fireOwn;
    // those of nested items and sequence callbacks when fireInner. Returns false when the
    // tween was killed meanwhile.
    bool Goto(float p, bool fireOwn, bool fireInner);
    // Puts the tween back at its start without any callback (values back at their start).
    void RewindQuietly();
    // Turns a value tween into one that plays from its end value to the current value.
    virtual void FlipToFrom() {}

    // Runs a user callback; an exception is logged and the frame goes on.
    static void Fire(const std::function<void()>& callback);

    // Settings.
    float duration = 0.0f;
    float delay = 0.0f;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Eases::kDefault;
    EaseFunction easeFunction = Eases::Function(Eases::kDefault);
    EaseCurve curve;
    UpdateType updateType = UpdateType::Normal;
    bool unscaled = false;
    bool autoKill = true;
    bool relative = false;
    TweenId id;
    HandleBase target;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // State.
    TweenManager* manager = nullptr;
    uint32_t slot = 0;
    SequenceCore* parent = nullptr;
    bool active = true;
    bool playing = true;
    bool delayDone = false;
    bool startupDone = false;
    bool started = false;
    bool complete = false;
    float elapsedDelay = 0.0f;
    float position = 0.0f;

protected:
    // Captures start values, the first time the tween is applied.
    virtual void Startup() {}
    // Called after RewindQuietly put the tween back at its start.
    virtual void OnRewound() {}
    // Applies the tween at (toCycle, toPos), coming from (fromCycle, fromPos).
    virtual bool Apply(int fromCycle, float fromPos, int toCycle, float toPos, bool fireInner) = 0;

    // The cycle and cycle position of full position p; the end of a cycle belongs to it.
    void Split(float p, int& cycle, float& cyclePos) const;

private:
    bool m_isSequence;
};

}  // namespace TweenDetail
}  // namespace Engine
