#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/ChangePlaces.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Canvas;
class RectTransform;
class Selectable;

// The interface's per-runtime service: it knows the enabled canvases, lays them out in the
// layout step (screen-space root rects, then layout groups and fitters) and, in the draw step,
// brings the selectables' looks up to date and defers its commands in the draw list until a
// renderer reads it (DrawList::Defer), so that a frame nobody draws emits nothing. It also
// answers hit tests, in exactly the reverse of the drawing order.
class UiSystem : public RuntimeService {
public:
    UiSystem();
    ~UiSystem() override;

    // The current runtime's service (created on first use), or null without a runtime.
    static UiSystem* Current();

    // The scaling of every screen-space root canvas that has none of its own: constant pixel
    // size until the program sets another. The next layout step applies a change.
    const CanvasScaling& DefaultCanvasScaling() const { return m_defaultScaling; }
    void SetDefaultCanvasScaling(const CanvasScaling& scaling);

    void RegisterCanvas(Canvas* canvas);
    void UnregisterCanvas(Canvas* canvas);
    void RegisterSelectable(Selectable* selectable);
    void UnregisterSelectable(Selectable* selectable);
    // The colours drawn at `where` changed and nothing else: a graphic's colour or its
    // widget's tint there, or (with below) a canvas group's alpha, which colours everything
    // under it. No layout reads a colour and the drawing order stays, so it is no scene
    // change; only the next emission draws those graphics again. A fading or tinted graphic
    // thus costs no layout.
    void MarkRecoloured(Transform* where, bool below);

    // What the passes below keep rests on SceneChanges: while its count stands still, nothing
    // they read has changed (an element that lays out or draws from state of its own marks a
    // change when that state changes, as the engine's setters and SetVerticesDirty do). While
    // every change counted is one that keeps the drawing order (ChangePlaces::InPlace), the
    // drawing order stands, and only the places of the changes are drawn again.

    // Runs the layout step now: the root rects of the enabled canvases, then their layout
    // controllers. Only the subtrees above the places changed since the last layout are laid
    // out (from the topmost layout group a change reaches); the first layout, one after
    // Invalidate and one after a change without a place lay out everything.
    void UpdateLayout();
    // How many layout steps did any work (for tests and benchmarks).
    uint64_t LayoutPasses() const { return m_layoutPasses; }
    // How many times the drawing order was collected (for tests and benchmarks).
    uint64_t Collects() const { return m_collects; }
    // Brings the selectables' looks up to date and appends every enabled canvas to the list,
    // in drawing order, now. While nothing changed since the last emission, its commands are
    // appended again; after changes that kept the drawing order only the graphics at their
    // places (and below a moved or resized rect) are drawn again, the others keep their
    // commands. Frames between two emissions cost nothing: the changes are counted across them.
    void EmitDraw(DrawList& list);
    // Every graphic under the screen point that takes hits, topmost first. The drawing order it
    // walks is kept while nothing changed.
    std::vector<RaycastResult> RaycastAll(Vector2 screen);
    // Drops what the passes keep, so that the next of each works from scratch.
    // Laying out only the dirty subtrees needs this for an exact result: whatever a layout
    // reads of an object and changes marks its place (ChangePlaces::Mark with the object);
    // a change SceneChanges counts without a place lays out every tree again.
    void Invalidate() {
        m_layoutSettled = false;
        m_entriesValid = false;
        m_drawnValid = false;
    }

    // One step of the drawing order: a graphic, or the start or end of a mask's clip.
    struct Entry {
        enum class Kind { Graphic, PushClip, PopClip };
        Kind kind = Kind::Graphic;
        Graphic* graphic = nullptr;
        RectTransform* clip = nullptr;  // the mask rect of PushClip
        GraphicDrawState state;
        bool visible = true;            // false for a hidden mask graphic
        bool blocksRaycasts = true;
        bool hittable = false;          // the graphic's canvas has an enabled raycaster
        bool ignoreReversed = true;
        const ICanvasCamera* camera = nullptr;
        int32_t maskNode = -1;          // innermost enclosing mask, index into the mask nodes
        int32_t popClip = -1;           // PushClip: the index of its PopClip
        Canvas* unitCanvas = nullptr;   // the canvas whose drawing this entry is part of
    };
    struct MaskNode {
        RectTransform* rect = nullptr;
        int32_t parent = -1;
    };
    // The whole drawing order of this frame's interface.
    void Collect(std::vector<Entry>& entries, std::vector<MaskNode>& masks);

private:
    CanvasScaling m_defaultScaling;
    struct Unit;
    struct GroupState {
        float alpha = 1.0f;
        bool blocksRaycasts = true;
    };
    void CollectUnits(std::vector<Unit>& units);
    void Visit(Transform* t, const Unit& unit, GroupState groups, Canvas* canvas, int32_t maskNode, bool isRoot,
               std::vector<Entry>& entries, std::vector<MaskNode>& masks);

    // The draw step: the selectables' looks, then the commands deferred in the runtime's list.
    void DeferDraw();
    void RefreshSelectables();
    // EmitDraw without the selectables.
    void EmitCommands(DrawList& list);
    // m_entries and m_masks, collected again unless nothing that changed since they were
    // changes the drawing order.
    void EnsureEntries();
    // The commands of one entry.
    void EmitEntry(const Entry& e, DrawList& out) const;
    // All entries' commands, from scratch.
    void EmitAll();
    // Brings the last frame's commands up to date with the places taken; false when it cannot
    // (the caller emits all).
    bool RedrawPlaces(bool worldMoved);
    // Marks the entries of `t`'s object (and, with `below`, of its active subtree) to be drawn
    // again: kFollow takes the rect's new corners, kEmit appends the commands anew, kRegroup
    // works out the canvas groups' alpha over it again first.
    void MarkEntries(Transform* t, uint8_t how, bool below);
    void MarkEntry(uint32_t i, uint8_t how);

    // t is inside an enabled root canvas of this system, with no inactive object on the way.
    bool InLaidOutCanvas(Transform* t) const;

    bool m_layoutSettled = false;
    uint64_t m_layoutCount = 0;
    uint64_t m_layoutPlaced = 0;
    uint64_t m_placesTaken = 0;
    uint64_t m_layoutPasses = 0;
    uint64_t m_collects = 0;
    std::vector<ChangePlaces::Place> m_places;
    std::vector<Transform*> m_roots;
    std::vector<Entry> m_entries;
    std::vector<MaskNode> m_masks;
    bool m_entriesValid = false;
    uint64_t m_entriesCount = 0;
    uint64_t m_entriesInPlace = 0;
    // The stamp of the last collect (unique among all systems' collects), which the rects of
    // its entries carry in their draw slots.
    uint64_t m_entriesStamp = 0;
    // The entries keep the alpha of the canvas groups above each graphic as of this count of
    // alpha changes (CanvasGroup::AlphaChanges); a redraw of the places that changed brings
    // them up to date, drawing everything again needs a new collect past it.
    uint64_t m_entriesAlphaAt = 0;
    // Every rect's entries lie together, and every entry's commands come in drawing order.
    bool m_slotsExact = false;
    static inline uint64_t s_collectStamps = 0;  // main thread only
    // The commands the last EmitDraw appended, in the order it appended them, shared with the
    // lists that hold them; entry i's are those from m_firstCommand[i] to m_firstCommand[i + 1].
    std::shared_ptr<std::vector<DrawCommand>> m_drawn;
    std::vector<uint32_t> m_firstCommand;
    bool m_drawnValid = false;
    uint64_t m_drawnCount = 0;
    uint64_t m_drawnInPlace = 0;
    uint64_t m_drawnMoved = 0;
    uint64_t m_drawnStamp = 0;
    uint64_t m_drawPlacesTaken = 0;
    std::vector<ChangePlaces::Place> m_drawPlaces;
    // The graphics recoloured since the last emission (their transforms), and whether more
    // were than are kept, so that the next emission draws everything again.
    std::vector<std::pair<Handle<Transform>, bool>> m_recoloured;
    bool m_recolouredAll = false;
    std::vector<uint8_t> m_dirty;
    std::vector<uint32_t> m_dirtyList;
    // Some canvas of the kept drawing order is drawn in the world (or through a camera).
    bool m_drawsFromWorld = false;

    int m_layoutHook = 0;
    int m_drawHook = 0;
    // The runtime's draw list (its service outlives this one); null without a runtime.
    DrawList* m_list = nullptr;
    std::vector<Handle<Canvas>> m_canvases;
    std::vector<Handle<Selectable>> m_selectables;
    // The raycaster settings of the canvas last looked up, during one Collect (nothing
    // Collect calls can change them).
    const Canvas* m_raycasterOf = nullptr;
    bool m_hittable = false;
    bool m_ignoreReversed = true;
};

}  // namespace Engine
