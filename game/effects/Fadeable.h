#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

// Something that darkens with its car while another car prepares a special (faded) and shows
// over the dark plane otherwise (highlighted).
class IFadeable {
public:
    virtual ~IFadeable() = default;
    // true: faded; false: highlighted.
    virtual void SetFade(bool active) = 0;
    // Removes the fadeable component.
    virtual void Destroy() = 0;
};

// The material property the fade writes; the shaders define it.
inline constexpr const char* StencilReferenceProperty = "_StencilReferenceID";

// The dark plane's render queue, a queue of its own among the see-through ones: after every
// faded particle, sprite and trail material (on the thousand) and before every highlighted one
// (5 above it). See-through draws blend in queue order, so the plane darkens the first and not
// the second wherever their centres lie.
inline constexpr int FadePlaneRenderQueue = Engine::Material::kTransparentQueue + 2;

// The fade switch of one renderer: gives it private copies of its materials that carry the
// stencil property ("<name> (FadeableRenderer Instance)") and writes the stencil value 0 when
// faded and 1 when highlighted; particle, sprite and trail renderers also move their render
// queue (the thousand when faded, 5 above it when highlighted). Shared materials are never
// written. Destroying it gives the renderer its own materials back and frees the copies.
class FadeableRenderer : public Engine::Component, public IFadeable {
public:
    FadeableRenderer() = default;
    FadeableRenderer(const FadeableRenderer& other)
        : Engine::Component(other), m_stencilParameterName(other.m_stencilParameterName) {}

    std::string m_stencilParameterName = StencilReferenceProperty;

    // Once: takes the renderer and makes the copies. Without a renderer or materials it stays
    // uninitialised and tries again at the next SetFade.
    void Initialize();
    void SetFade(bool faded) override;
    void Destroy() override;

    bool Initialized() const { return m_initialized; }
    bool AlsoSetQueue() const { return m_alsoSetQueue; }
    // The last applied state; none before the first SetFade.
    std::optional<bool> FadeState() const { return m_isFadeActive; }
    // The renderer's slot materials this component drives (absent for slots left alone).
    std::vector<Engine::Material*> OverrideMaterials() const;

    void Awake() override { Initialize(); }
    void OnDestroy() override;

private:
    Engine::Handle<Engine::Renderer> m_renderer;
    std::vector<Engine::Handle<Engine::Material>> m_baseMaterials;
    std::vector<Engine::Handle<Engine::Material>> m_overrideMaterials;
    bool m_alsoSetQueue = false;
    std::optional<bool> m_isFadeActive;
    bool m_initialized = false;
};

// The render queue of a faded particle, sprite or trail material: the nearest thousand, a half
// going to the even thousand (2500 -> 2000, 3500 -> 4000).
int FadedRenderQueue(int queue);
