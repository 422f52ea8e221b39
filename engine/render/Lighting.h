#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/render/AssetStore.h"
#include "engine/render/Material.h"

namespace Engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

// A light shining along its object's forward (+z) axis. The window lights meshes with the
// first enabled directional light; nothing is lit headless.
class Light : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    LightType Type() const { return m_type; }
    void SetType(LightType type) { m_type = type; }
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float intensity) { m_intensity = intensity; }
    float Range() const { return m_range; }
    void SetRange(float range) { m_range = range; }
    float SpotAngle() const { return m_spotAngle; }
    void SetSpotAngle(float degrees) { m_spotAngle = degrees; }

private:
    LightType m_type = LightType::Directional;
    Color m_color = Color::White();
    float m_intensity = 1.0f;
    float m_range = 10.0f;
    float m_spotAngle = 30.0f;
};

// The baked light maps that renderers point into by index (Renderer::LightmapIndex). Data
// only; the table belongs to the current runtime.
class LightmapSettings {
public:
    static const std::vector<LightmapData>& Lightmaps() { return AssetStore::Current().lightmaps; }
    static void SetLightmaps(std::vector<LightmapData> lightmaps) {
        AssetStore::Current().lightmaps = std::move(lightmaps);
    }
};

// A full-screen effect on a camera's object, as data: the material it would blit with and
// whether it is on (the component's enabled flag). It changes nothing headless.
class ImageEffect : public Component {
public:
    Engine::Material* EffectMaterial() const { return m_material.Get(); }
    void SetEffectMaterial(Engine::Material* material) { m_material = material; }

private:
    Handle<Engine::Material> m_material;
};

}  // namespace Engine
