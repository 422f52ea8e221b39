#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/SceneChanges.h"

namespace Engine {

class Component;
class Transform;

// Where the changes SceneChanges counts were made, and of what kind, so that the interface
// lays out only the subtrees above them and draws again only what they touched. Each change
// counted through here counts once in SceneChanges and once in Placed(): a change that
// SceneChanges counted and this did not (a scene loaded, the screen resized, a setter that
// names no place) tells the layout to lay out everything.
// A change counted through MarkMove, MarkResize or MarkContent also counts in InPlace(): it
// leaves the drawing order as it was (which graphics are drawn, in what order, with what
// canvas, group and mask state), so the interface keeps that order and redraws only the
// places. Any other change collects the drawing order again.
// Transforms outside any interface (the objects of a battle) count their changes apart, in
// Moved(), and not in SceneChanges: only a canvas that lives in the world reads those.
// Main thread only.
class ChangePlaces {
public:
    // What changed at a place (a set of these bits).
    enum Kind : uint8_t {
        // The local placement (position, rotation, scale): the rects below keep their sizes,
        // and only a layout controller of the parent reads it (it places its children).
        kMoved = 1,
        // A rect's size, anchors or pivot: the layout of the place reads it, and the rects
        // below follow it.
        kResized = 2,
        // What the place's own components show or lay out by (a text, a colour, a sprite, a
        // layout setting, the name), or any change that also collects the drawing order again.
        kContent = 4,
    };
    // A place as the passes take it.
    struct Place {
        Transform* where = nullptr;
        uint8_t kinds = 0;
    };

    // A change that the layout at `where` (and below it) may read, and that may change the
    // drawing order; null counts it without a place.
    static void Mark(const Transform* where);
    // The same at `where`'s object.
    static void Mark(const Component* where);
    // Also the layout of `where`'s parent: `where` joined, left or re-ordered the parent's
    // laid-out children (activity, components, parent, sibling order).
    static void MarkMembership(const Transform* where);
    // MarkMembership inside an interface tree, else a move: for the changes every object makes
    // (activity, components), most of them in no interface.
    static void MarkMembershipOf(const Transform* where);
    // A change of what is drawn or hit that no layout reads (a component freed, the name of
    // an object in no tree yet).
    static void MarkDrawing();

    // The local placement of `where`, a transform inside an interface tree, changed.
    static void MarkMove(const Transform* where);
    // The size, anchors or pivot of `where`, a layout rect, changed.
    static void MarkResize(const Transform* where);
    // What `where`'s components show or lay out by changed, and nothing of the drawing order:
    // not whether a graphic is drawn (activity, enabled, components), nor the canvas, group or
    // mask settings above it. Null counts a change without a place.
    static void MarkContent(const Transform* where);
    // The same at `where`'s object.
    static void MarkContent(const Component* where);

    // Tells that the change SceneChanges counted last is one no layout reads (the name
    // given to a new object).
    static void ClaimDrawing() { ++s_placed; }
    // A transform outside any interface moved, or such an object was made or freed.
    static void MarkMoved() { ++s_moved; }

    static uint64_t Placed() { return s_placed; }
    static uint64_t InPlace() { return s_inPlace; }
    static uint64_t Moved() { return s_moved; }

    // True when `t` or an ancestor is a layout rect (a transform of the interface's own kind).
    static bool InInterfaceTree(const Transform* t);

    // The passes that take the places, each from a list of its own.
    enum class Taker { Layout, Drawing };
    // Moves the places marked since the last call of this taker into `out` (a place marked
    // several times in a row once, with its kinds together). `taken` is the caller's own
    // record of the last call; false means the caller cannot trust the places to be all there
    // are (another caller took some, or more piled up than are kept) and must treat
    // everything as changed.
    static bool TakePlaces(Taker taker, std::vector<Place>& out, uint64_t& taken);

private:
    static void AddPlace(const Transform* where, uint8_t kinds);
    static void MarkInPlace(const Transform* where, uint8_t kinds);

    static inline uint64_t s_placed = 0;
    static inline uint64_t s_inPlace = 0;
    static inline uint64_t s_moved = 0;
};

}  // namespace Engine
