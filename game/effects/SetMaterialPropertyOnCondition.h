#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

// Gives a renderer private copies of its materials with one property overridden, when it is
// enabled: only in the scenes its condition names, and only on materials that have the
// property and every listed shader keyword enabled.
class SetMaterialPropertyOnCondition : public Engine::Component {
public:
    enum class SceneCondition : int32_t { NONE = 0, META = 1, GAMEPLAY = 2 };
    enum class PropertyType : int32_t { FLOAT = 0, INT = 1, COLOR = 2 };

    void OnEnable() override;
    void OnDestroy() override;

    // Which value field matches the type.
    bool ShowFloatValue() const { return m_type == PropertyType::FLOAT; }
    bool ShowIntValue() const { return m_type == PropertyType::INT; }
    bool ShowColorValue() const { return m_type == PropertyType::COLOR; }

    Engine::Handle<Engine::Renderer> m_target;
    SceneCondition m_sceneCondition = SceneCondition::NONE;
    std::vector<std::string> m_keywordConditions;
    PropertyType m_type = PropertyType::FLOAT;
    std::string m_propertyName;
    float m_floatValue = 0.0f;
    int32_t m_intValue = 0;
    Engine::Color m_colorValue = Engine::Color::White();

private:
    // False, having disabled the component, when the active scene does not meet the condition.
    bool SceneConditionHolds();
    std::vector<Engine::Handle<Engine::Material>> m_copies;
};
