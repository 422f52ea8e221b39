/*
 * Forwards building calls on a sequence handle to the SequenceCore behind it. Each call first asks
 * Own for a core that still accepts items; tweens then go through Place, intervals and callbacks
 * straight to the core. A refused call leaves the timeline as it was and still returns the handle,
 * so a chain of calls goes on.
 */
#include "engine/tween/Sequence.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

using TweenDetail::SequenceCore;
using TweenDetail::TweenCore;

namespace {
// The position argument of Place counts for kInsert alone; the other places are worked out from
// the core.
enum Where { kAppend, kJoin, kInsert, kPrepend };
}  // namespace

// Null tells the caller to do nothing. A handle without a sequence core gives null silently, while
// a started sequence, or one inside a started sequence, also logs.
SequenceCore* Sequence::Own(const char* operation) const {
    TweenCore* c = Core();
    if (!c || !c->IsSequence()) return nullptr;
    auto* s = static_cast<SequenceCore*>(c);
    if (s->IsLocked()) {
        Log::Warning(std::string("Sequence ") + operation + " ignored: a sequence takes no items once it has started");
        return nullptr;
    }
    return s;
}

Sequence& Sequence::Place(const char* operation, const TweenRef& tween, int where, float at) {
    SequenceCore* s = Own(operation);
    if (!s) return *this;
    TweenCore* child = tween.Core();
    // Stands for a handle whose tween is gone; the core replaces it when it refuses a tween.
    const char* why = "the tween is no longer active";
    bool placed = false;
    if (child) {
        switch (where) {
            case kAppend: placed = s->InsertTween(s->duration, child, why); break;
            case kJoin: placed = s->InsertTween(s->LastInsertion(), child, why); break;
            case kInsert: placed = s->InsertTween(at, child, why); break;
            default: placed = s->PrependTween(child, why); break;
        }
    }
    if (!placed) Log::Warning(std::string("Sequence ") + operation + " ignored: " + why);
    return *this;
}

Sequence& Sequence::Append(const TweenRef& tween) { return Place("append", tween, kAppend, 0.0f); }

Sequence& Sequence::Join(const TweenRef& tween) { return Place("join", tween, kJoin, 0.0f); }

Sequence& Sequence::Insert(float atPosition, const TweenRef& tween) { return Place("insert", tween, kInsert, atPosition); }

Sequence& Sequence::Prepend(const TweenRef& tween) { return Place("prepend", tween, kPrepend, 0.0f); }

Sequence& Sequence::AppendInterval(float interval) {
    if (SequenceCore* s = Own("interval")) s->AppendInterval(interval);
    return *this;
}

Sequence& Sequence::PrependInterval(float interval) {
    if (SequenceCore* s = Own("interval")) s->PrependInterval(interval);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (SequenceCore* s = Own("callback")) s->InsertCallback(s->duration, std::move(callback));
    return *this;
}

// Sits at 0 without shifting the other items, since it has no length, and becomes the point for
// the next Join.
Sequence& Sequence::PrependCallback(std::function<void()> callback) {
    if (SequenceCore* s = Own("callback")) s->InsertCallback(0.0f, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> callback) {
    if (SequenceCore* s = Own("callback")) s->InsertCallback(atPosition, std::move(callback));
    return *this;
}

Sequence& Sequence::JoinCallback(std::function<void()> callback) {
    if (SequenceCore* s = Own("callback")) s->InsertCallback(s->LastInsertion(), std::move(callback));
    return *this;
}

}  // namespace Engine
