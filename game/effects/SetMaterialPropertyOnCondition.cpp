/*
 * Replaces selected materials of a renderer with altered copies and owns those copies. OnEnable
 * resolves the renderer, checks the property name and the scene, then copies each matching
 * material and assigns the whole list back in one go. m_copies records what has to be destroyed,
 * either by a later enable that replaces a copy or by OnDestroy.
 */
#include "game/effects/SetMaterialPropertyOnCondition.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/utils/Extensions.h"
#include "game/shell/SceneLoader.h"

using VL::Utils::Extensions;

void SetMaterialPropertyOnCondition::OnEnable() {
    if (!m_target) m_target = GetComponent<Engine::Renderer>();
    Engine::Renderer* renderer = m_target.Get();
    if (!renderer) {
        Engine::Log::Warning("Object " + GetGameObject()->Name() + " does not contain a renderer!");
        SetEnabled(false);
        return;
    }
    if (Extensions::IsEmptyOrWhitespace(m_propertyName)) {
        Engine::Log::Error("No property name provided!");
        return;
    }
    if (!SceneConditionHolds()) return;

    std::vector<std::string> keywords;
    // Blank entries are dropped, since no material could be expected to have them enabled. With no
    // keywords left all_of is true, and the property alone decides.
    for (const std::string& keyword : m_keywordConditions)
        if (!Extensions::IsEmptyOrWhitespace(keyword)) keywords.push_back(keyword);

    std::vector<Engine::Material*> materials = renderer->SharedMaterials();
    // On a second enable the renderer may already hold the earlier copies. They are set aside here
    // and stay alive while new copies are made from them.
    std::vector<Engine::Handle<Engine::Material>> previous = std::move(m_copies);
    m_copies.clear();
    // The loop variable refers to the slot itself, so a copy takes the place of its source;
    // skipped slots keep their material and the order does not change.
    for (Engine::Material*& material : materials) {
        if (!material) continue;
        const bool keywordsHold = std::all_of(keywords.begin(), keywords.end(),
                                              [&](const std::string& k) { return material->IsKeywordEnabled(k); });
        if (!keywordsHold || !material->HasProperty(m_propertyName)) continue;
        Engine::Material* copy = Engine::Material::Create(*material);
        copy->SetName(material->Name() + " (Instance)");
        switch (m_type) {
            case PropertyType::FLOAT: copy->SetFloat(m_propertyName, m_floatValue); break;
            case PropertyType::INT: copy->SetInt(m_propertyName, m_intValue); break;
            case PropertyType::COLOR: copy->SetColor(m_propertyName, m_colorValue); break;
        }
        m_copies.emplace_back(copy);
        material = copy;
    }
    // The new list has to be in place before old copies are destroyed, or the renderer would still
    // be using them.
    renderer->SetSharedMaterials(materials);
    // Copies made by an earlier enable that this one replaced are no longer used by anyone.
    for (const auto& old : previous) {
        // An old copy that is still in the list was passed over this time, for example because a
        // keyword has since been switched off. It stays in m_copies so that OnDestroy frees it.
        if (std::find(materials.begin(), materials.end(), old.Get()) == materials.end()) Engine::Object::Destroy(old.Get());
        else m_copies.push_back(old);
    }
}

bool SetMaterialPropertyOnCondition::SceneConditionHolds() {
    if (m_sceneCondition == SceneCondition::NONE) return true;
    if (!SceneLoader::Initialized()) {
        Engine::Log::Error(
            "This script has a scene condition, that can not be checked, because SceneLoader is not initialized.");
        // The check is not repeated later: the component stays off until something enables it
        // again.
        SetEnabled(false);
        return false;
    }
    const SceneLoader* loader = SceneLoader::Instance();
    // GAMEPLAY accepts the arena as well as the tutorial.
    const bool holds = m_sceneCondition == SceneCondition::META ? loader->inMeta()
                                                                : loader->inArena() || loader->inTutorial();
    if (!holds) SetEnabled(false);
    return holds;
}

void SetMaterialPropertyOnCondition::OnDestroy() {
    for (const auto& copy : m_copies) Engine::Object::Destroy(copy.Get());
    m_copies.clear();
}
