#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UiComponentCache.h"
#include "engine/ui/UiRoles.h"

namespace Engine {
namespace {

float ValueOf(const ILayoutElement& e, int axis, int which) {
    if (axis == 0) return which == 0 ? e.MinWidth() : which == 1 ? e.PreferredWidth() : e.FlexibleWidth();
    return which == 0 ? e.MinHeight() : which == 1 ? e.PreferredHeight() : e.FlexibleHeight();
}

// The min, preferred and flexible values the object's layout elements give on one axis: for
// each, the value of the highest priority that sets it (the largest among equals); unset
// everywhere gives 0.
LayoutUtility::Sizes GetLayoutProperties(const RectTransform& rect, int axis) {
    const GameObject* go = rect.GetGameObject();
    UiComponentCache& cache = rect.UiComponents();
    float best[3] = {0.0f, 0.0f, 0.0f};
    int bestPriority[3] = {-2147483647, -2147483647, -2147483647};
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        UiComponentInfo info = cache.At(go, i);
        if (!(info.roles & kRoleLayoutElement) || !info.component->IsActiveAndEnabled()) continue;
        const ILayoutElement* e = info.element;
        const int priority = e->LayoutPriority();
        for (int which = 0; which < 3; ++which) {
            const float v = ValueOf(*e, axis, which);
            if (v < 0.0f) continue;
            if (priority > bestPriority[which]) {
                best[which] = v;
                bestPriority[which] = priority;
            } else if (priority == bestPriority[which] && v > best[which]) {
                best[which] = v;
            }
        }
    }
    return {best[0], best[1], best[2]};
}

UiComponentInfo InfoAt(const RectTransform* rect, const GameObject* go, std::size_t i) {
    return rect ? rect->UiComponents().At(go, i) : UiComponentInfo::Of(go->ComponentAt(i));
}

// What a layout after changes lays out again: the objects on the way from each change up to the
// root, and the subtrees laid out whole (each change's own, and every rect the pass resizes).
// Null lays out everything.
// A few transforms, kept sorted: a change touches a handful of objects, and the passes ask
// about every child they meet, so a short binary search beats hashing each one.
class TransformSet {
public:
    void insert(const Transform* t) {
        auto at = std::lower_bound(m_items.begin(), m_items.end(), t, std::less<const Transform*>());
        if (at == m_items.end() || *at != t) m_items.insert(at, t);
    }
    std::size_t count(const Transform* t) const { return std::binary_search(m_items.begin(), m_items.end(), t, std::less<const Transform*>()) ? 1 : 0; }

private:
    std::vector<const Transform*> m_items;
};

struct Partial {
    TransformSet onPath;
    TransformSet whole;
    bool Visits(const Transform* t) const { return onPath.count(t) != 0 || whole.count(t) != 0; }
};

void Calculate(Transform* t, int axis, const Partial* partial = nullptr, bool whole = true) {
    GameObject* go = t->GetGameObject();
    if (!go->ActiveInHierarchy()) return;
    if (partial && !whole) whole = partial->whole.count(t) != 0;
    for (std::size_t i = 0; i < t->ChildCount(); ++i) {
        Transform* child = t->GetChild(i);
        // A subtree nothing changed in keeps the layout inputs it worked out last time.
        if (whole || partial->Visits(child)) Calculate(child, axis, partial, whole);
    }
    const RectTransform* rect = AsRectTransform(t);
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        UiComponentInfo info = InfoAt(rect, go, i);
        if (!(info.roles & kRoleLayoutElement) || !info.component->IsActiveAndEnabled()) continue;
        if (axis == 0)
            info.element->CalculateLayoutInputHorizontal();
        else
            info.element->CalculateLayoutInputVertical();
    }
}

void Control(Transform* t, int axis, Partial* partial = nullptr, bool whole = true) {
    GameObject* go = t->GetGameObject();
    if (!go->ActiveInHierarchy()) return;
    auto apply = [axis](ILayoutController& c) {
        if (axis == 0)
            c.SetLayoutHorizontal();
        else
            c.SetLayoutVertical();
    };
    const RectTransform* rect = AsRectTransform(t);
    if (partial && !whole) whole = partial->whole.count(t) != 0;
    // The children's sizes before this object's controllers place them: a child they resize is
    // laid out again whole, one they only move keeps what is inside it as it is.
    std::vector<Vector2> sizes;
    if (!whole) {
        sizes.reserve(t->ChildCount());
        for (std::size_t i = 0; i < t->ChildCount(); ++i) {
            const RectTransform* child = AsRectTransform(t->GetChild(i));
            sizes.push_back(child ? child->GetRect().Size() : Vector2(0.0f, 0.0f));
        }
    }
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        UiComponentInfo info = InfoAt(rect, go, i);
        if (!(info.roles & kRoleLayoutSelfController) || !info.component->IsActiveAndEnabled()) continue;
        apply(*info.controller);
    }
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        UiComponentInfo info = InfoAt(rect, go, i);
        if (!(info.roles & kRoleLayoutController) || (info.roles & kRoleLayoutSelfController) ||
            !info.component->IsActiveAndEnabled())
            continue;
        apply(*info.controller);
    }
    for (std::size_t i = 0; i < t->ChildCount(); ++i) {
        Transform* child = t->GetChild(i);
        if (whole) {
            Control(child, axis, partial, true);
            continue;
        }
        const RectTransform* childRect = AsRectTransform(child);
        const Vector2 now = childRect ? childRect->GetRect().Size() : Vector2(0.0f, 0.0f);
        // A child the controllers added has no size from before: it is laid out whole.
        if (i >= sizes.size() || now.x != sizes[i].x || now.y != sizes[i].y) {
            partial->whole.insert(child);
            Control(child, axis, partial, true);
        } else if (partial->Visits(child)) {
            Control(child, axis, partial, false);
        }
    }
}

}  // namespace

LayoutUtility::Sizes LayoutUtility::GetSizes(const RectTransform& rect, int axis) {
    Sizes sizes = GetLayoutProperties(rect, axis);
    sizes.preferred = std::max(sizes.min, sizes.preferred);
    return sizes;
}

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) { return GetLayoutProperties(rect, axis).min; }

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) { return GetSizes(rect, axis).preferred; }

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return GetLayoutProperties(rect, axis).flexible;
}

namespace {

// The enabled layout group of t's object, or null.
const ILayoutGroup* EnabledGroupOf(Transform* t) {
    GameObject* go = t->GetGameObject();
    const RectTransform* rect = AsRectTransform(t);
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        UiComponentInfo info = InfoAt(rect, go, i);
        if (!(info.roles & kRoleLayoutController) || (info.roles & kRoleLayoutSelfController) ||
            !info.component->IsActiveAndEnabled())
            continue;
        if (const auto* group = dynamic_cast<const ILayoutGroup*>(info.controller)) return group;
    }
    return nullptr;
}

}  // namespace

Transform* LayoutRebuilder::LayoutRootOf(Transform* changed) {
    Transform* root = changed;
    for (Transform* parent = root ? root->Parent() : nullptr; parent; parent = parent->Parent()) {
        const ILayoutGroup* group = EnabledGroupOf(parent);
        if (!group || !group->FollowsChildSizes()) break;
        root = parent;
    }
    return root;
}

bool LayoutRebuilder::PlacesChildren(Transform* t) {
    GameObject* go = t->GetGameObject();
    const RectTransform* rect = AsRectTransform(t);
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        UiComponentInfo info = InfoAt(rect, go, i);
        if ((info.roles & kRoleLayoutController) && !(info.roles & kRoleLayoutSelfController) &&
            info.component->IsActiveAndEnabled())
            return true;
    }
    return false;
}

void LayoutRebuilder::Rebuild(RectTransform* root) { Rebuild(static_cast<Transform*>(root)); }

void LayoutRebuilder::Rebuild(Transform* root) {
    if (!root) return;
    Calculate(root, 0);
    Control(root, 0);
    Calculate(root, 1);
    Control(root, 1);
}

void LayoutRebuilder::Rebuild(Transform* root, const std::vector<Change>& changes) {
    if (!root) return;
    Partial partial;
    for (const Change& change : changes) {
        Transform* place = change.at;
        if (!place || (place != root && !place->IsChildOf(root))) {
            // A change this subtree cannot place: all of it.
            Rebuild(root);
            return;
        }
        if (change.within) partial.whole.insert(place);
        for (Transform* t = place; t && t != root; t = t->Parent()) partial.onPath.insert(t);
    }
    partial.onPath.insert(root);
    Calculate(root, 0, &partial, false);
    Control(root, 0, &partial, false);
    Calculate(root, 1, &partial, false);
    Control(root, 1, &partial, false);
}

}  // namespace Engine
