#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

// The templates made while a scene is built belong to that scene: its screens and views copy
// them while it stands, and they go when it unloads. A template lives outside every scene, so
// nothing else frees it, and without an owner every load of the scene would add another set.
class SceneTemplateOwner : public Engine::Component {
public:
    static constexpr const char* ObjectName = "SceneTemplates";

    // Runs `build` (which fills the scene being built) and puts every template it made into
    // the keeping of a new object of that scene.
    static void BuildOwning(const std::function<void()>& build);

    const std::vector<Engine::Handle<Engine::GameObject>>& Templates() const { return m_templates; }

    void OnDestroy() override;

private:
    std::vector<Engine::Handle<Engine::GameObject>> m_templates;
};
