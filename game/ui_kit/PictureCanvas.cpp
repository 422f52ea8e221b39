#include "game/ui_kit/PictureCanvas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "engine/io/Resources.h"
#include "engine/ui/Sprite.h"

namespace {
float g_density = 1.0f;  // main thread only
}  // namespace

PictureCanvas::ScopedDensity::ScopedDensity(float density) : m_before(g_density) {
    g_density = density > 0.0f ? density : 1.0f;
}
PictureCanvas::ScopedDensity::~ScopedDensity() { g_density = m_before; }
float PictureCanvas::CurrentDensity() { return g_density; }

int PictureCanvas::PixelsFor(int units, float density) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(units) * density)));
}

PictureCanvas::PictureCanvas(int width, int height) : m_density(g_density) {
    m_image.width = PixelsFor(width, m_density);
    m_image.height = PixelsFor(height, m_density);
    m_image.rgba.assign(static_cast<std::size_t>(m_image.width) * m_image.height * 4, 0);
}

void PictureCanvas::Paint(Engine::Color color, const Coverage& coverage) {
    const float src[3] = {std::clamp(color.r, 0.0f, 1.0f), std::clamp(color.g, 0.0f, 1.0f), std::clamp(color.b, 0.0f, 1.0f)};
    for (int y = 0; y < m_image.height; ++y)
        for (int x = 0; x < m_image.width; ++x) {
            const float a = std::clamp(color.a, 0.0f, 1.0f) * std::clamp(coverage((static_cast<float>(x) + 0.5f) / m_density, (static_cast<float>(y) + 0.5f) / m_density), 0.0f, 1.0f);
            if (a <= 0.0f) continue;
            uint8_t* p = &m_image.rgba[(static_cast<std::size_t>(y) * m_image.width + x) * 4];
            const float below = p[3] / 255.0f;
            const float out = a + below * (1.0f - a);
            for (int c = 0; c < 3; ++c) {
                const float mixed = (src[c] * a + (p[c] / 255.0f) * below * (1.0f - a)) / out;
                p[c] = static_cast<uint8_t>(std::lround(mixed * 255.0f));
            }
            p[3] = static_cast<uint8_t>(std::lround(out * 255.0f));
        }
}

float PictureCanvas::Edge(float distance, float soft) {
    return std::clamp(0.5f - distance / std::max(soft, 1e-3f), 0.0f, 1.0f);
}

float PictureCanvas::RoundedRect(float x, float y, float cx, float cy, float hx, float hy, float r) {
    r = std::min({r, hx, hy});
    const float qx = std::fabs(x - cx) - (hx - r);
    const float qy = std::fabs(y - cy) - (hy - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float PictureCanvas::Star(float x, float y, float cx, float cy, float outer, float inner) {
    // The star is the union of five kites; folding the point into one tenth of the circle
    // leaves the distance from one edge running from a point to an inner corner.
    const float pi = std::numbers::pi_v<float>;
    const float sector = pi / 5.0f;
    float angle = std::atan2(x - cx, cy - y);  // 0 straight up, clockwise
    const float radius = std::hypot(x - cx, y - cy);
    angle = std::fmod(std::fabs(angle), 2.0f * sector);
    if (angle > sector) angle = 2.0f * sector - angle;
    const float px = radius * std::sin(angle), py = radius * std::cos(angle);
    // Edge from the point (0, outer) to the inner corner at angle `sector`.
    const float ax = 0.0f, ay = outer;
    const float bx = inner * std::sin(sector), by = inner * std::cos(sector);
    const float ex = bx - ax, ey = by - ay;
    const float len = std::hypot(ex, ey);
    // Positive on the far side of the edge from the centre.
    return ((px - ax) * ey - (py - ay) * ex) / len * -1.0f;
}

bool ShippedTexture(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(Engine::Resources::Root() / "Textures" / (name + ".png"), ec);
}

namespace {

// The sprite of a picture of `width` x `height` pixels made at the density in force, with its
// nine-slice border in units: the sprite counts as many pixels per unit, and a shipped picture
// of the name is drawn by the same sprite, so it must come at that density too.
Engine::Sprite PictureSprite(const std::string& name, int width, int height, Engine::Vector4 border) {
    Engine::Sprite sprite;
    sprite.name = name;
    sprite.texture = name;
    sprite.size = Engine::Vector2(static_cast<float>(width), static_cast<float>(height));
    const float density = PictureCanvas::CurrentDensity();
    sprite.border = Engine::Vector4(border.x * density, border.y * density, border.z * density, border.w * density);
    sprite.pixelsPerUnit *= density;
    return sprite;
}

// The sprite or picture of that name already there; false when there is none.
bool Known(const std::string& name, const Engine::Sprite*& sprite) {
    sprite = Engine::SpriteRegistry::Find(name);
    return sprite || Engine::TextureImages::Registered(name);
}

}  // namespace

const Engine::Sprite* EnsurePictureSprite(const std::string& name, Engine::TextureImage image, Engine::Vector4 border) {
    const Engine::Sprite* known = nullptr;
    if (name.empty() || Known(name, known)) return known;
    if (!image.Valid()) return nullptr;
    const Engine::Sprite sprite = PictureSprite(name, image.width, image.height, border);
    // A shipped texture is drawn in place of the made picture, cut by the same sprite.
    if (!ShippedTexture(name) && !Engine::TextureImages::Register(name, std::move(image))) return nullptr;
    return Engine::SpriteRegistry::Register(sprite);
}

const Engine::Sprite* EnsurePictureSprite(const std::string& name, int width, int height, Painter paint,
                                          Engine::Vector4 border) {
    const Engine::Sprite* known = nullptr;
    if (name.empty() || !paint || Known(name, known)) return known;
    const float density = PictureCanvas::CurrentDensity();
    // The canvas the painter will get, made now only to know its size in pixels.
    const Engine::Sprite sprite = PictureSprite(name, PictureCanvas::PixelsFor(width, density),
                                                PictureCanvas::PixelsFor(height, density), border);
    if (!ShippedTexture(name) &&
        !Engine::TextureImages::RegisterLazy(name, [width, height, density, paint = std::move(paint)] {
            PictureCanvas::ScopedDensity same(density);
            PictureCanvas canvas(width, height);
            paint(canvas);
            return canvas.Take();
        }))
        return nullptr;
    return Engine::SpriteRegistry::Register(sprite);
}
