/*
 * Works out a layout rect's size and place from its anchors, pivot and size delta, and keeps both
 * right as those settings or the parent's rectangle change. The anchored position is not stored:
 * it is derived from the local position, so a change of settings has to read it first and write
 * the local position back afterwards. Setting changes go through ChangeSettings, which passes the
 * old and new rectangles down the children before handlers are told. Reading a rectangle asks up
 * the parent chain instead, with results cached under a shared epoch.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/ChangePlaces.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/UiRoles.h"

namespace Engine {
namespace {
// RectIn puts the pivot into x and y (-pivot * size), so comparing rectangles covers both: 100x50
// with a centred pivot is (-50, -25, 100, 50). On an axis of zero size a pivot change does not
// show.
bool SameSizeAndPivot(const Rect& a, const Rect& b) { return a == b; }
}  // namespace

// Setting the anchored position to zero moves the local x and y onto the anchor reference point.
// With the default centred anchors in a parent rectangle (0, 0, 200, 100) that is (100, 50).
RectTransform* RectTransform::Create(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetAnchoredPosition(Vector2::Zero());
    return rect;
}

RectTransform* RectTransform::Of(const GameObject* go) {
    return go ? AsRectTransform(go->GetTransform()) : nullptr;
}

// Anchors that coincide on an axis leave the size delta as the whole size. Spread ones add their
// share of the parent: width 200, anchors 0.25 to 0.75 and delta 10 give 110.
Vector2 RectTransform::SizeIn(const Rect& parent) const {
    return Vector2(parent.width * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x,
                   parent.height * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y);
}

// For example, a parent with x -50 and width 200, anchors 0 to 1 and pivot 0.25 give -50 + 200 *
// 0.25 = 0.
Vector2 RectTransform::AnchorReferenceIn(const Rect& parent) const {
    Vector2 a(m_anchorMin.x + (m_anchorMax.x - m_anchorMin.x) * m_pivot.x,
              m_anchorMin.y + (m_anchorMax.y - m_anchorMin.y) * m_pivot.y);
    return Vector2(parent.x + parent.width * a.x, parent.y + parent.height * a.y);
}

Rect RectTransform::RectIn(const Rect& parent) const {
    Vector2 size = SizeIn(parent);
    return Rect(-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y);
}

const RectTransform* RectTransform::ParentAsRect() const {
    const Transform* parent = Parent();
    if (!parent) return nullptr;
    // The id is compared as well as the address, since a new transform may be allocated where a
    // freed parent was.
    if (parent != m_castParent || parent->InstanceId() != m_castParentId) {
        m_castParent = parent;
        m_castParentId = parent->InstanceId();
        m_castParentRect = AsRectTransform(parent);
    }
    return m_castParentRect;
}

Rect RectTransform::ParentRect() const {
    const RectTransform* parent = ParentAsRect();
    return parent ? parent->GetRect() : Rect();
}

// Every layout rect up the chain must hold, because each size may depend on the one above. The
// walk ends at the first parent that is not a layout rect, so even a cache hit costs one step per
// level.
bool RectTransform::CachedRectHolds() const {
    for (const RectTransform* r = this; r;) {
        if (r->m_rectCache.epoch != s_rectEpoch || r->m_rectCache.parent != r->Parent()) return false;
        r = r->ParentAsRect();
    }
    return true;
}

Rect RectTransform::GetRect() const {
    if (CachedRectHolds()) return m_rectCache.rect;
    // ParentRect calls GetRect on the parent, so a miss refreshes the stale ancestors before this
    // entry is stored.
    Rect rect = RectIn(ParentRect());
    m_rectCache.epoch = s_rectEpoch;
    m_rectCache.parent = Parent();
    m_rectCache.rect = rect;
    return rect;
}

Vector2 RectTransform::AnchoredPosition() const {
    Vector3 local = LocalPosition();
    Vector2 ref = AnchorReferenceIn(ParentRect());
    return Vector2(local.x - ref.x, local.y - ref.y);
}

void RectTransform::SetLocalXY(Vector2 xy) {
    Vector3 local = LocalPosition();
    SetLocalPosition(Vector3(xy.x, xy.y, local.z));
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    SetLocalXY(AnchorReferenceIn(ParentRect()) + value);
}

Vector3 RectTransform::AnchoredPosition3D() const {
    Vector2 ap = AnchoredPosition();
    return Vector3(ap.x, ap.y, LocalPosition().z);
}

void RectTransform::SetAnchoredPosition3D(Vector3 value) {
    Vector2 ref = AnchorReferenceIn(ParentRect());
    SetLocalPosition(Vector3(ref.x + value.x, ref.y + value.y, value.z));
}

template <class F>
void RectTransform::ChangeSettings(F&& mutate) {
    const Settings old{m_anchorMin, m_anchorMax, m_pivot, m_sizeDelta};
    mutate();
    // Layouts set every child's settings each pass, mostly to what they were: that costs no
    // look at the parent's rectangle.
    if (Same(old.anchorMin, m_anchorMin) && Same(old.anchorMax, m_anchorMax) &&
        Same(old.pivot, m_pivot) && Same(old.sizeDelta, m_sizeDelta))
        return;
    const Settings changed{m_anchorMin, m_anchorMax, m_pivot, m_sizeDelta};
    auto apply = [this](const Settings& s) {
        m_anchorMin = s.anchorMin;
        m_anchorMax = s.anchorMax;
        m_pivot = s.pivot;
        m_sizeDelta = s.sizeDelta;
    };
    // The old settings go back in place because AnchoredPosition and RectIn read the members; with
    // the new ones, the unmoved local position would give a different anchored position.
    apply(old);
    Rect parent = ParentRect();
    Vector2 anchored = AnchoredPosition();
    Rect before = RectIn(parent);
    apply(changed);
    // Must come before the children and handlers run, or a GetRect call from them could return the
    // rectangle from before the change.
    ++s_rectEpoch;
    SetLocalXY(AnchorReferenceIn(parent) + anchored);
    ChangePlaces::MarkResize(this);
    Rect after = RectIn(parent);
    if (!SameSizeAndPivot(before, after)) {
        ChildrenFollow(before, after);
        NotifyDimensions();
    }
}

void RectTransform::ChildrenFollow(const Rect& oldRect, const Rect& newRect) {
    for (std::size_t i = 0; i < ChildCount(); ++i)
        if (auto* child = AsRectTransform(GetChild(i))) child->ParentRectChanged(oldRect, newRect);
}

// Both parent rectangles are passed in because ParentRect would already give the new one, while
// the local position still belongs to the old. The descent stops at a child whose own rectangle
// stays equal, such as one with coinciding anchors.
void RectTransform::ParentRectChanged(const Rect& oldParent, const Rect& newParent) {
    Vector3 local = LocalPosition();
    Vector2 oldRef = AnchorReferenceIn(oldParent);
    Vector2 anchored(local.x - oldRef.x, local.y - oldRef.y);
    SetLocalXY(AnchorReferenceIn(newParent) + anchored);
    Rect before = RectIn(oldParent);
    Rect after = RectIn(newParent);
    if (!SameSizeAndPivot(before, after)) {
        ChildrenFollow(before, after);
        NotifyDimensions();
    }
}

void RectTransform::NotifyDimensions() {
    if (GameObject* go = GetGameObject()) {
        for (auto* handler : go->GetComponents<IRectDimensionsHandler>()) {
            // A handler that throws a standard exception is logged, and the remaining handlers and
            // the event still run.
            try {
                handler->OnRectTransformDimensionsChange();
            } catch (const std::exception& e) {
                Log::Error(std::string("Exception in OnRectTransformDimensionsChange: ") + e.what(), go);
            }
        }
    }
    m_dimensionsChanged.Invoke();
}

void RectTransform::OnParentChanged() {
    ++s_rectEpoch;
    // Keeping the world placement may give another size when the new parent differs;
    // the element's own settings stay, its children follow its new rectangle.
    NotifyDimensions();
}

void RectTransform::SetAnchorMin(Vector2 value) { ChangeSettings([&] { m_anchorMin = value; }); }
void RectTransform::SetAnchorMax(Vector2 value) { ChangeSettings([&] { m_anchorMax = value; }); }
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    ChangeSettings([&] {
        m_anchorMin = min;
        m_anchorMax = max;
    });
}
void RectTransform::SetPivot(Vector2 value) { ChangeSettings([&] { m_pivot = value; }); }
void RectTransform::SetSizeDelta(Vector2 value) { ChangeSettings([&] { m_sizeDelta = value; }); }

// The anchor distance cancels out, so the size delta alone is enough, even for a stretched
// element.
Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - Vector2::Scale(m_sizeDelta, m_pivot);
}

Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Vector2::Scale(m_sizeDelta, Vector2::One() - m_pivot);
}

// Keeps the upper-right corner still. With size delta 100, pivot 0.5 and anchored position 0,
// moving the offset from -50 to -30 gives delta 80 and position 10, so the upper offset stays 10 +
// 40 = 50.
void RectTransform::SetOffsetMin(Vector2 value) {
    Vector2 offset = value - OffsetMin();
    Vector2 anchored = AnchoredPosition();
    SetSizeDelta(m_sizeDelta - offset);
    SetAnchoredPosition(anchored + Vector2::Scale(offset, Vector2::One() - m_pivot));
}

// Mirrors SetOffsetMin with the lower-left corner fixed, so the position moves by the pivot's
// share of the growth.
void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 offset = value - OffsetMax();
    Vector2 anchored = AnchoredPosition();
    SetSizeDelta(m_sizeDelta + offset);
    SetAnchoredPosition(anchored + Vector2::Scale(offset, m_pivot));
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = GetRect();
    return {Vector3(r.XMin(), r.YMin(), 0.0f), Vector3(r.XMin(), r.YMax(), 0.0f), Vector3(r.XMax(), r.YMax(), 0.0f),
            Vector3(r.XMax(), r.YMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    Matrix4x4 m = LocalToWorldMatrix();
    for (auto& c : corners) c = m.MultiplyPoint3x4(c);
    return corners;
}

Rect RectTransform::GetWorldRect() const {
    const std::array<Vector3, 4> corners = GetWorldCorners();
    // Starts from one corner and takes the extremes of all four, as rotation or negative scale can
    // put any of them outermost.
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const Vector3& c : corners) {
        x0 = std::min(x0, c.x), y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Rect parent = ParentRect();
    float parentSize = i == 0 ? parent.width : parent.height;
    Vector2 delta = m_sizeDelta;
    // Solves SizeIn for the delta: size 150 in a parent 200 wide with anchors 0 to 1 needs -50.
    delta[i] = size - parentSize * (m_anchorMax[i] - m_anchorMin[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    Vector2 min = m_anchorMin, max = m_anchorMax, delta = m_sizeDelta;
    min[axis] = anchor;
    max[axis] = anchor;
    delta[axis] = size;
    // Read for the sake of the other axis, whose anchored position is written back unchanged.
    Vector2 anchored = AnchoredPosition();
    ChangeSettings([&] {
        m_anchorMin = min;
        m_anchorMax = max;
        m_sizeDelta = delta;
    });
    // The pivot's distance from the edge is added to the inset, negated at the top and right.
    // Inset 10, size 40 and pivot 0.5 give 30 from the left edge and -30 from the right.
    anchored[axis] = end ? -inset - size * (1.0f - m_pivot[axis]) : inset + size * m_pivot[axis];
    SetAnchoredPosition(anchored);
}

}  // namespace Engine
