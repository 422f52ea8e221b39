#pragma once
#include <vector>

#include "engine/ui/RectTransform.h"

namespace Engine {

// Sizes an object reports for layout, as its parent's layout group reads them.
class LayoutUtility {
public:
    static float GetMinSize(const RectTransform& rect, int axis);
    // At least the minimum size.
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    // The three sizes above at once, from one look at the object's components.
    struct Sizes {
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
    };
    static Sizes GetSizes(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
    static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
};

// Runs the layout of a tree: the horizontal input (children first), the horizontal
// controllers (parents first, self controllers before groups), then the same vertically.
// Inactive objects and disabled components take no part.
class LayoutRebuilder {
public:
    static void Rebuild(RectTransform* root);
    // The same for any transform's subtree (a plain transform only passes the layout on).
    static void Rebuild(Transform* root);
    // A change in a subtree: at an object whose own layout inputs or what is below it changed
    // (`within`), or only where its children are (a child moved).
    struct Change {
        Transform* at = nullptr;
        bool within = true;
    };
    // The same after the changes (at objects in the subtree): what nothing changed in and no
    // rect of which the layout resizes keeps the layout it has, the rest is laid out again;
    // gives what laying out the whole subtree would.
    static void Rebuild(Transform* root, const std::vector<Change>& changes);
    // Where a change of the layout inputs at `changed` must be laid out from: the topmost of
    // the chain of enabled layout groups above it that follow their children's sizes, or
    // `changed` itself when its parent has none. Laying out that subtree gives what laying
    // out the whole tree would.
    static Transform* LayoutRootOf(Transform* changed);
    // Whether an enabled layout controller of `t`'s object places its children (a layout
    // group): the only layout that reads where a child of `t` is.
    static bool PlacesChildren(Transform* t);
    // The same, for code that needs the layout before the layout step of this frame.
    static void ForceRebuildLayoutImmediate(RectTransform* root) { Rebuild(root); }
};

}  // namespace Engine
