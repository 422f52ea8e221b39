#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector4.h"
#include "engine/render/Material.h"

namespace Engine {

class Camera;
class Transform;

// Something drawn, as data: enabled flag (the component's), its materials, its place in the
// 2D sorting (sorting layer by name, order within it), its world bounds, its light-map
// placement, and whether a camera sees it.
//
// SharedMaterial is the material as assigned, possibly used by many renderers; changing it
// changes them all. Material() gives this renderer a private copy named "<name> (Instance)"
// on first use, assigns it in place of the shared one and returns it; later calls return the
// same copy. The renderer destroys its private copies when it is destroyed.
class Renderer : public Component {
public:
    Engine::Material* SharedMaterial() const;
    void SetSharedMaterial(Engine::Material* material);
    // Every slot, in order; a slot whose material was destroyed reads as null.
    std::vector<Engine::Material*> SharedMaterials() const;
    void SetSharedMaterials(const std::vector<Engine::Material*>& materials);
    std::size_t MaterialCount() const { return m_materials.size(); }

    // The first slot's private copy (made on first use); null when the slot is empty.
    Engine::Material* Material();
    // Private copies of every slot (empty slots stay null).
    std::vector<Engine::Material*> Materials();
    // Assigns material as this renderer's own: Material() returns it and the renderer
    // destroys it with itself.
    void SetMaterial(Engine::Material* material);

    const std::string& SortingLayerName() const { return m_sortingLayerName; }
    void SetSortingLayerName(std::string name) { m_sortingLayerName = std::move(name); }
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

    // The world-space box around what is drawn, from the current placement.
    virtual Engine::Bounds GetBounds() const = 0;

    // True when the renderer is enabled on an active object and some enabled camera that draws
    // its layer has its bounds in view.
    bool IsVisible() const;
    // The same for one camera (whether or not that camera is enabled).
    bool IsVisibleTo(const Camera& camera) const;

    // Light-map placement: the index into LightmapSettings (-1: none) and the scale (x, y) and
    // offset (z, w) of its part of that map; the same for real-time light maps. Data only.
    int LightmapIndex() const { return m_lightmapIndex; }
    void SetLightmapIndex(int index) { m_lightmapIndex = index; }
    Vector4 LightmapScaleOffset() const { return m_lightmapScaleOffset; }
    void SetLightmapScaleOffset(Vector4 scaleOffset) { m_lightmapScaleOffset = scaleOffset; }
    int RealtimeLightmapIndex() const { return m_realtimeLightmapIndex; }
    void SetRealtimeLightmapIndex(int index) { m_realtimeLightmapIndex = index; }
    Vector4 RealtimeLightmapScaleOffset() const { return m_realtimeLightmapScaleOffset; }
    void SetRealtimeLightmapScaleOffset(Vector4 scaleOffset) { m_realtimeLightmapScaleOffset = scaleOffset; }

    // Join and leave the render world's registry; a subclass that overrides them calls these.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The world box around a local box carried by transform.
    static Engine::Bounds TransformBounds(const Transform& transform, const Engine::Bounds& local);
    // The world box around a local box placed by matrix.
    static Engine::Bounds TransformBounds(const Matrix4x4& matrix, const Engine::Bounds& local);

private:
    friend class RenderWorld;
    struct Slot {
        Handle<Engine::Material> material;
        // Set when the slot holds this renderer's own copy: the instance id of the renderer
        // that made it, so that a copy made by Instantiate makes its own again.
        int64_t ownerId = 0;
    };
    Engine::Material* OwnMaterial(std::size_t index);

    std::vector<Slot> m_materials;
    std::string m_sortingLayerName = "Default";
    int m_sortingOrder = 0;
    int m_lightmapIndex = -1;
    Vector4 m_lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
    int m_realtimeLightmapIndex = -1;
    Vector4 m_realtimeLightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
    int m_registryIndex = -1;  // place in the render world's registry, -1 when not in it
};

}  // namespace Engine
