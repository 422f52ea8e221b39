#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/render/Camera.h"
#include "engine/render/WorldFrame.h"
#include "platform/desktop/PixelRect.h"
#include "platform/desktop/WorldDamage.h"

namespace Engine {
class Camera;
class Mesh;
}  // namespace Engine

namespace Desktop {

// Draws the world with OpenGL 3.3 core in the window's context: each enabled camera that
// draws to the screen, lowest depth first, into its pixel rectangle, clearing as its flags say
// (the sky is its background colour), with a depth buffer. Meshes are lit by the frame's
// directional light over an ambient term; ribbons, billboards and sprites show their own
// colours. Meshes are uploaded once and again only when they change; textures are PNG files
// under <assets>/Resources/Textures/<name>.png, repeated for tiling; a missing one is drawn
// as a checker and reported once. Faceted meshes (each triangle's corners of one colour and
// normal) are drawn in flat colour, and a view's backdrop (see WorldBackdrop: the arena's
// ground) is its clear colour, the rest clipped at its plane: pictures the same as shading
// them, for less of a software rasteriser's work per pixel.
class GlWorldRenderer {
public:
    GlWorldRenderer() = default;
    ~GlWorldRenderer();
    GlWorldRenderer(const GlWorldRenderer&) = delete;
    GlWorldRenderer& operator=(const GlWorldRenderer&) = delete;

    // False with a reason when the shaders do not build.
    bool Initialise(std::string& error);
    // Gathers what every camera drawing to the screen sees, for a window of width x height
    // pixels. True when that differs from what the last Collect gathered (the first always
    // does): a camera moved or changed, or something it sees moved, changed or was replaced.
    bool Collect(int width, int height);
    // Clears the window to its background colour and draws what the last Collect gathered:
    // everywhere, or only inside `region` (window pixels), leaving the rest as it is.
    void Draw(std::optional<PixelRect> region = std::nullopt);
    // Where the window must be drawn again, when it still shows what the last Draw drew, for
    // it to show what the last Collect gathered (see WorldDamage); nullopt for everywhere.
    std::optional<PixelRect> ChangedRegion() const { return m_damage.Changed(); }
    // The window no longer shows what the last Draw drew: the next ChangedRegion is all of it.
    void ForgetDrawn() { m_damage.Forget(); }

    // The graphics driver's own name for the device ("llvmpipe (LLVM 15.0.6, 256 bits)").
    static std::string DeviceName();

    // Draws what the camera sees into the framebuffer bound now, of width x height pixels,
    // cleared to transparent first (an off-screen target; see GlTargetRenderer).
    void RenderOffscreen(const Engine::Camera& camera, int width, int height);

    // Draws made in the last Draw, over every camera.
    int LastDrawCount() const { return m_drawCount; }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        uint64_t version = 0;
        std::vector<uint32_t> subMeshOffsets;  // first index of each sub-mesh, then the total
        bool faceted = false;                  // see Faceted: drawn with flat colour
        uint64_t lastUsed = 0;
    };

    // What one camera sees, and where.
    struct View {
        int x = 0, y = 0, width = 0, height = 0;
        Engine::CameraClearFlags clear = Engine::CameraClearFlags::Nothing;
        Engine::Color background;
        Engine::WorldFrame frame;
        // The frame's own geometry (ribbons, billboards, sprites) on the device, uploaded when
        // a Collect found something new.
        unsigned vao = 0, vbo = 0, ebo = 0;
        bool uploaded = false;
        // Where each draw of the frame's own geometry starts in the uploaded indices, which
        // hold them in drawing order.
        std::vector<uint32_t> firstIndices;
    };

    // Fills the view with what the camera sees in a target of width x height pixels; false,
    // leaving it as it was, when there is no world or the camera's rectangle is off the target.
    bool CollectView(View& view, const Engine::Camera& camera, int width, int height);
    // depthRead: a later view tests against the depth this one leaves.
    void DrawView(View& view, bool depthRead);
    // The mesh on the device, uploaded first when new or changed (rebound then set: that
    // leaves its vertex array bound).
    const GpuMesh* Upload(const Engine::Mesh& mesh, bool& rebound);
    unsigned TextureFor(const std::string& name);
    unsigned Placeholder();
    void EvictMeshes();

    // A linked world program and where its uniforms are.
    struct Program {
        unsigned id = 0;
        int model = -1, viewProjection = -1, normalMatrix = -1, scaleOffset = -1, color = -1, lit = -1;
        int toLight = -1, lightColor = -1, ambient = -1, clipPlane = -1;
    };

    // Colours blended across each triangle, and flat (for faceted meshes).
    Program m_textured, m_plain, m_texturedFlat, m_plainFlat;
    unsigned m_white = 0;
    unsigned m_placeholder = 0;
    std::unordered_map<int64_t, GpuMesh> m_meshes;
    std::unordered_map<std::string, unsigned> m_textures;
    uint64_t m_imagesVersion = 0;
    std::vector<View> m_views;
    std::size_t m_viewCount = 0;
    View m_offscreen;  // a camera drawn into an off-screen target
    int m_width = 0, m_height = 0;
    WorldDamage m_damage;
    PixelRect m_region;  // what the Draw under way touches
    uint64_t m_frameNumber = 0;
    int m_drawCount = 0;
};

}  // namespace Desktop
