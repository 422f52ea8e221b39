/*
 * Shows one bound view per entry and recycles the views it takes back. Adding goes through
 * CreateView, which gets a cached or new instance from TakeView, binds it and scales it with Fit,
 * and then through Show, which places and records it. Removal runs the other way: the view leaves
 * _contents first, and ReturnView then unbinds it and caches or destroys it. Both lists hold
 * handles, so a view destroyed from outside reads as null and is passed over.
 */
#include "framework/meta_system/MetaContainer.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace VL::MetaSystem {
namespace {

// How far `content` must shrink to fit into `room` along one axis. An axis along which the
// view has no extent sets no limit (rather than a 0/0 scale).
float FitRatio(float room, float content) {
    // Infinity never wins the std::min in Fit, so the other axis decides alone; if both axes are
    // empty, the clamp turns it into 1.
    return content > 0.0f ? room / content : std::numeric_limits<float>::infinity();
}

}  // namespace

MetaView* MetaContainer::Add(MetaObject* metaObject, const MetaView* templateView) {
    return Show(CreateView(metaObject, templateView));
}

MetaView* MetaContainer::Add(MetaLinkRef metaLink, const MetaView* templateView) {
    return Show(CreateView(metaLink, templateView));
}

MetaView* MetaContainer::Add(const MetaLink& metaLink, const MetaView* templateView) {
    return Add(std::make_shared<const MetaLink>(metaLink), templateView);
}

MetaView* MetaContainer::Assign(MetaObject* metaObject, const MetaView* templateView) {
    // Clearing first puts the old views into the cache, so the Add that follows can take one of
    // them again when the template is the same.
    Clear();
    return Add(metaObject, templateView);
}

MetaView* MetaContainer::Assign(MetaLinkRef metaLink, const MetaView* templateView) {
    Clear();
    return Add(std::move(metaLink), templateView);
}

MetaView* MetaContainer::Assign(const MetaLink& metaLink, const MetaView* templateView) {
    Clear();
    return Add(metaLink, templateView);
}

void MetaContainer::Remove(MetaObject* metaObject) {
    for (std::size_t i = 0; i < _contents.size(); ++i) {
        const MetaView* view = _contents[i].Get();
        // A null metaObject is a valid search here: it finds the first view that has a context but
        // no object. The link overload, in contrast, ignores null.
        if (view && view->Context() && view->GetObject() == metaObject) {
            RemoveAt(i);
            return;
        }
    }
}

void MetaContainer::Remove(const MetaLinkRef& metaLink) {
    if (!metaLink) return;
    for (std::size_t i = 0; i < _contents.size(); ++i) {
        const MetaView* view = _contents[i].Get();
        if (view && view->Context() && view->GetLink() == metaLink) {
            RemoveAt(i);
            return;
        }
    }
}

void MetaContainer::Clear() {
    // The list is moved out before any view is unbound, so code that runs during ReturnView sees
    // an empty container and cannot disturb this loop.
    const std::vector<Engine::Handle<MetaView>> shown = std::move(_contents);
    _contents.clear();
    for (const Engine::Handle<MetaView>& view : shown)
        if (MetaView* present = view.Get()) ReturnView(present);
}

void MetaContainer::LateUpdate() {
    for (const Engine::Handle<MetaCacheable>& cached : _cache)
        if (MetaCacheable* entry = cached.Get()) entry->GetGameObject()->SetActive(false);
}

MetaView* MetaContainer::CreateView(MetaObject* metaObject, const MetaView* templateView) {
    MetaView* view = TakeView(templateView);
    if (!view) return nullptr;
    // One scene object may carry several MetaViews, and all of them get the entry, not just the
    // one that is returned.
    for (MetaView* each : view->GetGameObject()->GetComponents<MetaView>()) each->SetObject(metaObject);
    Fit(*view);
    return view;
}

MetaView* MetaContainer::CreateView(const MetaLinkRef& metaLink, const MetaView* templateView) {
    MetaView* view = TakeView(templateView);
    if (!view) return nullptr;
    for (MetaView* each : view->GetGameObject()->GetComponents<MetaView>()) each->SetLink(metaLink);
    Fit(*view);
    return view;
}

MetaView* MetaContainer::CachePop(const MetaView* templateView) {
    for (auto it = _cache.begin(); it != _cache.end();) {
        // Entries are erased only while walking up to the match, so dead ones behind it stay until
        // a later call. Returned views are appended at the end, which makes the first match the
        // oldest.
        MetaCacheable* entry = it->Get();
        MetaView* view = entry ? entry->thisView.Get() : nullptr;
        if (!view) {
            // Destroyed from outside while cached: nothing left to hand out.
            it = _cache.erase(it);
            continue;
        }
        if (entry->template_ == templateView) {
            _cache.erase(it);
            // The late step may have deactivated the view since it was returned, so it is switched
            // on again before it is handed out.
            entry->GetGameObject()->SetActive(true);
            return view;
        }
        ++it;
    }
    return nullptr;
}

void MetaContainer::ReturnView(MetaView* view) {
    // The handle is taken before unbinding because the SetObject calls can run view code that
    // destroys this view. The check below then stops before the dead pointer is used.
    const Engine::Handle<MetaView> handle(view);
    for (MetaView* each : view->GetGameObject()->GetComponents<MetaView>()) each->SetObject(nullptr);
    if (!handle) return;
    MetaCacheable* cacheable = view->GetComponent<MetaCacheable>();
    if (cacheable && cacheEnabled)
        _cache.emplace_back(cacheable);
    else
        Engine::Object::Destroy(view->GetGameObject());
}

MetaView* MetaContainer::TakeView(const MetaView* templateView) {
    if (!templateView) {
        Engine::Log::Error("MetaContainer: no view template given; no view is made", this);
        return nullptr;
    }
    if (MetaView* cached = CachePop(templateView)) return cached;
    MetaView* view = Engine::GameObject::Instantiate(templateView, GetTransform());
    if (!view) return nullptr;
    MetaCacheable* cacheable = view->GetGameObject()->AddComponent<MetaCacheable>();
    // Records which template the instance came from; CachePop compares this pointer, so a view is
    // reused only for the very same template object.
    cacheable->template_ = templateView;
    cacheable->thisView = view;
    return view;
}

void MetaContainer::Fit(MetaView& view) const {
    Engine::Transform* transform = view.GetTransform();
    // A reused view may still carry the scale of its last use, so it starts from 1 even when
    // scaleToFit is off.
    transform->SetLocalScale(Engine::Vector3::One());
    if (!scaleToFit) return;
    const Engine::RectTransform* room = Engine::RectTransform::Of(GetGameObject());
    const Engine::RectTransform* content = Engine::RectTransform::Of(view.GetGameObject());
    if (!room || !content) return;
    const Engine::Rect roomRect = room->GetRect();
    const Engine::Rect contentRect = content->GetRect();
    // The tighter axis decides. A room of 200 x 100 and content of 400 x 100 give 0.5 and 1, so
    // the scale is 0.5; content of 100 x 50 gives 2 and 2, which the clamp cuts to 1.
    const float ratio =
        std::min(FitRatio(roomRect.width, contentRect.width), FitRatio(roomRect.height, contentRect.height));
    const float scale = Engine::Mathf::Clamp(ratio, 0.0f, 1.0f);
    transform->SetLocalScale({scale, scale, scale});
}

MetaView* MetaContainer::Show(MetaView* view) {
    if (!view) return nullptr;
    // Cached views are still children of the container, so a new view must be put in front of
    // them. With two views shown and one cached, the index is 2 and the cached one moves behind
    // it.
    view->GetTransform()->SetSiblingIndex(static_cast<int>(_contents.size()));
    _contents.emplace_back(view);
    return view;
}

void MetaContainer::RemoveAt(std::size_t index) {
    // The handle is copied because the erase destroys the element, and the view leaves _contents
    // before ReturnView can run any view code.
    const Engine::Handle<MetaView> view = _contents[index];
    _contents.erase(_contents.begin() + static_cast<std::ptrdiff_t>(index));
    if (MetaView* present = view.Get()) ReturnView(present);
}

}  // namespace VL::MetaSystem
