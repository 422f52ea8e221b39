/*
 * Keeps tweens alive in reusable slots and steps them from two frame hooks through a second list
 * of raw pointers in creation order. Update hands each due tween to Step, which spends its delay,
 * moves it with Goto and despawns it at the end. Despawn empties the slot at once but parks the
 * object in the graveyard. Cleanup frees it when the outermost Scope closes, so code that may run
 * callbacks has to hold a Scope while it uses a raw pointer.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/SequenceCore.h"

namespace Engine {
namespace {

using TweenDetail::SequenceCore;
using TweenDetail::TweenCore;

// The managers alive in this process, by runtime (main thread only).
std::vector<std::pair<Runtime*, TweenManager*>>& Registry() {
    static std::vector<std::pair<Runtime*, TweenManager*>> registry;
    return registry;
}

uint64_t NextSerial() {
    static uint64_t serial = 0;
    return ++serial;
}

bool SameTarget(const HandleBase& a, const HandleBase& b) {
    // Only the first handle is tested for assignment, so callers pass the tween's own target
    // first. The generation keeps a reused slot from matching an old handle.
    return a.WasAssigned() && a.Slot() == b.Slot() && a.Generation() == b.Generation();
}

}  // namespace

TweenManager::TweenManager() : m_runtime(Runtime::Current()), m_serial(NextSerial()) {
    m_slots.emplace_back();  // slot 0 stays empty: a default handle names no tween
    // Without a runtime the manager is not registered and gets no hooks, so Existing never returns
    // it and no frame drives it.
    if (!m_runtime) return;
    Registry().emplace_back(m_runtime, this);
    m_normalHook = m_runtime->AddFrameHook(FrameStage::Tweens, [this] { Update(UpdateType::Normal); });
    m_lateHook = m_runtime->AddFrameHook(FrameStage::LateTweens, [this] { Update(UpdateType::Late); });
}

TweenManager::~TweenManager() {
    auto& registry = Registry();
    registry.erase(std::remove_if(registry.begin(), registry.end(), [this](const auto& e) { return e.second == this; }),
                   registry.end());
    if (m_runtime) {
        m_runtime->RemoveFrameHook(m_normalHook);
        m_runtime->RemoveFrameHook(m_lateHook);
    }
    // Tweens die with the runtime without callbacks: what they would touch is going away.
}

TweenManager* TweenManager::Get() {
    if (TweenManager* existing = Existing()) return existing;
    Runtime* rt = Runtime::Current();
    return rt ? &rt->GetService<TweenManager>() : nullptr;
}

TweenManager* TweenManager::Existing() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    for (auto& [runtime, manager] : Registry())
        if (runtime == rt) return manager;
    return nullptr;
}

// Reuses the slot freed last before growing the vector. Despawn has already raised its generation:
// slot 3 killed at generation 1 is refilled at 2, so Find(3, 1) gives null and Find(3, 2) the new
// tween.
uint32_t TweenManager::Adopt(std::unique_ptr<TweenCore> core) {
    uint32_t slot;
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    m_slots[slot].core = std::move(core);
    return slot;
}

TweenCore* TweenManager::Find(uint32_t slot, uint32_t generation) const {
    if (slot == 0 || slot >= m_slots.size()) return nullptr;
    const Slot& s = m_slots[slot];
    if (s.generation != generation || !s.core || !s.core->active) return nullptr;
    return s.core.get();
}

bool TweenManager::TopLevel(TweenCore* tween, const char* operation) const {
    if (!tween || !tween->active) return false;
    if (!tween->parent) return true;
    Log::Warning(std::string("Tween ") + operation + " ignored: the tween is inside a sequence, which drives it");
    return false;
}

void TweenManager::Despawn(TweenCore* tween) {
    // A second call does nothing, such as one from an onKill callback that kills its own tween.
    if (!tween->active) return;
    tween->active = false;
    tween->playing = false;
    Slot& slot = m_slots[tween->slot];
    ++slot.generation;
    // The local owner keeps the tween alive while callbacks run. The slot reference must not be
    // used once they start: a callback that creates a tween can grow m_slots and move its
    // elements.
    std::unique_ptr<TweenCore> owned = std::move(slot.core);
    m_freeSlots.push_back(tween->slot);
    m_needsCompaction = true;
    // Items go first, so their onKill callbacks run before the sequence's own. They are despawned
    // directly because TopLevel would refuse them.
    if (tween->IsSequence())
        for (const auto& item : static_cast<SequenceCore*>(tween)->Items())
            if (item.tween) Despawn(item.tween);
    if (tween->onKill) TweenCore::Fire(tween->onKill);
    // Callers such as Kill and Complete still read active through the raw pointer afterwards, so
    // freeing waits for Cleanup.
    m_graveyard.push_back(std::move(owned));
}

void TweenManager::Cleanup() {
    if (!m_needsCompaction && m_graveyard.empty()) return;
    // Raw pointers leave the list before their objects are freed below. Tweens that joined a
    // sequence leave too, since it drives them now.
    m_tweens.erase(std::remove_if(m_tweens.begin(), m_tweens.end(), [](TweenCore* t) { return !t->active || t->parent; }),
                   m_tweens.end());
    m_needsCompaction = false;
    // The member is emptied first because destroying a tween destroys its callbacks, and objects
    // they captured may call back into the manager.
    auto dead = std::move(m_graveyard);
    m_graveyard.clear();
    dead.clear();
}

void TweenManager::Step(TweenCore* tween, float dt) {
    if (tween->TargetLost()) {
        Despawn(tween);
        return;
    }
    if (!tween->delayDone) {
        tween->elapsedDelay += dt;
        if (tween->elapsedDelay < tween->delay) return;
        // Time beyond the delay goes into the motion: with delay 0.5, 0.48 elapsed and dt 0.05,
        // the tween starts 0.03 in.
        dt = tween->elapsedDelay - tween->delay;
        tween->delayDone = true;
    }
    if (!tween->Goto(tween->position + dt, true, true)) return;
    if (!tween->complete) return;
    if (tween->autoKill)
        Despawn(tween);
    else
        tween->playing = false;
}

void TweenManager::Update(UpdateType type) {
    Scope scope(*this);
    const TimeState time = m_runtime ? m_runtime->GetTime() : TimeState{};
    const float scaled = time.deltaTime;
    const float unscaled = time.unscaledDeltaTime;
    // Fixing the count leaves out tweens created by callbacks in this pass. Indices survive a
    // push_back that reallocates, and the open Scope keeps Cleanup from shrinking the list.
    const std::size_t count = m_tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenCore* tween = m_tweens[i];
        // Checked for each tween at its turn, since an earlier one's callback may have killed,
        // paused or nested it.
        if (!tween->active || tween->parent || !tween->playing || tween->updateType != type) continue;
        try {
            Step(tween, tween->unscaled ? unscaled : scaled);
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a tween, which is killed: ") + e.what());
            Despawn(tween);
        }
    }
}

void TweenManager::Kill(TweenCore* tween, bool complete) {
    if (!TopLevel(tween, "kill")) return;
    Scope scope(*this);
    // Complete may despawn the tween itself, hence the check of active below; the Scope keeps the
    // pointer valid for it. An endless loop is not completed but is still killed.
    if (complete) Complete(tween, true);
    if (tween->active) Despawn(tween);
}

bool TweenManager::Complete(TweenCore* tween, bool withCallbacks) {
    if (!TopLevel(tween, "complete")) return false;
    Scope scope(*this);
    if (tween->TargetLost()) {
        Despawn(tween);
        return false;
    }
    // An endless loop has no end to jump to; it keeps playing.
    if (tween->loops < 0) return false;
    // Stays false for a tween that had already ended, even if the block below despawns it.
    bool acted = false;
    if (!tween->complete) {
        tween->delayDone = true;
        tween->Goto(tween->FullDuration(), true, withCallbacks);
        acted = true;
    }
    if (tween->active && tween->complete) {
        if (tween->autoKill)
            Despawn(tween);
        else
            tween->playing = false;
    }
    return acted;
}

void TweenManager::Pause(TweenCore* tween) {
    if (TopLevel(tween, "pause")) tween->playing = false;
}

void TweenManager::Play(TweenCore* tween) {
    if (TopLevel(tween, "play") && !tween->complete) tween->playing = true;
}

void TweenManager::Restart(TweenCore* tween, bool includeDelay) {
    if (!TopLevel(tween, "restart")) return;
    Scope scope(*this);
    tween->RewindQuietly();
    tween->position = 0.0f;
    tween->complete = false;
    // Without includeDelay, a tween still waiting keeps the delay time it has counted so far.
    if (includeDelay) {
        tween->delayDone = false;
        tween->elapsedDelay = 0.0f;
    }
    tween->playing = true;
}

void TweenManager::Rewind(TweenCore* tween) {
    if (!TopLevel(tween, "rewind")) return;
    Scope scope(*this);
    tween->RewindQuietly();
    tween->position = 0.0f;
    tween->complete = false;
    tween->delayDone = false;
    tween->elapsedDelay = 0.0f;
    tween->playing = false;
}

void TweenManager::Goto(TweenCore* tween, float position, bool andPlay) {
    if (!TopLevel(tween, "goto")) return;
    Scope scope(*this);
    if (tween->TargetLost()) {
        Despawn(tween);
        return;
    }
    tween->delayDone = true;
    if (position < tween->position) tween->complete = false;
    if (!tween->Goto(position, true, false)) return;
    tween->playing = andPlay && !tween->complete;
}

// Runs op on the live top-level matches and counts those for which it returns true. The Scope
// matters because op may open one of its own: if that were the outermost, its end would run
// Cleanup and erase entries from m_tweens in the middle of the loop.
template <class Match, class Op>
int TweenManager::ForEachTopLevel(Match match, Op op) {
    Scope scope(*this);
    int count = 0;
    const std::size_t n = m_tweens.size();
    for (std::size_t i = 0; i < n; ++i) {
        TweenCore* tween = m_tweens[i];
        if (!tween->active || tween->parent || !match(tween)) continue;
        if (op(tween)) ++count;
    }
    return count;
}

int TweenManager::Kill(const TweenId& id, bool complete) {
    return ForEachTopLevel([&](TweenCore* t) { return t->id.Matches(id); },
                           [&](TweenCore* t) {
                               Kill(t, complete);
                               return true;
                           });
}

int TweenManager::Complete(const TweenId& id, bool withCallbacks) {
    return ForEachTopLevel([&](TweenCore* t) { return t->id.Matches(id); },
                           [&](TweenCore* t) { return Complete(t, withCallbacks); });
}

int TweenManager::Pause(const TweenId& id) {
    return ForEachTopLevel([&](TweenCore* t) { return t->id.Matches(id); },
                           [&](TweenCore* t) {
                               // Counts only tweens this call stopped. The flag is set directly
                               // because the loop has already made TopLevel's checks.
                               const bool was = t->playing;
                               t->playing = false;
                               return was;
                           });
}

int TweenManager::Play(const TweenId& id) {
    return ForEachTopLevel([&](TweenCore* t) { return t->id.Matches(id); },
                           [&](TweenCore* t) {
                               if (t->playing || t->complete) return false;
                               t->playing = true;
                               return true;
                           });
}

int TweenManager::Restart(const TweenId& id) {
    return ForEachTopLevel([&](TweenCore* t) { return t->id.Matches(id); },
                           [&](TweenCore* t) {
                               Restart(t, true);
                               return true;
                           });
}

int TweenManager::KillTarget(const HandleBase& target, bool complete) {
    return ForEachTopLevel([&](TweenCore* t) { return SameTarget(t->target, target); },
                           [&](TweenCore* t) {
                               Kill(t, complete);
                               return true;
                           });
}

int TweenManager::CompleteTarget(const HandleBase& target, bool withCallbacks) {
    return ForEachTopLevel([&](TweenCore* t) { return SameTarget(t->target, target); },
                           [&](TweenCore* t) { return Complete(t, withCallbacks); });
}

// Tweens created by callbacks during the call lie past the loop's fixed count and survive.
int TweenManager::KillAll(bool complete) {
    return ForEachTopLevel([](TweenCore*) { return true; },
                           [&](TweenCore* t) {
                               Kill(t, complete);
                               return true;
                           });
}

bool TweenManager::IsTweening(const TweenId& id) const {
    for (TweenCore* t : m_tweens)
        if (t->active && !t->parent && t->playing && t->id.Matches(id)) return true;
    return false;
}

int TweenManager::ActiveCount() const {
    int count = 0;
    for (TweenCore* t : m_tweens)
        if (t->active && !t->parent) ++count;
    return count;
}

// Xorshift keeps its state in m_random, which must not be zero or it would stay zero;
// SetRandomSeed turns 0 into 1. The top 24 bits fit a float exactly, giving unit in [0, 1):
// 8388608 / 16777216 is 0.5, so the range 2 to 6 yields 4.
float TweenManager::RandomRange(float min, float max) {
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    const float unit = static_cast<float>(m_random >> 8) / static_cast<float>(1u << 24);
    return min + (max - min) * unit;
}

}  // namespace Engine
