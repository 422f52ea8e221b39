/*
 * Builds a timeline of items and plays it by moving their tweens to the times that fall under the
 * play head. Placing is open until startup, which sorts the items by start. Apply then splits a
 * step into cycles for RunForward or RunBackward, while a jump back in time goes through Seek,
 * which rewinds and replays without callbacks. These paths share m_applied, which decides whether
 * callbacks at the very start are still due. A false result from a run method means the sequence
 * ended during a call.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>

namespace Engine::TweenDetail {
namespace {
// A single step walks at most this many cycles with their callbacks; the rest are skipped.
constexpr int kMaxCyclesPerStep = 1000;
}  // namespace

void SequenceCore::OnRewound() { m_applied = false; }

// Walks up through the parents, so that a started ancestor or a sequence placed inside itself is
// caught at any depth.
bool SequenceCore::CanTake(const TweenCore* child, const char*& why) const {
    for (const TweenCore* s = this; s; s = s->parent) {
        if (s->startupDone) {
            why = "a sequence takes no items once it has started";
            return false;
        }
        if (s == child) {
            why = "a sequence cannot contain itself";
            return false;
        }
    }
    if (!child) return true;
    if (!child->active) {
        why = "the tween is no longer active";
        return false;
    }
    if (child->parent) {
        why = "the tween is already inside a sequence";
        return false;
    }
    if (child->startupDone || child->started) {
        why = "the tween has already started";
        return false;
    }
    return true;
}

// Makes the child's own delay part of its start, then clears it so that it is not waited for
// twice: at 2 with delay 0.5 and length 1, the item spans 2.5 to 3.5.
void SequenceCore::Place(float at, TweenCore* child) {
    at += child->delay;
    child->delay = 0.0f;
    child->elapsedDelay = 0.0f;
    child->delayDone = true;
    // The timeline needs a finite end, so an endless child plays once; this must come before
    // FullDuration is read.
    if (child->loops < 0) child->loops = 1;
    child->parent = this;
    child->autoKill = false;
    child->playing = true;
    const float end = at + child->FullDuration();
    m_lastInsert = at;
    m_items.push_back(Item{child, {}, at, end});
    duration = std::max(duration, end);
}

bool SequenceCore::InsertTween(float at, TweenCore* child, const char*& why) {
    if (!child) {
        why = "the tween is no longer active";
        return false;
    }
    if (!CanTake(child, why)) return false;
    Place(std::max(at, 0.0f), child);
    return true;
}

bool SequenceCore::PrependTween(TweenCore* child, const char*& why) {
    if (!child) {
        why = "the tween is no longer active";
        return false;
    }
    if (!CanTake(child, why)) return false;
    // Read before Place clears the delay. With delay 0.5 and length 1, the others move 1.5 later
    // and the child runs from 0.5 to 1.5.
    const float shift = child->delay + child->FullDuration();
    for (auto& item : m_items) {
        item.start += shift;
        item.end += shift;
    }
    duration += shift;
    Place(0.0f, child);
    return true;
}

void SequenceCore::InsertCallback(float at, std::function<void()> callback) {
    at = std::max(at, 0.0f);
    m_lastInsert = at;
    m_items.push_back(Item{nullptr, std::move(callback), at, at});
    duration = std::max(duration, at);
}

void SequenceCore::AppendInterval(float interval) {
    // A Join after the interval lands at its beginning: from length 3, an interval of 2 gives
    // length 5 and a join point of 3.
    m_lastInsert = duration;
    duration += std::max(interval, 0.0f);
}

void SequenceCore::PrependInterval(float interval) {
    interval = std::max(interval, 0.0f);
    for (auto& item : m_items) {
        item.start += interval;
        item.end += interval;
    }
    m_lastInsert += interval;
    duration += interval;
}

bool SequenceCore::IsLocked() const {
    for (const TweenCore* s = this; s; s = s->parent)
        if (s->startupDone) return true;
    return false;
}

void SequenceCore::Startup() {
    // Stable, so items with equal starts keep the order they were placed in.
    std::stable_sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
}

bool SequenceCore::Apply(int fromCycle, float fromPos, int toCycle, float toPos, bool fireInner) {
    if (duration <= 0.0f) {
        // Without length the position never moves on, so the flag keeps callbacks from firing at
        // every step until a rewind clears it.
        if (m_applied) return active;
        m_applied = true;
        return RunForward(0.0f, 0.0f, true, fireInner);
    }
    if (toCycle < fromCycle || (toCycle == fromCycle && toPos < fromPos)) {
        Seek(toCycle, toPos);
        return active;
    }
    if (toCycle - fromCycle > kMaxCyclesPerStep) {
        Seek(toCycle, 0.0f);
        fromCycle = toCycle;
        fromPos = 0.0f;
        // Seek leaves the flag false at position 0, so a restarting loop still fires its callbacks
        // there; in a Yoyo they belong to the cycle before the turn.
        m_applied = loopType == LoopType::Yoyo;
    }
    const bool yoyo = loopType == LoopType::Yoyo;
    for (int c = fromCycle; c <= toCycle; ++c) {
        const float a = c == fromCycle ? fromPos : 0.0f;
        const float b = c == toCycle ? toPos : duration;
        bool inclusive = !m_applied;
        // A restarting loop rewinds the items and plays callbacks at 0 again; a Yoyo turns round
        // where it is, at a point already played.
        if (c > fromCycle) {
            if (!yoyo) RewindItems();
            inclusive = !yoyo;
        }
        m_applied = true;
        const bool backwards = yoyo && (c % 2 == 1);
        // With duration 4, an odd Yoyo cycle going from 1 to 3 runs the items backward from 3 to
        // 1.
        const bool ok = backwards ? RunBackward(duration - a, duration - b, fireInner) : RunForward(a, b, inclusive, fireInner);
        if (!ok) return false;
    }
    return active;
}

bool SequenceCore::RunForward(float a, float b, bool inclusive, bool fire) {
    // A long step (a big frame, or Complete) is cut at every item start, item end and
    // callback inside it, so that everything passed happens in time order.
    float from = a;
    for (;;) {
        float to = b;
        for (const Item& item : m_items) {
            if (item.start > from && item.start < to) to = item.start;
            if (item.tween && item.end > from && item.end < to) to = item.end;
        }
        if (!RunSegment(from, to, inclusive, fire)) return false;
        if (to >= b) return active;
        from = to;
        // Callbacks at the cut have fired at the end of the segment just played.
        inclusive = false;
    }
}

bool SequenceCore::RunSegment(float a, float b, bool inclusive, bool fire) {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        Item& item = m_items[i];
        if (!item.tween) {
            if (fire && item.callback && (item.start > a || (inclusive && item.start == a)) && item.start <= b) {
                Fire(item.callback);
                if (!active) return false;
            }
            continue;
        }
        if (item.start > b || item.end < a) continue;
        if (item.end == a && item.start < a) continue;  // already brought to its end
        const float full = item.tween->FullDuration();
        const float local = b >= item.end ? full : std::clamp(b - item.start, 0.0f, full);
        item.tween->Goto(local, fire, fire);
        if (!active) return false;
    }
    return active;
}

// Takes callbacks in [b, a), the mirror of the forward (a, b], so one at the turning point is not
// fired twice.
bool SequenceCore::RunBackward(float a, float b, bool fire) {
    for (std::size_t i = m_items.size(); i-- > 0;) {
        Item& item = m_items[i];
        if (!item.tween) {
            if (fire && item.callback && item.start < a && item.start >= b) {
                Fire(item.callback);
                if (!active) return false;
            }
            continue;
        }
        if (item.start > a || item.end < b) continue;
        const float full = item.tween->FullDuration();
        const float local = b <= item.start ? 0.0f : std::clamp(b - item.start, 0.0f, full);
        item.tween->Goto(local, fire, fire);
        if (!active) return false;
    }
    return active;
}

void SequenceCore::RewindItems() {
    // Last to first, so that the earliest item has the final say where several drive the same
    // value.
    for (std::size_t i = m_items.size(); i-- > 0;)
        if (m_items[i].tween) m_items[i].tween->RewindQuietly();
}

void SequenceCore::Seek(int cycle, float pos) {
    RewindItems();
    const bool backwards = loopType == LoopType::Yoyo && (cycle % 2 == 1);
    const float s = backwards ? duration - pos : pos;
    if (s > 0.0f) RunForward(0.0f, s, true, false);
    m_applied = !(s <= 0.0f && !backwards);
}

}  // namespace Engine::TweenDetail
