#include "platform/desktop/GlAtlas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace Desktop {
namespace {

// Each picture is framed by one pixel of its own edge on every side.
constexpr int kBorder = 1;

}  // namespace

GlAtlas::GlAtlas(int pageSize) : m_pageSize(pageSize) {}

GlAtlas::~GlAtlas() { Clear(); }

void GlAtlas::Clear() {
    for (Page& page : m_pages) glDeleteTextures(1, &page.texture);
    m_pages.clear();
    m_packed = 0.0;
}

double GlAtlas::PixelsHeld() const {
    double held = 0.0;
    for (const Page& page : m_pages) held += static_cast<double>(page.size) * page.rows;
    return held;
}

bool GlAtlas::Scale(unsigned texture, float& s, float& t) const {
    s = t = 1.0f;
    for (const Page& page : m_pages) {
        if (page.texture != texture) continue;
        if (!page.own) {
            s = 1.0f / static_cast<float>(page.size);
            t = 1.0f / static_cast<float>(page.rows);
        }
        return true;
    }
    return false;
}

int GlAtlas::OpenPage(int size, int rows, bool own) {
    Page page;
    page.size = size;
    page.rows = rows;
    page.own = own;
    if (!own) page.skyline.push_back(Segment{0, 0, size});
    glGenTextures(1, &page.texture);
    glBindTexture(GL_TEXTURE_2D, page.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_pages.push_back(page);
    return static_cast<int>(m_pages.size()) - 1;
}

void GlAtlas::Reach(Page& page, int rows) {
    if (rows <= page.rows) return;
    // A quarter more at least, so that a page filling up grows a few times only, in whole
    // steps of the rows it opened with.
    const int wanted = std::max(page.rows + page.rows / 4, rows);
    const int grown = std::min(page.size, (wanted + kFirstRows - 1) / kFirstRows * kFirstRows);
    // The same texture takes the taller storage, so that the batches already built with it
    // still name it; the rows it held are read back and written again at the top.
    std::vector<uint8_t> kept(static_cast<std::size_t>(page.size) * page.rows * 4);
    glBindTexture(GL_TEXTURE_2D, page.texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, kept.data());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page.size, grown, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page.size, page.rows, GL_RGBA, GL_UNSIGNED_BYTE, kept.data());
    page.rows = grown;
}

bool GlAtlas::Fit(const Page& page, int w, int h, std::size_t& segment, int& y) {
    int bestBottom = 0;
    bool found = false;
    const std::vector<Segment>& line = page.skyline;
    for (std::size_t i = 0; i < line.size() && line[i].x + w <= page.size; ++i) {
        // The block rests on the highest stretch it spans.
        int top = 0;
        for (std::size_t j = i; j < line.size() && line[j].x < line[i].x + w; ++j) top = std::max(top, line[j].y);
        if (top + h > page.size || (found && top + h >= bestBottom)) continue;
        found = true;
        bestBottom = top + h;
        segment = i;
        y = top;
    }
    return found;
}

void GlAtlas::Take(Page& page, std::size_t segment, int w, int h, int y) {
    std::vector<Segment>& line = page.skyline;
    const int x = line[segment].x, right = x + w;
    // The stretches the block covers give way to one at its bottom.
    std::size_t end = segment;
    while (end < line.size() && line[end].x + line[end].width <= right) ++end;
    if (end < line.size() && line[end].x < right) {
        line[end].width -= right - line[end].x;
        line[end].x = right;
    }
    line.erase(line.begin() + static_cast<std::ptrdiff_t>(segment), line.begin() + static_cast<std::ptrdiff_t>(end));
    line.insert(line.begin() + static_cast<std::ptrdiff_t>(segment), Segment{x, y + h, w});
    // Neighbours at the same height become one stretch.
    for (std::size_t i = 1; i < line.size();) {
        if (line[i - 1].y == line[i].y) {
            line[i - 1].width += line[i].width;
            line.erase(line.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

bool GlAtlas::Place(int w, int h, int& pageIndex, int& x, int& y) {
    if (w > m_pageSize || h > m_pageSize) {
        // Too large to share: a page of its own.
        const int size = std::max(w, h);
        pageIndex = OpenPage(size, size, true);
        x = y = 0;
        return true;
    }
    // The page where the block's bottom comes highest; a new one when none has room.
    std::size_t segment = 0;
    int bestBottom = 0;
    pageIndex = -1;
    for (std::size_t p = 0; p < m_pages.size(); ++p) {
        std::size_t at = 0;
        int top = 0;
        if (m_pages[p].own || !Fit(m_pages[p], w, h, at, top)) continue;
        if (pageIndex >= 0 && top + h >= bestBottom) continue;
        pageIndex = static_cast<int>(p);
        segment = at;
        y = top;
        bestBottom = top + h;
    }
    if (pageIndex < 0) {
        pageIndex = OpenPage(m_pageSize, std::min(m_pageSize, kFirstRows), false);
        segment = 0;
        y = 0;
    }
    Page& page = m_pages[static_cast<std::size_t>(pageIndex)];
    x = page.skyline[segment].x;
    Take(page, segment, w, h, y);
    Reach(page, y + h);
    return true;
}

AtlasRegion GlAtlas::Add(int width, int height, const uint8_t* rgba, int pitch) {
    AtlasRegion region;
    if (width <= 0 || height <= 0 || !rgba) return region;
    const int w = width + 2 * kBorder, h = height + 2 * kBorder;
    int page = 0, x = 0, y = 0;
    if (!Place(w, h, page, x, y)) return region;
    // The picture with its edge pixels repeated around it.
    std::vector<uint8_t> framed(static_cast<std::size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row) {
        const int sourceRow = std::clamp(row - kBorder, 0, height - 1);
        const uint8_t* source = rgba + static_cast<std::ptrdiff_t>(sourceRow) * pitch;
        uint8_t* target = framed.data() + static_cast<std::size_t>(row) * w * 4;
        std::memcpy(target + kBorder * 4, source, static_cast<std::size_t>(width) * 4);
        for (int b = 0; b < kBorder; ++b) {
            std::memcpy(target + b * 4, source, 4);
            std::memcpy(target + (kBorder + width + b) * 4, source + (width - 1) * 4, 4);
        }
    }
    const Page& p = m_pages[static_cast<std::size_t>(page)];
    glBindTexture(GL_TEXTURE_2D, p.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, framed.data());
    m_packed += static_cast<double>(w) * h;
    // A shared page's coordinates are its pixels; a page of its own has texture coordinates.
    const float size = p.own ? static_cast<float>(p.size) : 1.0f;
    region.page = page;
    region.s0 = static_cast<float>(x + kBorder) / size;
    region.t0 = static_cast<float>(y + kBorder) / size;
    region.s1 = static_cast<float>(x + kBorder + width) / size;
    region.t1 = static_cast<float>(y + kBorder + height) / size;
    region.width = width;
    region.height = height;
    return region;
}

}  // namespace Desktop
