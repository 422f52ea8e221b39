#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/render/Material.h"

// Shades an object while it stands in trigger zones tagged "Shadow": the colour property
// m_propertyName of its own material instances fades to m_shadowColor on entering the first zone
// and back to m_startColor on leaving the last, over m_transitionDuration seconds of scaled
// time. Overlapping zones shade it once. Its material instances are freed with it.
class MaterialFader : public Engine::Component, public Engine::ITriggerHandler {
public:
    static constexpr const char* ShadowTag = "Shadow";

    MaterialFader() = default;
    MaterialFader(const MaterialFader& other)
        : Engine::Component(other),
          m_startColor(other.m_startColor),
          m_shadowColor(other.m_shadowColor),
          m_transitionDuration(other.m_transitionDuration),
          m_propertyName(other.m_propertyName) {}

    Engine::Color m_startColor = Engine::Color::White();
    Engine::Color m_shadowColor{0.5f, 0.5f, 0.5f, 1.0f};
    float m_transitionDuration = 1.0f;
    std::string m_propertyName = "_FakeShadow";

    // Starts a fade of the property toward the colour; nothing without materials.
    void SetFade(Engine::Color color);
    int ShadowCounter() const { return m_shadowCounter; }
    std::vector<Engine::Material*> FadedMaterials() const;

    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

private:
    Engine::Routine FadeRoutine(Engine::Color target);
    void SetAll(Engine::Color c);

    Engine::RoutineHandle m_fadeRoutine;
    std::vector<Engine::Handle<Engine::Material>> m_materials;
    float t = 0.0f;
    Engine::Color startColor;
    Engine::Color endColor;
    int m_shadowCounter = 0;
};

// Tells its materials the inverse of the global time scale ("_TimeScale", 0 at time scale 0)
// while the battle's time-scale manager changes the time scale, and one frame after, so their
// shader animations keep real-time speed. Gives them 1 again when destroyed.
class MaterialManager : public Engine::Component {
public:
    static constexpr const char* TimeScaleProperty = "_TimeScale";

    MaterialManager() = default;
    MaterialManager(const MaterialManager& other) : Engine::Component(other), m_materialsToUpdate(other.m_materialsToUpdate) {}

    std::vector<Engine::Handle<Engine::Material>> m_materialsToUpdate;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool m_wasTransitioningLastFrame = false;
};
