#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/SceneChanges.h"

namespace Engine {

class Component;
class Transform;

// Where the changes SceneChanges counts were made, so that the interface lays out only the
// subtrees above them. Each change counted through here counts once in SceneChanges and
// once in Placed(): a change that SceneChanges counted and this did not (a scene loaded, the
// screen resized, a setter that names no place) tells the layout to lay out everything.
// Transforms outside any interface (the objects of a battle) count their changes apart, in
// Moved(), and not in SceneChanges: only a canvas that lives in the world reads those.
// Main thread only.
class ChangePlaces {
public:
    // A change that the layout at `where` (and below it) may read; null counts it without a
    // place.
    static void Mark(const Transform* where);
    // The same at `where`'s object.
    static void Mark(const Component* where);
    // Also the layout of `where`'s parent: `where` joined, left or re-ordered the parent's
    // laid-out children (activity, components, parent, sibling order).
    static void MarkMembership(const Transform* where);
    // MarkMembership inside an interface tree, else a move: for the changes every object makes
    // (activity, components), most of them in no interface.
    static void MarkMembershipOf(const Transform* where);
    // A change of what is drawn or hit that no layout reads (a name, a component freed).
    static void MarkDrawing();
    // Names `where` as the place of the change SceneChanges counted last (a setter that
    // counted it already, as the transform's inline ones do).
    static void Claim(const Transform* where);
    // Tells that the change SceneChanges counted last is one no layout reads (the name
    // given to a new object).
    static void ClaimDrawing() { ++s_placed; }
    // A transform outside any interface moved, or such an object was made or freed.
    static void MarkMoved() { ++s_moved; }

    static uint64_t Placed() { return s_placed; }
    static uint64_t Moved() { return s_moved; }

    // True when `t` or an ancestor is a layout rect (a transform of the interface's own kind).
    static bool InInterfaceTree(const Transform* t);

    // Moves the places marked since the last call into `out`. `taken` is the caller's own
    // record of the last call; false means the caller cannot trust the places to be all there
    // are (another caller took some, or more piled up than are kept) and must lay out
    // everything.
    static bool TakePlaces(std::vector<Transform*>& out, uint64_t& taken);

private:
    static void AddPlace(const Transform* where);

    static inline uint64_t s_placed = 0;
    static inline uint64_t s_moved = 0;
};

}  // namespace Engine
