/*
 * The parts of a component that need its object or the runtime: enabling, tags, routines and
 * teardown. Each call tolerates a component with no object and a missing runtime. Enabling and
 * routines are handed on to the runtime, which does the real work.
 */
#include "engine/core/Component.h"

#include "engine/core/ChangePlaces.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace Engine {

// Takes over only the enabled flag; object, hooks, clone function and awake state start at their
// defaults until the copy is attached.
Component::Component(const Component& other) : Object(other), m_enabled(other.m_enabled) {}

Component::~Component() {
    // A freed interface component leaves the drawing order (its object was counted when it
    // left its tree, this covers the rest).
    if (!m_isTransform && m_gameObject && m_gameObject->GetTransform() && ChangePlaces::InInterfaceTree(m_gameObject->GetTransform()))
        ChangePlaces::MarkDrawing();
    // The runtime must drop its uses of this pointer before the memory goes.
    if (Runtime* rt = Runtime::Current()) {
        rt->RemoveFromFrameLists(this);
        rt->StopRoutinesOf(this);
    }
}

Transform* Component::GetTransform() const { return m_gameObject ? m_gameObject->GetTransform() : nullptr; }

const std::string& Component::Tag() const {
    // Tag returns a reference, so a component without an object needs a string that outlives the
    // call.
    static const std::string untagged = GameObject::kUntagged;
    return m_gameObject ? m_gameObject->Tag() : untagged;
}

bool Component::CompareTag(std::string_view tag) const { return Tag() == tag; }

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    ChangePlaces::MarkMembershipOf(GetTransform());
    m_enabled = enabled;
    Runtime* rt = Runtime::Current();
    // On an inactive object only the flag changes.
    if (!rt || !m_gameObject || !m_gameObject->ActiveInHierarchy()) return;
    if (enabled)
        rt->ComponentBecameActive(this);
    else
        rt->ComponentBecameInactive(this);
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && m_gameObject && m_gameObject->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Runtime* rt = Runtime::Current();
    if (!rt) return {};
    return rt->StartRoutineOn(this, std::move(routine), {});
}

RoutineHandle Component::StartRoutine(Routine routine, std::function<bool(const std::any&)> yieldObserver) {
    Runtime* rt = Runtime::Current();
    if (!rt) return {};
    return rt->StartRoutineOn(this, std::move(routine), std::move(yieldObserver));
}

void Component::StopRoutine(const RoutineHandle& routine) {
    // An ended routine no longer locks, and one owned by another component is left running.
    if (auto s = routine.State().lock(); s && s->owner == this) s->Stop();
}

void Component::StopAllRoutines() {
    if (Runtime* rt = Runtime::Current()) rt->StopRoutinesOf(this);
}

void Component::DestroySelfNow() {
    // Without a runtime the object erases its own entry, which frees this component before the
    // call returns.
    if (Runtime* rt = Runtime::Current())
        rt->DestroyComponentNow(this);
    else if (m_gameObject)
        m_gameObject->RemoveComponentEntry(this);
}

}  // namespace Engine
