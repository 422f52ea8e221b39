#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "framework/meta_system/MetaLink.h"
#include "framework/meta_system/MetaObject.h"
#include "framework/meta_system/MetaTraits.h"
#include "framework/meta_system/MetaValue.h"

namespace VL::MetaSystem {

class MetaView;

// A bound link, shared so that it keeps its identity: the context, a container and the code
// that made it all hold the same instance, and "the same link" means the same instance.
using MetaLinkRef = std::shared_ptr<const MetaLink>;

// The binding of one interface element to the meta model. Every scene object that shows a
// meta object carries exactly one context and one or more MetaView components; the views of
// the context are the MetaView components of that same object, in component order.
//
// The context binds a link (an object with display overrides) or, through SetObject, an
// object wrapped in a link without pairs. It asks its views whether they accept an object,
// listens to the current object through the hub's object listeners, and refreshes its views
// at most once per frame, in the late step: a newly bound object gives OnObjectChanged then
// OnChanged; any number of property changes within one frame give one OnChanged.
//
// The current object is the link's object while a link is set, otherwise m_InitialObject.
// A destroyed context never leaves a listener behind in the hub, whatever it was bound to.
// Main thread only.
class MetaContext : public Engine::Component {
public:
    // What the late step has to do; a larger level includes the smaller.
    enum class LateUpdateDirty {
        None = 0,           // nothing
        Changed = 1,        // a property of the bound object changed
        ObjectChanged = 2,  // another object was bound
    };

    MetaContext() = default;
    // A copy (Instantiate) keeps the settings of the scene object and starts unbound: it
    // listens to nothing and has not collected its views yet.
    MetaContext(const MetaContext& other);

    // Set on the scene object: this context is the main view of its object (FindMasterView).
    bool m_MasterView = false;
    // Set on the scene object: bound at start when nothing else was bound; also the current
    // object while no link is set.
    Engine::Handle<MetaObject> m_InitialObject;

    // Binds `value` wrapped in a new link without pairs; when the current link already links
    // to `value` and has no pairs, returns true and nothing changes. A null `value` unbinds
    // (the views are asked about that too).
    bool SetObject(MetaObject* value);
    // The binding step. The current link (the same instance) again: true, nothing changes. A
    // link that a view refuses (AcceptsObject of its object, also of no object): false, the
    // old binding and its listener stay and no hook runs. Otherwise the listener moves from
    // the old current object to the new one; with a new current object the views get
    // OnObjectChanged and OnChanged in the late step, without one they get OnObjectReset at
    // once and the late step does nothing. A null `value` removes the link: the current object
    // falls back to m_InitialObject, which is then listened to like any bound object.
    bool SetLink(MetaLinkRef value);
    // Binds a new instance holding a copy of `value`.
    bool SetLink(const MetaLink& value) { return SetLink(std::make_shared<const MetaLink>(value)); }
    // The current link, or null.
    const MetaLinkRef& GetLink() const { return m_Link; }
    // The current object, or null.
    MetaObject* GetObject() const;
    bool HasObject() const { return GetObject() != nullptr; }
    // Asks the MetaView components on the scene object (looked up afresh, so also views added
    // after the context collected its own), in order: false at the first that refuses, true
    // when all accept or there are none.
    bool AcceptsObject(MetaObject* value) const;

    // The value shown for a property: nothing while no link is set (even with
    // m_InitialObject); the link's pair of that name (case ignored) when it has one, also an
    // empty one; otherwise the linked object's GetPropertyValue; otherwise nothing. A link so
    // overrides single properties of its object for display.
    MetaValue GetPropertyValue(std::string_view metaProperty) const;
    // GetPropertyValue gives a value.
    bool HasProperty(std::string_view metaProperty) const { return !GetPropertyValue(metaProperty).IsEmpty(); }
    // The property value when it is a T, otherwise T{} (no error).
    template <class T>
    T GetProperty(std::string_view metaProperty) const {
        const MetaValue value = GetPropertyValue(metaProperty);
        if (value.IsEmpty() || !MetaTraits<T>::Type().CanHold(value)) return T{};
        return MetaTraits<T>::FromValue(value);
    }
    // The text form of the property value, nullopt when there is none; fills the $(key)
    // placeholders of the texts the views show.
    std::optional<std::string> ResolveKey(std::string_view key) const;

    // The first of the context's views that is a T, or null. Collects the views when needed.
    template <class T>
    T* GetView() {
        for (MetaView* view : Views())
            if (T* typed = dynamic_cast<T*>(view)) return typed;
        return nullptr;
    }
    // Among the active views of class T in the loaded scenes, the first whose context has
    // m_MasterView set and whose current object is `metaObject`; null when there is none.
    template <class T>
    static T* FindMasterView(const MetaObject* metaObject) {
        Engine::Runtime* runtime = Engine::Runtime::Current();
        if (!runtime || !metaObject) return nullptr;
        for (T* view : runtime->FindObjectsOfType<T>()) {
            const MetaContext* context = view->Context();
            if (context && context->m_MasterView && context->GetObject() == metaObject) return view;
        }
        return nullptr;
    }

    // The context's views present now, collecting them first when that has not happened:
    // then the MetaView components of the scene object are taken once, and each gets
    // OnInitialize. Views added to the object later are not part of this list.
    std::vector<MetaView*> Views();
    // What the next late step will do.
    LateUpdateDirty DirtyLevel() const { return m_LateUpdateDirty; }
    // The object whose changes this context hears through the hub, or null.
    MetaObject* ListenedObject() const { return m_listening.Get(); }

    // Starts the start routine: it waits until the hub is initialised, collects the views
    // and, when no link is set and m_InitialObject is present, binds it. A context bound by
    // code before its start keeps that binding.
    void Start() override;
    // The late step: OnObjectChanged of every view when another object was bound; then, the
    // level read again (a view may have rebound the context), OnChanged of every view when
    // anything changed; then nothing is pending.
    void LateUpdate() override;
    // Unbinds when a link is set (the views get OnObjectReset), removes the hub listener in
    // every case (also when a view refused the unbinding, or the context listened to
    // m_InitialObject after SetLink(null)), then gives every collected view OnFinalize.
    void OnDestroy() override;

private:
    Engine::Routine InitializeRoutine();
    // The hub's listener: notes a change of the current object.
    void OnMetaObjectChanged(MetaObject& metaObject, const std::string& propertyName);
    void StartListening(MetaObject& metaObject);
    void StopListening();

    MetaLinkRef m_Link;
    std::vector<Engine::Handle<MetaView>> m_Views;
    bool m_viewsCollected = false;
    LateUpdateDirty m_LateUpdateDirty = LateUpdateDirty::None;
    // The object the hub's listener was added to, so that exactly that one is removed again.
    Engine::Handle<MetaObject> m_listening;
};

}  // namespace VL::MetaSystem
