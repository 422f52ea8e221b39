#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/ScrollRect.h"
#include "framework/meta_system/MetaObject.h"
#include "game/meta_ui/ScrollRectTweener.h"

// A list that can tell how far it must scroll to bring a meta object's view into sight.
class IMetaScrollable {
public:
    virtual ~IMetaScrollable() = default;
    // The normalised distance along the list's axis; 0 when the object has no view in it.
    virtual float RequiredScrollToShow(const VL::MetaSystem::MetaObject* object) = 0;
};

// A list that can also scroll there itself.
class IMetaScrollableTo : public IMetaScrollable {
public:
    // True when it scrolls to the object's view.
    virtual bool ScrollToShow(const VL::MetaSystem::MetaObject* object) = 0;
};

// The meta-object side of a scroll view: finds the view of an object among the active views
// under the content and asks the tweener on the same object how far it is out of sight.
class MetaScrollRect : public Engine::Component, public IMetaScrollable {
public:
    MetaScrollRect() = default;
    MetaScrollRect(const MetaScrollRect&) = default;

    // The scroll view and the tweener on this object, looked up when the component starts.
    Engine::Handle<Engine::ScrollRect> scroll;
    Engine::Handle<ScrollRectTweener> tweener;

    // The horizontal component of the distance for a horizontal list, else the vertical one;
    // 0 without a view of the object, a content, or a tweener.
    float RequiredScrollToShow(const VL::MetaSystem::MetaObject* object) override;

    void Start() override;
};
