#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace Engine {

enum class DrawKind : uint8_t { Rect, Sprite, Text, PushClip, PopClip };

// Passes are drawn in this order whatever order their commands were added in: the world
// (cameras, world-space canvases) first, then the screen overlay on top.
enum class DrawPass : uint8_t { World, Overlay };

// How a sprite fills its quad; the backend cuts the shape.
enum class DrawFill : uint8_t { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A piece of a text: plain characters in one colour, or an inline sprite.
struct TextRun {
    std::string text;
    Color color = Color::White();
    bool isSprite = false;
    std::string sprite;  // sprite name when isSprite
    bool bold = false;
    bool italic = false;
};

// One drawing instruction. Corners are bottom-left, top-left, top-right, bottom-right; in the
// overlay pass they are screen pixels (origin bottom-left), in the world pass world units.
struct DrawCommand {
    DrawKind kind = DrawKind::Rect;
    DrawPass pass = DrawPass::Overlay;
    std::array<Vector3, 4> corners{};
    Color color = Color::White();
    // A colour per corner (same order as corners) multiplied into `color` and blended across
    // the quad, for graphics that fade along an edge. All white, as by default, draws `color`
    // alone. Rect and Sprite commands.
    std::array<Color, 4> cornerColors{Color::White(), Color::White(), Color::White(), Color::White()};
    std::string sprite;      // sprite name (Sprite commands)
    std::string texture;     // texture behind the sprite, when known
    Vector4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // uMin, vMin, uMax, vMax
    Vector4 border;          // nine-slice border in texture pixels (left, bottom, right, top); zero for none
    // How far one border pixel reaches in the corners' units, so that a frame scales with the
    // canvas it is drawn on (its scale over the sprite's pixels per unit); 1 draws it pixel for pixel.
    float borderScale = 1.0f;
    DrawFill fill = DrawFill::None;
    float fillAmount = 1.0f;
    int32_t fillOrigin = 0;
    bool fillClockwise = true;
    std::string material;    // material name; empty for the default
    std::vector<TextRun> runs;  // Text commands: the visible runs in order
    float fontSize = 0.0f;
    uint8_t alignment = 0;      // Text commands: TextAlignment value of the label
    int32_t sortingOrder = 0;
    int64_t sourceId = 0;       // instance id of the game object that emitted it
    std::string sourceName;     // its name, for diagnostics and tests

    // The axis-aligned bounds of the corners in x and y.
    Rect Bounds() const;
    // True when both draw the same picture: every field above but the sorting order and the
    // source, positions and colours within the math types' tolerance. A backend compares a
    // frame's commands with the ones it drew to skip drawing them again, so a field added
    // here must be compared there too.
    bool DrawsLike(const DrawCommand& other) const;
    // Some corner colour is not white.
    bool HasCornerColors() const;
    // The corner colours blended bilinearly at the point (u right, v up, each 0 to 1) of the
    // quad, and the colour drawn there (`color` times that blend).
    Color CornerColorAt(float u, float v) const;
    Color ColorAt(float u, float v) const { return color * CornerColorAt(u, v); }
};

// The frame's drawing, produced in the draw step for a backend to render after the frame.
// It is cleared at the start of every draw step; an emitter's service must ask for the
// DrawListService in its constructor, before it registers its own draw hook, so that the
// clear runs first.
// An emitter may defer its commands until someone reads the list: a frame that no renderer
// reads (every frame of a headless run) then costs it nothing. Every read, and every
// addition, first runs the deferred emitters in the order they deferred.
class DrawList {
public:
    // Empties the list and drops the deferred emitters unrun.
    void Clear();
    // Registers `emit` to add `owner`'s commands at the next read or addition, in place of
    // adding them now. The emitter must stay valid until then, or cancel (Cancel).
    void Defer(const void* owner, std::function<void(DrawList&)> emit);
    // Drops `owner`'s deferred emitter unrun (an emitter going away).
    void Cancel(const void* owner);
    // True while some emitter's commands are deferred (for tests).
    bool HasDeferred() const { return !m_deferred.empty(); }
    void Add(DrawCommand command);
    // Adds copies of `commands`, in their order.
    void Append(const std::vector<DrawCommand>& commands);
    // Adds the commands of a block that an emitter keeps from frame to frame, in their order.
    // While nothing else is added the list reads the block itself rather than a copy, so the
    // emitter must not change a block that a list still holds (its use count tells).
    void Append(std::shared_ptr<const std::vector<DrawCommand>> block);
    // Commands in drawing order: by pass, then in the order they were added.
    const std::vector<DrawCommand>& Commands() const;
    std::size_t Size() const {
        RunDeferred();
        return m_block ? m_block->size() : m_commands.size();
    }
    // The commands stand in drawing order as they are: added so since the last clear (or put
    // in order by a read since), so that taking them moves none.
    bool AddedInDrawingOrder() const {
        RunDeferred();
        return m_block ? m_blockSorted : m_sorted;
    }
    // The block the list reads in place (see Append), null when it holds commands of its own.
    // A backend that keeps it can tell that a later frame's list is the same: the emitter
    // hands over the very block again only when it changed none of it, and never changes a
    // block someone else holds.
    std::shared_ptr<const std::vector<DrawCommand>> Block() const {
        RunDeferred();
        return m_blockSorted ? m_block : nullptr;
    }
    // Hands the commands over in drawing order and leaves the list empty.
    std::vector<DrawCommand> TakeCommands();

    // The current runtime's list (a fresh empty list when there is no runtime).
    static DrawList& Current();

private:
    // Copies a held block into the list's own commands.
    void CopyBlock() const;
    // Runs the deferred emitters (each once) into this list.
    void RunDeferred() const {
        if (!m_deferred.empty()) RunDeferredNow();
    }
    void RunDeferredNow() const;

    struct Deferred {
        const void* owner = nullptr;
        std::function<void(DrawList&)> emit;
    };
    mutable std::vector<Deferred> m_deferred;

    mutable std::vector<DrawCommand> m_commands;
    mutable bool m_sorted = true;
    // A block appended to the empty list, read in place until something else is added (the
    // list's own commands are empty meanwhile).
    mutable std::shared_ptr<const std::vector<DrawCommand>> m_block;
    mutable bool m_blockSorted = true;
};

// Owns the runtime's DrawList and clears it at the start of each draw step.
class DrawListService : public RuntimeService {
public:
    DrawListService();
    ~DrawListService() override;
    DrawList& List() { return m_list; }

private:
    int m_hook = 0;
    DrawList m_list;
};

}  // namespace Engine
