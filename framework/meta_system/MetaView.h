#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "framework/meta_system/MetaContext.h"

namespace VL::MetaSystem {

// A display component of an interface element that shows a meta object: the base of the
// game's typed views (a car view, a currency counter ...). It reads the bound values through
// the MetaContext on its own scene object, by property name, and is refreshed by that context
// through the hooks below, at most once per frame.
//
// Every forwarding operation needs the context: on an object without one they log an error
// and act as if nothing were bound (false, null, no value).
class MetaView : public Engine::Component {
public:
    // The context on the same scene object, looked up on first use and cached (looked up
    // again when the cached one is gone); null when the object has none.
    MetaContext* Context() const;

    bool SetObject(MetaObject* value);
    bool SetLink(MetaLinkRef value);
    bool SetLink(const MetaLink& value);
    MetaObject* GetObject() const;
    const MetaLinkRef& GetLink() const;
    bool HasObject() const;
    bool HasProperty(std::string_view metaProperty) const;
    template <class T>
    T GetProperty(std::string_view metaProperty) const {
        const MetaContext* context = RequireContext();
        return context ? context->GetProperty<T>(metaProperty) : T{};
    }
    std::optional<std::string> ResolveKey(std::string_view key) const;

    // Whether this view can show `value` (which may be null: an unbinding is asked about
    // too). A refusal by any view of the object makes the binding fail.
    virtual bool AcceptsObject(MetaObject* value);

protected:
    MetaView() = default;
    MetaView(const MetaView&) = default;

    // Another object was bound; called in the late step, before OnChanged.
    virtual void OnObjectChanged() {}
    // The context was unbound (no current object); called at once.
    virtual void OnObjectReset() {}
    // Something shown may have changed; called in the late step, once per frame.
    virtual void OnChanged() {}
    // Once, when the context collects its views.
    virtual void OnInitialize() {}
    // Once, when the context is destroyed, if it had collected its views.
    virtual void OnFinalize() {}

private:
    friend class MetaContext;

    // How the context reaches the protected hooks.
    void CallOnObjectChanged() { OnObjectChanged(); }
    void CallOnObjectReset() { OnObjectReset(); }
    void CallOnChanged() { OnChanged(); }
    void CallOnInitialize() { OnInitialize(); }
    void CallOnFinalize() { OnFinalize(); }

    // The context, or null after logging that the view cannot be used without one.
    MetaContext* RequireContext() const;

    mutable Engine::Handle<MetaContext> m_Context;
};

}  // namespace VL::MetaSystem
