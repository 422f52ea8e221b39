#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/render/WorldFrame.h"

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
// as a checker and reported once.
class GlWorldRenderer {
public:
    GlWorldRenderer() = default;
    ~GlWorldRenderer();
    GlWorldRenderer(const GlWorldRenderer&) = delete;
    GlWorldRenderer& operator=(const GlWorldRenderer&) = delete;

    // False with a reason when the shaders do not build.
    bool Initialise(std::string& error);
    // Clears the window to its background colour and draws what every camera sees.
    void Render(int width, int height);

    // The graphics driver's own name for the device ("llvmpipe (LLVM 15.0.6, 256 bits)").
    static std::string DeviceName();

    // Draws what the camera sees into the framebuffer bound now, of width x height pixels,
    // cleared to transparent first (an off-screen target; see GlTargetRenderer).
    void RenderOffscreen(const Engine::Camera& camera, int width, int height);

    // Draws made in the last Render, over every camera.
    int LastDrawCount() const { return m_drawCount; }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        uint64_t version = 0;
        std::vector<uint32_t> subMeshOffsets;  // first index of each sub-mesh, then the total
        uint64_t lastUsed = 0;
    };

    void DrawCamera(const Engine::Camera& camera, int width, int height);
    const GpuMesh* Upload(const Engine::Mesh& mesh);
    unsigned TextureFor(const std::string& name);
    unsigned Placeholder();
    void EvictMeshes();

    unsigned m_program = 0;
    unsigned m_dynamicVao = 0, m_dynamicVbo = 0, m_dynamicEbo = 0;
    unsigned m_white = 0;
    unsigned m_placeholder = 0;
    std::unordered_map<int64_t, GpuMesh> m_meshes;
    std::unordered_map<std::string, unsigned> m_textures;
    uint64_t m_imagesVersion = 0;
    Engine::WorldFrame m_frame;
    uint64_t m_frameNumber = 0;
    int m_drawCount = 0;
};

}  // namespace Desktop
