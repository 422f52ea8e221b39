#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

// A camera's full-screen image effect (colour ramp, blur, saturation) in two passes through a
// down-sampled intermediate image. Only one is active: a second one removes itself. The
// developer tools' render panel adjusts it through the setters.
class RenderToTexture : public Engine::Component {
public:
    // Draws source into destination with material (none: a plain copy). The window's image
    // effect stage provides it.
    using Blit = std::function<void(Engine::RenderTexture* source, Engine::RenderTexture* destination,
                                    const Engine::Material* material)>;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // One rendered image: passes it through unchanged without a material, else ramps it into a
    // temporary image of the source size shifted right by m_downSampleShiftValue and blurs and
    // saturates that into destination.
    void OnRenderImage(Engine::RenderTexture* source, Engine::RenderTexture* destination, const Blit& blit);

    float Saturation() const { return m_saturation; }
    float BlurWidth() const { return m_blurWidth; }
    int Downsampling() const { return m_downSampleShiftValue; }
    void SetSaturation(float value) { m_saturation = value; }
    void SetBlurWidth(float value) { m_blurWidth = value; }
    void SetDownsampling(int value) { m_downSampleShiftValue = value; }
    // 0 selects no ramp, 1 the first, 2 the second; any other number changes nothing.
    void SetTexture(int number);
    // 0 without a ramp, 1 for the first, 2 for the second, 3 for any other texture.
    int CurrentTextureNum() const;

    // The registered effect, if any.
    static RenderToTexture* Instance() { return m_instance.Get(); }
    const Engine::Material* EffectMaterial() const { return material.Get(); }

    float m_blurWidth = 0.0f;
    Engine::Vector2 m_blurAlt{1.0f, 0.0f};
    // Textures by name; "" is none.
    std::string m_currentRampTex;
    std::string m_rampTex1;
    std::string m_rampTex2;
    float m_saturation = 1.0f;
    int m_downSampleShiftValue = 1;
    // The name of the effect's shader.
    std::string m_postProcessShader;

private:
    static inline Engine::Handle<RenderToTexture> m_instance;
    Engine::Handle<Engine::Material> material;
};
