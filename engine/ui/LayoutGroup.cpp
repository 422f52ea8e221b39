/*
 * Gathers the children a layout group places and provides the arithmetic for placing them.
 * CalculateLayoutInputHorizontal fills the child list, so it has to run before RectChildren is
 * read, in the vertical steps too. Throughout, axis 0 is horizontal and axis 1 vertical, with
 * positions measured from the left or top edge.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiComponentCache.h"
#include "engine/ui/UiRoles.h"

namespace Engine {
namespace {
bool IgnoresLayout(RectTransform& rect) {
    const GameObject* go = rect.GetGameObject();
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        UiComponentInfo info = rect.UiComponents().At(go, i);
        // A disabled ignorer does not count; one enabled ignorer that says yes is enough.
        if (!(info.roles & kRoleLayoutIgnorer) || !info.component->IsActiveAndEnabled()) continue;
        if (info.ignorer->IgnoreLayout()) return true;
    }
    return false;
}
}  // namespace

RectTransform* LayoutGroup::Self() const { return AsRectTransform(GetTransform()); }

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Emptied first, because the raw pointers of an earlier step may no longer be valid.
    m_rectChildren.clear();
    Transform* t = GetTransform();
    for (std::size_t i = 0; i < t->ChildCount(); ++i) {
        auto* child = AsRectTransform(t->GetChild(i));
        if (!child || !child->GetGameObject()->ActiveInHierarchy() || IgnoresLayout(*child)) continue;
        m_rectChildren.push_back(child);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    m_totalMin[axis] = totalMin;
    m_totalPreferred[axis] = totalPreferred;
    m_totalFlexible[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    // Relies on the enum's order, three columns per row: MiddleRight is 5, so 5 % 3 = 2 gives 1
    // across and 5 / 3 = 1 gives 0.5 down.
    int a = static_cast<int>(m_childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float padding = static_cast<float>(axis == 0 ? m_padding.Horizontal() : m_padding.Vertical());
    float required = requiredSpaceWithoutPadding + padding;
    Rect r = Self()->GetRect();
    float available = axis == 0 ? r.width : r.height;
    float surplus = available - required;
    // In a width of 200 with padding 10 left and 20 right, content of 100 leaves 70, so centred it
    // starts at 45. Content that is too large makes the surplus negative, and centred content of
    // 200 starts at -5.
    return static_cast<float>(axis == 0 ? m_padding.left : m_padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float scaleFactor) {
    if (!child) return;
    Vector2 min = child->AnchorMin(), max = child->AnchorMax();
    min[axis] = axis == 0 ? 0.0f : 1.0f;
    max[axis] = min[axis];
    child->SetAnchors(min, max);
    Vector2 anchored = child->AnchoredPosition();
    Vector2 size = child->SizeDelta();
    Vector2 pivot = child->Pivot();
    // Moves from the child's edge to its pivot; y grows upwards, hence the minus signs. With pos
    // 10, size 40, pivot 0.25 and scale 1, x is 20 and y is -40.
    anchored[axis] = axis == 0 ? pos + size[axis] * pivot[axis] * scaleFactor
                               : -pos - size[axis] * (1.0f - pivot[axis]) * scaleFactor;
    child->SetAnchoredPosition(anchored);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size, float scaleFactor) {
    if (!child) return;
    Vector2 min = child->AnchorMin(), max = child->AnchorMax();
    min[axis] = axis == 0 ? 0.0f : 1.0f;
    max[axis] = min[axis];
    child->SetAnchors(min, max);
    Vector2 delta = child->SizeDelta();
    // Both anchors now coincide on this axis, so the size delta is the size itself; the scale
    // affects only the pivot's offset below.
    delta[axis] = size;
    child->SetSizeDelta(delta);
    Vector2 anchored = child->AnchoredPosition();
    Vector2 pivot = child->Pivot();
    anchored[axis] = axis == 0 ? pos + size * pivot[axis] * scaleFactor : -pos - size * (1.0f - pivot[axis]) * scaleFactor;
    child->SetAnchoredPosition(anchored);
}

}  // namespace Engine
