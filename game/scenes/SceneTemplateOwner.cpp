#include "game/scenes/SceneTemplateOwner.h"

#include <unordered_set>

#include "engine/core/Scene.h"

namespace {

// The scene that holds every template: the engine keeps them all in one, which lives as long as
// the runtime. The engine names it only to the objects it makes, so the first template made
// under a runtime is asked for it once; every later load reads the kept handle, which tests
// absent once that runtime is gone.
Engine::Scene* TemplateScene() {
    static Engine::Handle<Engine::Scene> known;
    if (Engine::Scene* scene = known.Get()) return scene;
    Engine::GameObject* probe = Engine::GameObject::CreateTemplate("TemplateProbe");
    known = probe->GetScene();
    Engine::Object::DestroyImmediate(probe);
    return known.Get();
}

}  // namespace

void SceneTemplateOwner::BuildOwning(const std::function<void()>& build) {
    Engine::Scene* templates = TemplateScene();
    std::unordered_set<const Engine::GameObject*> before;
    if (templates)
        for (const Engine::GameObject* root : templates->RootObjects()) before.insert(root);
    build();
    auto* owner = Engine::GameObject::Create(ObjectName)->AddComponent<SceneTemplateOwner>();
    if (!templates) return;
    for (Engine::GameObject* root : templates->RootObjects())
        if (!before.count(root)) owner->m_templates.emplace_back(root);
}

void SceneTemplateOwner::OnDestroy() {
    for (const Engine::Handle<Engine::GameObject>& made : m_templates)
        if (Engine::GameObject* object = made.Get()) Engine::Object::Destroy(object);
    m_templates.clear();
}
