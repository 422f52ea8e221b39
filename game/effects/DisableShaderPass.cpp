/*
 * Replaces matching materials of a renderer with copies that have two passes turned off. Start
 * launches the routine, which waits a frame and then calls SetShaderPass; the copies are held in
 * m_copies until OnDestroy frees them.
 */
#include "game/effects/DisableShaderPass.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "framework/utils/Extensions.h"

void DisableShaderPass::Start() { StartRoutine(ShaderPassRoutine()); }

void DisableShaderPass::OnDestroy() {
    for (const auto& copy : m_copies) Engine::Object::Destroy(copy.Get());
    m_copies.clear();
}

Engine::Routine DisableShaderPass::ShaderPassRoutine() {
    co_await Engine::NextFrame();
    SetShaderPass();
}

void DisableShaderPass::SetShaderPass() {
    if (VL::Utils::Extensions::IsEmptyOrWhitespace(shaderPassName)) return;
    auto* renderer = GetComponent<Engine::Renderer>();
    if (!renderer) {
        Engine::Log::Warning("No Renderer on object " + GetGameObject()->Name());
        return;
    }
    std::vector<Engine::Material*> materials = renderer->SharedMaterials();
    for (Engine::Material*& material : materials) {
        // Skipped slots keep their entry in the list, so the number and order of the slots do not
        // change.
        if (!material || material->ShaderName() != shaderName) continue;
        Engine::Material* copy = Engine::Material::Create(*material);
        copy->SetName(material->Name() + " (Instance)");
        copy->SetShaderPassEnabled(shaderPassName, false);
        copy->SetShaderPassEnabled("FORWARD", false);
        m_copies.emplace_back(copy);
        material = copy;
    }
    // The loop edited only a local list of pointers; the renderer uses the copies from this call
    // on.
    renderer->SetSharedMaterials(materials);
}
