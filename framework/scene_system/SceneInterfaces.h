#pragma once

namespace VL::SceneSystem {

// The four ways a component takes part in a scene switch. Nothing registers with the scene
// loader: at each step it looks afresh at every component of every active object of the loaded
// scenes (the objects kept across scenes included) and uses those that implement the interface.
// A call that throws is logged and skipped; the switch goes on.

// Learns, once per load and before the load starts, that its scene is about to be replaced.
class ISceneUnloadingHandler {
public:
    virtual ~ISceneUnloadingHandler() = default;
    virtual void OnSceneUnloading() = 0;
};

// Holds the load back: asked every frame before the load until no element answers true.
class ISceneUnloadingElement {
public:
    virtual ~ISceneUnloadingElement() = default;
    virtual bool IsUnloading() = 0;
};

// Holds the loaded handlers back: asked every frame after the load until no element answers
// true. Every element is asked each time, also after one has answered true.
class ISceneLoadingElement {
public:
    virtual ~ISceneLoadingElement() = default;
    virtual bool IsLoading() = 0;
};

// Learns, once per load, that the new scene is ready (its loading elements are all done). A
// scene requested from here is served by the same switch pass, behind the same loading display.
class ISceneLoadedHandler {
public:
    virtual ~ISceneLoadedHandler() = default;
    virtual void OnSceneLoaded() = 0;
};

}  // namespace VL::SceneSystem
