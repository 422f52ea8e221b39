/*
 * Swaps a renderer's stencil-capable materials for ones this component may write, then switches
 * their stencil value and, for some renderer kinds, their render queue. Initialize fills the base
 * and override lists, which run parallel by slot; SetFade writes only to the overrides, and
 * OnDestroy uses both lists to restore the slots and to tell which materials to free.
 */
#include "game/effects/Fadeable.h"

#include <cctype>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

int FadedRenderQueue(int queue) {
    const double r = static_cast<double>(queue) / 1000.0;
    double whole = std::floor(r);
    const double rest = r - whole;
    // Above a half rounds up; exactly a half rounds up only from an odd thousand. 3005 has a rest
    // of 0.005 and gives 3000, while 3500 has the odd whole 3 and gives 4000.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return static_cast<int>(whole) * 1000;
}

namespace {
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

void FadeableRenderer::Initialize() {
    if (m_initialized) return;
    Engine::Renderer* renderer = GetGameObject()->GetComponent<Engine::Renderer>();
    if (!renderer) return;
    const std::vector<Engine::Material*> base = renderer->SharedMaterials();
    if (base.empty()) return;
    m_renderer = renderer;
    m_baseMaterials.clear();
    for (Engine::Material* m : base) m_baseMaterials.emplace_back(m);
    bool anyOverride = false;
    std::vector<Engine::Handle<Engine::Material>> overrides(base.size());
    for (std::size_t i = 0; i < base.size(); ++i) {
        Engine::Material* source = base[i];
        if (!source || !source->HasProperty(m_stencilParameterName)) continue;
        anyOverride = true;
        Engine::Material* slot = source;
        // A material with "instance" in its name, in upper or lower case, counts as already
        // private: it is renamed and written in place, not copied.
        if (Lower(source->Name()).find("instance") == std::string::npos) slot = Engine::Material::Create(*source);
        slot->SetName(source->Name() + " (FadeableRenderer Instance)");
        // The stencil starts at the faded value and stays there until the first SetFade(false).
        slot->SetInt(m_stencilParameterName, 0);
        overrides[i] = slot;
        // The queue switch is one flag for the whole component, and it is set only if at least one
        // slot has the stencil property.
        if (dynamic_cast<Engine::ParticleSystemRenderer*>(renderer) || dynamic_cast<Engine::SpriteRenderer*>(renderer) ||
            dynamic_cast<Engine::TrailRenderer*>(renderer))
            m_alsoSetQueue = true;
    }
    if (anyOverride) {
        m_overrideMaterials = overrides;
        // A slot whose material has no stencil property keeps its own material: it is not
        // faded, but it still draws.
        std::vector<Engine::Material*> shown;
        for (std::size_t i = 0; i < base.size(); ++i) shown.push_back(overrides[i] ? overrides[i].Get() : base[i]);
        renderer->SetSharedMaterials(shown);
    }
    m_initialized = true;
}

void FadeableRenderer::SetFade(bool faded) {
    // The state is optional so that the first call goes through whichever value it brings. Repeats
    // must stop here because highlighting adds to the current queue: a second one would take 3005
    // on to 3010.
    if (m_isFadeActive && *m_isFadeActive == faded) return;
    Initialize();
    m_isFadeActive = faded;
    for (const auto& h : m_overrideMaterials) {
        Engine::Material* m = h.Get();
        if (!m) continue;
        m->SetInt(m_stencilParameterName, faded ? 0 : 1);
        // Fading undoes the highlight by rounding: 3000 becomes 3005 when highlighted, and 3005
        // rounds back to 3000 when faded.
        if (m_alsoSetQueue) m->SetRenderQueue(faded ? FadedRenderQueue(m->RenderQueue()) : m->RenderQueue() + 5);
    }
}

void FadeableRenderer::Destroy() { Engine::Object::Destroy(this); }

std::vector<Engine::Material*> FadeableRenderer::OverrideMaterials() const {
    std::vector<Engine::Material*> out;
    for (const auto& h : m_overrideMaterials) out.push_back(h.Get());
    return out;
}

void FadeableRenderer::OnDestroy() {
    Engine::Renderer* renderer = m_renderer.Get();
    // An empty override list means the slots were never replaced, so there is nothing to give
    // back.
    if (renderer && !m_overrideMaterials.empty()) {
        std::vector<Engine::Material*> base;
        for (const auto& h : m_baseMaterials) base.push_back(h.Get());
        // The base materials go back before the copies are destroyed, so the renderer is not left
        // pointing at freed materials.
        renderer->SetSharedMaterials(base);
        // Only the copies made here are freed; a slot that kept an instance material of its
        // own gives it back to the renderer as it is.
        for (std::size_t i = 0; i < m_overrideMaterials.size(); ++i) {
            Engine::Material* m = m_overrideMaterials[i].Get();
            if (m && (i >= m_baseMaterials.size() || m != m_baseMaterials[i].Get())) Engine::Object::Destroy(m);
        }
    }
    m_overrideMaterials.clear();
    m_baseMaterials.clear();
    m_isFadeActive.reset();
}
