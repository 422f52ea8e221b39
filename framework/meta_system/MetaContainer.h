#pragma once
#include <cstddef>
#include <ranges>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "framework/meta_system/MetaCacheable.h"
#include "framework/meta_system/MetaContext.h"
#include "framework/meta_system/MetaView.h"

namespace VL::MetaSystem {

// An interface list that shows one view per meta object or per link. Given entries and a view
// template, it makes one instance of the template per entry as a child of its own scene
// object, binds each to its entry, keeps them in display order, and takes them back when
// entries are removed or the list is replaced.
//
// Returned views wait in a cache for reuse instead of being destroyed (unless cacheEnabled is
// off when they are returned): a later Add with the same template takes the oldest one again.
// A returned view stays active until the late step, so a view returned and taken again within
// one frame is never deactivated. Views are children of the container and go with it.
//
// Links are matched by instance: Remove(link) takes back only the view bound to that very
// MetaLinkRef. A link given by value is bound as a new instance of its own.
class MetaContainer : public Engine::Component {
public:
    // Scales every view down, never up, to fit the container's layout rect (when both have one).
    bool scaleToFit = false;
    // Returned views are kept for reuse; when off they are destroyed.
    bool cacheEnabled = true;

    // The views shown, in display order.
    const std::vector<Engine::Handle<MetaView>>& contents() const { return _contents; }
    // The returned views kept for reuse, oldest first.
    const std::vector<Engine::Handle<MetaCacheable>>& cache() const { return _cache; }

    // Creates a view for the entry (CreateView), moves it to the sibling position equal to
    // the number of views already shown, and appends it to contents. Returns the view, or null
    // when no view could be made (no template).
    MetaView* Add(MetaObject* metaObject, const MetaView* templateView);
    MetaView* Add(std::nullptr_t, const MetaView* templateView) {
        return Add(static_cast<MetaObject*>(nullptr), templateView);
    }
    MetaView* Add(MetaLinkRef metaLink, const MetaView* templateView);
    MetaView* Add(const MetaLink& metaLink, const MetaView* templateView);
    // Add for each entry in list order: pointers or Handles to objects of any meta class,
    // MetaLinkRefs, or links by value.
    template <class R>
        requires std::ranges::range<R> && (!std::is_same_v<std::remove_cvref_t<R>, MetaLink>)
    void Add(const R& entries, const MetaView* templateView) {
        for (const auto& entry : entries) Add(AddEntry(entry), templateView);
    }

    // Clear(), then the matching Add.
    MetaView* Assign(MetaObject* metaObject, const MetaView* templateView);
    MetaView* Assign(std::nullptr_t, const MetaView* templateView) {
        return Assign(static_cast<MetaObject*>(nullptr), templateView);
    }
    MetaView* Assign(MetaLinkRef metaLink, const MetaView* templateView);
    MetaView* Assign(const MetaLink& metaLink, const MetaView* templateView);
    template <class R>
        requires std::ranges::range<R> && (!std::is_same_v<std::remove_cvref_t<R>, MetaLink>)
    void Assign(const R& entries, const MetaView* templateView) {
        Clear();
        Add(entries, templateView);
    }

    // Takes back (ReturnView) the first shown view whose current object is `metaObject` and
    // takes it out of contents; nothing when there is none.
    void Remove(MetaObject* metaObject);
    void Remove(std::nullptr_t) { Remove(static_cast<MetaObject*>(nullptr)); }
    // The same for the first view whose context's link is that very instance; an equal link
    // of another instance matches nothing.
    void Remove(const MetaLinkRef& metaLink);
    // Remove for each entry in list order: pointers or Handles to objects, or MetaLinkRefs.
    template <class R>
        requires std::ranges::range<R>
    void Remove(const R& entries) {
        for (const auto& entry : entries) Remove(RemoveEntry(entry));
    }

    // Takes back every shown view in order, then empties contents.
    void Clear();

    // The late step: deactivates every cached view.
    void LateUpdate() override;

protected:
    // A view bound to the entry: a cached one of this template (CachePop), else a new instance
    // of the template under the container carrying a MetaCacheable. Every MetaView on the
    // view's object is bound; the view's local scale becomes 1, or with scaleToFit the largest
    // scale up to 1 at which its layout rect fits the container's. Null without a template.
    MetaView* CreateView(MetaObject* metaObject, const MetaView* templateView);
    MetaView* CreateView(const MetaLinkRef& metaLink, const MetaView* templateView);
    // The oldest cached view made from `templateView`, taken out of the cache and activated;
    // null when there is none.
    MetaView* CachePop(const MetaView* templateView);
    // Unbinds every MetaView on the view's object (SetObject with no object), then caches the
    // view (when it carries a MetaCacheable and cacheEnabled is on; it stays active until the
    // late step) or destroys its object.
    void ReturnView(MetaView* view);

private:
    static MetaObject* AddEntry(MetaObject* metaObject) { return metaObject; }
    template <class T>
    static MetaObject* AddEntry(const Engine::Handle<T>& metaObject) {
        return metaObject.Get();
    }
    static const MetaLinkRef& AddEntry(const MetaLinkRef& metaLink) { return metaLink; }
    static MetaLinkRef AddEntry(const MetaLink& metaLink) { return std::make_shared<const MetaLink>(metaLink); }
    static MetaObject* RemoveEntry(MetaObject* metaObject) { return metaObject; }
    template <class T>
    static MetaObject* RemoveEntry(const Engine::Handle<T>& metaObject) {
        return metaObject.Get();
    }
    static const MetaLinkRef& RemoveEntry(const MetaLinkRef& metaLink) { return metaLink; }

    // A new or cached instance of the template, not yet bound.
    MetaView* TakeView(const MetaView* templateView);
    // Scale of step 3 and 4 of CreateView.
    void Fit(MetaView& view) const;
    // Appends a created view to contents at the matching sibling position.
    MetaView* Show(MetaView* view);
    // Takes the shown view at `index` back and out of contents.
    void RemoveAt(std::size_t index);

    std::vector<Engine::Handle<MetaView>> _contents;
    std::vector<Engine::Handle<MetaCacheable>> _cache;
};

}  // namespace VL::MetaSystem
