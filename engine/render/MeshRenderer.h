#pragma once
#include "engine/render/Renderer.h"

namespace Engine {

// A mesh as data: the mesh is named, and its box in the object's local space stands for its
// shape (a unit cube around the origin by default).
class MeshRenderer : public Renderer {
public:
    const std::string& Mesh() const { return m_mesh; }
    void SetMesh(std::string meshName) { m_mesh = std::move(meshName); }
    Engine::Bounds LocalBounds() const { return m_localBounds; }
    void SetLocalBounds(const Engine::Bounds& bounds) { m_localBounds = bounds; }

    Engine::Bounds GetBounds() const override;

private:
    std::string m_mesh;
    Engine::Bounds m_localBounds{Vector3::Zero(), Vector3::One()};
};

// The renderer of a particle system's particles; its local box stands for the space the
// particles fill (a unit cube around the origin by default).
class ParticleSystemRenderer : public Renderer {
public:
    Engine::Bounds LocalBounds() const { return m_localBounds; }
    void SetLocalBounds(const Engine::Bounds& bounds) { m_localBounds = bounds; }

    Engine::Bounds GetBounds() const override;

private:
    Engine::Bounds m_localBounds{Vector3::Zero(), Vector3::One()};
};

}  // namespace Engine
