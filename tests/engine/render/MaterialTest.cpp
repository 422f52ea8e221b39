/*
 * Checks materials as property tables with a shader name, keywords, passes and a queue, and who
 * owns them when renderers, copies and runtimes are involved. Reading a renderer's Material makes
 * a private copy that goes with the renderer, while SharedMaterial only reports what is in place.
 * Sprite atlases, shader globals and shader property declarations are kept per Runtime, so a
 * nested one starts without them and takes its own along when it ends. Handles are used to see
 * whether an object is still alive after a destroy and a step.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/AssetStore.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// Adds nothing to the base fixture, which supplies the engine, Step and the log read below.
class MaterialTest : public TestSupport::EngineTest {};

// Each kind of value is written and read back, then a name that was never set is read through the
// getters. Those give 0, a clear colour, the identity matrix, an empty texture name and a scale of
// 1, and do so without logging anything.
TEST_F(MaterialTest, PropertiesOfEveryKindReadBackAndUnsetOnesGiveDefaults) {
    Material* m = Material::Create("Car", "VL/Car");
    m->SetFloat("_GrayscaleAmount", 0.25f);
    m->SetInt("_StencilReferenceID", 1);
    m->SetColor("_Color", Color(1, 0.5f, 0, 1));
    m->SetVector("_Offset", Vector4(1, 2, 3, 4));
    Matrix4x4 scale = Matrix4x4::Scale({2, 2, 2});
    m->SetMatrix("_Matrix", scale);
    m->SetTexture("_MainTex", "road_diffuse");
    m->SetTextureOffset("_MainTex", {0.5f, 0});

    EXPECT_EQ(m->ShaderName(), "VL/Car");
    EXPECT_FLOAT_EQ(m->GetFloat("_GrayscaleAmount"), 0.25f);
    EXPECT_EQ(m->GetInt("_StencilReferenceID"), 1);
    EXPECT_FLOAT_EQ(m->GetFloat("_StencilReferenceID"), 1.0f) << "ints are kept as floats";
    EXPECT_EQ(m->GetColor("_Color"), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(m->GetVector("_Color"), Vector4(1, 0.5f, 0, 1)) << "colours and vectors share a table";
    EXPECT_EQ(m->MainColor(), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(m->GetMatrix("_Matrix"), scale);
    EXPECT_EQ(m->MainTexture(), "road_diffuse");
    EXPECT_EQ(m->GetTextureOffset("_MainTex"), Vector2(0.5f, 0));
    // Only the offset was set; the scale keeps its default of 1 and is not reset to zero along
    // with it.
    EXPECT_EQ(m->GetTextureScale("_MainTex"), Vector2(1, 1));
    for (const char* name : {"_GrayscaleAmount", "_StencilReferenceID", "_Color", "_Matrix", "_MainTex"})
        EXPECT_TRUE(m->HasProperty(name)) << name;

    EXPECT_FALSE(m->HasProperty("_Missing"));
    EXPECT_FLOAT_EQ(m->GetFloat("_Missing"), 0.0f);
    EXPECT_EQ(m->GetColor("_Missing"), Color::Clear());
    EXPECT_EQ(m->GetMatrix("_Missing"), Matrix4x4::Identity());
    EXPECT_EQ(m->GetTexture("_Missing"), "");
    EXPECT_EQ(m->GetTextureScale("_Missing"), Vector2(1, 1));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(MaterialTest, KeywordsPassesAndQueue) {
    Material* m = Material::Create();
    EXPECT_FALSE(m->IsKeywordEnabled("GRAYSCALE_ON"));
    m->EnableKeyword("GRAYSCALE_ON");
    m->EnableKeyword("GRAYSCALE_ON");
    m->SetKeyword("A_FIRST", true);
    // Enabling twice keeps one entry, and the list is sorted by name: A_FIRST was enabled last but
    // comes first.
    EXPECT_EQ(m->ShaderKeywords(), (std::vector<std::string>{"A_FIRST", "GRAYSCALE_ON"}));
    m->DisableKeyword("GRAYSCALE_ON");
    // Disabling a keyword that was not enabled is allowed and changes nothing.
    m->DisableKeyword("NEVER_ON");
    EXPECT_EQ(m->ShaderKeywords(), std::vector<std::string>{"A_FIRST"});

    EXPECT_TRUE(m->GetShaderPassEnabled("ShadowCaster"));
    m->SetShaderPassEnabled("ShadowCaster", false);
    EXPECT_FALSE(m->GetShaderPassEnabled("ShadowCaster"));
    // A pass that was never mentioned counts as enabled; only switching one off needs to be
    // recorded.
    EXPECT_TRUE(m->GetShaderPassEnabled("Always"));
    m->SetShaderPassEnabled("ShadowCaster", true);
    EXPECT_TRUE(m->GetShaderPassEnabled("ShadowCaster"));

    EXPECT_EQ(m->RenderQueue(), Material::kGeometryQueue);
    m->SetRenderQueue(3005);
    EXPECT_EQ(m->RenderQueue(), 3005);
    // -1 is not stored as a queue but drops the override, so the default geometry queue shows
    // again.
    m->SetRenderQueue(-1);
    EXPECT_EQ(m->RenderQueue(), Material::kGeometryQueue);
}

TEST_F(MaterialTest, ACopyIsIndependentOfItsSource) {
    Material* source = Material::Create("Base", "UI/Default");
    source->SetFloat("_GrayscaleAmount", 0.0f);
    source->EnableKeyword("K");
    source->SetRenderQueue(3000);
    // A copy takes name, shader, queue, keywords and properties, but is an object of its own with
    // its own instance id.
    Material* copy = Material::Create(*source);
    EXPECT_EQ(copy->Name(), "Base");
    EXPECT_EQ(copy->ShaderName(), "UI/Default");
    EXPECT_EQ(copy->RenderQueue(), 3000);
    EXPECT_TRUE(copy->IsKeywordEnabled("K"));
    EXPECT_NE(copy->InstanceId(), source->InstanceId());

    copy->SetFloat("_GrayscaleAmount", 1.0f);
    copy->DisableKeyword("K");
    copy->SetRenderQueue(3005);
    // Changed after the copy was made, to show independence in this direction as well: the copy
    // must not gain the colour.
    source->SetColor("_Color", Color::Red());
    EXPECT_FLOAT_EQ(source->GetFloat("_GrayscaleAmount"), 0.0f);
    EXPECT_TRUE(source->IsKeywordEnabled("K"));
    EXPECT_EQ(source->RenderQueue(), 3000);
    EXPECT_FALSE(copy->HasProperty("_Color"));

    Material* target = Material::Create("Target", "Other");
    // Unlike Create from a material, this brings the properties over and leaves the target's own
    // name and shader in place.
    target->CopyPropertiesFromMaterial(*source);
    EXPECT_EQ(target->Name(), "Target");
    EXPECT_EQ(target->ShaderName(), "Other");
    EXPECT_EQ(target->GetColor("_Color"), Color::Red());
}

TEST_F(MaterialTest, RendererMaterialMakesOnePrivateInstanceAndLeavesTheSharedOneAlone) {
    Material* shared = Material::Create("Road");
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    auto* ra = a->AddComponent<MeshRenderer>();
    auto* rb = b->AddComponent<MeshRenderer>();
    ra->SetSharedMaterial(shared);
    rb->SetSharedMaterial(shared);

    // The first call copies the shared material, puts the copy in its slot and remembers it; the
    // second call below returns the same copy. The other renderer goes on using the shared one, so
    // values set on the instance do not reach it.
    Material* instance = ra->Material();
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, shared);
    EXPECT_EQ(instance->Name(), "Road (Instance)");
    EXPECT_EQ(ra->Material(), instance) << "one copy per renderer";
    EXPECT_EQ(ra->SharedMaterial(), instance) << "the copy takes the shared one's place";
    EXPECT_EQ(rb->SharedMaterial(), shared);

    instance->SetFloat("_StencilReferenceID", 1.0f);
    EXPECT_FALSE(shared->HasProperty("_StencilReferenceID"));

    // Handles are taken before the destroy because a raw pointer could not tell afterwards whether
    // its object is gone.
    Handle<Material> instanceHandle(instance);
    Handle<Material> sharedHandle(shared);
    Object::Destroy(a);
    Step();
    EXPECT_FALSE(instanceHandle) << "a renderer destroys its own copies";
    EXPECT_TRUE(sharedHandle);

    Object::Destroy(shared);
    Step();
    EXPECT_EQ(rb->SharedMaterial(), nullptr) << "a destroyed material reads as none";
    // With nothing in the slot there is nothing to copy, so the call gives null and makes no
    // instance.
    EXPECT_EQ(rb->Material(), nullptr);
}

// Instantiating copies the reference to the material but not the ownership of it. If it copied
// both, destroying the clone would free the material the original still draws with.
TEST_F(MaterialTest, AnInstantiatedRendererMakesItsOwnInstance) {
    GameObject* original = GameObject::Create("Sprite");
    auto* renderer = original->AddComponent<SpriteRenderer>();
    renderer->SetSharedMaterial(Material::Create("Glow"));
    Material* originalInstance = renderer->Material();

    GameObject* clone = GameObject::Instantiate(original);
    auto* cloneRenderer = clone->GetComponent<SpriteRenderer>();
    EXPECT_EQ(cloneRenderer->SharedMaterial(), originalInstance) << "the copy starts on the same material";
    Material* cloneInstance = cloneRenderer->Material();
    EXPECT_NE(cloneInstance, originalInstance);
    // The clone copied a material that was itself an instance, so the suffix is added a second
    // time.
    EXPECT_EQ(cloneInstance->Name(), "Glow (Instance) (Instance)");

    Handle<Material> originalHandle(originalInstance);
    Object::Destroy(clone);
    Step();
    EXPECT_TRUE(originalHandle) << "the clone never destroys what the original made";
}

TEST_F(MaterialTest, AssetsGoWithTheirRuntimeAndTablesAreItsOwn) {
    Handle<Material> kept;
    {
        // While it lives, this runtime takes the place of the fixture's: the material, the atlas
        // and the global set in this block belong to it. At the closing brace they go together,
        // and the lookups after it are answered by the outer runtime, which had none of them.
        Runtime inner;
        kept = Material::Create("Inner");
        SpriteAtlas::Register("Icons", {"coin", "gem"});
        Shader::SetGlobalFloat("_UnscaledTime", 3.5f);
        EXPECT_TRUE(SpriteAtlas::HasSprite("Icons", "gem"));
        EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_UnscaledTime"), 3.5f);
        EXPECT_TRUE(kept);
    }
    EXPECT_FALSE(kept) << "the runtime's store freed it";
    EXPECT_FALSE(SpriteAtlas::Exists("Icons"));
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_UnscaledTime"), 0.0f);
}

TEST_F(MaterialTest, SpriteAtlasesListTheirSpritesByName) {
    SpriteAtlas::Register("Currency", {"coin", "gem", "key"});
    SpriteAtlas::Register("Abilities", {"shield"});
    // Atlas names come sorted, not in the order of registration, whereas sprites keep the order
    // they were registered in: key is third and has index 2.
    EXPECT_EQ(SpriteAtlas::AtlasNames(), (std::vector<std::string>{"Abilities", "Currency"}));
    EXPECT_EQ(SpriteAtlas::IndexOf("Currency", "key"), 2);
    EXPECT_FALSE(SpriteAtlas::HasSprite("Currency", "Coin")) << "names are exact";
    EXPECT_FALSE(SpriteAtlas::HasSprite("Nope", "coin"));
    // An unknown atlas gives an empty list and not an error.
    EXPECT_TRUE(SpriteAtlas::SpriteNames("Nope").empty());
    // A second registration does not merge: the list becomes coin alone and gem is gone.
    SpriteAtlas::Register("Currency", {"coin"});
    EXPECT_FALSE(SpriteAtlas::HasSprite("Currency", "gem")) << "registering again replaces";
    SpriteAtlas::Unregister("Currency");
    EXPECT_FALSE(SpriteAtlas::Exists("Currency"));
}

}  // namespace

namespace {

TEST_F(MaterialTest, DeclaredShaderPropertiesAreHeldWithTheirDefaults) {
    // Declared before the material is created, since creation is when the declared defaults are
    // filled in. From then on HasProperty is true for them without any Set call, even where the
    // default is 0.
    Shader::DeclareProperties("VL/Button", {ShaderProperty::Float("_GrayscaleAmount", 0.0f),
                                            ShaderProperty::Colour("_Color", Color::White()),
                                            ShaderProperty::Texture("_MainTex", "white"),
                                            ShaderProperty::Vector("_Offset", Vector4(1, 2, 3, 4))});
    Material* m = Material::Create("Button", "VL/Button");
    for (const char* name : {"_GrayscaleAmount", "_Color", "_MainTex", "_Offset"}) EXPECT_TRUE(m->HasProperty(name)) << name;
    EXPECT_FALSE(m->HasProperty("_EffectAmount"));
    EXPECT_FLOAT_EQ(m->GetFloat("_GrayscaleAmount"), 0.0f);
    EXPECT_EQ(m->MainColor(), Color::White());
    EXPECT_EQ(m->MainTexture(), "white");
    EXPECT_EQ(m->GetVector("_Offset"), Vector4(1, 2, 3, 4));

    Material* copy = Material::Create(*m);
    EXPECT_TRUE(copy->HasProperty("_GrayscaleAmount")) << "a copy holds them too";

    Material* plain = Material::Create("Plain", "Undeclared");
    EXPECT_FALSE(plain->HasProperty("_GrayscaleAmount"));
    plain->SetFloat("_GrayscaleAmount", 0.5f);
    // Changing the shader fills in only what is missing: the float keeps its 0.5 and is not put
    // back to the declared 0, while the colour is added as white.
    plain->SetShaderName("VL/Button");
    EXPECT_FLOAT_EQ(plain->GetFloat("_GrayscaleAmount"), 0.5f) << "a value it already has is kept";
    EXPECT_EQ(plain->MainColor(), Color::White()) << "the new shader's missing properties are added";
    ASSERT_NE(Shader::DeclaredProperties("VL/Button"), nullptr);
    EXPECT_EQ(Shader::DeclaredProperties("VL/Button")->size(), 4u);
    // A shader without a declaration gives null, which sets it apart from one declared with an
    // empty list.
    EXPECT_EQ(Shader::DeclaredProperties("Undeclared"), nullptr);
}

TEST_F(MaterialTest, ShaderDeclarationsBelongToTheRuntimeThatMadeThem) {
    Shader::DeclareProperties("VL/Scoped", {ShaderProperty::Float("_Amount", 1.0f)});
    {
        Runtime inner;
        // The inner runtime has its own declarations and does not look into the outer one's, so a
        // material with the same shader name gets no defaults there.
        EXPECT_EQ(Shader::DeclaredProperties("VL/Scoped"), nullptr);
        EXPECT_FALSE(Material::Create("Inner", "VL/Scoped")->HasProperty("_Amount"));
    }
    // The outer declaration was only hidden and applies again once the inner runtime has ended.
    EXPECT_TRUE(Material::Create("Outer", "VL/Scoped")->HasProperty("_Amount"));
}

}  // namespace
