/*
 * Collects draw commands and hands them out ordered by pass, putting off work until it is needed.
 * Deferred emitters run ahead of an addition or a read; the commands then sit either in the list's
 * own vector or in one shared block, never in both. Adding to a held block first copies it, and
 * sorting waits for Commands. Reads are const yet may do all this, so the state they touch is
 * mutable.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace Engine {

Rect DrawCommand::Bounds() const {
    float xmin = corners[0].x, xmax = corners[0].x, ymin = corners[0].y, ymax = corners[0].y;
    for (const auto& c : corners) {
        xmin = std::min(xmin, c.x);
        xmax = std::max(xmax, c.x);
        ymin = std::min(ymin, c.y);
        ymax = std::max(ymax, c.y);
    }
    return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

bool DrawCommand::DrawsLike(const DrawCommand& o) const {
    const auto sameRun = [](const TextRun& a, const TextRun& b) {
        return a.text == b.text && a.color == b.color && a.isSprite == b.isSprite && a.sprite == b.sprite &&
               a.bold == b.bold && a.italic == b.italic;
    };
    return kind == o.kind && pass == o.pass && corners == o.corners && color == o.color &&
           cornerColors == o.cornerColors && sprite == o.sprite &&
           texture == o.texture && uv == o.uv && border == o.border && borderScale == o.borderScale && fill == o.fill && fillAmount == o.fillAmount &&
           fillOrigin == o.fillOrigin && fillClockwise == o.fillClockwise && material == o.material &&
           fontSize == o.fontSize && alignment == o.alignment &&
           std::equal(runs.begin(), runs.end(), o.runs.begin(), o.runs.end(), sameRun);
}

bool DrawCommand::HasCornerColors() const {
    for (const Color& c : cornerColors)
        if (c.r != 1.0f || c.g != 1.0f || c.b != 1.0f || c.a != 1.0f) return true;
    return false;
}

// Blends along the bottom edge (corners 0 and 3) and the top edge (1 and 2) by u, then between
// them by v: u = 0.5, v = 0 gives the midpoint of corners 0 and 3.
Color DrawCommand::CornerColorAt(float u, float v) const {
    const Color bottom = Color::LerpUnclamped(cornerColors[0], cornerColors[3], u);
    const Color top = Color::LerpUnclamped(cornerColors[1], cornerColors[2], u);
    return Color::LerpUnclamped(bottom, top, v);
}

void DrawList::Clear() {
    m_deferred.clear();
    m_commands.clear();
    m_sorted = true;
    m_block.reset();
    m_blockSorted = true;
}

void DrawList::Defer(const void* owner, std::function<void(DrawList&)> emit) {
    // Leaves one entry per owner; deferring again moves the owner to the end of the order.
    Cancel(owner);
    m_deferred.push_back(Deferred{owner, std::move(emit)});
}

void DrawList::Cancel(const void* owner) {
    std::erase_if(m_deferred, [owner](const Deferred& d) { return d.owner == owner; });
}

void DrawList::RunDeferredNow() const {
    // Taken first: an emitter adds to this list, and an addition runs what is deferred.
    std::vector<Deferred> deferred;
    // An emitter that defers again during the run lands in the emptied vector and waits for the
    // next addition or read.
    deferred.swap(m_deferred);
    auto* self = const_cast<DrawList*>(this);
    for (Deferred& d : deferred) d.emit(*self);
}

void DrawList::CopyBlock() const {
    if (!m_block) return;
    m_commands = *m_block;
    m_sorted = m_blockSorted;
    m_block.reset();
    m_blockSorted = true;
}

void DrawList::Add(DrawCommand command) {
    RunDeferred();
    CopyBlock();
    // Comparing with the last command is enough: World after Overlay clears the flag, which then
    // stays false until a sort or a clear.
    if (!m_commands.empty() && command.pass < m_commands.back().pass) m_sorted = false;
    m_commands.push_back(std::move(command));
}

void DrawList::Append(const std::vector<DrawCommand>& commands) {
    RunDeferred();
    CopyBlock();
    m_commands.reserve(m_commands.size() + commands.size());
    for (const DrawCommand& command : commands) {
        if (!m_commands.empty() && command.pass < m_commands.back().pass) m_sorted = false;
        m_commands.push_back(command);
    }
}

void DrawList::Append(std::shared_ptr<const std::vector<DrawCommand>> block) {
    RunDeferred();
    if (!block || block->empty()) return;
    // Both checks are needed, since m_commands is also empty while a block is held.
    if (!m_block && m_commands.empty()) {
        bool sorted = true;
        for (std::size_t i = 1; i < block->size() && sorted; ++i) sorted = (*block)[i - 1].pass <= (*block)[i].pass;
        m_block = std::move(block);
        m_blockSorted = sorted;
        return;
    }
    Append(*block);
}

const std::vector<DrawCommand>& DrawList::Commands() const {
    RunDeferred();
    if (m_block) {
        if (m_blockSorted) return *m_block;
        // The shared block is const, so an unsorted one is copied and the copy sorted below.
        CopyBlock();
    }
    if (!m_sorted) {
        // Stability keeps the order of addition within a pass, so clip pushes and pops still
        // enclose their commands.
        std::stable_sort(m_commands.begin(), m_commands.end(),
                         [](const DrawCommand& a, const DrawCommand& b) { return a.pass < b.pass; });
        m_sorted = true;
    }
    return m_commands;
}

std::vector<DrawCommand> DrawList::TakeCommands() {
    RunDeferred();
    // Without this copy Commands could return a sorted block in place, and the move below would
    // take an empty vector.
    CopyBlock();
    Commands();
    std::vector<DrawCommand> taken = std::move(m_commands);
    Clear();
    return taken;
}

DrawList& DrawList::Current() {
    if (Runtime* rt = Runtime::Current()) return rt->GetService<DrawListService>().List();
    static DrawList empty;
    empty.Clear();
    return empty;
}

DrawListService::DrawListService() {
    if (Runtime* rt = Runtime::Current()) m_hook = rt->AddFrameHook(FrameStage::Draw, [this] { m_list.Clear(); });
}

DrawListService::~DrawListService() {
    if (Runtime* rt = Runtime::Current()) rt->RemoveFrameHook(m_hook);
}

}  // namespace Engine
