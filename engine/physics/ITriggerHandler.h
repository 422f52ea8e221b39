#pragma once

namespace Engine {

class Collider;

// Implemented by components that want to hear about trigger contacts of the colliders on
// their own game object. In each physics step, for every pair of overlapping colliders of
// which at least one is a trigger, the components of both objects hear, with the other
// collider as the argument: OnTriggerEnter in the first step of the overlap, OnTriggerStay in
// each later step while it lasts, OnTriggerExit in the first step without it. Disabling or
// destroying a collider (or deactivating its object) ends its contacts at once with
// OnTriggerExit to the objects that are still active. The messages also reach handlers whose
// component is disabled, so that a handler can enable itself in response; they never reach
// an inactive object. The argument is valid only during the call: keep a Handle.
class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
};

}  // namespace Engine
