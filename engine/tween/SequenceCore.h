#pragma once
#include <functional>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace Engine::TweenDetail {

// A timeline of tweens, nested sequences and callbacks, placed by Append, Join, Insert and the
// interval operations. Items are driven by the sequence's play head and never updated alone.
class SequenceCore final : public TweenCore {
public:
    SequenceCore() : TweenCore(true) {}

    struct Item {
        TweenCore* tween = nullptr;  // null for a callback
        std::function<void()> callback;
        float start = 0.0f;
        float end = 0.0f;
    };

    // Places a tween (its own delay added to `at`) or a callback. Returns false, changing
    // nothing, when the item cannot be placed; `why` then says why.
    bool InsertTween(float at, TweenCore* child, const char*& why);
    void InsertCallback(float at, std::function<void()> callback);
    void AppendInterval(float interval);
    void PrependInterval(float interval);
    bool PrependTween(TweenCore* child, const char*& why);

    // The insertion point of the last placed item (where Join places the next one).
    float LastInsertion() const { return m_lastInsert; }
    const std::vector<Item>& Items() const { return m_items; }
    // The sequence, or a sequence holding it, has started: it takes no further items.
    bool IsLocked() const;

protected:
    void Startup() override;
    void OnRewound() override;
    bool Apply(int fromCycle, float fromPos, int toCycle, float toPos, bool fireInner) override;

private:
    bool CanTake(const TweenCore* child, const char*& why) const;
    void Place(float at, TweenCore* child);
    // Plays items forward from sequence time a to b (a <= b) or backward (a >= b).
    bool RunForward(float a, float b, bool inclusive, bool fire);
    bool RunSegment(float a, float b, bool inclusive, bool fire);
    bool RunBackward(float a, float b, bool fire);
    void RewindItems();
    // Brings the items to their state at (cycle, pos) without callbacks.
    void Seek(int cycle, float pos);

    std::vector<Item> m_items;
    float m_lastInsert = 0.0f;
    bool m_applied = false;  // the timeline was applied since its start (callbacks at 0 done)
};

}  // namespace Engine::TweenDetail
