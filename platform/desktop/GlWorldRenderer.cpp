#include "platform/desktop/GlWorldRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/TextureImages.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderWorld.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/MipLevels.h"
#include "platform/desktop/Pictures.h"
#include "platform/desktop/WorldBackdrop.h"

namespace Desktop {
namespace {



// The light is worked out per corner, where it costs a few vertices' work, in place of per
// pixel, where a software rasteriser pays for it at every pixel of every layer. The game's
// meshes are faceted (MeshBuilder gives each face its own corners, one normal and one colour),
// and across a triangle whose corners agree the two give the same colour; a mesh with smooth
// normals would show its light blended between the corners. Each source leaves COLOUR, the
// colour's interpolation, to WithColour below.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uScaleOffset;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec4 uClipPlane;
out vec2 vUv;
COLOUR out vec4 vColor;
void main() {
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
    // What lies beyond the view's backdrop is clipped (see DrawView); the plane keeps
    // everything in a view without one.
    gl_ClipDistance[0] = dot(uClipPlane, vec4(aPosition, 1.0));
    vUv = aUv * uScaleOffset.xy + uScaleOffset.zw;
    vec4 c = uColor * aColor;
    if (uLit == 1) {
        float facing = max(dot(normalize(uNormalMatrix * aNormal), uToLight), 0.0);
        c.rgb *= uAmbient + uLightColor * facing;
    }
    vColor = c;
}
)";

// Draws with a texture sample it; the rest (most of the world: its materials carry colours
// only) skip the sampler, the dearest part of a pixel.
constexpr const char* kTexturedFragment = R"(#version 330 core
in vec2 vUv;
COLOUR in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    outColor = texture(uTexture, vUv) * vColor;
}
)";

constexpr const char* kPlainFragment = R"(#version 330 core
in vec2 vUv;
COLOUR in vec4 vColor;
out vec4 outColor;
void main() {
    outColor = vColor;
}
)";

// The shaders above with COLOUR defined: smooth blends the colours worked out at a triangle's
// corners per pixel; flat takes one corner's, sparing the rasteriser that blend.
std::string WithColour(const char* source, bool flat) { return WithDefines(source, {{"COLOUR", flat ? "flat" : "smooth"}}); }

// Bit for bit, where the math types' own == allows a margin.
template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Whether every triangle's corners share one colour and one normal: then they are lit alike,
// and the colour flat shading gives each pixel is the one blending the corners gives (to its
// rounding), for none of the rasteriser's work per pixel of blending four channels.
bool Faceted(const Engine::Mesh& mesh) {
    const auto& normals = mesh.Normals();
    const auto& colors = mesh.Colors();
    const std::size_t count = mesh.Vertices().size();
    if ((!normals.empty() && normals.size() != count) || (!colors.empty() && colors.size() != count)) return false;
    const auto inRange = [count](int32_t index) { return index >= 0 && static_cast<std::size_t>(index) < count; };
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const std::vector<int32_t>& triangles = mesh.GetTriangles(s);
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            if (!inRange(triangles[t]) || !inRange(triangles[t + 1]) || !inRange(triangles[t + 2])) return false;
            const auto a = static_cast<std::size_t>(triangles[t]);
            for (std::size_t corner = 1; corner < 3; ++corner) {
                const auto b = static_cast<std::size_t>(triangles[t + corner]);
                if (!normals.empty() && !Same(normals[a], normals[b])) return false;
                if (!colors.empty() && !Same(colors[a], colors[b])) return false;
            }
        }
    }
    return true;
}

// Position, normal, uv, colour.
constexpr int kFloatsPerVertex = 12;

void DescribeVertex() {
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
}

// A vertex array over a new vertex and index buffer, in the layout above, left bound.
void MakeVertexArray(unsigned& vao, unsigned& vbo, unsigned& ebo) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    DescribeVertex();
}

void Append(std::vector<float>& out, Engine::Vector3 p, Engine::Vector3 n, Engine::Vector2 uv, Engine::Color c) {
    out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
}

unsigned MakeTexture(int width, int height, const void* rgba, bool repeat) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The smaller levels are made here, not by glGenerateMipmap (see HalvedRgba).
    std::vector<uint8_t> level;
    const uint8_t* above = static_cast<const uint8_t*>(rgba);
    for (int n = 1; width > 1 || height > 1; ++n) {
        int halfWidth = 0, halfHeight = 0;
        level = HalvedRgba(above, width, height, halfWidth, halfHeight);
        width = halfWidth;
        height = halfHeight;
        glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        above = level.data();
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    return texture;
}

// A texture of a picture given top row first, its rows `pitch` bytes apart.
unsigned MakeTopDownTexture(int width, int height, const unsigned char* rows, std::size_t pitch) {
    // A picture's first row is its top; texture coordinates start at the bottom.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> flipped(row * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(rows + static_cast<std::size_t>(y) * pitch, row,
                    flipped.data() + static_cast<std::size_t>(height - 1 - y) * row);
    return MakeTexture(width, height, flipped.data(), true);
}

// Whether the two draws set every uniform and switch alike, so the second may join the first.
bool LookAlike(const Engine::WorldDraw& a, const Engine::WorldDraw& b) {
    return (a.mesh == nullptr) == (b.mesh == nullptr) && a.transparent == b.transparent && a.additive == b.additive &&
           a.lit == b.lit && a.texture == b.texture && Same(a.color, b.color) && Same(a.textureScaleOffset, b.textureScaleOffset) &&
           Same(a.model, b.model);
}

}  // namespace

GlWorldRenderer::~GlWorldRenderer() {
    for (auto& [id, mesh] : m_meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ebo);
    }
    for (auto& [name, texture] : m_textures)
        if (texture != m_placeholder) glDeleteTextures(1, &texture);
    if (m_placeholder) glDeleteTextures(1, &m_placeholder);
    if (m_white) glDeleteTextures(1, &m_white);
    const auto release = [](View& view) {
        if (view.vao) glDeleteVertexArrays(1, &view.vao);
        if (view.vbo) glDeleteBuffers(1, &view.vbo);
        if (view.ebo) glDeleteBuffers(1, &view.ebo);
    };
    for (View& view : m_views) release(view);
    release(m_offscreen);
    for (const Program* program : {&m_textured, &m_plain, &m_texturedFlat, &m_plainFlat})
        if (program->id) glDeleteProgram(program->id);
}

std::string GlWorldRenderer::DeviceName() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

bool GlWorldRenderer::Initialise(std::string& error) {
    const struct {
        Program* program;
        const char* fragment;
        bool flat;
    } programs[] = {{&m_textured, kTexturedFragment, false},
                    {&m_plain, kPlainFragment, false},
                    {&m_texturedFlat, kTexturedFragment, true},
                    {&m_plainFlat, kPlainFragment, true}};
    for (const auto& [program, fragment, flat] : programs) {
        program->id = LinkGlProgram(WithColour(kVertex, flat).c_str(), WithColour(fragment, flat).c_str(), error);
        if (!program->id) {
            error = "could not build the world shader: " + error;
            return false;
        }
        const auto at = [id = program->id](const char* name) { return glGetUniformLocation(id, name); };
        program->model = at("uModel");
        program->viewProjection = at("uViewProjection");
        program->normalMatrix = at("uNormalMatrix");
        program->scaleOffset = at("uScaleOffset");
        program->color = at("uColor");
        program->lit = at("uLit");
        program->toLight = at("uToLight");
        program->lightColor = at("uLightColor");
        program->ambient = at("uAmbient");
        program->clipPlane = at("uClipPlane");
    }
    for (const Program* program : {&m_textured, &m_texturedFlat}) {
        glUseProgram(program->id);
        glUniform1i(glGetUniformLocation(program->id, "uTexture"), 0);
    }
    glUseProgram(0);
    const unsigned char white[4] = {255, 255, 255, 255};
    m_white = MakeTexture(1, 1, white, true);
    return true;
}

unsigned GlWorldRenderer::Placeholder() {
    if (m_placeholder) return m_placeholder;
    const std::vector<uint8_t> pixels = CheckerPicture();
    m_placeholder = MakeTexture(kCheckerSize, kCheckerSize, pixels.data(), true);
    return m_placeholder;
}

unsigned GlWorldRenderer::TextureFor(const std::string& name) {
    if (name.empty()) return m_white;
    // A picture the program registered since the last look-up replaces what was uploaded (or
    // the placeholder drawn) under its name.
    Engine::TextureImages::ForgetReplaced(m_textures, m_imagesVersion, [this](unsigned texture) {
        if (texture != m_placeholder) glDeleteTextures(1, &texture);
    });
    if (auto it = m_textures.find(name); it != m_textures.end()) return it->second;
    unsigned texture = 0;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (LoadPicture(name, rgba, width, height))
        texture = MakeTopDownTexture(width, height, rgba.data(), static_cast<std::size_t>(width) * 4);
    if (!texture) {
        Engine::Log::Warning("Texture '" + name + "' is missing; drawing a placeholder");
        texture = Placeholder();
    }
    m_textures.emplace(name, texture);
    return texture;
}

const GlWorldRenderer::GpuMesh* GlWorldRenderer::Upload(const Engine::Mesh& mesh, bool& rebound) {
    GpuMesh& gpu = m_meshes[mesh.InstanceId()];
    gpu.lastUsed = m_frameNumber;
    if (gpu.vao && gpu.version == mesh.Version()) return &gpu;
    rebound = true;
    if (!gpu.vao) {
        MakeVertexArray(gpu.vao, gpu.vbo, gpu.ebo);
    }
    std::vector<float> vertices;
    vertices.reserve(static_cast<std::size_t>(mesh.VertexCount()) * kFloatsPerVertex);
    const auto& normals = mesh.Normals();
    const auto& uvs = mesh.Uvs();
    const auto& colors = mesh.Colors();
    for (std::size_t i = 0; i < mesh.Vertices().size(); ++i)
        Append(vertices, mesh.Vertices()[i], normals.empty() ? Engine::Vector3::Up() : normals[i],
               uvs.empty() ? Engine::Vector2(0.0f, 0.0f) : uvs[i], colors.empty() ? Engine::Color::White() : colors[i]);
    std::vector<uint32_t> indices;
    gpu.subMeshOffsets.clear();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        gpu.subMeshOffsets.push_back(static_cast<uint32_t>(indices.size()));
        for (int32_t index : mesh.GetTriangles(s)) indices.push_back(static_cast<uint32_t>(index));
    }
    gpu.subMeshOffsets.push_back(static_cast<uint32_t>(indices.size()));
    gpu.faceted = Faceted(mesh);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    gpu.version = mesh.Version();
    return &gpu;
}

void GlWorldRenderer::EvictMeshes() {
    // A mesh not drawn for a few seconds (or destroyed) gives its buffers back.
    constexpr uint64_t kKeepFrames = 300;
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (it->second.lastUsed + kKeepFrames < m_frameNumber) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = m_meshes.erase(it);
        } else {
            ++it;
        }
    }
}

bool GlWorldRenderer::Collect(int width, int height) {
    m_width = width;
    m_height = height;
    m_viewCount = 0;
    std::vector<Engine::Camera*> cameras = Engine::Camera::AllCameras();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Engine::Camera* a, const Engine::Camera* b) { return a->Depth() < b->Depth(); });
    for (const Engine::Camera* camera : cameras) {
        if (camera->TargetTexture()) continue;
        if (m_views.size() <= m_viewCount) m_views.emplace_back();
        if (CollectView(m_views[m_viewCount], *camera, width, height)) ++m_viewCount;
    }
    std::vector<WorldDamage::View> seen;
    seen.reserve(m_viewCount);
    for (std::size_t i = 0; i < m_viewCount; ++i) {
        const View& view = m_views[i];
        seen.push_back({PixelRect{view.x, view.y, view.width, view.height}, view.clear, view.background, &view.frame});
    }
    const bool changed = m_damage.Collect(seen, width, height);
    if (changed)
        for (View& view : m_views) view.uploaded = false;
    return changed;
}

void GlWorldRenderer::Draw(std::optional<PixelRect> region) {
    ++m_frameNumber;
    m_drawCount = 0;
    const PixelRect screen{0, 0, m_width, m_height};
    m_region = region ? region->Intersect(screen) : screen;
    glViewport(0, 0, m_width, m_height);
    glScissor(m_region.x, m_region.y, m_region.width, m_region.height);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    // The screen is cleared once: by the first camera when it fills the window with its own
    // colour, else here.
    const bool firstViewClears = m_viewCount > 0 && m_views[0].x <= 0 && m_views[0].y <= 0 &&
                                 m_views[0].x + m_views[0].width >= m_width && m_views[0].y + m_views[0].height >= m_height &&
                                 (m_views[0].clear == Engine::CameraClearFlags::SolidColor ||
                                  m_views[0].clear == Engine::CameraClearFlags::Skybox);
    if (!m_region.Empty()) {
        if (!firstViewClears) {
            glClearColor(24.0f / 255.0f, 26.0f / 255.0f, 32.0f / 255.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        // A view that keeps the depth buffer (clears nothing) tests against what the views
        // before it drew.
        std::size_t lastKeepingDepth = 0;
        for (std::size_t i = 0; i < m_viewCount; ++i)
            if (m_views[i].clear == Engine::CameraClearFlags::Nothing) lastKeepingDepth = i;
        for (std::size_t i = 0; i < m_viewCount; ++i) DrawView(m_views[i], i < lastKeepingDepth);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    m_damage.Drawn();
    if (m_frameNumber % 60 == 0) EvictMeshes();
}

void GlWorldRenderer::RenderOffscreen(const Engine::Camera& camera, int width, int height) {
    m_region = PixelRect{0, 0, width, height};
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Kept apart from the screen's views, so drawing a target leaves what the next Collect
    // compares against as it was.
    if (CollectView(m_offscreen, camera, width, height)) {
        m_offscreen.uploaded = false;
        DrawView(m_offscreen, false);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

bool GlWorldRenderer::CollectView(View& view, const Engine::Camera& camera, int width, int height) {
    Engine::RenderWorld* world = Engine::RenderWorld::Find();
    if (!world) return false;
    const Engine::Rect r = camera.PixelRect();
    const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
    const int w = std::min(static_cast<int>(r.width), width - x), h = std::min(static_cast<int>(r.height), height - y);
    if (w <= 0 || h <= 0) return false;
    view.x = x;
    view.y = y;
    view.width = w;
    view.height = h;
    view.clear = camera.ClearFlags();
    view.background = camera.BackgroundColor();
    view.frame.Collect(camera, *world);
    return true;
}

void GlWorldRenderer::DrawView(View& view, bool depthRead) {
    // Only the part of the view in the region drawn again is touched.
    const PixelRect scissor = PixelRect{view.x, view.y, view.width, view.height}.Intersect(m_region);
    if (scissor.Empty()) return;
    glViewport(view.x, view.y, view.width, view.height);
    glScissor(scissor.x, scissor.y, scissor.width, scissor.height);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Engine::WorldFrame& frame = view.frame;
    // A view that clears to its colour and has a backdrop (the arena's ground) clears to the
    // backdrop's colour instead and leaves the backdrop out, clipping the rest at its plane:
    // the same picture, without shading the backdrop or testing depth against it at every
    // pixel. When a later view tests against this one's depth, the backdrop is drawn first
    // into the depth buffer alone instead.
    std::size_t backdrop = frame.Draws().size();
    std::array<uint8_t, 4> backdropColour{};
    Engine::Vector4 backdropPlane;
    const bool clearsColour =
        view.clear == Engine::CameraClearFlags::SolidColor || view.clear == Engine::CameraClearFlags::Skybox;
    for (std::size_t i = 0; clearsColour && i < frame.Draws().size() && !frame.Draws()[i].transparent; ++i) {
        if (const auto found = WorldBackdrop(frame.Draws()[i], frame, view.width, view.height)) {
            backdrop = i;
            backdropColour = found->colour;
            backdropPlane = found->plane;
            break;
        }
    }
    const bool hasBackdrop = backdrop < frame.Draws().size();
    if (clearsColour) {
        const Engine::Color c = view.background;
        if (hasBackdrop)
            glClearColor(backdropColour[0] / 255.0f, backdropColour[1] / 255.0f, backdropColour[2] / 255.0f,
                         backdropColour[3] / 255.0f);
        else
            glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (view.clear == Engine::CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (frame.Draws().empty()) return;
    if (!view.vao) {
        MakeVertexArray(view.vao, view.vbo, view.ebo);
    }
    if (!view.uploaded) {
        std::vector<float> vertices;
        vertices.reserve(frame.Vertices().size() * kFloatsPerVertex);
        for (const Engine::WorldVertex& v : frame.Vertices()) Append(vertices, v.position, Engine::Vector3::Up(), v.uv, v.color);
        glBindVertexArray(view.vao);
        glBindBuffer(GL_ARRAY_BUFFER, view.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STREAM_DRAW);
        // The indices go in drawing order, so neighbouring draws that look alike are one range.
        std::vector<uint32_t> indices;
        indices.reserve(frame.Indices().size());
        view.firstIndices.assign(frame.Draws().size(), 0);
        for (std::size_t i = 0; i < frame.Draws().size(); ++i) {
            const Engine::WorldDraw& draw = frame.Draws()[i];
            if (draw.mesh) continue;
            view.firstIndices[i] = static_cast<uint32_t>(indices.size());
            const auto from = frame.Indices().begin() + draw.firstIndex;
            indices.insert(indices.end(), from, from + draw.indexCount);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STREAM_DRAW);
        view.uploaded = true;
    }

    // What the view shares goes to both programs once; each draw then sets only what differs
    // from the draw before it.
    const Engine::Matrix4x4 viewProjection = frame.Projection() * frame.View();
    const Engine::Vector3 toLight = -frame.LightDirection();
    const Engine::Color light = frame.LightColor(), ambient = frame.Ambient();
    // What lies beyond the backdrop's plane is behind it: clipped there, with a margin of a
    // millimetre so that what lies on the plane stays, as the depth test lets it. Some drivers
    // clip at the distances a shader gives whether the clip distance is on or not, so a view
    // not clipped sets a plane that keeps everything.
    const bool clipped = hasBackdrop && !depthRead;
    if (clipped) {
        backdropPlane.w += 1e-3f;
        glEnable(GL_CLIP_DISTANCE0);
    }
    for (const Program* program : {&m_textured, &m_plain, &m_texturedFlat, &m_plainFlat}) {
        glUseProgram(program->id);
        if (!clipped) glUniform4f(program->clipPlane, 0.0f, 0.0f, 0.0f, 1.0f);
        glUniformMatrix4fv(program->viewProjection, 1, GL_FALSE, viewProjection.Data());
        glUniform3f(program->toLight, toLight.x, toLight.y, toLight.z);
        glUniform3f(program->lightColor, light.r, light.g, light.b);
        glUniform3f(program->ambient, ambient.r, ambient.g, ambient.b);
    }
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    // The state the last draw left, -1 (or null) before the first.
    const Program* program = nullptr;
    int blend = -1, cull = -1;
    GLenum frontFace = 0;
    unsigned vertexArray = 0, texture = 0;
    const auto set = [](auto& current, auto wanted, auto apply) {
        if (current == wanted) return;
        current = wanted;
        apply(wanted);
    };
    // Draws one range of indices in the look of `draw`.
    const auto emit = [&](const Engine::WorldDraw& draw, unsigned vao, uint32_t first, uint32_t count, bool flat) {
        // 0 opaque, 1 blended over, 2 added.
        set(blend, draw.transparent ? (draw.additive ? 2 : 1) : 0, [](int mode) {
            if (mode == 0) {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            } else {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, mode == 2 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
        });
        const bool textured = !draw.texture.empty();
        const Program* wanted = textured ? (flat ? &m_texturedFlat : &m_textured) : (flat ? &m_plainFlat : &m_plain);
        set(program, wanted, [](const Program* p) { glUseProgram(p->id); });
        if (textured) set(texture, TextureFor(draw.texture), [](unsigned t) { glBindTexture(GL_TEXTURE_2D, t); });
        const Engine::Vector4 so = draw.textureScaleOffset;
        glUniform4f(program->scaleOffset, so.x, so.y, so.z, so.w);
        glUniform4f(program->color, draw.color.r, draw.color.g, draw.color.b, draw.color.a);
        const bool lit = draw.lit && frame.HasLight();
        glUniform1i(program->lit, lit ? 1 : 0);
        glUniformMatrix4fv(program->model, 1, GL_FALSE, draw.model.Data());
        if (clipped) {
            // The plane in the mesh's own coordinates: dot(plane, model * p) = dot(model^T * plane, p).
            const Engine::Vector4 plane = draw.model.Transpose() * backdropPlane;
            glUniform4f(program->clipPlane, plane.x, plane.y, plane.z, plane.w);
        }
        if (lit) {
            // Normals follow the inverse transpose, so scaled meshes stay lit right.
            const Engine::Matrix4x4 n = draw.model.Inverse().Transpose();
            const float normal3[9] = {n[0], n[1], n[2], n[4], n[5], n[6], n[8], n[9], n[10]};
            glUniformMatrix3fv(program->normalMatrix, 1, GL_FALSE, normal3);
        }
        // Closed opaque meshes show only their outer faces: the back faces are culled (a
        // mirrored transform turns the winding round). Ribbons, billboards, sprites and
        // see-through meshes stay two-sided.
        const bool culled = draw.mesh && !draw.transparent;
        set(cull, culled ? 1 : 0, [](int on) { on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE); });
        if (culled)
            set(frontFace, draw.model.Determinant() < 0.0f ? GLenum(GL_CCW) : GLenum(GL_CW), [](GLenum f) { glFrontFace(f); });
        set(vertexArray, vao, [](unsigned v) { glBindVertexArray(v); });
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(uint32_t)));
        ++m_drawCount;
    };

    // Neighbouring draws that follow on in one index buffer in the same look (the sub-meshes of
    // a mesh in one material, puffs and rings of one picture) go as one draw: the same
    // triangles in the same order, for a fraction of the driver's cost per draw.
    const Engine::WorldDraw* pending = nullptr;
    unsigned pendingArray = 0;
    uint32_t pendingFirst = 0, pendingCount = 0;
    bool pendingFlat = false;
    // Where draw i's indices are, and whether it is drawn in flat colour; false for nothing to draw.
    const auto locate = [&](std::size_t i, unsigned& vao, uint32_t& first, uint32_t& count, bool& flat) {
        const Engine::WorldDraw& draw = frame.Draws()[i];
        vao = view.vao;
        first = view.firstIndices[i];
        count = draw.indexCount;
        flat = false;
        if (!draw.mesh) return true;
        bool rebound = false;
        const GpuMesh* gpu = Upload(*draw.mesh, rebound);
        // An upload binds the mesh's vertex array; the next draw binds its own again.
        if (rebound) vertexArray = 0;
        const auto s = static_cast<std::size_t>(draw.subMesh);
        if (s + 1 >= gpu->subMeshOffsets.size()) return false;
        vao = gpu->vao;
        flat = gpu->faceted;
        first = gpu->subMeshOffsets[s];
        count = gpu->subMeshOffsets[s + 1] - first;
        return true;
    };
    if (hasBackdrop && !clipped) {
        unsigned vao = 0;
        uint32_t first = 0, count = 0;
        bool flat = false;
        if (locate(backdrop, vao, first, count, flat)) {
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            emit(frame.Draws()[backdrop], vao, first, count, flat);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
    }
    for (std::size_t i = 0; i < frame.Draws().size(); ++i) {
        if (i == backdrop) continue;
        const Engine::WorldDraw& draw = frame.Draws()[i];
        unsigned vao = 0;
        uint32_t first = 0, count = 0;
        bool flat = false;
        if (!locate(i, vao, first, count, flat)) continue;
        if (pending && pendingArray == vao && pendingFirst + pendingCount == first && LookAlike(*pending, draw)) {
            pendingCount += count;
            continue;
        }
        if (pending) emit(*pending, pendingArray, pendingFirst, pendingCount, pendingFlat);
        pending = &draw;
        pendingArray = vao;
        pendingFirst = first;
        pendingCount = count;
        pendingFlat = flat;
    }
    if (pending) emit(*pending, pendingArray, pendingFirst, pendingCount, pendingFlat);
    glDisable(GL_CLIP_DISTANCE0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace Desktop
