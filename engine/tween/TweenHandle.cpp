/*
 * Turns weak tween references into live cores and forwards queries, settings and playback to them.
 * A reference holds a slot, a generation and the serial of its manager; Core() checks them afresh
 * in each call, so no method keeps a pointer from an earlier one. When it yields null, queries
 * answer false or 0 and operations do nothing. Settings are written straight into the core, some
 * only before startup or outside a sequence, while killing, completing and moving the play head go
 * through the core's manager.
 */
#include "engine/tween/TweenHandle.h"

#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

using TweenDetail::TweenCore;

TweenRef::TweenRef(TweenCore* core) {
    // Leaves the slot at 0, which Manager() reads as a reference to no tween.
    if (!core || !core->manager) return;
    m_slot = core->slot;
    m_generation = core->manager->GenerationOf(core->slot);
    m_serial = core->manager->Serial();
}

TweenManager* TweenRef::Manager() const {
    if (m_slot == 0) return nullptr;
    TweenManager* manager = TweenManager::Existing();
    // A later manager could use the same slot and generation numbers, so a reference from an
    // earlier one is refused by its serial.
    return manager && manager->Serial() == m_serial ? manager : nullptr;
}

TweenCore* TweenRef::Core() const {
    TweenManager* manager = Manager();
    return manager ? manager->Find(m_slot, m_generation) : nullptr;
}

bool TweenRef::IsActive() const { return Core() != nullptr; }

bool TweenRef::IsComplete() const {
    const TweenCore* c = Core();
    return c && c->complete;
}

bool TweenRef::IsPlaying() const {
    const TweenCore* c = Core();
    // The start delay is not looked at, so a tween still waiting for it counts as playing.
    return c && c->playing && !c->complete;
}

bool TweenRef::IsSequence() const {
    const TweenCore* c = Core();
    return c && c->IsSequence();
}

float TweenRef::Duration(bool includeLoops) const {
    const TweenCore* c = Core();
    if (!c) return 0.0f;
    return includeLoops ? c->FullDuration() : c->duration;
}

float TweenRef::Elapsed(bool includeLoops) const {
    const TweenCore* c = Core();
    if (!c) return 0.0f;
    if (includeLoops || c->duration <= 0.0f) return c->position;
    // With duration 2, position 5 has 2 loops done and gives 1. At exactly 4 this gives 0, the
    // start of the next cycle, so a completed tween returns the full duration instead.
    const float inCycle = c->position - static_cast<float>(c->LoopsDoneAt(c->position)) * c->duration;
    return c->complete ? c->duration : inCycle;
}

float TweenRef::ElapsedPercentage(bool includeLoops) const {
    const TweenCore* c = Core();
    if (!c) return 0.0f;
    const float length = includeLoops ? c->FullDuration() : c->duration;
    // A zero length cannot be divided by, so the complete flag decides between 0 and 1.
    if (length <= 0.0f) return c->complete ? 1.0f : 0.0f;
    // An endless tween measured over all loops has no end to be a share of, and stays at 0.
    if (length == std::numeric_limits<float>::infinity()) return 0.0f;
    return Elapsed(includeLoops) / length;
}

int TweenRef::CompletedLoops() const {
    const TweenCore* c = Core();
    if (!c) return 0;
    // LoopsDoneAt is 0 for any zero-length tween, so the complete flag tells whether all loops are
    // done.
    if (c->duration <= 0.0f) return c->complete ? c->loops : 0;
    return c->LoopsDoneAt(c->position);
}

void TweenRef::Kill(bool complete) const {
    if (TweenCore* c = Core()) c->manager->Kill(c, complete);
}

void TweenRef::Complete(bool withCallbacks) const {
    if (TweenCore* c = Core()) c->manager->Complete(c, withCallbacks);
}

// A curve set earlier stays stored, but EaseAt uses it only while the ease is Custom.
void TweenRef::DoEase(Ease ease) const {
    if (TweenCore* c = Core()) c->SetEase(ease);
}

void TweenRef::DoCurve(EaseCurve curve) const {
    TweenCore* c = Core();
    if (!c) return;
    // EaseAt needs both a curve and Ease::Custom; refusing an empty one here keeps the present
    // ease working.
    if (!curve) {
        Log::Warning("Tween ease: an empty curve leaves the ease unchanged");
        return;
    }
    c->curve = std::move(curve);
    c->SetEase(Ease::Custom);
}

void TweenRef::DoDelay(float delay) const {
    TweenCore* c = Core();
    // An item that already has a parent, or a tween that has made its first move, keeps the delay
    // it has.
    if (!c || c->parent || c->startupDone) return;
    // Written this way round, the test turns NaN into 0 as well as negative values.
    c->delay = delay > 0.0f ? delay : 0.0f;
}

void TweenRef::DoLoops(int loops, LoopType type) const {
    TweenCore* c = Core();
    if (!c || c->startupDone) return;
    // A count of 0 would make FullDuration 0 and complete the tween on its first move.
    if (loops == 0 || loops < -1) {
        Log::Warning("Tween loops: " + std::to_string(loops) + " is not a loop count; 1 is used");
        loops = 1;
    }
    // An endless item would have an infinite FullDuration, so inside a sequence -1 is stored as 1;
    // a count such as 3 is kept.
    c->loops = c->parent && loops < 0 ? 1 : loops;
    c->loopType = type;
}

void TweenRef::DoUpdate(UpdateType type, bool unscaled) const {
    if (TweenCore* c = Core()) {
        c->updateType = type;
        c->unscaled = unscaled;
    }
}

void TweenRef::DoUnscaled(bool unscaled) const {
    if (TweenCore* c = Core()) c->unscaled = unscaled;
}

void TweenRef::DoId(TweenId id) const {
    if (TweenCore* c = Core()) c->id = std::move(id);
}

void TweenRef::DoTarget(const HandleBase& target) const {
    if (TweenCore* c = Core()) c->target = target;
}

void TweenRef::DoAutoKill(bool autoKill) const {
    TweenCore* c = Core();
    if (c && !c->parent) c->autoKill = autoKill;
}

void TweenRef::DoRelative(bool relative) const {
    TweenCore* c = Core();
    // The offset is measured from the start value, which the first move captures, so a change
    // after that is ignored.
    if (c && !c->startupDone) c->relative = relative;
}

// The numbers match those passed by TweenOptions: 0 start, 1 update, 2 step complete, 3 complete,
// and anything else kill. A new callback replaces the old one, and an empty one removes it.
void TweenRef::DoCallback(int which, std::function<void()> callback) const {
    TweenCore* c = Core();
    if (!c) return;
    switch (which) {
        case 0: c->onStart = std::move(callback); break;
        case 1: c->onUpdate = std::move(callback); break;
        case 2: c->onStepComplete = std::move(callback); break;
        case 3: c->onComplete = std::move(callback); break;
        default: c->onKill = std::move(callback); break;
    }
}

void TweenRef::DoPause() const {
    if (TweenCore* c = Core()) c->manager->Pause(c);
}

void TweenRef::DoPlay() const {
    if (TweenCore* c = Core()) c->manager->Play(c);
}

void TweenRef::DoTogglePause() const {
    TweenCore* c = Core();
    if (!c) return;
    // Goes by the raw flag, not IsPlaying(), so completion plays no part in the choice.
    if (c->playing)
        c->manager->Pause(c);
    else
        c->manager->Play(c);
}

void TweenRef::DoRestart(bool includeDelay) const {
    if (TweenCore* c = Core()) c->manager->Restart(c, includeDelay);
}

void TweenRef::DoRewind() const {
    if (TweenCore* c = Core()) c->manager->Rewind(c);
}

void TweenRef::DoGoto(float position, bool andPlay) const {
    if (TweenCore* c = Core()) c->manager->Goto(c, position, andPlay);
}

TweenHandle& TweenHandle::From() {
    // The base FlipToFrom is empty, so a core that does not override it is left as it was.
    if (TweenCore* c = Core()) c->FlipToFrom();
    return *this;
}

// Tweens of other types, such as int or Color, and sequences match no cast and stay unchanged
// without a warning. An ended tween gives a null core, which fails every cast too.
TweenHandle& TweenHandle::SetSnapping(bool snapping) {
    TweenCore* c = Core();
    if (auto* f = dynamic_cast<TweenDetail::ValueTweener<float>*>(c))
        f->SetSnapping(snapping);
    else if (auto* v2 = dynamic_cast<TweenDetail::ValueTweener<Vector2>*>(c))
        v2->SetSnapping(snapping);
    else if (auto* v3 = dynamic_cast<TweenDetail::ValueTweener<Vector3>*>(c))
        v3->SetSnapping(snapping);
    else if (auto* path = dynamic_cast<TweenDetail::PathTweener*>(c))
        path->SetSnapping(snapping);
    return *this;
}

// Value() calls this only when the tween is still active but holds another type; an ended tween is
// passed over in silence.
void TweenHandle::ReportTypeMismatch() const {
    Log::Warning("Tween: the value given is not of the tween's type; the call is ignored");
}

}  // namespace Engine
