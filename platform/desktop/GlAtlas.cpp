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
    for (const Page& page : m_pages) held += static_cast<double>(page.size) * page.size;
    return held;
}

int GlAtlas::OpenPage(int size) {
    Page page;
    page.size = size;
    glGenTextures(1, &page.texture);
    glBindTexture(GL_TEXTURE_2D, page.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_pages.push_back(page);
    return static_cast<int>(m_pages.size()) - 1;
}

bool GlAtlas::Place(int w, int h, int& pageIndex, int& x, int& y) {
    if (w > m_pageSize || h > m_pageSize) {
        // Too large to share: a page of its own.
        pageIndex = OpenPage(std::max(w, h));
        Page& own = m_pages.back();
        own.shelfY = own.size;  // nothing else goes on it
        x = y = 0;
        return true;
    }
    // The last shared page first: earlier ones were full when it opened.
    for (int i = static_cast<int>(m_pages.size()) - 1; i >= 0; --i) {
        Page& page = m_pages[static_cast<std::size_t>(i)];
        if (page.size != m_pageSize) continue;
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
        pageIndex = i;
        return true;
    }
    pageIndex = OpenPage(m_pageSize);
    Page& page = m_pages.back();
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
    const float size = static_cast<float>(p.size);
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
