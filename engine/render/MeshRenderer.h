#pragma once
#include "engine/core/Handle.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Engine {

// Draws a mesh with its materials, one material slot per sub-mesh (the last material also
// serves the sub-meshes beyond the slots). Its box is the mesh's; without a mesh it draws
// nothing and its box is the local bounds (a unit cube around the origin by default).
class MeshRenderer : public Renderer {
public:
    // The mesh drawn; null when none was set or it was destroyed.
    Engine::Mesh* Mesh() const { return m_mesh.Get(); }
    void SetMesh(Engine::Mesh* mesh) { m_mesh = mesh; }
    Engine::Bounds LocalBounds() const;
    void SetLocalBounds(const Engine::Bounds& bounds) { m_localBounds = bounds; }

    Engine::Bounds GetBounds() const override;

private:
    Handle<Engine::Mesh> m_mesh;
    Engine::Bounds m_localBounds{Vector3::Zero(), Vector3::One()};
};

// The renderer of a particle system's particles on the same object: each live particle is a
// camera-facing square of its size and colour, tinted by the material's colour and textured
// with its main texture. Its local box stands for the space the particles fill (a unit cube
// around the origin by default).
class ParticleSystemRenderer : public Renderer {
public:
    Engine::Bounds LocalBounds() const { return m_localBounds; }
    void SetLocalBounds(const Engine::Bounds& bounds) { m_localBounds = bounds; }

    // The local box, grown to hold every live particle of the object's particle system.
    Engine::Bounds GetBounds() const override;

private:
    Engine::Bounds m_localBounds{Vector3::Zero(), Vector3::One()};
};

}  // namespace Engine
