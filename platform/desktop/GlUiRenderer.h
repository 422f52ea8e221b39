#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "platform/desktop/GlAtlas.h"
#include "platform/desktop/GlText.h"
#include "platform/desktop/PixelRect.h"

namespace Engine {
class Camera;
}

namespace Desktop {

// Draws the engine's draw list with OpenGL 3.3 core over the world, in the window's context:
// rectangles, sprites (whole, nine-sliced or filled), texts in the face their material names
// with their colour runs and inline sprites, and clip rects as scissor rects. Every picture,
// whether a PNG file under <assets>/Resources/Textures/<name>.png, one the program registered
// (Engine::TextureImages) or an icon ("<set>:<icon>", rasterised by SvgIcons at the size it is
// drawn, one picture per size step, white so that the command's colour tints it), and every
// glyph is packed into a shared atlas once, so a screen is drawn in a few calls: one per run of
// commands with the same page and clip. A picture shown repeated (texture coordinates past its
// edges) keeps a texture of its own. A missing picture or icon is drawn as a checker and
// reported once.
//
// The vertices carry a colour each; a command of one colour gives it to all of its vertices,
// drawn flat, unless its batch holds a quad whose corners differ in colour (see the shaders).
// The list's vertices are built again, and uploaded, only when the list changed.
class GlUiRenderer {
public:
    GlUiRenderer() = default;
    ~GlUiRenderer();
    GlUiRenderer(const GlUiRenderer&) = delete;
    GlUiRenderer& operator=(const GlUiRenderer&) = delete;

    // False with a reason when the shaders do not build or the font cannot be opened.
    bool Initialise(std::string& error);
    // Brings what Draw will draw up to date with the list for a window of width x height
    // pixels; `worldChanged` says the cameras moved, which moves commands in the world pass.
    // True when the interface differs from the one the last Prepare made.
    bool Prepare(const Engine::DrawList& list, int width, int height, bool worldChanged);
    // Blends the prepared interface over what is drawn: everywhere, or only inside `region`
    // (window pixels), leaving the rest as it is.
    void Draw(std::optional<PixelRect> region = std::nullopt);

    // Draw calls made by the last Draw.
    int LastDrawCalls() const { return m_drawCalls; }
    // Draws every batch with perspective-correct texture coordinates and smooth colours, as the
    // interface was drawn before the cheaper interpolations: the reference they are checked
    // against, to the pixel.
    void UseReferenceInterpolation(bool on) { m_reference = on; }

private:
    struct Vertex {
        float x, y, s, t;
        uint8_t r, g, b, a;
    };
    // A texture and the coordinates of the picture's corners in it (t down from its top row),
    // in the texture's units (an atlas page's, else texture coordinates): where a command's
    // (u, v) lands.
    struct Mapping {
        unsigned texture = 0;
        float s0 = 0.0f, t0 = 0.0f, s1 = 1.0f, t1 = 1.0f;
        int width = 0, height = 0;
        PixelRect clear;  // the fully transparent box around the picture's middle, rows from its top
    };
    struct Picture {
        AtlasRegion region;
        unsigned repeating = 0;  // its own texture, made when it is first shown repeated
        PixelRect clear;
    };
    struct Batch {
        unsigned texture = 0;
        int clip[4] = {0, 0, 0, 0};  // x, y (from the bottom), width, height; width < 0 for none
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        // What the texture coordinates are multiplied by (GlAtlas::Scale).
        float uvScale[2] = {1.0f, 1.0f};
        // How its vertices' values are interpolated, the index of its program: 1 for colours
        // blended across each triangle (needed where they differ within one; else each is drawn
        // in the one colour of its vertices), 2 for texture coordinates with perspective (needed
        // where they vary over a triangle reaching past the window).
        int program = 0;
    };
    struct Program {
        unsigned id = 0;
        int screen = -1, uvScale = -1, texture = -1;
    };

    // Builds the program of that index (Batch::program) if it is not yet; false with the
    // reason when it does not link.
    bool Link(int index, std::string& error);
    void Rebuild(const std::vector<Engine::DrawCommand>& commands);
    // The mapping of a sprite's picture drawn `pixels` wide (the size an icon is made at).
    Mapping MappingFor(const std::string& name, const Engine::Vector4& uv, float pixels);
    Mapping Solid() const;
    Picture& PictureFor(const std::string& name, float pixels);
    unsigned RepeatingTexture(const std::string& name, Picture& picture);
    void PackFixed();
    // Appends triangles drawn from one texture under the current clip.
    void Emit(unsigned texture, const Vertex* vertices, std::size_t vertexCount, const uint32_t* indices,
              std::size_t indexCount);
    void DrawQuad(const Engine::DrawCommand& command, const Mapping& mapping);
    void DrawNineSlice(const Engine::DrawCommand& command, const Mapping& mapping);
    void DrawText(const Engine::DrawCommand& command);
    void PushClip(const Engine::DrawCommand& command);
    void PopClip();

    // By Batch::program; a program is built when first used.
    Program m_programs[4];
    bool m_linkFailed = false;  // a program did not link: the others are not tried
    unsigned m_vao = 0, m_vbo = 0, m_ebo = 0;
    GlAtlas m_atlas;
    std::unique_ptr<GlText> m_text;
    AtlasRegion m_white;
    AtlasRegion m_placeholder;
    std::unordered_map<std::string, Picture> m_pictures;
    uint64_t m_imagesVersion = 0;

    // What the last Prepare saw, to tell the next list from it.
    std::shared_ptr<const std::vector<Engine::DrawCommand>> m_block;
    bool m_prepared = false;
    bool m_lastEmpty = false;
    bool m_hasWorldCommands = false;
    uint64_t m_preparedImages = 0;
    int m_width = 0, m_height = 0;

    std::vector<Vertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<Batch> m_batches;
    bool m_uploaded = false;
    // Clip rects in window pixels (x, y from the bottom, w, h); one with no area hides all.
    struct ClipRect {
        int x, y, w, h;
    };
    std::vector<ClipRect> m_clips;
    int m_drawCalls = 0;
    bool m_reference = false;
};

}  // namespace Desktop
