#pragma once
#include <array>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UiComponentCache.h"

namespace Engine {

// Components on a layout rect's object that want to hear when its size or pivot changes.
class IRectDimensionsHandler {
public:
    virtual ~IRectDimensionsHandler() = default;
    virtual void OnRectTransformDimensionsChange() = 0;
};

// The layout rect of an interface element: a Transform that places a rectangle relative to
// its parent's rectangle. Anchors (min and max, normalised in the parent's rectangle) fix the
// part of the parent the element follows; the size delta is the element's size minus the
// distance between its anchors; the pivot (normalised in the element) is the point the
// anchored position places, as an offset from the anchor reference point (the anchors
// interpolated by the pivot). The element's local position is that placement; writing the
// local or world position through Transform moves the anchored position with it.
// When a rectangle changes size or pivot, children keep their anchored positions (they move
// with their anchors). A parent that is not a layout rect counts as a zero-size rectangle.
// Added with go->AddComponent<RectTransform>(), which replaces the plain transform.
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    // A new game object carrying a layout rect, under parent when given, at its anchors
    // (anchored position zero).
    static RectTransform* Create(std::string name, Transform* parent = nullptr);
    // The object's layout rect, or null when its transform is a plain one.
    static RectTransform* Of(const GameObject* go);

    Vector2 AnchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 value);
    Vector2 AnchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 value);
    // Sets both anchors in one change.
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 Pivot() const { return m_pivot; }
    void SetPivot(Vector2 value);
    Vector2 SizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 value);
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 value);
    // The anchored position with the local z.
    Vector3 AnchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 value);
    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 value);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 value);

    // The rectangle in local space: its origin is the lower-left corner relative to the pivot.
    Rect GetRect() const;
    // The rectangle of the parent (zero for a parent that is not a layout rect).
    Rect ParentRect() const;
    // Corners in local and world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    // The box around the world corners, in world x and y (screen pixels for an overlay canvas).
    Rect GetWorldRect() const;

    // Makes the size along axis equal to size, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the element to one edge of its parent, inset from it, with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Raised after the size or pivot of this rectangle changed, by a setter here or by a
    // change of a parent it stretches with. Components implementing IRectDimensionsHandler
    // on the object hear it first.
    Event<>& DimensionsChanged() { return m_dimensionsChanged; }

    // What the components of this object are to the interface passes, kept between frames.
    UiComponentCache& UiComponents() const { return m_uiComponents; }

    // Where the entries of this object lie in the drawing order the interface collected last
    // (its graphics, then its mask's clip): `count` of them from `first`, while `stamp` is the
    // stamp of that collect. A copy starts with none.
    struct DrawSlot {
        uint64_t stamp = 0;
        uint32_t first = 0;
        uint32_t count = 0;
        DrawSlot() = default;
        DrawSlot(const DrawSlot&) {}
        DrawSlot& operator=(const DrawSlot&) {
            stamp = 0;
            return *this;
        }
    };
    DrawSlot& DrawOrderSlot() const { return m_drawSlot; }

protected:
    void OnParentChanged() override;

private:
    struct Settings {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta;
    };
    template <class F>
    void ChangeSettings(F&& mutate);
    Vector2 SizeIn(const Rect& parent) const;
    Vector2 AnchorReferenceIn(const Rect& parent) const;
    Rect RectIn(const Rect& parent) const;
    void ParentRectChanged(const Rect& oldParent, const Rect& newParent);
    void ChildrenFollow(const Rect& oldRect, const Rect& newRect);
    void NotifyDimensions();
    void SetLocalXY(Vector2 xy);

    // The parent as a layout rect, cached with the parent's identity (the cast is costly and
    // the layout passes ask for it many times per frame).
    const RectTransform* ParentAsRect() const;

    // The rectangle as last worked out. It holds while no layout rect anywhere changed its
    // settings, was made or freed since (the epoch), and while this rect and those above it
    // keep their parents.
    struct RectCache {
        uint64_t epoch = 0;
        const Transform* parent = nullptr;
        Rect rect;
        RectCache() { ++s_rectEpoch; }
        RectCache(const RectCache&) : RectCache() {}
        RectCache& operator=(const RectCache&) {
            epoch = 0;
            ++s_rectEpoch;
            return *this;
        }
        ~RectCache() { ++s_rectEpoch; }
    };
    bool CachedRectHolds() const;
    static inline uint64_t s_rectEpoch = 1;  // main thread only
    mutable RectCache m_rectCache;
    mutable const Transform* m_castParent = nullptr;
    mutable int64_t m_castParentId = 0;
    mutable const RectTransform* m_castParentRect = nullptr;

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100.0f, 100.0f};
    Event<> m_dimensionsChanged;
    mutable UiComponentCache m_uiComponents;
    mutable DrawSlot m_drawSlot;
};

// The name the game's code uses for a layout rect.
using LayoutRect = RectTransform;

}  // namespace Engine
