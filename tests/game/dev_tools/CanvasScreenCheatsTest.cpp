/*
 * Builds the cheat screen on top of a loaded campaign and checks which buttons it makes, in what
 * order, and what a press does to the model. The fixture wires a root and an inactive template
 * into the screen. Tests then fill in resources and counts before calling OnInitialize, which
 * creates the copies under the root, or they call AddCheat directly. Development mode is shared
 * static state that decides whether there are any buttons at all, so it is saved in SetUp and
 * restored in TearDown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleText.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Development.h"
#include "game/dev_tools/CanvasScreenCheats.h"
#include "game/meta_ui/CanvasScreenHUD.h"
#include "game/progression/MetaItem.h"
#include "tests/game/progression/CampaignTestSupport.h"

namespace DevToolsTests {
namespace {

using ::testing::ElementsAre;

// The campaign's model and a cheat screen on a scene object whose button template is a button
// with a label under it that a localised text drives.
class CanvasScreenCheatsTest : public ProgressionTests::CampaignTest {
protected:
    void SetUp() override {
        CampaignTest::SetUp();
        LoadCampaign();
        // Saved before the next line overwrites it. Without development mode OnInitialize would
        // leave the root empty, and the tests that look for buttons would fail.
        wasDevelopment = VL::Utils::Development::developmentMode();
        VL::Utils::Development::SetDevelopmentMode(true);
        Engine::GameObject* object = Engine::RectTransform::Create("Cheats")->GetGameObject();
        screen = object->AddComponent<CanvasScreenCheats>();
        root = Engine::RectTransform::Create("Root", object->GetTransform());
        // The template is a sibling of the root, not a child, so the helpers that walk the root's
        // children see the copies alone.
        Engine::GameObject* button = Engine::RectTransform::Create("Template", object->GetTransform())->GetGameObject();
        button->AddComponent<Engine::Button>();
        Engine::GameObject* text = Engine::RectTransform::Create("Text", button->GetTransform())->GetGameObject();
        text->AddComponent<Engine::RichTextLabel>()->SetText("template");
        text->AddComponent<VL::LocaleSystem::LocaleText>()->SetKey("Cheats.Button");
        // Off like a real template, which lets a test check that the copies are switched on while
        // the template stays off.
        button->SetActive(false);
        screen->m_Root = root->GetTransform();
        screen->m_Template = button;
    }
    void TearDown() override {
        VL::Utils::Development::SetDevelopmentMode(wasDevelopment);
        CampaignTest::TearDown();
    }
    // Expects a label under each child of the root, in child order, which is the order in which
    // the buttons were added.
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (std::size_t i = 0; i < root->ChildCount(); ++i)
            labels.push_back(root->GetChild(i)->GetGameObject()->GetComponentInChildren<Engine::RichTextLabel>()->Text());
        return labels;
    }
    Engine::GameObject* Button(const std::string& label) const {
        for (std::size_t i = 0; i < root->ChildCount(); ++i) {
            Engine::GameObject* each = root->GetChild(i)->GetGameObject();
            if (each->GetComponentInChildren<Engine::RichTextLabel>()->Text() == label) return each;
        }
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and null is returned.
        ADD_FAILURE() << "no button " << label;
        return nullptr;
    }

    bool wasDevelopment = false;
    CanvasScreenCheats* screen = nullptr;
    Engine::RectTransform* root = nullptr;
};

TEST_F(CanvasScreenCheatsTest, TheButtonsComeInGroupOrderWithTheCurrenciesFirst) {
    screen->m_Resources = {Resource("Resource_Gold"), Resource("Resource_Gems")};
    screen->m_ResourceCounts = {100, -50};
    screen->OnInitialize();
    const std::vector<std::string> labels = Labels();
    // Two resources times two counts give 4 currency buttons, and the other groups add 8, 8, 7 and
    // 5, which makes 32. The groups therefore begin at indices 4, 12, 20 and 27, the positions
    // checked below.
    ASSERT_EQ(labels.size(), 4u + 8u + 8u + 7u + 5u);
    // The resource is the outer loop and the count the inner one. A positive count gets a plus
    // sign, while -50 brings its own minus.
    EXPECT_THAT(std::vector<std::string>(labels.begin(), labels.begin() + 5),
                ElementsAre("+100<sprite name=Resource_Gold>", "-50<sprite name=Resource_Gold>",
                            "+100<sprite name=Resource_Gems>", "-50<sprite name=Resource_Gems>", "Unlock all cars"));
    EXPECT_EQ(labels[12], "Complete normal Stage");
    EXPECT_EQ(labels[20], "+1 PartItem non-craftable");
    EXPECT_EQ(labels[27], "Reset resources");
    EXPECT_EQ(labels.back(), "Reset save");
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
        Engine::GameObject* copy = root->GetChild(i)->GetGameObject();
        EXPECT_TRUE(copy->ActiveSelf()) << labels[i];
        // The copy inherits the template's localised text component, which has to be off for the
        // cheat's label to last.
        EXPECT_FALSE(copy->GetComponentInChildren<VL::LocaleSystem::LocaleText>(true)->Enabled())
            << "the localised text would write over " << labels[i];
    }
    EXPECT_FALSE(screen->m_Template->ActiveSelf()) << "the template itself stays as it was";
}

TEST_F(CanvasScreenCheatsTest, APressChangesTheModelThroughTheButtonsClick) {
    screen->m_Resources = {Resource("Resource_Gold")};
    screen->m_ResourceCounts = {100};
    screen->OnInitialize();
    MetaResource* gold = Resource("Resource_Gold");
    const int32_t before = gold->count();
    Button("+100<sprite name=Resource_Gold>")->GetComponent<Engine::Button>()->OnClick().Invoke();
    EXPECT_EQ(gold->count(), before + 100);
    std::vector<int32_t> counts;
    // Stores each expected value, the count plus one, before the press. The comparison goes by
    // position, so it relies on both searches returning the items in the same order.
    for (MetaXpItem* item : VL::MetaSystem::Meta::Instance()->FindObjects<MetaXpItem>()) counts.push_back(item->count() + 1);
    Button("+1 XpItem")->GetComponent<Engine::Button>()->OnClick().Invoke();
    std::vector<int32_t> after;
    for (MetaXpItem* item : VL::MetaSystem::Meta::Instance()->FindObjects<MetaXpItem>()) after.push_back(item->count());
    EXPECT_EQ(after, counts);
}

TEST_F(CanvasScreenCheatsTest, WithoutRootTemplateOrADevelopmentRunThePageStaysEmpty) {
    struct Case {
        const char* name;
        bool development, withRoot, withTemplate;
    };
    // Each row takes away exactly one of the three conditions and keeps the other two, so an empty
    // page can be put down to that one.
    for (const Case& c : {Case{"release run", false, true, true}, Case{"no root", true, false, true},
                          Case{"no template", true, true, false}}) {
        VL::Utils::Development::SetDevelopmentMode(c.development);
        // Every case gets a new page but shares the fixture's root. Buttons from an earlier case
        // would still be there, so the count of 0 has to hold across all three.
        CanvasScreenCheats* page = Engine::RectTransform::Create(c.name)->GetGameObject()->AddComponent<CanvasScreenCheats>();
        if (c.withRoot) page->m_Root = root->GetTransform();
        if (c.withTemplate) page->m_Template = screen->m_Template;
        page->m_Resources = {Resource("Resource_Gold")};
        page->m_ResourceCounts = {100};
        page->OnInitialize();
        EXPECT_EQ(root->ChildCount(), 0u) << c.name;
    }
}

TEST_F(CanvasScreenCheatsTest, ACopyWithoutAButtonOrALabelTakesWhatItCan) {
    // Has neither a button nor a label. The copy must still be made and placed under the root,
    // just without text or a click to attach.
    Engine::GameObject* bare = Engine::RectTransform::Create("Bare")->GetGameObject();
    screen->m_Template = bare;
    bool pressed = false;
    Engine::GameObject* copy = screen->AddCheat("+1 XpItem", [&pressed] { pressed = true; });
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransform()->Parent(), root->GetTransform());
    // Adding a cheat must not run its action.
    EXPECT_FALSE(pressed);
    // With an empty template handle there is nothing to copy, and AddCheat answers with null.
    screen->m_Template = Engine::Handle<Engine::GameObject>();
    EXPECT_EQ(screen->AddCheat("x", {}), nullptr);
}

// The header bar leads to the cheat screen only in a development run.
TEST_F(CanvasScreenCheatsTest, TheHeaderBarHasTheCheatsButtonOnlyInADevelopmentRun) {
    for (bool development : {true, false}) {
        // Set before the bar is built, because building decides whether the cheats button exists.
        // The hub and settings buttons are required in both modes.
        VL::Utils::Development::SetDevelopmentMode(development);
        CanvasScreenHUD* bar = CanvasScreenHUD::BuildTemplate();
        EXPECT_EQ(static_cast<bool>(bar->m_ButtonCheats), development) << development;
        ASSERT_TRUE(bar->m_ButtonHub && bar->m_ButtonSettings);
        EXPECT_EQ(bar->m_ButtonHub->GetTransform()->Parent(), bar->m_RightPanel->GetTransform());
        if (development) {
            EXPECT_EQ(bar->m_ButtonCheats->GetTransform()->Parent(), bar->m_RightPanel->GetTransform());
        }
        // Each pass builds its own bar, so it is destroyed here before the next one is made.
        Engine::Object::DestroyImmediate(bar->GetGameObject());
    }
}

}  // namespace
}  // namespace DevToolsTests
