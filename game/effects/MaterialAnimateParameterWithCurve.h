#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Material.h"

// Drives a float property of the materials of an object and its active children along a curve,
// in scaled time (or real time when m_timeScaleIndependant). The curve time is never reset, so a
// re-enabled component continues where it stopped.
class MaterialAnimateParameterWithCurve : public Engine::Component {
public:
    // Its own wrap rules decide what follows its last key.
    using Curve = Engine::AnimationCurve;

    MaterialAnimateParameterWithCurve();

    void OnEnable() override;
    void Update() override;
    // Destroys the collected material instances.
    void OnDestroy() override;

    // Writes the curve's value at m_currentTime into material.
    void AnimateMaterial(Engine::Material* material) const;

    std::vector<Engine::Handle<Engine::Material>> m_materials;
    bool m_timeScaleIndependant = false;
    // Linear from (0, 0) to (1, 1), held beyond both ends, by default; a curve without keys
    // switches the component off.
    Curve m_curve;
    std::string m_floatVariableName = "_EmissionIntensity";
    float m_animationSpeed = 1.0f;
    bool m_workInEditor = false;
    float m_currentTime = 0.0f;
};
