/*
 * Checks the small components that change cameras, materials and full-screen images at run time.
 * Most tests put a component on an object, step the frame loop or switch the object on, and then
 * compare the renderer's current material with the shared one it started from. Where a component
 * changes a material, the change must land on a copy named with "(Instance)", since other
 * renderers may use the shared one. Questions about the battle, such as which camera is the main
 * one, go through replaceable BattleQueries functions. Wrong set-ups are judged by the exact
 * messages in the captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "game/effects/CameraFOWAdjuster.h"
#include "game/effects/DisableShaderPass.h"
#include "game/effects/MaterialAnimateParameterWithCurve.h"
#include "game/effects/RenderToTexture.h"
#include "game/effects/SetMaterialPropertyOnCondition.h"
#include "game/effects/ShadowController.h"
#include "game/shell/SceneLoader.h"
#include "EffectsTestSupport.h"

using Engine::GameObject;
using Engine::Material;

namespace EffectsTests {
namespace {

using RenderHelpersTest = EffectsTest;

// A screen shape as width over height, with the vertical field of view expected for it.
struct AspectCase {
    float aspect;
    float degrees;
};

class CameraFOWAdjusterTest : public EffectsTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(CameraFOWAdjusterTest, KeepsTheViewWidthForAnyScreenShape) {
    GameObject* object = GameObject::Create("Camera");
    auto* camera = object->AddComponent<Engine::Camera>();
    camera->SetAspect(GetParam().aspect);
    object->AddComponent<CameraFOWAdjuster>();
    Step();
    EXPECT_NEAR(camera->FieldOfView(), GetParam().degrees, 0.01f);
}

// The expected angles keep the view width of 60 degrees at 16:9: tan(v / 2) = tan(30) * (16 / 9) /
// aspect. For 4:3 that is 0.577 * 1.333 = 0.770, whose arctangent of 37.59 degrees doubles to
// 75.18. For a square screen it is 1.026, which gives 91.49.
INSTANTIATE_TEST_SUITE_P(Screens, CameraFOWAdjusterTest,
                         ::testing::Values(AspectCase{16.0f / 9.0f, 60.0f}, AspectCase{4.0f / 3.0f, 75.1829f},
                                           AspectCase{1.0f, 91.4929f}));

TEST_F(RenderHelpersTest, FieldOfViewFallsBackToTheBattleCameraAndSkipsADegenerateScreen) {
    auto* battleCamera = GameObject::Create("Battle Camera")->AddComponent<Engine::Camera>();
    battleCamera->SetAspect(16.0f / 9.0f);
    BattleQueries::MainCamera = [battleCamera] { return battleCamera; };
    // This object has no camera of its own, so the adjuster has to take the one that the query
    // returns.
    auto* adjuster = GameObject::Create("Adjuster")->AddComponent<CameraFOWAdjuster>();
    Step();
    EXPECT_EQ(adjuster->m_camera.Get(), battleCamera);
    EXPECT_NEAR(battleCamera->FieldOfView(), 60.0f, 0.01f);

    // An aspect of 0 would be a division by zero in the width formula. The adjuster must leave the
    // last good angle of 60 in place.
    battleCamera->SetAspect(0.0f);
    Step();
    EXPECT_NEAR(battleCamera->FieldOfView(), 60.0f, 0.01f);

    BattleQueries::Reset();
    // This adjuster has neither a camera on its object nor the query set above. Finding none must
    // pass without an error in the log.
    GameObject::Create("Alone")->AddComponent<CameraFOWAdjuster>();
    Step();
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(RenderHelpersTest, DisableShaderPassCopiesOnlyTheCarMaterialsOneFrameAfterStart) {
    // The shader name decides which slots are copied: the car shader is meant, the standard one is
    // not.
    Material* car = Material::Create("Body", "Main/Car Master");
    Material* glass = Material::Create("Glass", "Standard");
    auto* renderer = RendererWith("Car", {car, glass});
    renderer->GetGameObject()->AddComponent<DisableShaderPass>();
    Step();  // start: the routine waits a frame
    EXPECT_EQ(renderer->SharedMaterials()[0], car);
    Step();
    const std::vector<Material*> slots = renderer->SharedMaterials();
    // An ASSERT, because the checks below would otherwise look at the shared material and say
    // nothing about the copy.
    ASSERT_NE(slots[0], car);
    EXPECT_EQ(slots[0]->Name(), "Body (Instance)");
    EXPECT_FALSE(slots[0]->GetShaderPassEnabled("Outline"));
    EXPECT_FALSE(slots[0]->GetShaderPassEnabled("FORWARD"));
    // The shared material keeps its pass, so other renderers that use it still draw their outline.
    EXPECT_TRUE(car->GetShaderPassEnabled("Outline"));
    EXPECT_EQ(slots[1], glass);

    GameObject* bare = GameObject::Create("Bare");
    // Calls the work directly instead of waiting for the delayed routine, so the warning is in the
    // log without a step.
    bare->AddComponent<DisableShaderPass>()->SetShaderPass();
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"No Renderer on object Bare"});
}

// The scene loader reports the active scene as the meta, arena or tutorial scene by name.
class SceneConditionTest : public EffectsTest {
protected:
    // Gives the name of the scene that is really active to one of the loader's three roles, so the
    // loader takes the test scene for that role. With "arena", for example, matchScene holds the
    // active name while the other two keep their fixed names.
    void UseLoaderWithActiveSceneAs(const std::string& role) {
        auto* loader = GameObject::Create("SceneLoader")->AddComponent<SceneLoader>();
        const std::string active = Engine::SceneManager::GetActiveScene()->Name();
        loader->metaScene = role == "meta" ? active : "Meta";
        loader->matchScene = role == "arena" ? active : "Arena";
        loader->tutorialScene = role == "tutorial" ? active : "Tutorial";
        // An ASSERT in a helper leaves the helper, not the test that called it. The loader must
        // count as initialized straight after it is added, with no step.
        ASSERT_TRUE(SceneLoader::Initialized());
    }
    // Builds the object while it is inactive, because the component does its work on being enabled
    // and needs its fields by then. The result can be read as soon as this returns, without a
    // step.
    SetMaterialPropertyOnCondition* Setter(SetMaterialPropertyOnCondition::SceneCondition condition, Material* material) {
        GameObject* object = GameObject::Create("Prop");
        object->SetActive(false);
        object->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
        auto* setter = object->AddComponent<SetMaterialPropertyOnCondition>();
        setter->m_sceneCondition = condition;
        setter->m_propertyName = "_Glow";
        setter->m_floatValue = 3.0f;
        object->SetActive(true);
        return setter;
    }
};

// One row of the table: the condition on the component, the role given to the active scene, and
// whether the property should change.
struct ConditionCase {
    SetMaterialPropertyOnCondition::SceneCondition condition;
    const char* scene;
    bool applies;
};

class SceneConditionTableTest : public SceneConditionTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(SceneConditionTableTest, AppliesOnlyInTheNamedScenes) {
    UseLoaderWithActiveSceneAs(GetParam().scene);
    Material* shared = Material::Create("Rock");
    shared->SetFloat("_Glow", 1.0f);
    SetMaterialPropertyOnCondition* setter = Setter(GetParam().condition, shared);
    auto* renderer = setter->GetComponent<Engine::MeshRenderer>();
    // The component's own enabled state shows the outcome: it switches itself off when the scene
    // does not match.
    EXPECT_EQ(setter->Enabled(), GetParam().applies);
    // Applying the value swaps in a copy of the material, so a changed pointer and a value of 3 go
    // together, while the shared material keeps its 1.
    EXPECT_EQ(renderer->SharedMaterial() != shared, GetParam().applies);
    EXPECT_EQ(renderer->SharedMaterial()->GetFloat("_Glow"), GetParam().applies ? 3.0f : 1.0f);
    EXPECT_EQ(shared->GetFloat("_Glow"), 1.0f);
}

using Condition = SetMaterialPropertyOnCondition::SceneCondition;
// NONE puts no limit on the scene, and GAMEPLAY covers the tutorial as well as the arena.
INSTANTIATE_TEST_SUITE_P(Scenes, SceneConditionTableTest,
                         ::testing::Values(ConditionCase{Condition::NONE, "meta", true},
                                           ConditionCase{Condition::META, "meta", true},
                                           ConditionCase{Condition::META, "arena", false},
                                           ConditionCase{Condition::GAMEPLAY, "meta", false},
                                           ConditionCase{Condition::GAMEPLAY, "tutorial", true},
                                           ConditionCase{Condition::GAMEPLAY, "arena", true}));

TEST_F(SceneConditionTest, ASceneConditionWithoutTheLoaderIsAnErrorAndDisablesTheComponent) {
    Material* shared = Material::Create("Rock");
    shared->SetFloat("_Glow", 1.0f);
    // No loader exists in this test, so the condition cannot be answered. That counts as not met:
    // the component goes off and the material stays as it was.
    SetMaterialPropertyOnCondition* setter = Setter(Condition::META, shared);
    EXPECT_FALSE(setter->Enabled());
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"This script has a scene condition, that can not be checked, "
                                                     "because SceneLoader is not initialized."});
    EXPECT_EQ(setter->GetComponent<Engine::MeshRenderer>()->SharedMaterial(), shared);
}

TEST_F(SceneConditionTest, KeywordsMustAllBeOnAndBlankEntriesAreIgnored) {
    Material* lit = Material::Create("Lit");
    lit->SetFloat("_Glow", 1.0f);
    lit->EnableKeyword("GLOW_ON");
    Material* plain = Material::Create("Plain");
    plain->SetFloat("_Glow", 1.0f);
    Material* noProperty = Material::Create("NoProperty");
    noProperty->EnableKeyword("GLOW_ON");
    // The four slots cover one case each: keyword and property present, keyword missing, property
    // missing, and an empty slot. The first alone may change, and the null must be stepped over
    // and stay in its place.
    auto* renderer = RendererWith("Prop", {lit, plain, noProperty, nullptr});
    renderer->GetGameObject()->SetActive(false);
    auto* setter = renderer->GetGameObject()->AddComponent<SetMaterialPropertyOnCondition>();
    setter->m_propertyName = "_Glow";
    setter->m_type = SetMaterialPropertyOnCondition::PropertyType::COLOR;
    setter->m_colorValue = Engine::Color::Red();
    // If the blank entry counted as a keyword, no material could have it and the first slot would
    // stay unchanged too.
    setter->m_keywordConditions = {" ", "GLOW_ON"};
    renderer->GetGameObject()->SetActive(true);

    std::vector<Material*> slots = renderer->SharedMaterials();
    EXPECT_EQ(slots[0]->Name(), "Lit (Instance)");
    EXPECT_EQ(slots[0]->GetColor("_Glow"), Engine::Color::Red());
    EXPECT_EQ(slots[1], plain);
    EXPECT_EQ(slots[2], noProperty);
    EXPECT_EQ(slots[3], nullptr);

    // Without keywords every material with the property changes.
    setter->m_keywordConditions.clear();
    setter->m_type = SetMaterialPropertyOnCondition::PropertyType::INT;
    setter->m_intValue = 7;
    // The work is done on enabling, so the component is switched off and on to make it read the
    // changed fields.
    setter->SetEnabled(false);
    setter->SetEnabled(true);
    slots = renderer->SharedMaterials();
    EXPECT_EQ(slots[0]->GetInt("_Glow"), 7);
    EXPECT_EQ(slots[1]->Name(), "Plain (Instance)");
    EXPECT_EQ(slots[1]->GetInt("_Glow"), 7);
    // Dropping the keywords does not lift the other rule: a material without the property is still
    // left alone.
    EXPECT_EQ(slots[2], noProperty);
}

TEST_F(SceneConditionTest, AMissingRendererOrPropertyNameIsReported) {
    GameObject* bare = GameObject::Create("Bare");
    // The object is active, so the check for a renderer runs while the component is being added.
    auto* setter = bare->AddComponent<SetMaterialPropertyOnCondition>();
    EXPECT_FALSE(setter->Enabled());
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"Object Bare does not contain a renderer!"});

    auto* renderer = RendererWith("Unnamed", {Material::Create("M")});
    auto* unnamed = renderer->GetGameObject()->AddComponent<SetMaterialPropertyOnCondition>();
    // A missing name is logged but leaves the component enabled, unlike a missing renderer, which
    // switches it off.
    EXPECT_TRUE(unnamed->Enabled());
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"No property name provided!"});
}

class MaterialAnimateTest : public EffectsTest {
protected:
    // The curve rises from 0 to 200 over 100 seconds, so the animated value is twice the elapsed
    // time. The object stays inactive until the curve is set, since the set-up is checked on
    // enabling.
    MaterialAnimateParameterWithCurve* Animate(Material* material) {
        GameObject* object = GameObject::Create("Glow");
        object->SetActive(false);
        object->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
        auto* animate = object->AddComponent<MaterialAnimateParameterWithCurve>();
        animate->m_curve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 100.0f, 200.0f);
        object->SetActive(true);
        return animate;
    }
};

TEST_F(MaterialAnimateTest, DrivesTheRenderersOwnCopyAndContinuesAfterReEnable) {
    Material* shared = Material::Create("Emissive");
    shared->SetFloat("_EmissionIntensity", 0.0f);
    MaterialAnimateParameterWithCurve* animate = Animate(shared);
    // Four quarter-second frames make one second, which the curve turns into 2.0.
    StepFrames(4, 0.25f);
    Material* own = animate->GetComponent<Engine::MeshRenderer>()->Material();
    ASSERT_NE(own, shared);
    EXPECT_FLOAT_EQ(own->GetFloat("_EmissionIntensity"), 2.0f);
    EXPECT_EQ(shared->GetFloat("_EmissionIntensity"), 0.0f);

    // The second spent disabled must not count. After enabling, one more frame takes the time from
    // 1.0 to 1.25 and the value to 2.5; had the clock run on, the time would be 2.25.
    animate->SetEnabled(false);
    StepFrames(4, 0.25f);
    animate->SetEnabled(true);
    Step(0.25f);
    EXPECT_FLOAT_EQ(animate->m_currentTime, 1.25f);
    EXPECT_FLOAT_EQ(own->GetFloat("_EmissionIntensity"), 2.5f);

    // Scaled time stops at time scale 0; real time goes on when asked.
    Engine::Time::SetTimeScale(0.0f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(animate->m_currentTime, 1.25f);
    animate->m_timeScaleIndependant = true;
    Step(0.25f);
    EXPECT_FLOAT_EQ(animate->m_currentTime, 1.5f);
}

TEST_F(MaterialAnimateTest, ASetUpWithoutNameCurveOrMatchingMaterialDisablesItself) {
    Material* shared = Material::Create("Plain");
    // This material was never given the animated property, so the search for something to animate
    // comes up empty.
    MaterialAnimateParameterWithCurve* none = Animate(shared);
    EXPECT_FALSE(none->Enabled());

    GameObject* object = GameObject::Create("Broken");
    object->SetActive(false);
    auto* unnamed = object->AddComponent<MaterialAnimateParameterWithCurve>();
    // A name of blanks counts as missing. The object has no renderer either, yet the warning is
    // about the name, so the name is checked before the materials.
    unnamed->m_floatVariableName = " ";
    object->SetActive(true);
    EXPECT_FALSE(unnamed->Enabled());

    GameObject* other = GameObject::Create("NoCurve");
    other->SetActive(false);
    auto* curveless = other->AddComponent<MaterialAnimateParameterWithCurve>();
    // A curve without keys counts as missing, and it too is reported ahead of the absent renderer.
    // The list below then holds one warning for each of the three set-ups, in the order they were
    // switched on.
    curveless->m_curve = Engine::AnimationCurve();
    other->SetActive(true);
    EXPECT_FALSE(curveless->Enabled());
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"No materials assigned to animate that have the specified property.",
                                                        "No parameter name to animate.",
                                                        "No animation curve to animater parameter on material with."}));
}

TEST_F(RenderHelpersTest, RenderToTextureRampChoiceAndOneActiveEffect) {
    auto* effect = GameObject::Create("Camera")->AddComponent<RenderToTexture>();
    effect->m_rampTex1 = "RampA";
    effect->m_rampTex2 = "RampB";
    EXPECT_EQ(RenderToTexture::Instance(), effect);
    EXPECT_EQ(effect->CurrentTextureNum(), 0);
    effect->SetTexture(2);
    EXPECT_EQ(effect->CurrentTextureNum(), 2);
    // A number with no ramp behind it is ignored, so the second ramp stays selected.
    effect->SetTexture(5);
    EXPECT_EQ(effect->m_currentRampTex, "RampB");
    EXPECT_EQ(effect->CurrentTextureNum(), 2);
    // A ramp set from outside that matches neither of the two known ones is reported as 3, while 0
    // stands for no ramp.
    effect->m_currentRampTex = "Other";
    EXPECT_EQ(effect->CurrentTextureNum(), 3);
    effect->SetTexture(0);
    EXPECT_EQ(effect->CurrentTextureNum(), 0);

    auto* second = GameObject::Create("Second")->AddComponent<RenderToTexture>();
    // The handle turns empty once its object is destroyed, which a plain pointer could not show.
    // The newcomer has to give way, and the first instance stays the active one.
    Engine::Handle<RenderToTexture> secondHandle = second;
    Step();
    EXPECT_FALSE(secondHandle);
    EXPECT_EQ(RenderToTexture::Instance(), effect);
}

TEST_F(RenderHelpersTest, RenderToTextureDrawsTwoPassesThroughAHalfSizeImageOrPassesThrough) {
    auto* effect = GameObject::Create("Camera")->AddComponent<RenderToTexture>();
    effect->m_rampTex1 = "RampA";
    effect->SetTexture(1);
    effect->SetSaturation(0.5f);
    effect->SetBlurWidth(2.0f);
    Engine::RenderTexture* source = Engine::RenderTexture::Create(1280, 720);
    source->SetName("Frame");
    Engine::RenderTexture* destination = Engine::RenderTexture::Create(1280, 720);

    // One recorded draw call. The ramp is read during the call, so it shows what the material held
    // at that pass, even if the effect changes its material later.
    struct Pass {
        Engine::RenderTexture* from;
        Engine::RenderTexture* to;
        const Material* material;
        std::string ramp;
    };
    std::vector<Pass> passes;
    // Takes the place of real drawing: the effect calls it for each pass, and the test inspects
    // the list afterwards. A null material means a plain copy and is recorded with an empty ramp.
    auto blit = [&](Engine::RenderTexture* from, Engine::RenderTexture* to, const Material* material) {
        passes.push_back({from, to, material, material ? material->GetTexture("_RampTex") : ""});
    };
    effect->OnRenderImage(source, destination, blit);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].from, source);
    // No downsampling was set, so the default shift of 1 applies: 1280 >> 1 = 640 and 720 >> 1 =
    // 360.
    EXPECT_EQ(passes[0].to->Width(), 640);
    EXPECT_EQ(passes[0].to->Height(), 360);
    EXPECT_EQ(passes[0].ramp, "RampA");
    // The passes form a chain: the first draws the frame into the small image, and the second
    // reads that image and writes to the destination.
    EXPECT_EQ(passes[1].from, passes[0].to);
    EXPECT_EQ(passes[1].to, destination);
    const Material* material = effect->EffectMaterial();
    EXPECT_EQ(material->GetFloat("_Saturation"), 0.5f);
    EXPECT_EQ(material->GetFloat("_BlurWidth"), 2.0f);
    EXPECT_EQ(material->GetVector("_BlurSize"), Engine::Vector4(1.0f, 0.0f, 0.0f, 0.0f));
    // The material hands back the texture's name, which is why the source was given one above.
    EXPECT_EQ(material->GetTexture("_Original"), "Frame");
    EXPECT_TRUE(passes[0].to->IsTemporary());

    // A negative shift is kept at full size instead of shifting by a negative count.
    passes.clear();
    effect->SetDownsampling(-3);
    effect->OnRenderImage(source, destination, blit);
    EXPECT_EQ(passes[0].to->Width(), 1280);

    passes.clear();
    // Switched off, the effect must still fill the destination, or the frame would be lost. It
    // does so with one copy and no material.
    effect->SetEnabled(false);
    effect->OnRenderImage(source, destination, blit);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].material, nullptr);
    EXPECT_EQ(passes[0].to, destination);
}

TEST_F(RenderHelpersTest, ShadowComesAndGoesOverTwoSecondsWhileACarContainerTouches) {
    // The controller asks this query which objects count. Here the name decides, so the rock can
    // touch the area without setting it off.
    BattleQueries::IsCarContainer = [](const GameObject& object) { return object.Name() == "CarContainer"; };
    GameObject* ground = GameObject::Create("Ground");
    auto* renderer = ground->AddComponent<Engine::MeshRenderer>();
    renderer->SetSharedMaterial(Material::Create("Ground"));
    auto* area = ground->AddComponent<Engine::BoxCollider>();
    area->SetIsTrigger(true);
    auto* shade = ground->AddComponent<ShadowController>();

    GameObject* other = GameObject::Create("Rock");
    other->AddComponent<Engine::BoxCollider>();
    GameObject* car = GameObject::Create("CarContainer");
    // Starts far from the area, while the rock is left at the origin, inside it.
    car->GetTransform()->SetPosition({50.0f, 0.0f, 0.0f});
    car->AddComponent<Engine::BoxCollider>();
    Step(0.25f);
    EXPECT_FALSE(shade->trigger);  // the rock does not count

    car->GetTransform()->SetPosition({0.0f, 0.0f, 0.0f});
    // The value gains 0.25 / 2 = 0.125 per frame, so six frames give at most 0.75. The lower bound
    // of 0.5 allows two frames to pass before the contact is noticed.
    StepFrames(6, 0.25f);
    EXPECT_TRUE(shade->trigger);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "On Trigger Enter: Touching"));
    EXPECT_GE(shade->t, 0.5f);
    EXPECT_LE(shade->t, 0.75f);
    // Nine frames make 2.25 seconds, more than the two needed, so the value must stop at exactly
    // 1, where the shadow colour is half grey.
    StepFrames(3, 0.25f);
    EXPECT_EQ(shade->t, 1.0f);
    EXPECT_EQ(renderer->Material()->GetColor("_FakeShadow"), Engine::Color(0.5f, 0.5f, 0.5f, 1.0f));

    car->GetTransform()->SetPosition({50.0f, 0.0f, 0.0f});
    // Six frames can take away at most 0.75, so some shadow is left. Three more bring the value
    // down to exactly 0 and the colour back to white.
    StepFrames(6, 0.25f);
    EXPECT_GT(shade->t, 0.0f);
    StepFrames(3, 0.25f);
    EXPECT_FALSE(shade->trigger);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "On Trigger Exit: Exiting"));
    EXPECT_EQ(shade->t, 0.0f);
    EXPECT_EQ(renderer->Material()->GetColor("_FakeShadow"), Engine::Color::White());
}

}  // namespace
}  // namespace EffectsTests
