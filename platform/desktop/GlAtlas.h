#pragma once
#include <cstdint>
#include <vector>

namespace Desktop {

// Where a picture sits in an atlas: its page and its coordinates, s to the right and t down
// from the picture's top row (pictures are stored top row first). The coordinates are in the
// page's units: times the page's Scale they are texture coordinates.
struct AtlasRegion {
    int page = -1;
    float s0 = 0.0f, t0 = 0.0f, s1 = 0.0f, t1 = 0.0f;
    int width = 0, height = 0;  // pixels

    bool Valid() const { return page >= 0; }
};

// OpenGL textures that many small pictures share, so that the interface draws whole screens
// from one texture in one call. Pictures are sampled at their nearest pixel, as the interface
// always drew them (a nine-sliced frame keeps its edges sharp however far its middle
// stretches). They are packed on shelves of pages `pageSize` square with a border of their own
// edge pixels (so a coordinate on a picture's very edge never reads a neighbour) and uploaded
// once, when added; a new page opens when one is full. A page keeps the skyline of what it
// holds (the lowest free row along each stretch of its width) and a picture goes where its
// bottom edge comes highest, leftmost among equals, so that glyphs and icons arriving between
// tall pictures stack beside them instead of each opening a strip of their own. A page holds
// only the rows its pictures reach so far: it opens
// kFirstRows high and grows by a quarter at least, in whole steps of kFirstRows, as pictures
// reach past its rows, its pixels kept, so a screen of a few pictures does not hold a whole
// page. A shared page's coordinates are in its pixels, which growing keeps; Scale turns them
// into texture coordinates (the reciprocal of the page's width and rows: a coordinate on a
// texel's very edge may round to the texel beside it, which the border makes the same colour).
// A picture larger than a page gets a square page of its own size, in texture coordinates
// (Scale 1).
// Needs the current OpenGL context for every call, the destructor included.
class GlAtlas {
public:
    explicit GlAtlas(int pageSize = 2048);
    ~GlAtlas();
    GlAtlas(const GlAtlas&) = delete;
    GlAtlas& operator=(const GlAtlas&) = delete;

    // Packs and uploads a picture of straight RGBA rows (top first, `pitch` bytes apart);
    // an invalid region when it has no pixels.
    AtlasRegion Add(int width, int height, const uint8_t* rgba, int pitch);
    // Frees every page; regions handed out before no longer hold.
    void Clear();

    unsigned Texture(int page) const { return m_pages[static_cast<std::size_t>(page)].texture; }
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // What a region's coordinates on the page with this texture are multiplied by to give
    // texture coordinates; false (and 1, 1) for a texture that is no page of this atlas.
    bool Scale(unsigned texture, float& s, float& t) const;
    // Pixels packed since the last Clear, over the pixels the pages hold: how full the atlas is.
    double PixelsPacked() const { return m_packed; }
    double PixelsHeld() const;

    // The rows a shared page opens with.
    static constexpr int kFirstRows = 64;

private:
    // A stretch of a page's width whose rows are free from y down.
    struct Segment {
        int x = 0, y = 0, width = 0;
    };
    struct Page {
        unsigned texture = 0;
        int size = 0;  // the square it may fill
        int rows = 0;  // the rows its texture holds so far
        bool own = false;
        std::vector<Segment> skyline;  // left to right, covering the width; empty when full
    };
    // A place for a w x h block on an open page (opening one when needed).
    bool Place(int w, int h, int& page, int& x, int& y);
    // Where on the page a w x h block's bottom comes highest (false when it fits nowhere), and
    // the skyline taking it.
    static bool Fit(const Page& page, int w, int h, std::size_t& segment, int& y);
    static void Take(Page& page, std::size_t segment, int w, int h, int y);
    int OpenPage(int size, int rows, bool own);
    // Makes the page's texture hold at least `rows` rows, keeping what it holds.
    void Reach(Page& page, int rows);

    int m_pageSize;
    std::vector<Page> m_pages;
    double m_packed = 0.0;
};

}  // namespace Desktop
