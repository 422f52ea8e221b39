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
    int grown = page.rows;
    while (grown < rows) grown = std::min(page.size, grown * 2);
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

bool GlAtlas::Place(int w, int h, int& pageIndex, int& x, int& y) {
    if (w > m_pageSize || h > m_pageSize) {
        // Too large to share: a page of its own.
        const int size = std::max(w, h);
        pageIndex = OpenPage(size, size, true);
        Page& own = m_pages.back();
        own.shelfY = own.size;  // nothing else goes on it
        x = y = 0;
        return true;
    }
    // The last shared page first: earlier ones were full when it opened.
    for (int i = static_cast<int>(m_pages.size()) - 1; i >= 0; --i) {
        Page& page = m_pages[static_cast<std::size_t>(i)];
        if (page.own) continue;
        if (page.cursorX + w > page.size) {
            page.shelfY += page.shelfHeight;
            page.shelfHeight = 0;
            page.cursorX = 0;
        }
        if (page.shelfY + h > page.size) continue;
        x = page.cursorX;
        y = page.shelfY;
        page.cursorX += w;
        page.shelfHeight = std::max(page.shelfHeight, h);
        Reach(page, y + h);
        pageIndex = i;
        return true;
    }
    pageIndex = OpenPage(m_pageSize, std::min(m_pageSize, kFirstRows), false);
    Page& page = m_pages.back();
    Reach(page, h);
    x = y = 0;
    page.cursorX = w;
    page.shelfHeight = h;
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
