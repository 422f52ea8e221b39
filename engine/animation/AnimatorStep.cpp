/*
 * Moves an Animator's state machine on by one frame. Advance takes the layers in order, and
 * StepLayer applies a requested state, moves the playheads, fires clip events, calls behaviour
 * hooks and then finishes a transition or looks for a new one. Hooks and event receivers are
 * outside code that may destroy the animator or bind another controller. Calls to them are
 * therefore followed by StillBound, and a false result travels up to Advance, which returns
 * without touching a member again.
 */
#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {
using Type = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

// Whether the normalised playhead reaches the exit time while moving from `from` to `to`.
bool ExitTimeReached(float exitTime, double from, double to, bool fresh) {
    // All positions are in clip lengths, so 1.5 is halfway through the second pass.
    const double e = exitTime;
    // From 1 upwards the exit time counts total playing time instead of recurring in each pass:
    // 2.5 is reached once, and stays reached from then on.
    if (e >= 1.0) return to >= e;
    // The first pass n >= 0 whose point n + e is not behind the playhead's start.
    double n = std::max(0.0, std::ceil(from - e));
    // A start exactly on the point was already counted by the step that ended there. From 1.25
    // with e = 0.25, n goes from 1 to 2, so the next point is 2.25. A fresh playhead has no
    // earlier step and keeps n = 1.
    if (!fresh && n + e <= from) n += 1.0;
    return n + e <= to;
}

// The numbers must follow the order of Hook, whose values CallHooks casts to int.
const char* HookName(int hook) {
    switch (hook) {
        case 0: return "OnStateEnter";
        case 1: return "OnStateUpdate";
        default: return "OnStateExit";
    }
}
}  // namespace

// The animator pointer may already dangle, so it is only compared; members are read through the
// handle. A different generation means the binding the caller started with has been replaced.
bool Animator::StillBound(const Animator* animator, const Handle<Animator>& self, uint64_t generation) {
    const Animator* live = self.Get();
    return live && live == animator && live->m_bindGeneration == generation;
}

void Animator::Advance(float deltaSeconds) {
    if (!m_controller) return;
    // Held for the step: a hook may destroy the animator or change its controller.
    const std::shared_ptr<const AnimatorController> controller = m_controller;
    const Handle<Animator> self(this);
    const uint64_t generation = m_bindGeneration;
    // A negative, infinite or NaN delta becomes 0. The step still runs then, so pending plays,
    // hooks and transitions are handled without time moving.
    const double delta = std::isfinite(deltaSeconds) && deltaSeconds > 0.0f ? double(deltaSeconds) * m_speed : 0.0;
    for (int layer = 0; layer < LayerCount(); ++layer) {
        if (!StepLayer(layer, delta) || !StillBound(this, self, generation)) return;
    }
    // Left until no hook is running, because CallHooks walks these lists by index and holds a raw
    // pointer into them. A step cut short skips it.
    SweepRemovedBehaviours();
}

bool Animator::StepLayer(int layer, double delta) {
    // Looks the layer up at each use, so no reference is kept across outside calls.
    auto L = [&]() -> LayerRuntime& { return m_layers[static_cast<std::size_t>(layer)]; };
    if (L().current.state < 0) return true;  // a layer without states

    if (L().pendingPlay >= 0 && !ApplyPlay(layer)) return false;
    // ApplyPlay and transitions mark their target as entered and call Enter themselves, so only a
    // state that came about in another way is entered here.
    if (!L().current.entered) {
        L().current.entered = true;
        if (!CallHooks(layer, L().current, Hook::Enter)) return false;
    }

    // Advance the playing states and fire what their clips passed.
    const Playhead before = L().current;
    const AnimatorState* currentDef = StateDef(layer, before.state);
    L().current.time += delta * currentDef->speed;
    L().current.fresh = false;
    if (!FireEvents(layer, before.state, before.time, L().current.time, before.fresh)) return false;

    bool nextWasFresh = false;
    // During a transition both states play, each at its own speed and each firing its own events.
    if (L().inTransition) {
        const Playhead nextBefore = L().next;
        nextWasFresh = nextBefore.fresh;
        L().next.time += delta * StateDef(layer, nextBefore.state)->speed;
        L().next.fresh = false;
        if (!FireEvents(layer, nextBefore.state, nextBefore.time, L().next.time, nextBefore.fresh)) return false;
    }

    // A playhead gets no Update in the step that first advances it; Updates begin one step later.
    if (!before.fresh && !CallHooks(layer, L().current, Hook::Update)) return false;
    if (L().inTransition && !nextWasFresh && !CallHooks(layer, L().next, Hook::Update)) return false;

    if (L().inTransition) {
        // Runs on the animator's time, without either state's speed. With a duration of 0.25 and
        // steps of 0.1, the elapsed time goes 0.1, 0.2, 0.3 and the third step ends the
        // transition.
        L().transitionElapsed += delta;
        if (L().transitionElapsed < L().transitionDuration) return true;
        // Copied before being overwritten, as Exit still has to describe the old state. The new
        // one had its Enter when the transition began.
        const Playhead leaving = L().current;
        L().current = L().next;
        L().next = Playhead{};
        L().inTransition = false;
        return CallHooks(layer, leaving, Hook::Exit);
    }

    const double length = currentDef->Length();
    // Times are divided by the length to match exit times: on a 2 second state, a step from 0.9 to
    // 1.1 becomes 0.45 to 0.55 and reaches 0.5.
    const AnimatorTransition* t = FindTransition(layer, before.time / length, L().current.time / length, before.fresh);
    if (!t) return true;
    // Only the transition actually taken uses up its triggers; testing the others leaves theirs
    // set.
    for (const AnimatorCondition& c : t->conditions)
        if (m_controller->Parameters()[static_cast<std::size_t>(c.parameterIndex)].type == Type::Trigger)
            m_values[static_cast<std::size_t>(c.parameterIndex)].b = false;

    Playhead dest;
    dest.state = t->destination;
    // An offset of 0.25 into a 2 second state starts at 0.5 seconds.
    dest.time = double(t->offset) * StateDef(layer, dest.state)->Length();
    // Fresh makes the first step include its starting point, so an event exactly there is not
    // lost.
    dest.fresh = true;
    dest.entered = true;
    // An immediate switch calls Exit and then Enter. A blended one calls Enter now and Exit only
    // when it completes.
    if (t->duration <= 0.0f) {
        const Playhead leaving = L().current;
        L().current = dest;
        if (!CallHooks(layer, leaving, Hook::Exit)) return false;
        return CallHooks(layer, L().current, Hook::Enter);
    }
    L().next = dest;
    L().inTransition = true;
    L().transitionElapsed = 0.0;
    L().transitionDuration = t->duration;
    return CallHooks(layer, L().next, Hook::Enter);
}

// Cuts off whatever is playing, including a transition, which means Exit for both of its states.
// The layer is fully updated before the first hook, so hooks see the new state as current.
bool Animator::ApplyPlay(int layer) {
    LayerRuntime& l = m_layers[static_cast<std::size_t>(layer)];
    Playhead target;
    target.state = l.pendingPlay;
    target.time = l.pendingTime;
    target.fresh = true;
    target.entered = true;
    // Cleared before any hook runs, so that a request set by one survives to the next step.
    l.pendingPlay = -1;
    const Playhead oldCurrent = l.current;
    const Playhead oldNext = l.next;
    const bool wasInTransition = l.inTransition;
    l.current = target;
    l.next = Playhead{};
    l.inTransition = false;
    // A state that never had its Enter gets no Exit.
    if (oldCurrent.entered && !CallHooks(layer, oldCurrent, Hook::Exit)) return false;
    if (wasInTransition && !CallHooks(layer, oldNext, Hook::Exit)) return false;
    return CallHooks(layer, m_layers[static_cast<std::size_t>(layer)].current, Hook::Enter);
}

// Returns false only when the animator is gone or rebound. An exception from one behaviour is
// logged and the rest still run.
bool Animator::CallHooks(int layer, const Playhead& playhead, Hook hook) {
    // Most states have no behaviours: nothing to describe or guard then.
    if (m_layers[static_cast<std::size_t>(layer)].behaviours[static_cast<std::size_t>(playhead.state)].empty()) return true;
    const Handle<Animator> self(this);
    const uint64_t generation = m_bindGeneration;
    const AnimatorStateInfo info = InfoFor(layer, playhead);
    const std::size_t state = static_cast<std::size_t>(playhead.state);
    // Behaviours added to the list while hooks run are not called in this pass.
    const std::size_t count = m_layers[static_cast<std::size_t>(layer)].behaviours[state].size();
    for (std::size_t i = 0; i < count; ++i) {
        StateMachineBehaviour* b = m_layers[static_cast<std::size_t>(layer)].behaviours[state][i].get();
        // Removed behaviours keep their slot until the sweep, so the indexes stay valid during the
        // loop.
        if (b->IsRemoved()) continue;
        try {
            switch (hook) {
                case Hook::Enter: b->OnStateEnter(*this, info); break;
                case Hook::Update: b->OnStateUpdate(*this, info); break;
                case Hook::Exit: b->OnStateExit(*this, info); break;
            }
        } catch (const std::exception& e) {
            // Must precede the logging, which calls a member function of the animator.
            if (!StillBound(this, self, generation)) return false;
            Log::Error(std::string("Exception in ") + HookName(static_cast<int>(hook)) + " of state \"" +
                           std::string(info.name) + "\": " + e.what(),
                       GetGameObject());
        }
        if (!StillBound(this, self, generation)) return false;
    }
    return true;
}

// The start point counts only with includeFrom; otherwise the step that ended there has already
// fired it.
bool Animator::FireEvents(int layer, int state, double from, double to, bool includeFrom) {
    const AnimatorState* def = StateDef(layer, state);
    if (!def || !def->clip || def->clip->Events().empty()) return true;
    const std::shared_ptr<const AnimationClip> clip = def->clip;
    const std::string_view stateName = def->name;
    bool alive = true;
    clip->ForEachEventBetween(from, to, includeFrom, [&](const AnimationEvent& clipEvent) {
        // The clip is const and may be shared by several states, so state name and layer go into a
        // copy.
        AnimationEvent event = clipEvent;
        event.stateName = stateName;
        event.layer = layer;
        // Returning false ends the walk, so no further event goes to an animator that is gone.
        alive = Deliver(event);
        return alive;
    });
    return alive;
}

bool Animator::Deliver(const AnimationEvent& event) {
    const Handle<Animator> self(this);
    const uint64_t generation = m_bindGeneration;
    GameObject* go = GetGameObject();
    // The count and the component are read anew each time round, since a receiver may change the
    // list.
    for (std::size_t i = 0; go && i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        if (!c->IsActiveAndEnabled()) continue;
        auto* receiver = CachedCast<IAnimationEventReceiver>(c);
        if (!receiver) continue;
        try {
            receiver->OnAnimationEvent(event);
        } catch (const std::exception& e) {
            if (!StillBound(this, self, generation)) return false;
            Log::Error("Exception in OnAnimationEvent \"" + event.functionName + "\": " + e.what(), go);
        }
        if (!StillBound(this, self, generation)) return false;
    }
    return StillBound(this, self, generation);
}

// The event goes out as given; unlike FireEvents, this fills in no state name or layer.
bool Animator::SendAnimationEvent(const AnimationEvent& event) { return Deliver(event); }

// All conditions must hold, so a transition without any passes.
bool Animator::Conditions(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const ParameterValue& v = m_values[static_cast<std::size_t>(c.parameterIndex)];
        const Type type = m_controller->Parameters()[static_cast<std::size_t>(c.parameterIndex)].type;
        const float value = type == Type::Float ? v.f : static_cast<float>(v.i);
        bool holds = false;
        switch (c.mode) {
            case Mode::If: holds = v.b; break;
            case Mode::IfNot: holds = !v.b; break;
            case Mode::Greater: holds = value > c.threshold; break;
            case Mode::Less: holds = value < c.threshold; break;
            // The threshold is cut to a whole number first, so 2.9 compares as 2.
            case Mode::Equals: holds = v.i == static_cast<int32_t>(c.threshold); break;
            case Mode::NotEqual: holds = v.i != static_cast<int32_t>(c.threshold); break;
        }
        if (!holds) return false;
    }
    return true;
}

// Any-state transitions take precedence over the state's own, and within each list the first match
// wins. The result points into the controller, which Advance keeps alive for the step.
const AnimatorTransition* Animator::FindTransition(int layer, double fromNorm, double toNorm, bool fresh) const {
    const AnimatorLayer& def = m_controller->Layers()[static_cast<std::size_t>(layer)];
    const int current = m_layers[static_cast<std::size_t>(layer)].current.state;
    auto applies = [&](const AnimatorTransition& t) {
        if (t.hasExitTime && !ExitTimeReached(t.exitTime, fromNorm, toNorm, fresh)) return false;
        return Conditions(t);
    };
    for (const AnimatorTransition& t : def.anyStateTransitions) {
        if (!t.canTransitionToSelf && t.destination == current) continue;
        if (applies(t)) return &t;
    }
    for (const AnimatorTransition& t : def.states[static_cast<std::size_t>(current)].transitions)
        if (applies(t)) return &t;
    return nullptr;
}

void Animator::SweepRemovedBehaviours() {
    if (!m_hasBehaviours) return;
    for (LayerRuntime& layer : m_layers)
        for (auto& state : layer.behaviours)
            std::erase_if(state, [](const std::unique_ptr<StateMachineBehaviour>& b) { return b->IsRemoved(); });
}

}  // namespace Engine
