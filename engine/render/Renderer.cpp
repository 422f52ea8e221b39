/*
 * Manages a renderer's material slots, its place in the render world, its visibility tests and the
 * carrying of boxes into world space. Each slot pairs a material with an owner id, and that id
 * decides whether Material() must copy first and whether OnDestroy destroys the material.
 * Visibility combines the enabled state, the camera's layers and the bounds that the subclass
 * supplies.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

// Once Material() has put a private copy in the first slot, this returns that copy, not the
// material first assigned.
Engine::Material* Renderer::SharedMaterial() const {
    return m_materials.empty() ? nullptr : m_materials.front().material.Get();
}

// Replaces the first slot only. Owner 0 marks the material as shared, so the next Material() call
// copies it.
void Renderer::SetSharedMaterial(Engine::Material* material) {
    if (m_materials.empty()) m_materials.emplace_back();
    m_materials.front() = Slot{Handle<Engine::Material>(material), 0};
}

std::vector<Engine::Material*> Renderer::SharedMaterials() const {
    std::vector<Engine::Material*> out;
    out.reserve(m_materials.size());
    for (const Slot& s : m_materials) out.push_back(s.material.Get());
    return out;
}

void Renderer::SetSharedMaterials(const std::vector<Engine::Material*>& materials) {
    m_materials.clear();
    for (Engine::Material* m : materials) m_materials.push_back(Slot{Handle<Engine::Material>(m), 0});
}

// The index must be below MaterialCount(). Ownership is a match of ids: if renderer 7 made the
// copy and is then cloned as renderer 9, the clone's slot still says 7, so the clone makes a copy
// of its own and leaves the one belonging to 7 alone.
Engine::Material* Renderer::OwnMaterial(std::size_t index) {
    Slot& slot = m_materials[index];
    Engine::Material* current = slot.material.Get();
    if (!current) return nullptr;
    if (slot.ownerId == InstanceId()) return current;
    Engine::Material* copy = Engine::Material::Create(*current);
    copy->SetName(current->Name() + " (Instance)");
    slot = Slot{Handle<Engine::Material>(copy), InstanceId()};
    return copy;
}

Engine::Material* Renderer::Material() { return m_materials.empty() ? nullptr : OwnMaterial(0); }

std::vector<Engine::Material*> Renderer::Materials() {
    std::vector<Engine::Material*> out;
    out.reserve(m_materials.size());
    for (std::size_t i = 0; i < m_materials.size(); ++i) out.push_back(OwnMaterial(i));
    return out;
}

// Marking the slot with this renderer's id makes Material() return the very object given, without
// copying. A null material gets owner 0.
void Renderer::SetMaterial(Engine::Material* material) {
    if (m_materials.empty()) m_materials.emplace_back();
    m_materials.front() = Slot{Handle<Engine::Material>(material), material ? InstanceId() : 0};
}

bool Renderer::IsVisibleTo(const Camera& camera) const {
    if (!IsActiveAndEnabled() || !camera.DrawsLayer(GetGameObject()->Layer())) return false;
    return camera.IsVisible(GetBounds());
}

bool Renderer::IsVisible() const {
    if (!IsActiveAndEnabled()) return false;
    // Worked out once, before the camera loop, because GetBounds may be costly: for particles it
    // walks every one of them.
    const Engine::Bounds bounds = GetBounds();
    const int32_t layer = GetGameObject()->Layer();
    RenderWorld* world = RenderWorld::Find();
    if (!world) return false;
    for (const Handle<Camera>& h : world->Cameras()) {
        const Camera* camera = h.Get();
        if (camera && camera->IsActiveAndEnabled() && camera->DrawsLayer(layer) && camera->IsVisible(bounds)) return true;
    }
    return false;
}

void Renderer::OnEnable() {
    if (RenderWorld* world = RenderWorld::Get()) world->AddRenderer(this);
}

void Renderer::OnDisable() {
    if (RenderWorld* world = RenderWorld::Find()) world->RemoveRenderer(this);
}

// Destroys only materials marked with this renderer's id, so shared ones, and those a clone still
// holds from its original, survive.
void Renderer::OnDestroy() {
    for (Slot& slot : m_materials)
        if (slot.ownerId == InstanceId())
            if (Engine::Material* own = slot.material.Get()) Object::Destroy(own);
}

Engine::Bounds Renderer::TransformBounds(const Transform& transform, const Engine::Bounds& local) {
    return TransformBounds(transform.LocalToWorldMatrix(), local);
}

// Each matrix column is a local axis in world space, and the absolute values give the farthest
// reach whatever the signs. Half-sizes (2, 1, 0) turned 90 degrees about z have columns (0, 1, 0)
// and (-1, 0, 0), giving (1, 2, 0). A rotated box therefore gets an axis-aligned box around it,
// often larger than the shape.
Engine::Bounds Renderer::TransformBounds(const Matrix4x4& m, const Engine::Bounds& local) {
    const Vector3 center = m.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    Vector3 extents;
    for (int column = 0; column < 3; ++column) {
        const Vector4 axis = m.GetColumn(column);
        const float h = column == 0 ? e.x : (column == 1 ? e.y : e.z);
        extents.x += std::fabs(axis.x) * h;
        extents.y += std::fabs(axis.y) * h;
        extents.z += std::fabs(axis.z) * h;
    }
    Engine::Bounds out;
    out.center = center;
    out.extents = extents;
    return out;
}

}  // namespace Engine
