/*
 * Drives the engine frame by frame through a fixed sequence of service hooks, scene operations,
 * component callbacks, routine steps and destruction. A component that becomes active gets Awake
 * and OnEnable, waits in the start queue for Start, then joins the update lists it has callbacks
 * for; becoming inactive takes it out of them. Routines live in one array of slots, stepped after
 * Update and, when one waits for it, again after drawing. Callbacks can change the very lists
 * being walked, so loops go by index up to a size read beforehand, swap queues out first, or
 * recheck handles.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/core/ChangePlaces.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/platform/MainThreadQueue.h"

namespace Engine {

Runtime* Runtime::s_current = nullptr;

Runtime* Runtime::Current() { return s_current; }

std::size_t Detail::NextServiceSlot() {
    static std::atomic<std::size_t> next{0};
    // Relaxed order is enough: callers need distinct numbers, and no other data is published
    // through the counter.
    return next.fetch_add(1, std::memory_order_relaxed);
}

// The runtime that was current is remembered and restored by the destructor, so runtimes nest like
// a stack. s_current is set before the first scene is made, so Current() already answers with this
// runtime.
Runtime::Runtime() : m_previous(s_current) {
    s_current = this;
    Scene* first = CreateScene("Untitled", -1);
    m_activeScene = first;
}

Runtime::~Runtime() {
    // Teardown runs while this runtime is still current, so callbacks that go through Current()
    // reach it and not the previous one.
    Teardown();
    MainThreadQueue::Clear();
    s_current = m_previous;
}

// The frame, in order. Every stage is named here and nowhere else.
void Runtime::Step(float realDelta) {
    // Input hooks run before the clock advances and so still read the previous frame's time.
    RunHooks(FrameStage::Input);
    m_time.Advance(realDelta);
    MainThreadQueue::Drain();
    ProcessSceneOps();
    // Before the Update pass, so a component queued by now gets Start and its first Update in the
    // same frame; one queued during Update waits for the next frame.
    RunStarts();
    RunHooks(FrameStage::Physics);
    RunUpdateList(m_update, false);
    RunHooks(FrameStage::Tweens);
    ResumeRoutines(false);
    RunHooks(FrameStage::Animators);
    RunUpdateList(m_late, true);
    RunHooks(FrameStage::Audio);
    RunHooks(FrameStage::LateTweens);
    RunHooks(FrameStage::Layout);
    RunHooks(FrameStage::Draw);
    ResumeRoutines(true);
    FlushDestroys();
}

void Runtime::StepFrames(int frames, float realDelta) {
    for (int i = 0; i < frames; ++i) Step(realDelta);
}

void Runtime::StepSeconds(float seconds, float realDelta) {
    // Without a positive delta the clock would not move forward and the loop below would not end.
    if (realDelta <= 0.0f) return;
    // The small margin keeps a sum that rounding left just short of the target from costing one
    // extra frame.
    double end = m_time.realtime + seconds - 1e-9;
    while (m_time.realtime < end) Step(realDelta);
}

int Runtime::AddFrameHook(FrameStage stage, std::function<void()> hook) {
    int id = m_nextHookId++;
    m_hooks.push_back(FrameHook{id, stage, std::move(hook)});
    return id;
}

void Runtime::RemoveFrameHook(int id) {
    // Only empties the function; RunHooks erases the entry after its loop. A hook may therefore
    // remove itself or another without shifting the indices being walked.
    for (auto& h : m_hooks)
        if (h.id == id) h.hook = nullptr;
}

void Runtime::RunHooks(FrameStage stage) {
    // A hook added during the pass lies beyond n and first runs the next time its stage comes
    // round.
    std::size_t n = m_hooks.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (m_hooks[i].stage != stage || !m_hooks[i].hook) continue;
        // Called through a copy, because the hook may add hooks, which can move the array, or
        // remove itself, which empties the stored function.
        auto hook = m_hooks[i].hook;
        try {
            hook();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a frame service: ") + e.what());
        }
    }
    std::erase_if(m_hooks, [](const FrameHook& h) { return !h.hook; });
}

void Runtime::ReportHookError(Component* c, const char* hook, const char* what) {
    std::string message = std::string("Exception in ") + hook + " of " + TypeNameOf(*c) + ": " + what;
    Log::Error(message, c ? c->GetGameObject() : nullptr);
}

void Runtime::QueueStart(Component* c) {
    if (c->m_startQueued) return;
    c->m_startQueued = true;
    m_startQueue.emplace_back(c);
}

void Runtime::RunStarts() {
    if (m_startQueue.empty()) return;
    // Swapped out first: a component queued by a Start lands in the fresh queue and is started by
    // the next call.
    std::vector<Handle<Component>> queue;
    queue.swap(m_startQueue);
    for (auto& h : queue) {
        Component* c = h.Get();
        if (!c) continue;
        c->m_startQueued = false;
        // A component disabled while queued is dropped here with m_started still false, so its
        // next activation queues it again.
        if (c->m_started || !c->m_enabledCalled) continue;
        c->m_started = true;
        SafeCall(c, "Start", [c] { c->Start(); });
        // Looked up anew, since Start may have destroyed or disabled the component.
        if ((c = h.Get()) && c->m_enabledCalled) AddToFrameLists(c);
    }
}

void Runtime::AddToFrameLists(Component* c) {
    // An index of -1 means not listed, so adding twice has no effect. The index also lets removal
    // find the entry without a search.
    if (c->m_hooks.update && c->m_updateIndex < 0) {
        c->m_updateIndex = static_cast<int32_t>(m_update.items.size());
        m_update.items.push_back(c);
    }
    if (c->m_hooks.lateUpdate && c->m_lateIndex < 0) {
        c->m_lateIndex = static_cast<int32_t>(m_late.items.size());
        m_late.items.push_back(c);
    }
}

void Runtime::RemoveFromFrameLists(Component* c) {
    if (c->m_updateIndex >= 0) {
        // Leaves a hole in place of erasing, so a pass in progress neither skips nor repeats a
        // component: removing B from [A, B, C] gives [A, null, C].
        m_update.items[c->m_updateIndex] = nullptr;
        ++m_update.holes;
        c->m_updateIndex = -1;
    }
    if (c->m_lateIndex >= 0) {
        m_late.items[c->m_lateIndex] = nullptr;
        ++m_late.holes;
        c->m_lateIndex = -1;
    }
}

void Runtime::RunUpdateList(UpdateList& list, bool late) {
    // Components added during the pass stand after n and get their first call in the next one.
    const std::size_t n = list.items.size();
    // Components live scattered on the heap; fetching a few ahead hides most of the misses.
    // States are fetched two strides ahead, the coroutine frames they resume one stride.
    constexpr std::size_t kPrefetch = 8;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kPrefetch < n) __builtin_prefetch(list.items[i + kPrefetch]);
        Component* c = list.items[i];
        if (!c) continue;
        try {
            if (late)
                c->LateUpdate();
            else
                c->Update();
        } catch (const std::exception& e) {
            ReportHookError(c, late ? "LateUpdate" : "Update", e.what());
        } catch (...) {
            ReportHookError(c, late ? "LateUpdate" : "Update", "unknown exception");
        }
    }
    if (list.holes > 0) CompactUpdateList(list, late);
}

// Closes the holes and keeps the call order: [A, null, C] becomes [A, C], and C's stored index
// goes from 2 to 1. It must not run inside a pass, whose indices it would shift.
void Runtime::CompactUpdateList(UpdateList& list, bool late) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        Component* c = list.items[i];
        if (!c) continue;
        list.items[out] = c;
        (late ? c->m_lateIndex : c->m_updateIndex) = static_cast<int32_t>(out);
        ++out;
    }
    list.items.resize(out);
    list.holes = 0;
}

// Takes a component through Awake (once in its life) and OnEnable, then into the start queue or,
// if it has started before, straight into the frame lists. Each flag is set before its callback,
// so a nested call doesn't repeat the callback.
void Runtime::ComponentBecameActive(Component* c) {
    if (m_deferDepth > 0) {
        m_deferred.emplace_back(c->GetGameObject());
        return;
    }
    Handle<Component> h(c);
    if (!c->m_awake) {
        c->m_awake = true;
        SafeCall(c, "Awake", [c] { c->Awake(); });
        // Awake may have destroyed the component or switched it off; OnEnable is then left out.
        if (!h || !c->IsActiveAndEnabled()) return;
    }
    if (c->m_enabled && !c->m_enabledCalled && c->GetGameObject()->ActiveInHierarchy()) {
        c->m_enabledCalled = true;
        SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
        if (!h || !c->m_enabledCalled) return;
        if (c->m_started)
            AddToFrameLists(c);
        else
            QueueStart(c);
    }
}

void Runtime::ComponentBecameInactive(Component* c) {
    // Pairs OnDisable with an earlier OnEnable; a component that was never enabled gets neither.
    if (!c->m_enabledCalled) return;
    c->m_enabledCalled = false;
    RemoveFromFrameLists(c);
    SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
}

namespace {
// Lists a tree parent first. With onlyActiveSelf, a child that is itself inactive is left out with
// everything below it; the root is taken without that test.
void CollectTree(GameObject* root, std::vector<Handle<GameObject>>& out, bool onlyActiveSelf) {
    out.emplace_back(root);
    Transform* t = root->GetTransform();
    for (std::size_t i = 0; i < t->ChildCount(); ++i) {
        GameObject* child = t->GetChild(i)->GetGameObject();
        if (onlyActiveSelf && !child->ActiveSelf()) continue;
        CollectTree(child, out, onlyActiveSelf);
    }
}
}  // namespace

void Runtime::ActivateTree(GameObject* root) {
    ChangePlaces::MarkMembershipOf(root->GetTransform());
    std::vector<Handle<GameObject>> tree;
    CollectTree(root, tree, true);
    // The whole tree is marked before any callback runs, so an Awake in the parent already sees
    // its children as active.
    for (auto& h : tree) h->m_activeInHierarchy = true;
    for (auto& h : tree) {
        GameObject* go = h.Get();
        if (!go || !go->m_activeInHierarchy) continue;
        // Handles are copied because a callback may add or remove components and so change
        // m_components under the loop.
        std::vector<Handle<Component>> components;
        components.reserve(go->m_components.size());
        for (auto& c : go->m_components) components.emplace_back(c.get());
        for (auto& ch : components) {
            Component* c = ch.Get();
            if (c && go->m_activeInHierarchy) ComponentBecameActive(c);
        }
    }
}

void Runtime::DeactivateTree(GameObject* root, bool stopRoutines) {
    ChangePlaces::MarkMembershipOf(root->GetTransform());
    std::vector<Handle<GameObject>> tree;
    CollectTree(root, tree, true);
    for (auto& h : tree) h->m_activeInHierarchy = false;
    for (auto& h : tree) {
        GameObject* go = h.Get();
        if (!go) continue;
        std::vector<Handle<Component>> components;
        for (auto& c : go->m_components) components.emplace_back(c.get());
        for (auto& ch : components) {
            Component* c = ch.Get();
            if (!c) continue;
            // Routines are stopped before OnDisable runs, and also for components that are
            // disabled.
            if (stopRoutines) StopRoutinesOf(c);
            ComponentBecameInactive(c);
        }
    }
}

// Registers the routine and runs its first step before returning, so the handle may already refer
// to an ended routine. An invalid routine or an inactive game object yields an empty handle.
RoutineHandle Runtime::StartRoutineOn(Component* owner, Routine routine,
                                     std::function<bool(const std::any&)> yieldObserver) {
    if (!routine.Valid()) return {};
    if (!owner->GetGameObject() || !owner->GetGameObject()->ActiveInHierarchy()) {
        Log::Error("Routine couldn't be started because the game object '" + owner->GetGameObject()->Name() +
                       "' is inactive!",
                   owner->GetGameObject());
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->owner = owner;
    state->yieldObserver = std::move(yieldObserver);
    state->slots = &m_routines;
    state->slot = m_routines.size();
    routine.Native().promise().state = state.get();
    RoutineSlot slot;
    // Must be read before the move into root below, which empties `routine`. The leaf is a plain
    // handle; root owns the coroutine frame.
    slot.leaf = routine.Native();
    slot.state = state;
    state->root = std::move(routine);
    m_routines.push_back(std::move(slot));
    // Ended routines leave the owner's list only when it is full, and the sweep leaves at
    // least half of it free, so that starting one costs the same however many the owner
    // has: each sweep is paid for by the starts that filled the room before it.
    std::vector<std::weak_ptr<RoutineState>>& owned = owner->m_routines;
    // With a capacity of 16, a sweep that leaves 6 keeps the room as it is, while one that leaves
    // 12 grows it to 32.
    if (owned.size() == owned.capacity()) {
        std::erase_if(owned, [](const std::weak_ptr<RoutineState>& w) {
            const std::shared_ptr<RoutineState> l = w.lock();
            return !l || l->done;
        });
        if (owned.size() > owned.capacity() / 2) owned.reserve(std::max<std::size_t>(16, 2 * owned.capacity()));
    }
    owned.push_back(state);
    RoutineHandle handle{std::weak_ptr<RoutineState>(state)};
    ResumeRoutine(state->slot, m_time.frameCount);
    return handle;
}

// Inlined into the frame's pass, where most routines are resumed.
[[gnu::always_inline]] inline void Runtime::ResumeRoutine(std::size_t i, int64_t frame) {
    RoutineSlot* slot = &m_routines[i];
    if (slot->ended || !slot->leaf) return;
    slot->running = true;
    const RoutineWait was = slot->wait;
    // Cleared before the resume, because the awaiter reached in this step writes the new wait
    // here.
    slot->wait = RoutineWait::None;
    // The old condition is released before the step, which may install a new one that a later
    // reset would wipe.
    if (was == RoutineWait::Until || was == RoutineWait::While) slot->state->predicate = nullptr;
    // Saved and restored because a step can start another routine, whose first step runs nested
    // inside this one.
    std::vector<RoutineSlot>* const outerList = RoutineSlot::s_list;
    const std::size_t outer = RoutineSlot::s_current;
    RoutineSlot::s_list = &m_routines;
    RoutineSlot::s_current = i;
    slot->leaf.resume();
    RoutineSlot::s_list = outerList;
    RoutineSlot::s_current = outer;
    // The step may have started routines, moving the slots.
    slot = &m_routines[i];
    slot->running = false;
    // A routine started or resumed in frame 7 is stamped 7, so the test `frame > waitFrame` first
    // lets it go on in frame 8, even if this frame's pass is still to come.
    slot->waitFrame = frame;
    // The frames are freed only now, as the coroutine is no longer executing in them.
    if (slot->ended) slot->state->Finish();
}

void Runtime::ClearRoutines() {
    // Handles can outlive the slots, so each state is detached first. The array is then swapped
    // out, so that destructors run by freeing the frames find m_routines already empty.
    for (RoutineSlot& slot : m_routines) slot.state->slots = nullptr;
    std::vector<RoutineSlot> routines;
    routines.swap(m_routines);
}

void Runtime::StopRoutinesOf(Component* owner) {
    std::vector<std::weak_ptr<RoutineState>> owned;
    // Emptied first, so a routine started on the owner while these stop goes into a new list and
    // is not stopped by this loop.
    owned.swap(owner->m_routines);
    for (auto& w : owned)
        if (auto s = w.lock()) s->Stop();
}

void Runtime::ResumeRoutines(bool endOfFrame) {
    // The end of the frame passes over the routines only when one of them waits for it; a
    // routine that waits for it again while this pass runs is resumed at the next one.
    if (endOfFrame) {
        if (!m_endOfFrameWaits) return;
        m_endOfFrameWaits = false;
    }
    const std::size_t n = m_routines.size();
    const int64_t frame = m_time.frameCount;
    // The coroutine frames to resume are fetched a few slots ahead.
    constexpr std::size_t kPrefetch = 8;
    // The step pass also drops the routines that have ended: from the first one on, those
    // still going are moved down to the front ([0, kept)), the ended ones gather behind them
    // and go after the pass. Every slot stays in the list while the pass runs, even when a
    // resumed routine stops its routine.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kPrefetch < n)
            if (void* frameAhead = m_routines[i + kPrefetch].leaf.address()) __builtin_prefetch(frameAhead);
        RoutineSlot& s = m_routines[i];
        // The common case, a routine waiting for the next frame, is stepped here, its slot
        // kept in place without the general pass's bookkeeping.
        if (s.wait == RoutineWait::NextFrame && !s.ended && !endOfFrame && frame > s.waitFrame) {
            ResumeRoutine(i, frame);
            // Fetched again: the step may have started routines and moved the array, leaving `s`
            // dangling.
            RoutineSlot& after = m_routines[i];
            if (after.ended) continue;
            if (kept != i) {
                // With B ended in [A, B, C, D], C swaps to slot 1 and D to slot 2, giving [A, C,
                // D, B] and kept = 3. Both states get their new index, so that handles still find
                // their slots.
                std::swap(m_routines[kept], after);
                m_routines[kept].state->slot = kept;
                after.state->slot = i;
            }
            ++kept;
            continue;
        }
        if (!s.ended) {
            bool due = false;
            switch (s.wait) {
                case RoutineWait::None: break;
                case RoutineWait::NextFrame: due = !endOfFrame && frame > s.waitFrame; break;
                // A deadline that has already passed still needs a later frame, so a timed wait
                // never resumes twice in one frame.
                case RoutineWait::ScaledTime: due = !endOfFrame && frame > s.waitFrame && m_time.scaledTime >= s.waitUntil; break;
                case RoutineWait::RealTime: due = !endOfFrame && frame > s.waitFrame && m_time.realtime >= s.waitUntil; break;
                // No frame test: a routine that begins this wait during Update is due at the end
                // of that same frame.
                case RoutineWait::EndOfFrame: due = endOfFrame; break;
                case RoutineWait::Until:
                case RoutineWait::While:
                    if (!endOfFrame && frame > s.waitFrame) {
                        // Held: the condition may stop the routine or start others.
                        const std::shared_ptr<RoutineState> state = s.state;
                        bool value = false;
                        try {
                            value = state->predicate && state->predicate();
                        } catch (const std::exception& e) {
                            Log::Error(std::string("Routine ended by an exception: ") + e.what());
                            state->Stop();
                            break;
                        }
                        // Indexed anew, because the condition may have started routines and moved
                        // the slots.
                        due = m_routines[i].wait == RoutineWait::Until ? value : !value;
                    }
                    break;
                case RoutineWait::Other: {
                    auto other = s.state->other.lock();
                    // No frame test here either: if the awaited routine stands earlier in the
                    // array and ends in this pass, the waiting one goes on in the same pass.
                    due = !endOfFrame && (!other || other->done);
                    break;
                }
            }
            if (due) ResumeRoutine(i, frame);
        }
        if (endOfFrame) continue;
        if (m_routines[i].ended) continue;
        if (kept != i) {
            std::swap(m_routines[kept], m_routines[i]);
            m_routines[kept].state->slot = kept;
            m_routines[i].state->slot = i;
        }
        ++kept;
    }
    // Routines started during the pass stand after `n`; they stay.
    if (!endOfFrame && kept != n) {
        for (std::size_t i = kept; i < n; ++i) m_routines[i].state->slots = nullptr;
        m_routines.erase(m_routines.begin() + static_cast<std::ptrdiff_t>(kept),
                         m_routines.begin() + static_cast<std::ptrdiff_t>(n));
        // The erase moved down the routines started during the pass: with n = 4 and kept = 3, the
        // one in slot 4 is now in slot 3.
        for (std::size_t i = kept; i < m_routines.size(); ++i) m_routines[i].state->slot = i;
    }
}

void Runtime::QueueDestroy(Object* object) { m_destroyQueue.emplace_back(object); }

void Runtime::ScheduleDestroy(Object* object, float delaySeconds) {
    m_delayedDestroys.push_back(DelayedDestroy{HandleBase(object), m_time.scaledTime + delaySeconds});
}

void Runtime::FlushDestroys() {
    if (!m_delayedDestroys.empty()) {
        std::vector<DelayedDestroy> due;
        // Due entries are moved to a separate list before anything is destroyed, so a destroy that
        // schedules another cannot disturb this walk.
        std::erase_if(m_delayedDestroys, [&](const DelayedDestroy& d) {
            if (m_time.scaledTime < d.due) return false;
            due.push_back(d);
            return true;
        });
        for (auto& d : due)
            if (Object* o = d.target.GetObject()) Object::Destroy(o);
    }
    // Destroying an object may queue more, so batches are taken until none is left and all of them
    // go in this frame. The handles skip objects that an earlier entry already destroyed.
    while (!m_destroyQueue.empty()) {
        std::vector<HandleBase> queue;
        queue.swap(m_destroyQueue);
        for (auto& h : queue)
            if (Object* o = h.GetObject()) o->DestroySelfNow();
    }
}

}  // namespace Engine
