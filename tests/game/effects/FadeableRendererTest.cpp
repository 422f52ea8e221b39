/*
 * Checks how renderers are switched between a faded and an unfaded look through a stencil value
 * and, for particle renderers, the render queue. A switch gives the renderer its own copies of the
 * materials that have the stencil property and changes only those, so the shared materials keep
 * their values. A pooled object creates switches for the renderers below it and passes its fade
 * state on to them. The tests look at the copies, the shared originals and the states.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/effects/Fadeable.h"
#include "game/effects/FadeablePooledObject.h"
#include "tests/game/effects/EffectsTestSupport.h"

namespace {

using EffectsTests::EffectsTest;

class FadeableRendererTest : public EffectsTest {
protected:
    // Having the stencil property is what makes a material fadeable; the 1 is the value a switch
    // puts back when unfaded.
    static Engine::Material* Stencilled(const std::string& name, int queue) {
        Engine::Material* m = Engine::Material::Create(name);
        m->SetFloat(StencilReferenceProperty, 1.0f);
        m->SetRenderQueue(queue);
        return m;
    }
};

TEST_F(FadeableRendererTest, FadedQueuesRoundToTheEvenThousand) {
    // 2500 is 2.5 thousands and goes to the even 2, while 3500 goes to the even 4. 2501 is past
    // the half and goes up to 3000, and 499 falls to 0.
    const std::pair<int, int> cases[] = {{3000, 3000}, {3005, 3000}, {2500, 2000}, {3500, 4000}, {2501, 3000}, {499, 0}};
    for (const auto& [queue, faded] : cases) EXPECT_EQ(faded, FadedRenderQueue(queue)) << queue;
}

TEST_F(FadeableRendererTest, AParticleRendererAlternatesStencilAndQueue) {
    Engine::Material* shared = Stencilled("Glow", 3000);
    auto* renderer = Engine::GameObject::Create("Glow")->AddComponent<Engine::ParticleSystemRenderer>();
    renderer->SetSharedMaterials({shared});
    auto* fade = renderer->GetGameObject()->AddComponent<FadeableRenderer>();
    ASSERT_TRUE(fade->AlsoSetQueue());
    // The override is already in place right after AddComponent, without a frame in between.
    Engine::Material* own = fade->OverrideMaterials()[0];
    ASSERT_NE(shared, own);
    EXPECT_EQ("Glow (FadeableRenderer Instance)", own->Name());
    EXPECT_EQ(own, renderer->SharedMaterials()[0]);
    fade->SetFade(false);
    EXPECT_EQ(1, own->GetInt(StencilReferenceProperty));
    // Unfaded, the copy is drawn at 3005, which is 5 after the shared queue of 3000; fading takes
    // it back to 3000.
    EXPECT_EQ(3005, own->RenderQueue());
    fade->SetFade(true);
    EXPECT_EQ(0, own->GetInt(StencilReferenceProperty));
    EXPECT_EQ(3000, own->RenderQueue());
    // Fading twice in a row must not shift the queue again.
    fade->SetFade(true);
    EXPECT_EQ(3000, own->RenderQueue());
    EXPECT_EQ(1, shared->GetInt(StencilReferenceProperty));  // the shared material is never written
    EXPECT_EQ(3000, shared->RenderQueue());
}

TEST_F(FadeableRendererTest, MeshRenderersKeepTheirQueueAndUnfadeableSlotsKeepTheirMaterial) {
    Engine::Material* fadeable = Stencilled("Paint", 2000);
    // This material lacks the stencil property, so its slot gets a null override and goes on
    // showing the shared material.
    Engine::Material* plain = Engine::Material::Create("Decal");
    auto* renderer = RendererWith("Body", {fadeable, plain});
    auto* fade = renderer->GetGameObject()->AddComponent<FadeableRenderer>();
    EXPECT_FALSE(fade->AlsoSetQueue());
    fade->SetFade(false);
    const auto shown = renderer->SharedMaterials();
    // A mesh renderer changes only its stencil; a particle renderer would be at 2005 here.
    EXPECT_EQ(2000, shown[0]->RenderQueue());
    EXPECT_EQ(plain, shown[1]);
    EXPECT_EQ(nullptr, fade->OverrideMaterials()[1]);
    // Removing the switch must hand the shared materials back in their old slots.
    Engine::Object::DestroyImmediate(fade);
    EXPECT_EQ((std::vector<Engine::Material*>{fadeable, plain}), renderer->SharedMaterials());
}

TEST_F(FadeableRendererTest, ARendererThatAlreadyHasASwitchIsNotDrivenByThePooledObject) {
    Engine::GameObject* root = Engine::GameObject::Create("Fx");
    auto* own = RendererWith("Own", {Stencilled("A", 3000)});
    own->GetTransform()->SetParent(root->GetTransform());
    auto* existing = RendererWith("Existing", {Stencilled("B", 3000)});
    existing->GetTransform()->SetParent(root->GetTransform());
    // Added before the pooled object, which must then leave this renderer alone and list only the
    // other one.
    auto* earlier = existing->GetGameObject()->AddComponent<FadeableRenderer>();
    auto* pooled = root->AddComponent<FadeablePooledObject>();
    ASSERT_EQ(1u, pooled->FadeChildren().size());
    pooled->SetFade(true);
    EXPECT_EQ(std::optional<bool>(true), pooled->FadeChildren()[0]->FadeState());
    // No value means that nobody has set a state yet, which is different from being set to false.
    EXPECT_FALSE(earlier->FadeState().has_value());
}

TEST_F(FadeableRendererTest, ABlankPropertyNameMakesNoSwitches) {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate("Quiet");
    Engine::GameObject::Create("Mesh", t->GetTransform())->AddComponent<Engine::MeshRenderer>();
    // The name is a space and so not empty; it is set on the template before the copy is made.
    t->AddComponent<FadeablePooledObject>()->m_stencilParameterName = " ";
    Engine::GameObject* copy = Engine::GameObject::Instantiate(t);
    EXPECT_TRUE(copy->GetComponent<FadeablePooledObject>()->FadeChildren().empty());
}

}  // namespace
