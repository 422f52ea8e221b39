#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenCore.h"

namespace Engine {

// Owns and advances every tween of a runtime: tweens on the normal update run in
// FrameStage::Tweens (after Update), those on the late update in FrameStage::LateTweens
// (after LateUpdate). Each top-level tween advances by the frame's scaled delta, or by the
// unscaled delta when it runs on unscaled time; tweens inside a sequence follow their
// sequence. Within one pass tweens run in creation order, and tweens created during a pass
// wait for the next one.
//
// Killed tweens are unreachable at once (their handles test as inactive) and freed once no
// tween code is running, so a callback may kill anything, itself included.
class TweenManager : public RuntimeService {
public:
    TweenManager();
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The current runtime's manager, created on first use; null without a runtime.
    static TweenManager* Get();
    // The current runtime's manager if it exists; handles use this and never create one.
    static TweenManager* Existing();

    // Distinguishes this manager from every other one of the process (for handles).
    uint64_t Serial() const { return m_serial; }

    // Adds a new tween, owned by the manager and playing.
    template <class Core, class... Args>
    Core* Create(Args&&... args);
    // The live tween in `slot` of that generation, or null.
    TweenDetail::TweenCore* Find(uint32_t slot, uint32_t generation) const;
    uint32_t GenerationOf(uint32_t slot) const { return slot < m_slots.size() ? m_slots[slot].generation : 0; }

    // One tween. These act on top-level tweens only: a tween inside a sequence is driven by
    // its sequence, and asking it alone logs a warning and does nothing.
    void Kill(TweenDetail::TweenCore* tween, bool complete);
    bool Complete(TweenDetail::TweenCore* tween, bool withCallbacks);
    void Pause(TweenDetail::TweenCore* tween);
    void Play(TweenDetail::TweenCore* tween);
    void Restart(TweenDetail::TweenCore* tween, bool includeDelay);
    void Rewind(TweenDetail::TweenCore* tween);
    void Goto(TweenDetail::TweenCore* tween, float position, bool andPlay);

    // Every top-level tween with that id or target; each returns how many tweens it acted on.
    int Kill(const TweenId& id, bool complete);
    int Complete(const TweenId& id, bool withCallbacks);
    int Pause(const TweenId& id);
    int Play(const TweenId& id);
    int Restart(const TweenId& id);
    int KillTarget(const HandleBase& target, bool complete);
    int CompleteTarget(const HandleBase& target, bool withCallbacks);
    int KillAll(bool complete);
    bool IsTweening(const TweenId& id) const;
    // Live top-level tweens (sequences count once, with their items).
    int ActiveCount() const;

    // The manager's own random source for shakes (never the game's random source).
    float RandomRange(float min, float max);
    void SetRandomSeed(uint32_t seed) { m_random = seed ? seed : 1u; }

    // Advances the tweens of one update type by the current frame's deltas.
    void Update(UpdateType type);

private:
    struct Slot {
        std::unique_ptr<TweenDetail::TweenCore> core;
        uint32_t generation = 1;
    };
    // Counts running tween code; leaving the outermost scope frees killed tweens.
    class Scope {
    public:
        explicit Scope(TweenManager& manager) : m_manager(manager) { ++m_manager.m_depth; }
        ~Scope() {
            if (--m_manager.m_depth == 0) m_manager.Cleanup();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TweenManager& m_manager;
    };

    uint32_t Adopt(std::unique_ptr<TweenDetail::TweenCore> core);
    bool TopLevel(TweenDetail::TweenCore* tween, const char* operation) const;
    void Step(TweenDetail::TweenCore* tween, float dt);
    void Despawn(TweenDetail::TweenCore* tween);
    void Cleanup();
    template <class Match, class Op>
    int ForEachTopLevel(Match match, Op op);

    Runtime* m_runtime = nullptr;
    int m_normalHook = 0;
    int m_lateHook = 0;
    uint64_t m_serial = 0;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_freeSlots;
    std::vector<TweenDetail::TweenCore*> m_tweens;  // creation order; compacted by Cleanup
    std::vector<std::unique_ptr<TweenDetail::TweenCore>> m_graveyard;
    bool m_needsCompaction = false;
    int m_depth = 0;
    uint32_t m_random = 0x9E3779B9u;
};

template <class Core, class... Args>
Core* TweenManager::Create(Args&&... args) {
    auto core = std::make_unique<Core>(std::forward<Args>(args)...);
    Core* raw = core.get();
    raw->manager = this;
    raw->slot = Adopt(std::move(core));
    m_tweens.push_back(raw);
    return raw;
}

}  // namespace Engine
