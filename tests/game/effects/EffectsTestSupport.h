#pragma once
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "framework/utils/Singleton.h"
#include "game/effects/BattleQueries.h"
#include "support/EngineTest.h"

namespace EffectsTests {

// A fresh engine with no battle queries set and no managers left from another test.
class EffectsTest : public TestSupport::EngineTest {
protected:
    EffectsTest() {
        BattleQueries::Reset();
        VL::Utils::Singleton<>::ResetForTests();
    }
    ~EffectsTest() override {
        runtime.Quit();
        BattleQueries::Reset();
        VL::Utils::Singleton<>::ResetForTests();
    }

    // A mesh renderer on a new object with the given shared materials.
    static Engine::MeshRenderer* RendererWith(const char* name, std::vector<Engine::Material*> materials) {
        auto* renderer = Engine::GameObject::Create(name)->AddComponent<Engine::MeshRenderer>();
        renderer->SetSharedMaterials(materials);
        return renderer;
    }
};

}  // namespace EffectsTests
