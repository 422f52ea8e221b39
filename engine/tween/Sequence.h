#pragma once
#include <functional>

#include "engine/tween/TweenHandle.h"

namespace Engine {

// A timeline of tweens, nested sequences and callbacks (made by Tween::Sequence()). Items
// are placed while the sequence is built, before it first plays:
// - Append places an item at the sequence's current end;
// - Join places it at the insertion point of the previous item;
// - an item's own delay is added to the point where it is placed, and that shifted point is
//   the insertion point for the next Join;
// - Insert places it at a given time;
// - AppendInterval adds empty time at the end; PrependInterval shifts every item later, so an
//   interval prepended to a nested sequence delays that sequence's contents only;
// - callbacks take no time.
// Placing an item that already plays, is inside another sequence, or into a sequence that has
// started logs a warning and changes nothing. A placed tween is driven by the sequence alone:
// its own time base, update step and pause state no longer matter.
class Sequence final : public TweenOptions<Sequence> {
public:
    Sequence() = default;

    Sequence& Append(const TweenRef& tween);
    Sequence& Join(const TweenRef& tween);
    Sequence& Insert(float atPosition, const TweenRef& tween);
    // Places the tween at 0 and moves everything else later by its length.
    Sequence& Prepend(const TweenRef& tween);
    Sequence& AppendInterval(float interval);
    Sequence& PrependInterval(float interval);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& PrependCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atPosition, std::function<void()> callback);
    // A callback at the insertion point of the previous item.
    Sequence& JoinCallback(std::function<void()> callback);

private:
    friend class Tween;
    explicit Sequence(TweenDetail::TweenCore* core) : TweenOptions<Sequence>(core) {}
    TweenDetail::SequenceCore* Own(const char* operation) const;
    Sequence& Place(const char* operation, const TweenRef& tween, int where, float at);
};

}  // namespace Engine
