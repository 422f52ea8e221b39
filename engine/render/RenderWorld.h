#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/TrackedService.h"
#include "engine/math/Matrix4x4.h"

namespace Engine {

class Camera;
class Light;
class Material;
class Mesh;
class ParticleSystem;
class Renderer;
class TrailRenderer;

// A mesh to draw in one frame only (Graphics::DrawMesh).
struct MeshDraw {
    Handle<Engine::Mesh> mesh;
    Matrix4x4 matrix = Matrix4x4::Identity();
    Handle<Engine::Material> material;
    int32_t layer = 0;
    Handle<Engine::Camera> camera;  // only this camera draws it; empty for every camera
    int subMeshIndex = 0;
    int64_t frame = 0;
};

// The per-runtime render state: the enabled cameras, the registry of enabled renderers (each
// joins when it is enabled on an active object and leaves when disabled, so drawing walks
// only them, never the whole scene), the one-frame mesh draws, and the particle systems and
// trail renderers that advance each frame. Its hook runs in the LateTweens stage, after every
// LateUpdate and before layout and the draw list: particle systems advance by their clock,
// then trails record where their objects went.
class RenderWorld : public TrackedService<RenderWorld> {
public:
    RenderWorld();

    // Entries of destroyed objects are skipped (each one leaves when it is disabled).
    const std::vector<Handle<Camera>>& Cameras() const { return m_cameras; }
    const std::vector<Handle<ParticleSystem>>& ParticleSystems() const { return m_particles; }
    // The enabled renderers, in no particular order.
    const std::vector<Handle<Renderer>>& Renderers() const { return m_renderers; }
    // The enabled lights on active objects, in the order they were enabled.
    const std::vector<Handle<Light>>& Lights() const { return m_lights; }
    // The mesh draws asked for in the current frame (older ones are gone), their deferred
    // meshes written first.
    std::vector<MeshDraw> MeshDraws() const;

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void AddParticleSystem(ParticleSystem* system);
    void RemoveParticleSystem(ParticleSystem* system);
    void AddTrail(TrailRenderer* trail);
    void RemoveTrail(TrailRenderer* trail);
    // Joining twice or leaving when not in keeps one entry or none; both are constant time.
    void AddRenderer(Renderer* renderer);
    void RemoveRenderer(Renderer* renderer);
    void AddMeshDraw(MeshDraw draw);
    // Leaves the writing of meshes drawn this frame to when the frame's draws are read: write
    // runs at the first MeshDraws() of this frame, and is dropped unrun once the frame is
    // over, so a run that reads no draws (headless) never writes them.
    void DeferMeshWrite(void (*write)());
    void AddLight(Light* light);
    void RemoveLight(Light* light);

    // Advances particle systems and trails by the frame's clocks.
    void Tick();

private:
    std::vector<Handle<Camera>> m_cameras;
    std::vector<Handle<ParticleSystem>> m_particles;
    std::vector<Handle<TrailRenderer>> m_trails;
    std::vector<Handle<Renderer>> m_renderers;
    std::vector<MeshDraw> m_meshDraws;
    // The deferred mesh writes and the frame they belong to; run by the first read.
    mutable std::vector<void (*)()> m_meshWrites;
    int64_t m_meshWritesFrame = -1;
    std::vector<Handle<Light>> m_lights;
};

// Immediate drawing.
class Graphics {
public:
    // Draws mesh with material for the current frame only, placed by matrix, as if it were on
    // layer: cameras that do not draw the layer skip it; with a camera, only that camera draws
    // it. Nothing without a mesh or a material.
    static void DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int32_t layer,
                         Camera* camera = nullptr, int subMeshIndex = 0);
};

}  // namespace Engine
