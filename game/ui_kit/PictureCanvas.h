#pragma once
#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/TextureImages.h"

namespace Engine {
struct Sprite;
}

// A small painter for the pictures the program draws itself: shapes given by their coverage of
// each pixel (0 outside, 1 inside, soft in between) laid one over another in straight alpha.
// Coordinates are units from the picture's top-left corner, measured at pixel centres; a unit
// is one pixel, or `Density()` pixels while a ScopedDensity stands, so that a picture drawn in
// canvas units keeps its detail on a canvas scaled up.
class PictureCanvas {
public:
    using Coverage = std::function<float(float x, float y)>;

    // A transparent picture of that size in units (at least one pixel each way), at the density
    // in force.
    PictureCanvas(int width, int height);

    // Pixels of the picture per unit.
    float Density() const { return m_density; }
    int Width() const { return m_image.width; }
    int Height() const { return m_image.height; }
    // Lays `color` over the picture where `coverage` says, its alpha times the coverage.
    void Paint(Engine::Color color, const Coverage& coverage);
    // The picture; the canvas is left empty.
    Engine::TextureImage Take() { return std::move(m_image); }

    // Coverage of a signed distance (negative inside) with an edge `soft` pixels wide.
    static float Edge(float distance, float soft = 1.0f);
    // The signed distance from a rounded rectangle centred on (cx, cy) with half sizes (hx, hy)
    // and corner radius r.
    static float RoundedRect(float x, float y, float cx, float cy, float hx, float hy, float r);
    // The signed distance from a five-pointed star centred on (cx, cy) whose points reach
    // `outer` and whose inner corners sit at `inner`, one point straight up.
    static float Star(float x, float y, float cx, float cy, float outer, float inner);

    // The density pictures are made at while one stands (1 otherwise): EnsurePictureSprite
    // gives their sprites as many pixels per unit, so they lay out at their size in units.
    class ScopedDensity {
    public:
        explicit ScopedDensity(float density);
        ~ScopedDensity();
        ScopedDensity(const ScopedDensity&) = delete;
        ScopedDensity& operator=(const ScopedDensity&) = delete;

    private:
        float m_before;
    };
    static float CurrentDensity();
    // The pixels a canvas of that many units has at that density (at least one).
    static int PixelsFor(int units, float density);

private:
    Engine::TextureImage m_image;
    float m_density = 1.0f;
};

// Registers a picture as a texture and a sprite of that name with its nine-slice border
// (left, bottom, right, top in units of the density in force), unless a sprite or picture of that name exists already
// (then that one is returned, or null for a picture without a sprite). When the game data ship
// the texture (Textures/<name>.png), only the sprite is registered, so the data's picture is
// what is shown. Null for an invalid picture.
const Engine::Sprite* EnsurePictureSprite(const std::string& name, Engine::TextureImage image,
                                          Engine::Vector4 border = Engine::Vector4());
// Paints a picture on the canvas it is given.
using Painter = std::function<void(PictureCanvas& canvas)>;
// The same for a picture painted the first time a renderer asks for its pixels, on a canvas of
// `width` x `height` units at the density in force now: a headless run, which uploads nothing,
// never paints it. The painter may run long after this call and must capture what it draws.
const Engine::Sprite* EnsurePictureSprite(const std::string& name, int width, int height, Painter paint,
                                          Engine::Vector4 border = Engine::Vector4());
// Whether the game data ship Textures/<name>.png.
bool ShippedTexture(const std::string& name);
