#include "platform/desktop/GlUiRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/TextureImages.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/Pictures.h"
#include "platform/desktop/SvgIcons.h"

namespace Desktop {
namespace {

// The interface is flat: every vertex has w 1, so interpolating without perspective gives the
// very values the perspective-correct path gives (it divides by exactly 1) and spares the
// software rasteriser that division per pixel; but where a triangle reaches past the window
// and is cut at its edge, the new corners' values are worked out another way for each, so the
// texture coordinates of such a triangle are interpolated as they always were, with
// perspective, when they vary over it (a coordinate on a texel's edge could round to its
// neighbour). A command of one colour gives it to all of its vertices, which the flat programs
// take from one vertex instead of interpolating four channels per pixel, the same colour to the
// bit; only a quad whose corners differ in colour needs a smooth one. UV and COLOUR name the
// interpolations.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform vec2 uUvScale;
UV out vec2 vUv;
COLOUR out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv * uUvScale;
    vColor = aColor;
}
)";

constexpr const char* kFragment = R"(#version 330 core
UV in vec2 vUv;
COLOUR in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() { outColor = texture(uTexture, vUv) * vColor; }
)";

// The interface's shader with its interpolations: a program's index has 1 for a smooth colour
// and 2 for texture coordinates interpolated with perspective (Batch::program).
std::string InterfaceShader(const char* source, int program) {
    return WithDefines(source, {{"UV", program & 2 ? "smooth" : "noperspective"}, {"COLOUR", program & 1 ? "smooth" : "flat"}});
}

// Past this many atlas pages, the atlas is emptied before a list is built and filled again
// with what that list shows, so pictures replaced again and again cannot grow it for ever.
constexpr int kMaxPages = 4;

uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Engine::Vector3 Lerp(const Engine::Vector3& a, const Engine::Vector3& b, float t) {
    return Engine::Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

// A point of the quad from its unit coordinates (u right, v up), bilinearly between the corners.
Engine::Vector3 QuadPoint(const std::array<Engine::Vector3, 4>& c, float u, float v) {
    return Lerp(Lerp(c[0], c[3], u), Lerp(c[1], c[2], u), v);
}

// The command with its world corners projected to window pixels; false when a corner is
// behind the camera.
bool ProjectCorners(const Engine::Camera& camera, const Engine::DrawCommand& command, Engine::DrawCommand& out) {
    out = command;
    for (auto& corner : out.corners) {
        Engine::Vector3 screen = camera.WorldToScreenPoint(corner);
        if (!(screen.z > 0.0f)) return false;
        corner = Engine::Vector3(screen.x, screen.y, 0.0f);
    }
    return true;
}

bool HasBorder(const Engine::Vector4& b) { return b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0; }

// Texture coordinates past the picture's edges show it repeated.
bool Repeats(const Engine::Vector4& uv) {
    constexpr float kSlack = 1e-4f;
    return std::min({uv.x, uv.y, uv.z, uv.w}) < -kSlack || std::max({uv.x, uv.y, uv.z, uv.w}) > 1.0f + kSlack;
}

// The largest box of fully transparent pixels grown from the picture's middle one row or column
// at a time, rows counted from the picture's top: a frame's hollow, which a nine-slice need not
// draw (blending leaves the pixels under it as they are). Empty when the middle pixel shows.
PixelRect ClearMiddle(const uint8_t* rgba, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const auto clear = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 + 3] != 0)
                    return false;
        return true;
    };
    int x0 = width / 2, y0 = height / 2, x1 = x0 + 1, y1 = y0 + 1;
    if (!clear(x0, y0, x1, y1)) return {};
    for (bool grew = true; grew;) {
        grew = false;
        if (x0 > 0 && clear(x0 - 1, y0, x0, y1)) --x0, grew = true;
        if (x1 < width && clear(x1, y0, x1 + 1, y1)) ++x1, grew = true;
        if (y0 > 0 && clear(x0, y0 - 1, x1, y0)) --y0, grew = true;
        if (y1 < height && clear(x0, y1, x1, y1 + 1)) ++y1, grew = true;
    }
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

GlUiRenderer::~GlUiRenderer() {
    for (auto& [name, picture] : m_pictures)
        if (picture.repeating) glDeleteTextures(1, &picture.repeating);
    m_text.reset();
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_ebo) glDeleteBuffers(1, &m_ebo);
    for (const Program& program : m_programs)
        if (program.id) glDeleteProgram(program.id);
}

bool GlUiRenderer::Initialise(std::string& error) {
    // The flat program draws most screens whole; the others are built when a batch first needs
    // them (each program the driver holds costs it memory).
    if (!Link(0, error)) {
        error = "could not build the interface shader: " + error;
        return false;
    }
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ebo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ebo);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, s)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    m_text = std::make_unique<GlText>(m_atlas);
    if (!m_text->Initialise(error)) return false;
    PackFixed();
    return true;
}

void GlUiRenderer::PackFixed() {
    const std::vector<uint8_t> white(4 * 4 * 4, 255);
    m_white = m_atlas.Add(4, 4, white.data(), 16);
    const std::vector<uint8_t> checker = CheckerPicture();
    m_placeholder = m_atlas.Add(kCheckerSize, kCheckerSize, checker.data(), kCheckerSize * 4);
}

bool GlUiRenderer::Link(int index, std::string& error) {
    Program& program = m_programs[index];
    if (program.id) return true;
    program.id = LinkGlProgram(InterfaceShader(kVertex, index).c_str(), InterfaceShader(kFragment, index).c_str(), error);
    if (!program.id) return false;
    program.screen = glGetUniformLocation(program.id, "uScreen");
    program.uvScale = glGetUniformLocation(program.id, "uUvScale");
    program.texture = glGetUniformLocation(program.id, "uTexture");
    return true;
}

GlUiRenderer::Mapping GlUiRenderer::Solid() const {
    // The middle of the white block: every corner reads white, whatever the filtering.
    const float s = (m_white.s0 + m_white.s1) / 2.0f, t = (m_white.t0 + m_white.t1) / 2.0f;
    Mapping m;
    m.texture = m_atlas.Texture(m_white.page);
    m.s0 = m.s1 = s;
    m.t0 = m.t1 = t;
    return m;
}

GlUiRenderer::Picture& GlUiRenderer::PictureFor(const std::string& name, float pixels) {
    // A picture the program registered since the last look-up replaces what was packed (or
    // the placeholder drawn) under its name.
    Engine::TextureImages::ForgetReplaced(m_pictures, m_imagesVersion, [](Picture& picture) {
        if (picture.repeating) glDeleteTextures(1, &picture.repeating);
    });
    // An icon is kept per size step, under its name and that size.
    const bool icon = SvgIcons::IsIconName(name);
    const int iconSize = icon ? SvgIcons::SizeFor(pixels) : 0;
    const std::string key = icon ? name + "@" + std::to_string(iconSize) : name;
    if (auto it = m_pictures.find(key); it != m_pictures.end()) return it->second;
    Picture picture;
    if (icon) {
        // SvgIcons warns once of an icon or a set it does not have.
        const Engine::TextureImage image = SvgIcons::Shared().Rasterise(name, iconSize);
        if (image.Valid()) {
            picture.region = m_atlas.Add(image.width, image.height, image.rgba.data(), image.width * 4);
            if (picture.region.Valid()) picture.clear = ClearMiddle(image.rgba.data(), image.width, image.height);
        }
        if (!picture.region.Valid()) picture.region = m_placeholder;
        return m_pictures.emplace(key, picture).first->second;
    }
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (LoadPicture(name, rgba, width, height)) {
        picture.region = m_atlas.Add(width, height, rgba.data(), width * 4);
        if (picture.region.Valid()) picture.clear = ClearMiddle(rgba.data(), width, height);
    }
    if (!picture.region.Valid()) {
        Engine::Log::Warning("Texture '" + name + "' is missing; drawing a placeholder");
        picture.region = m_placeholder;
    }
    return m_pictures.emplace(key, picture).first->second;
}

unsigned GlUiRenderer::RepeatingTexture(const std::string& name, Picture& picture) {
    if (picture.repeating) return picture.repeating;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!LoadPicture(name, rgba, width, height)) return 0;
    glGenTextures(1, &picture.repeating);
    glBindTexture(GL_TEXTURE_2D, picture.repeating);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return picture.repeating;
}

GlUiRenderer::Mapping GlUiRenderer::MappingFor(const std::string& name, const Engine::Vector4& uv, float pixels) {
    if (name.empty()) return Solid();
    Picture& picture = PictureFor(name, pixels);
    Mapping m;
    m.width = picture.region.width;
    m.height = picture.region.height;
    m.clear = picture.clear;
    const bool placeholder = picture.region.page == m_placeholder.page && picture.region.s0 == m_placeholder.s0 &&
                             picture.region.t0 == m_placeholder.t0;
    if (Repeats(uv) && !placeholder) {
        if (unsigned own = RepeatingTexture(name, picture)) {
            m.texture = own;
            return m;  // s and t run over the whole picture, repeated past it
        }
    }
    m.texture = m_atlas.Texture(picture.region.page);
    m.s0 = picture.region.s0;
    m.t0 = picture.region.t0;
    m.s1 = picture.region.s1;
    m.t1 = picture.region.t1;
    return m;
}

bool GlUiRenderer::Prepare(const Engine::DrawList& list, int width, int height, bool worldChanged) {
    auto block = list.Block();
    // The very block drawn last is unchanged; another may still hold the same commands, when
    // its emitter made them again.
    const auto sameCommands = [](const std::vector<Engine::DrawCommand>& a, const std::vector<Engine::DrawCommand>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const Engine::DrawCommand& x, const Engine::DrawCommand& y) { return x.DrawsLike(y); });
    };
    const bool sameList = block ? m_block && (block == m_block || sameCommands(*block, *m_block))
                                : list.Size() == 0 && m_lastEmpty;
    const bool same = m_prepared && sameList && width == m_width && height == m_height &&
                      !(worldChanged && m_hasWorldCommands) && Engine::TextureImages::Version() == m_preparedImages;
    if (same) return false;
    m_block = std::move(block);
    m_lastEmpty = list.Size() == 0;
    m_width = width;
    m_height = height;
    if (m_atlas.PageCount() > kMaxPages) {
        for (auto& [name, picture] : m_pictures)
            if (picture.repeating) glDeleteTextures(1, &picture.repeating);
        m_pictures.clear();
        m_text->ForgetGlyphs();
        m_atlas.Clear();
        PackFixed();
    }
    Rebuild(list.Commands());
    m_preparedImages = Engine::TextureImages::Version();
    m_prepared = true;
    return true;
}

void GlUiRenderer::Rebuild(const std::vector<Engine::DrawCommand>& commands) {
    m_vertices.clear();
    m_indices.clear();
    m_batches.clear();
    m_clips.clear();
    m_uploaded = false;
    m_hasWorldCommands = false;
    const Engine::Camera* camera = Engine::Camera::Main();
    for (const auto& listed : commands) {
        // World commands are in world units: project them through the main camera.
        Engine::DrawCommand projected;
        const Engine::DrawCommand* current = &listed;
        if (listed.pass == Engine::DrawPass::World) {
            m_hasWorldCommands = true;
            if (!camera || !ProjectCorners(*camera, listed, projected)) continue;
            // A frame's border, in world units, keeps its share of the quad on the screen.
            const float worldWidth = (listed.corners[3] - listed.corners[0]).Magnitude();
            if (worldWidth > 0.0f) projected.borderScale *= (projected.corners[3] - projected.corners[0]).Magnitude() / worldWidth;
            current = &projected;
        }
        const Engine::DrawCommand& command = *current;
        const bool clippedAway = !m_clips.empty() && (m_clips.back().w <= 0 || m_clips.back().h <= 0);
        const bool isClip = command.kind == Engine::DrawKind::PushClip || command.kind == Engine::DrawKind::PopClip;
        if (clippedAway && !isClip) continue;
        switch (command.kind) {
            case Engine::DrawKind::Rect: DrawQuad(command, Solid()); break;
            case Engine::DrawKind::Sprite: {
                const Engine::Rect bounds = command.Bounds();
                const Mapping mapping = MappingFor(command.texture.empty() ? command.sprite : command.texture, command.uv,
                                                   std::max(bounds.width, bounds.height));
                if (HasBorder(command.border))
                    DrawNineSlice(command, mapping);
                else
                    DrawQuad(command, mapping);
                break;
            }
            case Engine::DrawKind::Text: DrawText(command); break;
            case Engine::DrawKind::PushClip: PushClip(command); break;
            case Engine::DrawKind::PopClip: PopClip(); break;
        }
    }
    // An atlas page's coordinates are in its own units, whatever rows it has grown to; pages
    // grow only while a list is built, so the scale is read once the list is done.
    for (Batch& batch : m_batches) m_atlas.Scale(batch.texture, batch.uvScale[0], batch.uvScale[1]);
}

void GlUiRenderer::Emit(unsigned texture, const Vertex* vertices, std::size_t vertexCount, const uint32_t* indices,
                        std::size_t indexCount) {
    int clip[4] = {0, 0, -1, -1};
    if (!m_clips.empty()) {
        const ClipRect& c = m_clips.back();
        clip[0] = c.x;
        clip[1] = m_height - (c.y + c.h);
        clip[2] = c.w;
        clip[3] = c.h;
    }
    // Vertices of one colour can be drawn flat, vertices that differ need a smooth colour, and
    // texture coordinates that vary over triangles reaching past the window need perspective.
    // Those are the interpolations every triangle had before the cheaper ones, so a batch takes
    // them for all of its triangles when one needs them rather than being split, each split
    // costing a draw.
    const Vertex& first = vertices[0];
    const auto sameColour = [&](const Vertex& v) { return v.r == first.r && v.g == first.g && v.b == first.b && v.a == first.a; };
    const auto sameUv = [&](const Vertex& v) { return v.s == first.s && v.t == first.t; };
    const auto outside = [&](const Vertex& v) {
        return v.x < 0.0f || v.y < 0.0f || v.x > static_cast<float>(m_width) || v.y > static_cast<float>(m_height);
    };
    const bool gradient = !std::all_of(vertices, vertices + vertexCount, sameColour);
    const bool cut = !std::all_of(vertices, vertices + vertexCount, sameUv) && std::any_of(vertices, vertices + vertexCount, outside);
    const bool joins = !m_batches.empty() && m_batches.back().texture == texture &&
                       std::equal(std::begin(clip), std::end(clip), std::begin(m_batches.back().clip));
    if (!joins) {
        Batch batch;
        batch.texture = texture;
        std::copy(std::begin(clip), std::end(clip), std::begin(batch.clip));
        batch.firstIndex = static_cast<uint32_t>(m_indices.size());
        m_batches.push_back(batch);
    }
    m_batches.back().program |= (gradient ? 1 : 0) | (cut ? 2 : 0);
    const auto base = static_cast<uint32_t>(m_vertices.size());
    m_vertices.insert(m_vertices.end(), vertices, vertices + vertexCount);
    for (std::size_t i = 0; i < indexCount; ++i) m_indices.push_back(base + indices[i]);
    m_batches.back().indexCount += static_cast<uint32_t>(indexCount);
}

void GlUiRenderer::DrawQuad(const Engine::DrawCommand& command, const Mapping& mapping) {
    if (Channel(command.color.a) == 0) return;
    const bool cornerColors = command.HasCornerColors();
    const auto& c = command.corners;
    const Engine::Vector4& uv = command.uv;
    auto vertex = [&](float u, float v) {
        const Engine::Vector3 p = QuadPoint(c, u, v);
        const float tu = uv.x + (uv.z - uv.x) * u, tv = uv.y + (uv.w - uv.y) * v;
        const Engine::Color colour = cornerColors ? command.ColorAt(u, v) : command.color;
        return Vertex{p.x, p.y, mapping.s0 + (mapping.s1 - mapping.s0) * tu, mapping.t0 + (mapping.t1 - mapping.t0) * (1.0f - tv),
                      Channel(colour.r), Channel(colour.g), Channel(colour.b), Channel(colour.a)};
    };
    static constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    const float amount = std::clamp(command.fillAmount, 0.0f, 1.0f);
    using Engine::DrawFill;
    if (command.fill == DrawFill::None || amount >= 1.0f) {
        const Vertex quad[4] = {vertex(0, 0), vertex(0, 1), vertex(1, 1), vertex(1, 0)};
        Emit(mapping.texture, quad, 4, kQuad, 6);
        return;
    }
    if (command.fill == DrawFill::Horizontal || command.fill == DrawFill::Vertical) {
        const float from = command.fillOrigin == 0 ? 0.0f : 1.0f - amount;
        const float to = command.fillOrigin == 0 ? amount : 1.0f;
        if (command.fill == DrawFill::Horizontal) {
            const Vertex quad[4] = {vertex(from, 0), vertex(from, 1), vertex(to, 1), vertex(to, 0)};
            Emit(mapping.texture, quad, 4, kQuad, 6);
        } else {
            const Vertex quad[4] = {vertex(0, from), vertex(0, to), vertex(1, to), vertex(1, from)};
            Emit(mapping.texture, quad, 4, kQuad, 6);
        }
        return;
    }
    // Radial fills: a fan around the centre, starting at the bottom and turning clockwise
    // unless told otherwise; the corner and edge variants are drawn the same way.
    if (amount <= 0.0f) return;
    constexpr int kSegments = 48;
    std::vector<Vertex> fan{vertex(0.5f, 0.5f)};
    std::vector<uint32_t> indices;
    const int steps = std::max(1, static_cast<int>(std::ceil(kSegments * amount)));
    for (int i = 0; i <= steps; ++i) {
        const float t = amount * static_cast<float>(i) / static_cast<float>(steps);
        const float angle = -1.5707964f + (command.fillClockwise ? -1.0f : 1.0f) * t * 6.2831855f;
        const float dx = std::cos(angle), dy = std::sin(angle);
        const float scale = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        fan.push_back(vertex(0.5f + dx * scale, 0.5f + dy * scale));
    }
    for (int i = 1; i <= steps; ++i)
        indices.insert(indices.end(), {0u, static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1)});
    Emit(mapping.texture, fan.data(), fan.size(), indices.data(), indices.size());
}

void GlUiRenderer::DrawNineSlice(const Engine::DrawCommand& command, const Mapping& mapping) {
    const int tw = mapping.width, th = mapping.height;
    if (tw <= 0 || th <= 0) {
        DrawQuad(command, mapping);
        return;
    }
    const Engine::Rect bounds = command.Bounds();
    if (bounds.width <= 0.0f || bounds.height <= 0.0f) return;
    // The border is cut from the picture in its own pixels and drawn at the canvas's scale, so a
    // frame, a corner's curve and a button's lip keep their share of the quad at any window size.
    const Engine::Vector4& b = command.border;
    const float scale = command.borderScale > 0.0f ? command.borderScale : 1.0f;
    const float uvW = (command.uv.z - command.uv.x) * static_cast<float>(tw);
    const float uvH = (command.uv.w - command.uv.y) * static_cast<float>(th);
    const float xs[4] = {0.0f, std::min(b.x * scale / bounds.width, 0.5f), 1.0f - std::min(b.z * scale / bounds.width, 0.5f),
                         1.0f};
    const float ys[4] = {0.0f, std::min(b.y * scale / bounds.height, 0.5f), 1.0f - std::min(b.w * scale / bounds.height, 0.5f),
                         1.0f};
    const float us[4] = {0.0f, uvW > 0 ? b.x / uvW : 0.0f, uvW > 0 ? 1.0f - b.z / uvW : 1.0f, 1.0f};
    const float vs[4] = {0.0f, uvH > 0 ? b.y / uvH : 0.0f, uvH > 0 ? 1.0f - b.w / uvH : 1.0f, 1.0f};
    Engine::DrawCommand part = command;
    part.fill = Engine::DrawFill::None;
    // The middle slice reads the picture's pixels between these columns and rows (its texels
    // and their neighbours, whatever the rounding): when all of them are transparent it leaves
    // the screen as it was and is not drawn.
    const auto middleClear = [&] {
        const PixelRect& c = mapping.clear;
        if (c.Empty()) return false;
        const float ua = command.uv.x + (command.uv.z - command.uv.x) * us[1];
        const float ub = command.uv.x + (command.uv.z - command.uv.x) * us[2];
        const float va = command.uv.y + (command.uv.w - command.uv.y) * vs[1];
        const float vb = command.uv.y + (command.uv.w - command.uv.y) * vs[2];
        const float left = std::min(ua, ub) * static_cast<float>(tw), right = std::max(ua, ub) * static_cast<float>(tw);
        const float top = (1.0f - std::max(va, vb)) * static_cast<float>(th), bottom = (1.0f - std::min(va, vb)) * static_cast<float>(th);
        return std::floor(left) - 1.0f >= static_cast<float>(c.x) && std::ceil(right) + 1.0f <= static_cast<float>(c.x + c.width) &&
               std::floor(top) - 1.0f >= static_cast<float>(c.y) && std::ceil(bottom) + 1.0f <= static_cast<float>(c.y + c.height);
    }();
    for (int iy = 0; iy < 3; ++iy) {
        for (int ix = 0; ix < 3; ++ix) {
            if (ix == 1 && iy == 1 && middleClear) continue;
            part.corners = {QuadPoint(command.corners, xs[ix], ys[iy]), QuadPoint(command.corners, xs[ix], ys[iy + 1]),
                            QuadPoint(command.corners, xs[ix + 1], ys[iy + 1]), QuadPoint(command.corners, xs[ix + 1], ys[iy])};
            const float u0 = command.uv.x + (command.uv.z - command.uv.x) * us[ix];
            const float u1 = command.uv.x + (command.uv.z - command.uv.x) * us[ix + 1];
            const float v0 = command.uv.y + (command.uv.w - command.uv.y) * vs[iy];
            const float v1 = command.uv.y + (command.uv.w - command.uv.y) * vs[iy + 1];
            part.uv = Engine::Vector4(u0, v0, u1, v1);
            // Each slice carries the blend of the whole quad's corner colours at its own corners.
            if (command.HasCornerColors())
                part.cornerColors = {command.CornerColorAt(xs[ix], ys[iy]), command.CornerColorAt(xs[ix], ys[iy + 1]),
                                     command.CornerColorAt(xs[ix + 1], ys[iy + 1]), command.CornerColorAt(xs[ix + 1], ys[iy])};
            DrawQuad(part, mapping);
        }
    }
}

void GlUiRenderer::DrawText(const Engine::DrawCommand& command) {
    const int size = std::clamp(static_cast<int>(std::lround(command.fontSize > 0.0f ? command.fontSize : 16.0f)), 4, 256);
    const FontFace face = GlText::FaceOf(command.material);
    // 0 only when no font opens; the font itself is set to this size only where a glyph, a
    // layout or a height is not kept yet.
    const int fontHeight = m_text->Height(face, size);
    if (fontHeight == 0) return;
    const float alpha = std::clamp(command.color.a, 0.0f, 1.0f);
    // A line is a row of pieces laid left to right: glyphs of a colour, or inline sprites the
    // font's height square. Positions run right and down from the line's start, in pixels.
    struct Piece {
        int x = 0;
        const PackedGlyph* glyph = nullptr;
        Mapping sprite;
        Engine::Color color;
    };
    struct Line {
        std::vector<Piece> pieces;
        int width = 0;
    };
    std::vector<Line> lines(1);
    for (const auto& run : command.runs) {
        if (run.isSprite) {
            Piece p;
            p.x = lines.back().width;
            // An inline sprite shows its sprite's texture (an icon made at the text's height).
            const Engine::Sprite* sprite = Engine::SpriteRegistry::Find(run.sprite);
            const auto pixels = static_cast<float>(fontHeight);
            p.sprite = sprite ? MappingFor(sprite->texture.empty() ? sprite->name : sprite->texture, sprite->uv, pixels)
                              : MappingFor(run.sprite, Engine::Vector4(0.0f, 0.0f, 1.0f, 1.0f), pixels);
            if (sprite) {
                // The sprite's own region of its texture.
                const Mapping whole = p.sprite;
                p.sprite.s0 = whole.s0 + (whole.s1 - whole.s0) * sprite->uv.x;
                p.sprite.s1 = whole.s0 + (whole.s1 - whole.s0) * sprite->uv.z;
                p.sprite.t0 = whole.t0 + (whole.t1 - whole.t0) * (1.0f - sprite->uv.w);
                p.sprite.t1 = whole.t0 + (whole.t1 - whole.t0) * (1.0f - sprite->uv.y);
            }
            p.color = Engine::Color(1.0f, 1.0f, 1.0f, alpha);
            lines.back().pieces.push_back(p);
            lines.back().width += fontHeight;
            continue;
        }
        // Line breaks split the run; each part is laid out as SDL2_ttf lays a line.
        std::size_t start = 0;
        while (start <= run.text.size()) {
            const std::size_t end = run.text.find('\n', start);
            const std::string part = run.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            Line& line = lines.back();
            const ShapedText& shaped = m_text->Shape(face, size, part);
            for (std::size_t i = 0; i < shaped.codePoints.size(); ++i) {
                const PackedGlyph* glyph = m_text->Glyph(face, size, shaped.codePoints[i]);
                if (!glyph || !glyph->region.Valid()) continue;
                Piece p;
                p.x = line.width + shaped.pens[i];
                p.glyph = glyph;
                p.color = run.color;
                p.color.a *= alpha;
                line.pieces.push_back(p);
            }
            line.width += shaped.width;
            if (end == std::string::npos) break;
            lines.emplace_back();
            start = end + 1;
        }
    }
    const Engine::Rect bounds = command.Bounds();
    const int lineHeight = m_text->LineHeight(face, size);
    const int total = lineHeight * static_cast<int>(lines.size());
    const auto alignment = static_cast<int>(static_cast<Engine::TextAlignment>(command.alignment));
    const int column = alignment % 3;  // 0 left, 1 centre, 2 right
    const int row = alignment / 3;     // 0 top, 1 middle, 2 bottom
    // Distances down from the window's top edge.
    const float top = static_cast<float>(m_height) - bounds.YMax();
    float y = row == 0 ? top : row == 1 ? top + (bounds.height - static_cast<float>(total)) / 2.0f
                                        : top + bounds.height - static_cast<float>(total);
    static constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    auto quad = [&](unsigned texture, float x0, float y0, float x1, float y1, const Mapping& m, Engine::Color color) {
        const uint8_t r = Channel(color.r), g = Channel(color.g), b = Channel(color.b), a = Channel(color.a);
        if (a == 0) return;
        const float h = static_cast<float>(m_height);
        const Vertex v[4] = {{x0, h - y1, m.s0, m.t1, r, g, b, a},
                             {x0, h - y0, m.s0, m.t0, r, g, b, a},
                             {x1, h - y0, m.s1, m.t0, r, g, b, a},
                             {x1, h - y1, m.s1, m.t1, r, g, b, a}};
        Emit(texture, v, 4, kQuad, 6);
    };
    for (const Line& line : lines) {
        const float start = column == 0 ? bounds.x
                            : column == 1 ? bounds.x + (bounds.width - static_cast<float>(line.width)) / 2.0f
                                          : bounds.x + bounds.width - static_cast<float>(line.width);
        // Glyphs on whole pixels stay sharp; the line starts at the whole pixel its position
        // falls in, toward the left and top edges.
        const float x = std::trunc(start), lineTop = std::trunc(y);
        for (const Piece& p : line.pieces) {
            const float left = x + static_cast<float>(p.x);
            if (p.glyph) {
                const AtlasRegion& r = p.glyph->region;
                Mapping m;
                m.s0 = r.s0;
                m.t0 = r.t0;
                m.s1 = r.s1;
                m.t1 = r.t1;
                const float gx = left + static_cast<float>(p.glyph->left), gy = lineTop + static_cast<float>(p.glyph->top);
                quad(m_atlas.Texture(r.page), gx, gy, gx + static_cast<float>(r.width), gy + static_cast<float>(r.height), m,
                     p.color);
            } else {
                quad(p.sprite.texture, left, lineTop, left + static_cast<float>(fontHeight),
                     lineTop + static_cast<float>(fontHeight), p.sprite, p.color);
            }
        }
        y += static_cast<float>(lineHeight);
    }
}

void GlUiRenderer::PushClip(const Engine::DrawCommand& command) {
    const Engine::Rect b = command.Bounds();
    ClipRect rect{static_cast<int>(std::floor(b.x)), static_cast<int>(std::floor(static_cast<float>(m_height) - b.YMax())),
                  static_cast<int>(std::ceil(b.width)), static_cast<int>(std::ceil(b.height))};
    if (!m_clips.empty()) {
        const ClipRect& outer = m_clips.back();
        const int x0 = std::max(rect.x, outer.x), y0 = std::max(rect.y, outer.y);
        const int x1 = std::min(rect.x + rect.w, outer.x + outer.w), y1 = std::min(rect.y + rect.h, outer.y + outer.h);
        rect = x1 > x0 && y1 > y0 ? ClipRect{x0, y0, x1 - x0, y1 - y0} : ClipRect{0, 0, 0, 0};
    }
    m_clips.push_back(rect);
}

void GlUiRenderer::PopClip() {
    if (!m_clips.empty()) m_clips.pop_back();
}

void GlUiRenderer::Draw(std::optional<PixelRect> region) {
    m_drawCalls = 0;
    const PixelRect screen{0, 0, m_width, m_height};
    const PixelRect drawn = region ? region->Intersect(screen) : screen;
    if (m_batches.empty() || drawn.Empty()) return;
    glBindVertexArray(m_vao);
    if (!m_uploaded) {
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)), m_vertices.data(),
                     GL_DYNAMIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_indices.size() * sizeof(uint32_t)), m_indices.data(),
                     GL_DYNAMIC_DRAW);
        m_uploaded = true;
    }
    glViewport(0, 0, m_width, m_height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Program* current = nullptr;
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& batch : m_batches) {
        // A batch's clip and the region drawn again both bound what it touches; a scissor as
        // large as the window cuts nothing and is left off (the software rasteriser's cheaper path).
        const PixelRect scissor =
            batch.clip[2] >= 0 ? PixelRect{batch.clip[0], batch.clip[1], batch.clip[2], batch.clip[3]}.Intersect(drawn) : drawn;
        if (scissor.Empty()) continue;
        if (scissor == screen) {
            glDisable(GL_SCISSOR_TEST);
        } else {
            glEnable(GL_SCISSOR_TEST);
            glScissor(scissor.x, scissor.y, scissor.width, scissor.height);
        }
        const Program* program = &m_programs[m_reference ? 3 : batch.program];
        if (!program->id) {
            // Built from the flat program's source, it links as that one did; should one not,
            // its batches are drawn flat rather than not at all, said once and not tried again.
            std::string error;
            if (m_linkFailed || !Link(static_cast<int>(program - m_programs), error)) {
                if (!m_linkFailed) Engine::Log::Warning("could not build an interface shader; drawing flat: " + error);
                m_linkFailed = true;
                program = &m_programs[0];
            }
        }
        if (program != current) {
            glUseProgram(program->id);
            glUniform2f(program->screen, static_cast<float>(m_width), static_cast<float>(m_height));
            glUniform1i(program->texture, 0);
        }
        current = program;
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        glUniform2f(program->uvScale, batch.uvScale[0], batch.uvScale[1]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(batch.firstIndex) * sizeof(uint32_t)));
        ++m_drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace Desktop
