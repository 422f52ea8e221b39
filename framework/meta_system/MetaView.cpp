/*
 * Forwards a view's calls to the MetaContext on its own scene object, so the view holds no binding
 * itself, just a cached handle. The forwarding calls go through RequireContext, which asks Context
 * for it and logs when there is none.
 */
#include "framework/meta_system/MetaView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

namespace VL::MetaSystem {

MetaContext* MetaView::Context() const {
    if (MetaContext* cached = m_Context.Get()) return cached;
    // A failed search leaves the handle null, so the next call searches again and finds a context
    // added later.
    m_Context = GetGameObject() ? GetGameObject()->GetComponent<MetaContext>() : nullptr;
    return m_Context.Get();
}

MetaContext* MetaView::RequireContext() const {
    MetaContext* context = Context();
    if (!context) {
        // A view without a scene object also ends up here, hence the "?" name. The error is logged
        // on every such call, not once.
        const std::string object = GetGameObject() ? GetGameObject()->Name() : std::string("?");
        Engine::Log::Error("MetaView " + Engine::TypeNameOf(*this) + ": the object '" + object +
                               "' has no MetaContext; the view shows nothing",
                           this);
    }
    return context;
}

bool MetaView::SetObject(MetaObject* value) {
    MetaContext* context = RequireContext();
    return context && context->SetObject(value);
}

bool MetaView::SetLink(MetaLinkRef value) {
    MetaContext* context = RequireContext();
    return context && context->SetLink(std::move(value));
}

bool MetaView::SetLink(const MetaLink& value) {
    MetaContext* context = RequireContext();
    return context && context->SetLink(value);
}

MetaObject* MetaView::GetObject() const {
    const MetaContext* context = RequireContext();
    return context ? context->GetObject() : nullptr;
}

const MetaLinkRef& MetaView::GetLink() const {
    // The result is a reference, so the fallback must outlive the call.
    static const MetaLinkRef none;
    const MetaContext* context = RequireContext();
    return context ? context->GetLink() : none;
}

bool MetaView::HasObject() const {
    const MetaContext* context = RequireContext();
    return context && context->HasObject();
}

bool MetaView::HasProperty(std::string_view metaProperty) const {
    const MetaContext* context = RequireContext();
    return context && context->HasProperty(metaProperty);
}

std::optional<std::string> MetaView::ResolveKey(std::string_view key) const {
    const MetaContext* context = RequireContext();
    return context ? context->ResolveKey(key) : std::nullopt;
}

// Accepts everything, null included, unless a derived view overrides it.
bool MetaView::AcceptsObject(MetaObject*) { return true; }

}  // namespace VL::MetaSystem
