#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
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
    float best = fallback;
    int bestPriority = -2147483647;
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        if (!(UiRolesOf(c) & kRoleLayoutElement) || !c->IsActiveAndEnabled()) continue;
        auto* e = dynamic_cast<ILayoutElement*>(c);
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

template <class T, class F>
void ForEachComponentOf(GameObject* go, uint32_t role, F&& f) {
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        if (!(UiRolesOf(c) & role) || !c->IsActiveAndEnabled()) continue;
        if (auto* t = dynamic_cast<T*>(c)) f(*t);
    }
}

void Calculate(Transform* t, int axis) {
    GameObject* go = t->GetGameObject();
    if (!go->ActiveInHierarchy()) return;
    for (std::size_t i = 0; i < t->ChildCount(); ++i) Calculate(t->GetChild(i), axis);
    ForEachComponentOf<ILayoutElement>(go, kRoleLayoutElement, [axis](ILayoutElement& e) {
        if (axis == 0)
            e.CalculateLayoutInputHorizontal();
        else
            e.CalculateLayoutInputVertical();
    });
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
    ForEachComponentOf<ILayoutSelfController>(go, kRoleLayoutSelfController, apply);
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        uint32_t roles = UiRolesOf(c);
        if (!(roles & kRoleLayoutController) || (roles & kRoleLayoutSelfController) || !c->IsActiveAndEnabled()) continue;
        apply(*dynamic_cast<ILayoutController*>(c));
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

void LayoutRebuilder::Rebuild(RectTransform* root) {
    if (!root) return;
    Calculate(root, 0);
    Control(root, 0);
    Calculate(root, 1);
    Control(root, 1);
}

}  // namespace Engine
