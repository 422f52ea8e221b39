#include "engine/ui/LayoutRebuilder.h"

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

// which: 0 min, 1 preferred, 2 flexible. Unset everywhere gives the fallback.
float GetLayoutProperty(const RectTransform& rect, int axis, int which, float fallback) {
    const GameObject* go = rect.GetGameObject();
    UiComponentCache& cache = rect.UiComponents();
    float best = fallback;
    int bestPriority = -2147483647;
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        UiComponentInfo info = cache.At(go, i);
        if (!(info.roles & kRoleLayoutElement) || !info.component->IsActiveAndEnabled()) continue;
        ILayoutElement* e = info.element;
        float v = ValueOf(*e, axis, which);
        if (v < 0.0f) continue;
        int priority = e->LayoutPriority();
        if (priority > bestPriority) {
            best = v;
            bestPriority = priority;
        } else if (priority == bestPriority && v > best) {
            best = v;
        }
    }
    return best;
}

UiComponentInfo InfoAt(const RectTransform* rect, const GameObject* go, std::size_t i) {
    return rect ? rect->UiComponents().At(go, i) : UiComponentInfo::Of(go->ComponentAt(i));
}

void Calculate(Transform* t, int axis) {
    GameObject* go = t->GetGameObject();
    if (!go->ActiveInHierarchy()) return;
    for (std::size_t i = 0; i < t->ChildCount(); ++i) Calculate(t->GetChild(i), axis);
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

void Control(Transform* t, int axis) {
    GameObject* go = t->GetGameObject();
    if (!go->ActiveInHierarchy()) return;
    auto apply = [axis](ILayoutController& c) {
        if (axis == 0)
            c.SetLayoutHorizontal();
        else
            c.SetLayoutVertical();
    };
    const RectTransform* rect = AsRectTransform(t);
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
    for (std::size_t i = 0; i < t->ChildCount(); ++i) Control(t->GetChild(i), axis);
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) { return GetLayoutProperty(rect, axis, 0, 0.0f); }

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    return std::max(GetLayoutProperty(rect, axis, 0, 0.0f), GetLayoutProperty(rect, axis, 1, 0.0f));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return GetLayoutProperty(rect, axis, 2, 0.0f);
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

}  // namespace Engine
