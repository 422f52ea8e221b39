/*
 * Tests a helper that gives UI graphics temporary override materials and colours and later puts
 * back what they had. Graphics with the same base material share one override, and properties set
 * on the helper reach the overrides whether they exist yet or not. The fixture's four graphics
 * cover a shared material, a separate one and none at all. A helper has to be reset before it is
 * destroyed, otherwise it logs an error, so the tests end with Reset unless the leftover state is
 * what they examine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/utils/GraphicMaterialHelper.h"
#include "framework/utils/GraphicMaterials.h"
#include "support/EngineTest.h"

using namespace Engine;
using VL::Utils::GraphicMaterialHelper;
using VL::Utils::GraphicMaterials;

namespace {

constexpr const char* kLeak = "Reset GraphicMaterialHelper before destroying!";

// Two images sharing the material "Card", a label with the material "Text" and an image
// without a material of its own.
class GraphicMaterialHelperTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        card = Material::Create("Card", "UI/Card");
        // Gives the shared material a known starting value, so a later test can show that changes
        // go to the override and not to this material.
        card->SetFloat("_GrayscaleAmount", 0.0f);
        text = Material::Create("Text", "UI/Text");
        first = Add<Image>("First", card, Color(1, 0, 0, 1));
        second = Add<Image>("Second", card, Color(0, 1, 0, 1));
        label = Add<RichTextLabel>("Label", text, Color(0, 0, 1, 1));
        // The half transparent colour differs from the others in alpha too, so restoring only the
        // colour channels would be noticed.
        plain = Add<Image>("Plain", nullptr, Color(1, 1, 1, 0.5f));
    }
    template <class T>
    T* Add(const char* name, Material* material, Color color) {
        // The colour is set before a helper sees the graphic, and is therefore the one that has to
        // come back after a reset.
        T* graphic = GameObject::Create(name)->AddComponent<T>();
        GraphicMaterials::SetMaterial(graphic, material);
        graphic->SetColor(color);
        return graphic;
    }
    // Returns the material actually used for drawing, which is the default one when a graphic has
    // none of its own; GetMaterial would return null there.
    static Material* MaterialOf(const Graphic* g) { return GraphicMaterials::GetMaterialForRendering(g); }
    std::vector<std::string> Errors() const { return log.Messages(LogLevel::Error); }

    Material* card = nullptr;
    Material* text = nullptr;
    Image* first = nullptr;
    Image* second = nullptr;
    RichTextLabel* label = nullptr;
    Image* plain = nullptr;
};

TEST_F(GraphicMaterialHelperTest, GraphicsOfOneBaseShareOneOverrideMaterial) {
    GraphicMaterialHelper helper;
    helper.AddRange({first, second, label});
    // Three graphics but two base materials, "Card" and "Text", so two overrides.
    EXPECT_EQ(helper.OverrideMaterialCount(), 2u);
    EXPECT_EQ(MaterialOf(first), MaterialOf(second));
    EXPECT_NE(MaterialOf(first), card);
    EXPECT_NE(MaterialOf(label), MaterialOf(first));
    EXPECT_EQ(MaterialOf(first)->Name(), "Card (GraphicMaterialHelper)");
    EXPECT_EQ(MaterialOf(first)->ShaderName(), "UI/Card");
    EXPECT_EQ(MaterialOf(label)->Name(), "Text (GraphicMaterialHelper)");
    helper.Reset();
}

TEST_F(GraphicMaterialHelperTest, PropertiesSetBeforeOrAfterAddingGiveTheSameResult) {
    GraphicMaterialHelper before;
    before.SetFloat("_GrayscaleAmount", 1.0f);
    before.SetColor("_Tint", Color(0.5f, 0.5f, 0.5f, 1));
    before.AddRange({first, label});
    const float greyBefore = MaterialOf(first)->GetFloat("_GrayscaleAmount");
    const Color tintBefore = MaterialOf(label)->GetColor("_Tint");
    // The values were copied out beforehand because the reset puts the original materials back. It
    // also lets the second helper start from the same materials as the first, not from overrides.
    before.Reset();

    GraphicMaterialHelper after;
    after.AddRange({first, label});
    after.SetFloat("_GrayscaleAmount", 1.0f);
    after.SetColor("_Tint", Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(MaterialOf(first)->GetFloat("_GrayscaleAmount"), greyBefore);
    EXPECT_EQ(greyBefore, 1.0f);
    EXPECT_EQ(MaterialOf(label)->GetColor("_Tint"), tintBefore);
    // The shared material is never touched.
    EXPECT_EQ(card->GetFloat("_GrayscaleAmount"), 0.0f);
    after.Reset();
}

TEST_F(GraphicMaterialHelperTest, RemovingAndResettingRestoreMaterialsAndColours) {
    GraphicMaterialHelper helper;
    helper.SetOverrideColor(Color(0.3f, 0.3f, 0.3f, 1));
    helper.AddRange({first, plain});
    EXPECT_EQ(first->GetColor(), Color(0.3f, 0.3f, 0.3f, 1));
    EXPECT_NE(MaterialOf(plain), GraphicMaterials::GetDefaultMaterial());
    EXPECT_EQ(MaterialOf(plain)->Name(), "Default UI Material (GraphicMaterialHelper)");

    helper.Remove(plain);
    // The graphic goes back to having no material, and not to holding the default one explicitly;
    // the next check shows that it is drawn with the default again.
    EXPECT_EQ(GraphicMaterials::GetMaterial(plain), nullptr);
    EXPECT_EQ(MaterialOf(plain), GraphicMaterials::GetDefaultMaterial());
    EXPECT_EQ(plain->GetColor(), Color(1, 1, 1, 0.5f));

    // A handle is used because a raw pointer could not be tested once the material is gone; the
    // handle turns false when its object is destroyed.
    Handle<Material> overrideMaterial(MaterialOf(first));
    helper.Reset();
    EXPECT_EQ(MaterialOf(first), card);
    EXPECT_EQ(first->GetColor(), Color(1, 0, 0, 1));
    EXPECT_FALSE(helper.HasGraphicTable());
    EXPECT_FALSE(helper.HasMaterialTable());
    // The override's destruction is complete only after a frame has passed, so the handle is
    // checked after this step.
    Step();
    EXPECT_FALSE(overrideMaterial);
    EXPECT_TRUE(Errors().empty());
}

// A label without a material of its own whose material name picks its font (as the interface
// kit's labels do): overridden it keeps the font's name at the front, restored it carries the
// name again; labels of two fonts get two overrides.
TEST_F(GraphicMaterialHelperTest, AGraphicWithoutAMaterialKeepsTheNameItCarried) {
    auto* display = GameObject::Create("Display")->AddComponent<RichTextLabel>();
    display->SetMaterialName("DisplayFont");
    auto* body = GameObject::Create("Body")->AddComponent<RichTextLabel>();
    body->SetMaterialName("TextFont");
    GraphicMaterialHelper helper;
    helper.SetFloat("_GrayscaleAmount", 1.0f);
    helper.AddRange({display, body, plain});
    EXPECT_EQ(display->MaterialName(), "DisplayFont (GraphicMaterialHelper)");
    EXPECT_EQ(body->MaterialName(), "TextFont (GraphicMaterialHelper)");
    EXPECT_EQ(MaterialOf(plain)->Name(), "Default UI Material (GraphicMaterialHelper)");
    // None of the three has a material of its own, yet they do not share an override: the two
    // labels carry different names and the image carries none.
    EXPECT_EQ(helper.OverrideMaterialCount(), 3u);
    EXPECT_FLOAT_EQ(MaterialOf(display)->GetFloat("_GrayscaleAmount"), 1.0f);

    helper.Reset();
    EXPECT_EQ(display->MaterialName(), "DisplayFont");
    EXPECT_EQ(body->MaterialName(), "TextFont");
    // The image had no name before, so none may be left over from its override.
    EXPECT_EQ(plain->MaterialName(), "");
    EXPECT_EQ(MaterialOf(display), GraphicMaterials::GetDefaultMaterial());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GraphicMaterialHelperTest, OverrideColourCanBeClearedAndSetAgain) {
    GraphicMaterialHelper helper;
    helper.AddRange({first, second});
    EXPECT_EQ(first->GetColor(), Color(1, 0, 0, 1));
    helper.SetOverrideColor(Color(0, 0, 0, 1));
    EXPECT_EQ(first->GetColor(), Color(0, 0, 0, 1));
    EXPECT_EQ(second->GetColor(), Color(0, 0, 0, 1));
    // Without a value there is no override colour, and each graphic returns to its own colour, red
    // and green here. The originals must stay stored after that, as the colour can be set again.
    helper.SetOverrideColor(std::nullopt);
    EXPECT_EQ(first->GetColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(second->GetColor(), Color(0, 1, 0, 1));
    helper.SetOverrideColor(Color(0.2f, 0.2f, 0.2f, 1));
    EXPECT_EQ(second->GetColor(), Color(0.2f, 0.2f, 0.2f, 1));

    // Reset keeps the colour: a graphic added afterwards is tinted with it, and keeps the
    // property settings of before only until the reset.
    helper.SetFloat("_GrayscaleAmount", 1.0f);
    helper.Reset();
    EXPECT_EQ(first->GetColor(), Color(1, 0, 0, 1));
    helper.Add(label);
    EXPECT_EQ(label->GetColor(), Color(0.2f, 0.2f, 0.2f, 1));
    // The 1 set before the reset is gone, whereas the override colour survived it. This is the
    // difference between the two kinds of setting.
    EXPECT_EQ(MaterialOf(label)->GetFloat("_GrayscaleAmount"), 0.0f);
    helper.Reset();
}

TEST_F(GraphicMaterialHelperTest, RemoveAllKeepsPropertiesForGraphicsAddedLater) {
    GraphicMaterialHelper helper;
    helper.SetFloat("_GrayscaleAmount", 1.0f);
    helper.Add(first);
    // Restores the graphics and drops the overrides but keeps the property values, unlike Reset.
    // The next graphic added therefore gets a new override that already has the 1.
    helper.RemoveAll();
    EXPECT_EQ(MaterialOf(first), card);
    EXPECT_EQ(helper.OverrideMaterialCount(), 0u);
    helper.Add(second);
    EXPECT_EQ(MaterialOf(second)->GetFloat("_GrayscaleAmount"), 1.0f);
    helper.Reset();
}

TEST_F(GraphicMaterialHelperTest, DuplicatesAndUnknownGraphicsAreRefusedWithoutChange) {
    GraphicMaterialHelper helper;
    helper.Add(first);
    // Remembered so that the refused second add can be shown to have left the same override in
    // place, and not an override built on top of the override.
    Material* overrideMaterial = MaterialOf(first);
    EXPECT_THROW(helper.Add(first), std::invalid_argument);
    EXPECT_EQ(helper.GraphicCount(), 1u);
    EXPECT_EQ(MaterialOf(first), overrideMaterial);
    EXPECT_THROW(helper.Remove(second), std::out_of_range);
    EXPECT_THROW(helper.Add(nullptr), std::invalid_argument);
    helper.Reset();
    // After a reset the helper no longer knows the graphic, so removing it fails just like
    // removing one that was never added.
    EXPECT_THROW(helper.Remove(first), std::out_of_range);
}

TEST_F(GraphicMaterialHelperTest, LeakGuardOnlyLogsWhenTablesAreLeft) {
    {
        GraphicMaterialHelper fresh;
        fresh.Reset();
    }
    EXPECT_TRUE(Errors().empty());
    {
        // Removing the only graphic drops the graphic table but not the material table.
        GraphicMaterialHelper helper;
        // Adding and then removing leaves the material table behind, and that alone is enough for
        // the error when the scope ends.
        helper.Add(first);
        helper.Remove(first);
        EXPECT_FALSE(helper.HasGraphicTable());
        EXPECT_TRUE(helper.HasMaterialTable());
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{kLeak});
    // Nothing was restored or destroyed: the graphic got its material back through Remove, and
    // a graphic still managed keeps its override material.
    Material* overrideMaterial = nullptr;
    {
        // The inner scope destroys the helper while it still manages a graphic, so that the state
        // it leaves behind can be inspected afterwards.
        auto helper = std::make_unique<GraphicMaterialHelper>();
        helper->Add(second);
        overrideMaterial = MaterialOf(second);
    }
    EXPECT_EQ(Errors().size(), 2u);
    EXPECT_EQ(MaterialOf(second), overrideMaterial);
    EXPECT_EQ(MaterialOf(first), card);
}

TEST_F(GraphicMaterialHelperTest, MovedHelperTakesOverAndLeavesNothingToReport) {
    GraphicMaterialHelper source;
    source.Add(first);
    // The graphics and their stored originals move to the target, so its reset alone has to bring
    // the first image's material back.
    GraphicMaterialHelper target(std::move(source));
    EXPECT_EQ(target.GraphicCount(), 1u);
    target.Reset();
    EXPECT_EQ(MaterialOf(first), card);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GraphicMaterialHelperTest, DestroyedGraphicsAreForgottenOnReset) {
    GraphicMaterialHelper helper;
    helper.AddRange({first, second});
    Object::Destroy(first->GetGameObject());
    // Destroy is deferred, so the frame has to pass before the image is really gone and the reset
    // meets an entry that no longer exists. It must pass over that entry and still restore the
    // second image.
    Step();
    helper.Reset();
    EXPECT_EQ(MaterialOf(second), card);
    EXPECT_FALSE(helper.HasGraphicTable());
}

}  // namespace
