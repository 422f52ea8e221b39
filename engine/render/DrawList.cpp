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

void DrawList::Clear() {
    m_commands.clear();
    m_sorted = true;
}

void DrawList::Add(DrawCommand command) {
    if (!m_commands.empty() && command.pass < m_commands.back().pass) m_sorted = false;
    m_commands.push_back(std::move(command));
}

void DrawList::Append(const std::vector<DrawCommand>& commands) {
    m_commands.reserve(m_commands.size() + commands.size());
    for (const DrawCommand& command : commands) {
        if (!m_commands.empty() && command.pass < m_commands.back().pass) m_sorted = false;
        m_commands.push_back(command);
    }
}

const std::vector<DrawCommand>& DrawList::Commands() const {
    if (!m_sorted) {
        std::stable_sort(m_commands.begin(), m_commands.end(),
                         [](const DrawCommand& a, const DrawCommand& b) { return a.pass < b.pass; });
        m_sorted = true;
    }
    return m_commands;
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
