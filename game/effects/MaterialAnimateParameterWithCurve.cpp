/*
 * Writes a curve's value into a float property of a set of materials each frame. OnEnable checks
 * the settings and gathers the materials, Update advances the curve time and AnimateMaterial
 * samples the curve. When there is nothing to drive, OnEnable logs a warning and disables the
 * component.
 */
#include "game/effects/MaterialAnimateParameterWithCurve.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Renderer.h"
#include "framework/utils/Extensions.h"

MaterialAnimateParameterWithCurve::MaterialAnimateParameterWithCurve()
    : m_curve(Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f)) {}

void MaterialAnimateParameterWithCurve::OnEnable() {
    m_materials.clear();
    if (VL::Utils::Extensions::IsEmptyOrWhitespace(m_floatVariableName)) {
        Engine::Log::Warning("No parameter name to animate.");
        SetEnabled(false);
        return;
    }
    if (m_curve.Length() == 0) {
        Engine::Log::Warning("No animation curve to animater parameter on material with.");
        SetEnabled(false);
        return;
    }
    for (Engine::Renderer* renderer : GetGameObject()->GetComponentsInChildren<Engine::Renderer>(false)) {
        // The property is looked up on the shared material first, so that Material() is called
        // only for renderers that have it.
        const Engine::Material* shared = renderer->SharedMaterial();
        if (!shared || !shared->HasProperty(m_floatVariableName)) continue;
        m_materials.emplace_back(renderer->Material());
    }
    if (m_materials.empty()) {
        Engine::Log::Warning("No materials assigned to animate that have the specified property.");
        SetEnabled(false);
    }
}

void MaterialAnimateParameterWithCurve::Update() {
    const float delta = m_timeScaleIndependant ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime();
    // At speed 2 a frame of 0.02 s moves the curve time by 0.04; a negative speed runs the curve
    // backwards.
    m_currentTime += delta * m_animationSpeed;
    for (const auto& material : m_materials) AnimateMaterial(material.Get());
}

void MaterialAnimateParameterWithCurve::AnimateMaterial(Engine::Material* material) const {
    // The curve is public and can lose its keys after OnEnable has checked it, so the length is
    // tested again.
    if (material && m_curve.Length() > 0) material->SetFloat(m_floatVariableName, m_curve.Evaluate(m_currentTime));
}

void MaterialAnimateParameterWithCurve::OnDestroy() {
    for (const auto& material : m_materials) Engine::Object::Destroy(material.Get());
    m_materials.clear();
}
