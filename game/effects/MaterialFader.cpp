/*
 * Two components that drive material properties over time. MaterialFader gathers its materials in
 * Awake, counts the shadow zones it stands in and keeps at most one fade routine going, which
 * blends the colour frame by frame. MaterialManager filters its list in Start and afterwards
 * writes to it only around time-scale transitions.
 */
#include "game/effects/MaterialFader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/effects/BattleQueries.h"

void MaterialFader::Awake() {
    for (Engine::Renderer* r : GetGameObject()->GetComponentsInChildren<Engine::Renderer>(false))
        for (Engine::Material* m : r->Materials())
            if (m && m->HasProperty(m_propertyName)) m_materials.emplace_back(m);
}

std::vector<Engine::Material*> MaterialFader::FadedMaterials() const {
    std::vector<Engine::Material*> out;
    // The handles are not filtered, so a material destroyed elsewhere can show up as null.
    for (const auto& h : m_materials) out.push_back(h.Get());
    return out;
}

void MaterialFader::OnDestroy() {
    for (const auto& h : m_materials)
        if (Engine::Material* m = h.Get()) Engine::Object::Destroy(m);
    m_materials.clear();
}

void MaterialFader::OnTriggerEnter(Engine::Collider* other) {
    if (!other || !other->CompareTag(ShadowTag)) return;
    // With two overlapping zones the counter runs 1, 2, 1, 0, and only the first and last of these
    // steps start a fade.
    if (++m_shadowCounter == 1) SetFade(m_shadowColor);
}

void MaterialFader::OnTriggerExit(Engine::Collider* other) {
    if (!other || !other->CompareTag(ShadowTag)) return;
    if (--m_shadowCounter == 0) SetFade(m_startColor);
}

void MaterialFader::SetFade(Engine::Color color) {
    if (m_materials.empty()) return;
    // Two routines at once would write different colours in the same frame, so the old fade has to
    // stop first.
    if (m_fadeRoutine.IsRunning()) StopRoutine(m_fadeRoutine);
    m_fadeRoutine = StartRoutine(FadeRoutine(color));
}

void MaterialFader::SetAll(Engine::Color c) {
    for (const auto& h : m_materials)
        if (Engine::Material* m = h.Get()) m->SetColor(m_propertyName, c);
}

Engine::Routine MaterialFader::FadeRoutine(Engine::Color target) {
    endColor = target;
    Engine::Material* first = m_materials.front().Get();
    // The first material's present colour is the start for all of them, so a fade reversed halfway
    // continues from the shade on screen. SetFade guarantees that the list is not empty, which
    // front() needs.
    startColor = first ? first->GetColor(m_propertyName) : target;
    if (m_transitionDuration <= 0.0f) {
        SetAll(target);
        co_return;
    }
    float elapsed = 0.0f;
    while (elapsed < m_transitionDuration) {
        t = elapsed / m_transitionDuration;
        SetAll(Engine::Color::Lerp(startColor, endColor, t));
        co_await Engine::NextFrame();
        elapsed += Engine::Time::DeltaTime();
    }
    // With a duration of 1 and frames of 0.25 s the loop writes t = 0, 0.25, 0.5 and 0.75 and then
    // ends, so the exact target is written here.
    SetAll(endColor);
    m_fadeRoutine = {};
}

void MaterialManager::Start() {
    std::erase_if(m_materialsToUpdate, [](const Engine::Handle<Engine::Material>& h) {
        return !h || !h->HasProperty(TimeScaleProperty);
    });
}

void MaterialManager::Update() {
    const bool transitioning = BattleQueries::GetIsTimeScaleTransitioning();
    if (transitioning || m_wasTransitioningLastFrame) {
        const float scale = Engine::Time::TimeScale();
        // A time scale of 0.5 gives 2; at 0 the division is avoided.
        const float value = scale > 0.0f ? 1.0f / scale : 0.0f;
        for (const auto& h : m_materialsToUpdate)
            if (Engine::Material* m = h.Get()) m->SetFloat(TimeScaleProperty, value);
    }
    m_wasTransitioningLastFrame = transitioning;
}

void MaterialManager::OnDestroy() {
    // These materials are not destroyed with the component, so they would otherwise keep the last
    // inverse scale.
    for (const auto& h : m_materialsToUpdate)
        if (Engine::Material* m = h.Get()) m->SetFloat(TimeScaleProperty, 1.0f);
}
