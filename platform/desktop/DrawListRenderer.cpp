/*
 * Turns an engine draw list into SDL draw calls, one frame per Render call. Initialise must
 * succeed first: it finds the fonts and gives the engine's label layout a measurer that uses them.
 * Render then walks the commands in order, projects world commands to the screen, and passes each
 * to a quad, nine-slice, text or clip helper. Engine coordinates have y pointing up and SDL's
 * point down, so positions pass through ScreenY, which needs the output height Render reads at its
 * start. Fonts, textures and rendered strings are cached in members, owned by the object and freed
 * by its destructor, so the SDL renderer must outlive it.
 */
#include "platform/desktop/DrawListRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/TextureImages.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"
#include "platform/desktop/SvgIcons.h"

namespace Desktop {
namespace {

constexpr const char* kDebianFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The number of cached strings at which clean-up starts, not a hard cap: EvictText keeps whatever
// was drawn in the latest frames, so a busy screen can hold more.
constexpr std::size_t kTextCacheLimit = 512;

// Clamping comes before the cast because a value outside 0..255 would not fit a Uint8. For example
// 0.5 gives 127.5, rounded to 128, and 1.2 gives 255.
SDL_Color ToSdl(Engine::Color c) {
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return SDL_Color{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Makes one comparable number of a colour for the text cache key, red in the highest byte: opaque
// red is 0xFF0000FF. Each channel is widened before its shift, since 255 << 24 does not fit a
// signed int.
uint32_t Pack(SDL_Color c) { return (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a; }

Engine::Vector3 Lerp(const Engine::Vector3& a, const Engine::Vector3& b, float t) {
    return Engine::Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

// A point of the quad from its unit coordinates (u right, v up), bilinearly between the corners.
Engine::Vector3 QuadPoint(const std::array<Engine::Vector3, 4>& c, float u, float v) {
    // The corner order used throughout is bottom left, top left, top right, bottom right. With u =
    // 0.25 on a quad spanning x 0 to 100, both edge points lie at x = 25, and v then moves between
    // them.
    Engine::Vector3 bottom = Lerp(c[0], c[3], u);
    Engine::Vector3 top = Lerp(c[1], c[2], u);
    return Lerp(bottom, top, v);
}

}  // namespace

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer) : m_renderer(renderer) {}

DrawListRenderer::~DrawListRenderer() {
    // The measurer captured this object, so it has to be taken back before the fonts it uses are
    // closed.
    if (m_measurerSet) Engine::RichTextLabel::SetTextMeasurer(nullptr);
    for (auto& [key, cached] : m_text) SDL_DestroyTexture(cached.texture);
    // Several names can map to the one placeholder, so it is skipped here and destroyed once
    // below.
    for (auto& [name, texture] : m_textures)
        if (texture && texture != m_placeholder) SDL_DestroyTexture(texture);
    if (m_placeholder) SDL_DestroyTexture(m_placeholder);
    // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit.
    for (auto& [size, font] : m_fonts) TTF_CloseFont(font);
    if (m_ttfStarted) TTF_Quit();
}

namespace {
// fontconfig's file for a fixed pattern (no outside input reaches the command), when its name
// holds `expected`, so that a stand-in fontconfig picks for a missing font is not taken.
std::string MatchFont(const char* pattern, const char* expected) {
    // popen runs the command through a shell. The single quotes keep the braces in the format and
    // the spaces in the pattern as they are, and the error output is dropped because a missing
    // fc-match just leaves the path empty.
    const std::string command = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[1024];
        std::string path;
        while (std::fgets(buffer, sizeof buffer, pipe)) path += buffer;
        pclose(pipe);
        std::error_code ec;
        // The expected text may stand anywhere in the path. The error_code form of the file test
        // returns false on an error instead of throwing.
        if (!path.empty() && path.find(expected) != std::string::npos && std::filesystem::is_regular_file(path, ec))
            return path;
    }
    return {};
}
}  // namespace

std::string DrawListRenderer::FindDefaultFont() {
    // The fixed path is the second chance for a system where fc-match is absent or answers with
    // another font. An empty result means neither way found the file.
    if (std::string path = MatchFont("DejaVu Sans", "DejaVuSans"); !path.empty()) return path;
    std::error_code ec;
    if (std::filesystem::is_regular_file(kDebianFont, ec)) return kDebianFont;
    return {};
}

std::string DrawListRenderer::FindFont(const std::string& face) {
    std::string path;
    if (face.starts_with("Display")) path = MatchFont("League Spartan:style=Bold", "LeagueSpartan-Bold");
    else path = MatchFont("Roboto:style=Medium", "Roboto-Medium");
    return path.empty() ? FindDefaultFont() : path;
}

// The order matters: m_fontPath is set first because Font falls back to it, and SDL_ttf must be
// started before a font is opened. After a failure the destructor still undoes just the steps that
// were done.
bool DrawListRenderer::Initialise(std::string& error) {
    m_fontPath = FindDefaultFont();
    if (m_fontPath.empty()) {
        error = "the DejaVu Sans font was not found (install the Debian package fonts-dejavu-core)";
        return false;
    }
    if (TTF_Init() != 0) {
        error = std::string("could not start the font renderer: ") + TTF_GetError();
        return false;
    }
    m_ttfStarted = true;
    // Opening a font now turns an unusable file into a start-up error instead of text that
    // silently fails to draw. The empty material selects the "Text" face.
    if (!Font({}, 16)) {
        error = "could not open the font " + m_fontPath + ": " + TTF_GetError();
        return false;
    }
    // Layout measures labels with the font they are drawn in: the widest line and the lines' height.
    Engine::RichTextLabel::SetTextMeasurer([this](const Engine::RichTextLabel& label) {
        // Going through Font gives the measurer the same face, size limits and cache as DrawText.
        // Without a font the label measures zero by zero.
        TTF_Font* font = Font(label.MaterialName(), static_cast<int>(std::lround(label.FontSize())));
        if (!font) return Engine::Vector2(0.0f, 0.0f);
        std::string text = label.PlainText();
        int widest = 0, lines = 0;
        std::size_t start = 0;
        // The test is <= so that the empty line after a final line break counts: "a\n" has two
        // lines, and an empty text has one.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            int w = 0, h = 0;
            if (!line.empty()) TTF_SizeUTF8(font, line.c_str(), &w, &h);
            widest = std::max(widest, w);
            ++lines;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        // Height comes from the line skip, the same step DrawText moves down by, so measured and
        // drawn heights agree.
        return Engine::Vector2(static_cast<float>(widest), static_cast<float>(lines * TTF_FontLineSkip(font)));
    });
    m_measurerSet = true;
    return true;
}

// Flips y for SDL: with an output 720 pixels high, 700 becomes 20. m_height is set by Render, so
// the result holds only for the frame being drawn.
float DrawListRenderer::ScreenY(float y) const { return static_cast<float>(m_height) - y; }

TTF_Font* DrawListRenderer::Font(const std::string& material, int size) {
    // A text's material names its face; a copy of it ("Display (Instance)") keeps the face.
    const std::string face = material.starts_with("Display") ? "Display" : "Text";
    // The clamp precedes the look-up, so all sizes above 256 share a single opened font.
    size = std::clamp(size, 4, 256);
    if (auto it = m_fonts.find({face, size}); it != m_fonts.end()) return it->second;
    // Finding a face's file starts an outside program, so it is done once per face and the answer
    // kept, even an empty one.
    auto path = m_facePaths.find(face);
    if (path == m_facePaths.end()) path = m_facePaths.emplace(face, FindFont(face)).first;
    TTF_Font* font = path->second.empty() ? nullptr : TTF_OpenFont(path->second.c_str(), size);
    // A face whose file cannot be opened falls back to the default font.
    if (!font && path->second != m_fontPath) font = TTF_OpenFont(m_fontPath.c_str(), size);
    if (font) m_fonts.emplace(std::make_pair(face, size), font);
    return font;
}

// Builds the checker on first use and shares it between names. It can return null when SDL cannot
// create it; callers then have no texture, and a later call tries again.
SDL_Texture* DrawListRenderer::Placeholder() {
    if (m_placeholder) return m_placeholder;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    // Cells are 4 pixels wide: pixel (5, 1) gives 1 + 0, odd, so it is magenta, while (0, 0) is
    // grey. The pitch is in bytes, so it is divided by 4 to step in whole pixels.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels[y * (surface->pitch / 4) + x] = ((x / 4 + y / 4) % 2)
                                                       ? SDL_MapRGBA(surface->format, 200, 0, 200, 255)
                                                       : SDL_MapRGBA(surface->format, 60, 60, 60, 255);
    m_placeholder = SDL_CreateTextureFromSurface(m_renderer, surface);
    SDL_FreeSurface(surface);
    return m_placeholder;
}

// Looks in the cache, then among registered pictures, then for a PNG on disk. Whatever comes out
// is cached, the placeholder included, so a missing file is searched for and warned about once
// rather than every frame.
SDL_Texture* DrawListRenderer::TextureFor(const std::string& name) {
    if (name.empty()) return nullptr;
    // A picture the program registered since the last look-up replaces what was uploaded (or
    // the placeholder drawn) under its name.
    Engine::TextureImages::ForgetReplaced(m_textures, m_imagesVersion, [this](SDL_Texture* texture) {
        // The placeholder stays alive here because other names may still point to it.
        if (texture && texture != m_placeholder) SDL_DestroyTexture(texture);
    });
    if (auto it = m_textures.find(name); it != m_textures.end()) return it->second;
    SDL_Texture* texture = nullptr;
    if (const Engine::TextureImage* image = Engine::TextureImages::Find(name)) {
        texture = Upload(*image);
        return m_textures.emplace(name, texture ? texture : Placeholder()).first->second;
    }
    // Names holding ".." or starting with a slash are not read from disk, as they could lead out
    // of the Textures folder; joining an absolute path would even replace the folder altogether.
    // The early return for an empty name makes front() valid.
    bool safeName = name.find("..") == std::string::npos && name.front() != '/';
    auto path = Engine::DataFolder::AssetsPath() / "Resources" / "Textures" / (name + ".png");
    std::error_code ec;
    if (safeName && std::filesystem::is_regular_file(path, ec)) texture = IMG_LoadTexture(m_renderer, path.c_str());
    if (!texture) {
        Engine::Log::Warning("Texture '" + name + "' is missing; drawing a placeholder");
        texture = Placeholder();
    }
    m_textures.emplace(name, texture);
    return texture;
}

// The surface only borrows the image's pixels, so the image must live until the texture is created
// from them. It must hold 4 bytes per pixel with no row padding: a width of 100 means rows of 400
// bytes. Returns null on failure, and the caller owns the texture.
SDL_Texture* DrawListRenderer::Upload(const Engine::TextureImage& image) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                              image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    SDL_FreeSurface(surface);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

SDL_Texture* DrawListRenderer::IconTexture(const std::string& icon, float pixels) {
    const int size = SvgIcons::SizeFor(pixels);
    // The size is part of the key, so one icon drawn at two size steps keeps two textures, such as
    // "set:name@24" and "set:name@48". An icon that cannot be rasterised keeps the placeholder
    // under its key and is not tried again on each draw.
    const std::string key = icon + "@" + std::to_string(size);
    if (auto it = m_textures.find(key); it != m_textures.end()) return it->second;
    const Engine::TextureImage image = SvgIcons::Shared().Rasterise(icon, size);
    SDL_Texture* texture = image.Valid() ? Upload(image) : nullptr;
    return m_textures.emplace(key, texture ? texture : Placeholder()).first->second;
}

SDL_Texture* DrawListRenderer::SpriteTexture(const std::string& name, float pixels) {
    return SvgIcons::IsIconName(name) ? IconTexture(name, pixels) : TextureFor(name);
}

void DrawListRenderer::Render(const Engine::DrawList& list) {
    // The frame number stamps each string that is drawn, which is how EvictText tells old ones
    // apart.
    ++m_frame;
    int width = 0;
    // The height has to be known before any position is converted, and is read again each frame
    // because the output may have been resized.
    SDL_GetRendererOutputSize(m_renderer, &width, &m_height);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    // Clips left over from a list that pushed more than it popped do not carry into this frame.
    m_clips.clear();
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    const Engine::Camera* camera = Engine::Camera::Main();
    for (const auto& listed : list.Commands()) {
        // World commands are in world units: project them through the main camera.
        Engine::DrawCommand projected;
        const Engine::DrawCommand* current = &listed;
        if (listed.pass == Engine::DrawPass::World) {
            // Without a main camera, or with a corner not in front of it, the whole world command
            // is left out.
            if (!camera || !ProjectCorners(*camera, listed, projected)) continue;
            current = &projected;
        }
        const Engine::DrawCommand& command = *current;
        // An empty clip is enforced here, since ApplyClip switches SDL's clip off for it. Clip
        // commands must still run inside a hidden area, or its PopClip would not be matched to its
        // PushClip.
        bool clippedAway = !m_clips.empty() && (m_clips.back().w <= 0 || m_clips.back().h <= 0);
        bool isClip = command.kind == Engine::DrawKind::PushClip || command.kind == Engine::DrawKind::PopClip;
        if (clippedAway && !isClip) continue;
        switch (command.kind) {
            case Engine::DrawKind::Rect: DrawQuad(command, nullptr); break;
            case Engine::DrawKind::Sprite: {
                const Engine::Rect bounds = command.Bounds();
                // The longer side chooses an icon's size, so a 40 by 24 sprite asks for 40 pixels
                // and is not enlarged from the smaller side.
                SDL_Texture* texture = SpriteTexture(command.texture.empty() ? command.sprite : command.texture,
                                                     std::max(bounds.width, bounds.height));
                if (command.border.x > 0 || command.border.y > 0 || command.border.z > 0 || command.border.w > 0)
                    DrawNineSlice(command, texture);
                else
                    DrawQuad(command, texture);
                break;
            }
            case Engine::DrawKind::Text: DrawText(command); break;
            case Engine::DrawKind::PushClip: PushClip(command); break;
            case Engine::DrawKind::PopClip: PopClip(); break;
        }
    }
    // The clip is removed so that later drawing with this renderer is not cut. Eviction waits
    // until all commands are drawn, because text pieces point into the cache while they are laid
    // out.
    SDL_RenderSetClipRect(m_renderer, nullptr);
    EvictText();
}

bool DrawListRenderer::ProjectCorners(const Engine::Camera& camera, const Engine::DrawCommand& command,
                                      Engine::DrawCommand& out) const {
    out = command;
    for (auto& corner : out.corners) {
        Engine::Vector3 screen = camera.WorldToScreenPoint(corner);
        // Written as a negation so that a depth that is not a number is refused too. Nothing is
        // cut at the camera plane: one bad corner drops the command.
        if (!(screen.z > 0.0f)) return false;
        corner = Engine::Vector3(screen.x, screen.y, 0.0f);
    }
    return true;
}

void DrawListRenderer::DrawQuad(const Engine::DrawCommand& command, SDL_Texture* texture) {
    SDL_Color color = ToSdl(command.color);
    if (color.a == 0) return;
    const auto& c = command.corners;
    const Engine::Vector4& uv = command.uv;
    // Position and texture coordinate come from the same unit coordinates, so a partial fill crops
    // the picture instead of squeezing it. Texture v points up but SDL's down, hence the 1 minus:
    // with a full uv, the bottom edge samples row 1.0.
    auto vertex = [&](float u, float v) {
        Engine::Vector3 p = QuadPoint(c, u, v);
        SDL_Vertex out{};
        out.position = SDL_FPoint{p.x, ScreenY(p.y)};
        out.color = color;
        out.tex_coord = SDL_FPoint{uv.x + (uv.z - uv.x) * u, 1.0f - (uv.y + (uv.w - uv.y) * v)};
        return out;
    };
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    float amount = std::clamp(command.fillAmount, 0.0f, 1.0f);
    using Engine::DrawFill;
    if (command.fill == DrawFill::None || amount >= 1.0f) {
        vertices = {vertex(0, 0), vertex(0, 1), vertex(1, 1), vertex(1, 0)};
        indices = {0, 1, 2, 0, 2, 3};
    } else if (command.fill == DrawFill::Horizontal || command.fill == DrawFill::Vertical) {
        bool horizontal = command.fill == DrawFill::Horizontal;
        // Origin 0 fills from the left or bottom, any other from the right or top. An amount of
        // 0.3 covers 0 to 0.3 in the first case and 0.7 to 1 in the second.
        float from = command.fillOrigin == 0 ? 0.0f : 1.0f - amount;
        float to = command.fillOrigin == 0 ? amount : 1.0f;
        if (horizontal)
            vertices = {vertex(from, 0), vertex(from, 1), vertex(to, 1), vertex(to, 0)};
        else
            vertices = {vertex(0, from), vertex(0, to), vertex(1, to), vertex(1, from)};
        indices = {0, 1, 2, 0, 2, 3};
    } else {
        // Radial fills: a fan around the centre, starting at the bottom and turning clockwise
        // unless told otherwise; the corner and edge variants are drawn the same way.
        if (amount <= 0.0f) return;
        constexpr int kSegments = 48;
        vertices.push_back(vertex(0.5f, 0.5f));
        // A full turn takes 48 segments and a part its share, rounded up: 0.25 takes 12 and 0.01
        // still takes 1. Since t is spread over the steps, the last rim point lies exactly at the
        // fill amount.
        int steps = std::max(1, static_cast<int>(std::ceil(kSegments * amount)));
        for (int i = 0; i <= steps; ++i) {
            float t = amount * static_cast<float>(i) / static_cast<float>(steps);
            // With v pointing up, minus a quarter turn is the bottom. Clockwise subtracts, so t =
            // 0.25 reaches the left edge.
            float angle = -1.5707964f + (command.fillClockwise ? -1.0f : 1.0f) * t * 6.2831855f;
            float dx = std::cos(angle), dy = std::sin(angle);
            // Stretches the direction until it meets the border of the unit square. Straight down
            // gives scale 0.5 and the point (0.5, 0); 45 degrees down to the right gives about
            // 0.707 and the corner (1, 0).
            float scale = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
            vertices.push_back(vertex(0.5f + dx * scale, 0.5f + dy * scale));
        }
        // Vertex 0 is the centre and the rim takes 1 to steps + 1, so i + 1 stays in range.
        for (int i = 1; i <= steps; ++i) indices.insert(indices.end(), {0, i, i + 1});
    }
    SDL_RenderGeometry(m_renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

// Splits the quad into a 3 by 3 grid whose outer cells keep the border's size while the middle
// ones stretch. Border x, y, z, w are left, bottom, right, top. Without a usable texture size
// there is nothing to slice, so the plain quad is drawn.
void DrawListRenderer::DrawNineSlice(const Engine::DrawCommand& command, SDL_Texture* texture) {
    int tw = 0, th = 0;
    if (!texture || SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) {
        DrawQuad(command, texture);
        return;
    }
    Engine::Rect bounds = command.Bounds();
    if (bounds.width <= 0.0f || bounds.height <= 0.0f) return;
    const Engine::Vector4& b = command.border;
    // Border sizes are texture pixels, so they are compared with the size of the uv region, not of
    // the whole texture. A region 64 pixels wide with a border of 16 puts the cut at 0.25.
    float uvW = (command.uv.z - command.uv.x) * static_cast<float>(tw);
    float uvH = (command.uv.w - command.uv.y) * static_cast<float>(th);
    // On screen the border takes as many units as it has texture pixels: 16 on a width of 200 is
    // 0.08. The limit of one half stops opposite borders from crossing on a small quad; at width
    // 20, 0.8 becomes 0.5 and the two meet in the middle.
    float xs[4] = {0.0f, std::min(b.x / bounds.width, 0.5f), 1.0f - std::min(b.z / bounds.width, 0.5f), 1.0f};
    float ys[4] = {0.0f, std::min(b.y / bounds.height, 0.5f), 1.0f - std::min(b.w / bounds.height, 0.5f), 1.0f};
    float us[4] = {0.0f, uvW > 0 ? b.x / uvW : 0.0f, uvW > 0 ? 1.0f - b.z / uvW : 1.0f, 1.0f};
    float vs[4] = {0.0f, uvH > 0 ? b.y / uvH : 0.0f, uvH > 0 ? 1.0f - b.w / uvH : 1.0f, 1.0f};
    for (int iy = 0; iy < 3; ++iy) {
        for (int ix = 0; ix < 3; ++ix) {
            Engine::DrawCommand part = command;
            // Each cell is drawn whole; a fill left in place would be applied to every cell
            // separately.
            part.fill = Engine::DrawFill::None;
            part.corners = {QuadPoint(command.corners, xs[ix], ys[iy]), QuadPoint(command.corners, xs[ix], ys[iy + 1]),
                            QuadPoint(command.corners, xs[ix + 1], ys[iy + 1]), QuadPoint(command.corners, xs[ix + 1], ys[iy])};
            float u0 = command.uv.x + (command.uv.z - command.uv.x) * us[ix];
            float u1 = command.uv.x + (command.uv.z - command.uv.x) * us[ix + 1];
            float v0 = command.uv.y + (command.uv.w - command.uv.y) * vs[iy];
            float v1 = command.uv.y + (command.uv.w - command.uv.y) * vs[iy + 1];
            part.uv = Engine::Vector4(u0, v0, u1, v1);
            DrawQuad(part, texture);
        }
    }
}

// Returns the cached picture of one line of text, rendering it on first use, or null when that
// fails; failures are not cached. The colour is baked into the pixels and so belongs to the key.
// The pointer stays valid while others are added, because map entries do not move, until EvictText
// removes it.
DrawListRenderer::CachedText* DrawListRenderer::TextTexture(const std::string& text, const std::string& face, int size,
                                                            Engine::Color color) {
    SDL_Color sdl = ToSdl(color);
    TextKey key{text, face, size, Pack(sdl)};
    auto it = m_text.find(key);
    if (it == m_text.end()) {
        TTF_Font* font = Font(face, size);
        if (!font) return nullptr;
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), sdl);
        if (!surface) return nullptr;
        CachedText cached;
        cached.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        cached.width = surface->w;
        cached.height = surface->h;
        SDL_FreeSurface(surface);
        if (!cached.texture) return nullptr;
        it = m_text.emplace(std::move(key), cached).first;
    }
    it->second.lastUsed = m_frame;
    return &it->second;
}

void DrawListRenderer::EvictText() {
    if (m_text.size() <= kTextCacheLimit) return;
    for (auto it = m_text.begin(); it != m_text.end();) {
        // In frame 10, text last used in frame 7 goes and text from frame 8 stays. Adding 2 on the
        // left avoids an unsigned wrap in the first frames.
        if (it->second.lastUsed + 2 < m_frame) {
            SDL_DestroyTexture(it->second.texture);
            it = m_text.erase(it);
        } else {
            ++it;
        }
    }
}

// Works in two passes: first the runs are cut into lines of measured pieces, then the lines are
// placed, since alignment needs each line's width and the number of lines.
void DrawListRenderer::DrawText(const Engine::DrawCommand& command) {
    int size = std::max(4, static_cast<int>(std::lround(command.fontSize > 0.0f ? command.fontSize : 16.0f)));
    TTF_Font* font = Font(command.material, size);
    if (!font) return;
    struct Piece {
        CachedText* text = nullptr;
        SDL_Texture* sprite = nullptr;
        int width = 0;
        int height = 0;
    };
    // Lines split at line breaks; each line is a row of pieces laid left to right.
    std::vector<std::vector<Piece>> lines(1);
    for (const auto& run : command.runs) {
        if (run.isSprite) {
            Piece p;
            // An inline sprite shows its sprite's texture (an icon at the text's height).
            const Engine::Sprite* sprite = Engine::SpriteRegistry::Find(run.sprite);
            // Inline sprites are squares as high as the font, whatever the picture's own
            // proportions.
            p.width = p.height = TTF_FontHeight(font);
            p.sprite = SpriteTexture(sprite && !sprite->texture.empty() ? sprite->texture : run.sprite,
                                     static_cast<float>(p.height));
            lines.back().push_back(p);
            continue;
        }
        std::size_t start = 0;
        // A run continues the line the previous one ended on; only a line break opens another. The
        // runs "Hi " and "there\nyou" give two lines, the first with two pieces.
        while (start <= run.text.size()) {
            std::size_t end = run.text.find('\n', start);
            std::string part = run.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!part.empty()) {
                Piece p;
                p.text = TextTexture(part, command.material, size, run.color);
                if (p.text) {
                    p.width = p.text->width;
                    p.height = p.text->height;
                    lines.back().push_back(p);
                }
            }
            if (end == std::string::npos) break;
            lines.emplace_back();
            start = end + 1;
        }
    }
    Engine::Rect bounds = command.Bounds();
    const int lineHeight = TTF_FontLineSkip(font);
    const int total = lineHeight * static_cast<int>(lines.size());
    auto alignment = static_cast<Engine::TextAlignment>(command.alignment);
    // The alignment value counts through the columns row by row: 5 gives column 2 and row 1, so
    // right and middle.
    int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    int row = static_cast<int>(alignment) / 3;     // 0 top, 1 middle, 2 bottom
    float top = ScreenY(bounds.YMax());
    float height = bounds.height;
    float y = row == 0 ? top : row == 1 ? top + (height - static_cast<float>(total)) / 2.0f : top + height - static_cast<float>(total);
    // Only the command's alpha is used here, as text pieces already carry their run's colour.
    // Fading a label this way reuses its cached textures.
    float alpha = std::clamp(command.color.a, 0.0f, 1.0f);
    for (const auto& line : lines) {
        int lineWidth = 0;
        for (const auto& p : line) lineWidth += p.width;
        float x = column == 0 ? bounds.x : column == 1 ? bounds.x + (bounds.width - static_cast<float>(lineWidth)) / 2.0f
                                                       : bounds.x + bounds.width - static_cast<float>(lineWidth);
        for (const auto& p : line) {
            SDL_FRect dst{x, y, static_cast<float>(p.width), static_cast<float>(p.height)};
            SDL_Texture* texture = p.text ? p.text->texture : p.sprite;
            if (texture) {
                SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(std::lround(alpha * 255.0f)));
                SDL_RenderCopyF(m_renderer, texture, nullptr, &dst);
                // Cached textures are shared with other draws, so full alpha is restored;
                // otherwise a faded label would fade the next user too.
                SDL_SetTextureAlphaMod(texture, 255);
            }
            x += static_cast<float>(p.width);
        }
        y += static_cast<float>(lineHeight);
    }
}

// Stores the clip already cut to the one around it, so a nested clip cannot widen the area: 80 to
// 150 inside 0 to 100 leaves 80 to 100. Without overlap an empty rect is still pushed, to keep
// pushes and pops paired.
void DrawListRenderer::PushClip(const Engine::DrawCommand& command) {
    Engine::Rect b = command.Bounds();
    SDL_Rect rect{static_cast<int>(std::floor(b.x)), static_cast<int>(std::floor(ScreenY(b.YMax()))),
                  static_cast<int>(std::ceil(b.width)), static_cast<int>(std::ceil(b.height))};
    if (!m_clips.empty()) {
        const ClipRect& top = m_clips.back();
        SDL_Rect outer{top.x, top.y, top.w, top.h};
        SDL_Rect clipped{0, 0, 0, 0};
        if (!SDL_IntersectRect(&rect, &outer, &clipped)) clipped = SDL_Rect{0, 0, 0, 0};
        rect = clipped;
    }
    m_clips.push_back(ClipRect{rect.x, rect.y, rect.w, rect.h});
    ApplyClip();
}

// The entry below already includes all outer clips, so applying it is enough. A pop on an empty
// stack leaves drawing unclipped.
void DrawListRenderer::PopClip() {
    if (!m_clips.empty()) m_clips.pop_back();
    ApplyClip();
}

void DrawListRenderer::ApplyClip() {
    if (m_clips.empty() || m_clips.back().w <= 0 || m_clips.back().h <= 0) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const ClipRect& c = m_clips.back();
    SDL_Rect rect{c.x, c.y, c.w, c.h};
    SDL_RenderSetClipRect(m_renderer, &rect);
}

}  // namespace Desktop
