/*
 * Checks the item views: counts, pictures, rarity and stat rows, the panel for obtaining a part,
 * and the experience item. The simple views are built, bound and read after a step. The obtain
 * panel has its own fixture, whose helpers tap ingredients and breadcrumbs the way a player would;
 * a tap on a part ingredient extends the path, a tap on a breadcrumb shortens it, and crafting
 * acts on the part at its end. The recipes written in the base fixture drive those tests.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/meta_system/MetaLink.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaInteractiveView.h"
#include "game/meta_views/MetaItemBasicView.h"
#include "game/meta_views/MetaItemObtainElementView.h"
#include "game/meta_views/MetaItemRequiredCountView.h"
#include "game/meta_views/MetaPartItemBasicView.h"
#include "game/meta_views/MetaPartItemObtainView.h"
#include "game/meta_views/MetaStatValueView.h"
#include "game/meta_views/MetaXpItemView.h"
#include "CarViewsTestSupport.h"
#include "../progression/CarTestSupport.h"

namespace CarViewsTests {
namespace {

using ::testing::ElementsAre;
using ProgressionTests::CarTest;
using Utils::Helpers;
using VL::MetaSystem::MetaContainer;
using VL::MetaSystem::MetaLink;
using VL::MetaSystem::MetaObject;
using VL::MetaSystem::MetaView;

// Colour tags as the views write them, eight hex digits for red, green, blue and alpha.
// Engine::Color(0, 1, 0, 1) becomes 00FF00FF, for example. Labels are compared as whole strings,
// so a missing closing tag fails the test.
const std::string Red = "<color=#FF0000FF>";
const std::string Green = "<color=#00FF00FF>";
const std::string White = "<color=#FFFFFFFF>";
const std::string Close = "</color>";

// Car_Alpha's data plus a crafting chain: A from one B, B from two C and an experience item,
// C from gold alone; Part_Bolt can only be found.
class MetaItemViewsTest : public CarTest {
protected:
    void SetUp() override {
        CarTest::SetUp();
        // The recipes are written between the base set-up and the hub load, so that they are part
        // of the data the hub reads.
        WriteMeta("Part_A", "MetaPartItem", {{"craftable", true}, {"craftCost", 10}, {"craftItems", {"Part_B"}}, {"craftCounts", {1}}});
        // Ingredients and counts pair up by position: two of Part_C, then one of Xp_Small. The
        // ingredient tiles keep this order, so index 1 is the experience item.
        WriteMeta("Part_B", "MetaPartItem",
                  {{"craftable", true}, {"craftCost", 20}, {"craftItems", {"Part_C", "Xp_Small"}}, {"craftCounts", {2, 1}}});
        WriteMeta("Part_C", "MetaPartItem", {{"craftable", true}, {"craftCost", 5}});
        LoadHub();
    }
    static MetaContainer* MakeContainer(Engine::Component* owner, const std::string& name) {
        return Group(owner, name)->AddComponent<MetaContainer>();
    }
    // An empty view becomes a null entry rather than being left out, so positions in the result
    // match positions in the container.
    static std::vector<MetaObject*> Bound(const MetaContainer* container) {
        std::vector<MetaObject*> objects;
        for (const auto& view : container->contents()) objects.push_back(view ? view->GetObject() : nullptr);
        return objects;
    }
};

TEST_F(MetaItemViewsTest, TheCountIsRedWhileNoneIsHeld) {
    MetaItemBasicView* view = MakeView<MetaItemBasicView>("Item");
    view->m_CountText = Label(view, "Count");
    // This colour applies once at least one is held. The red for zero is not configured here and
    // comes from the view itself.
    view->m_CountTextCountColor = Engine::Color(1, 1, 1, 1);
    Step();
    MetaPartItem* bolt = Part("Part_Bolt");
    view->SetObject(bolt);
    Step();
    EXPECT_EQ(view->m_CountText->Text(), Red + "0" + Close);
    // Changing the count redraws the bound view by the next step, with no new binding.
    bolt->SetCount(3);
    Step();
    EXPECT_EQ(view->m_CountText->Text(), White + "3" + Close);
}

TEST_F(MetaItemViewsTest, ATileShowsThePictureItsItemNamesAndNoneWithoutOne) {
    Engine::Sprite sprite;
    sprite.name = "Icons/BoltTest";
    sprite.size = Engine::Vector2(8.0f, 8.0f);
    // The registered sprite is looked up by its name, and the returned pointer lets the checks
    // below compare identity instead of contents.
    const Engine::Sprite* picture = Engine::SpriteRegistry::Register(sprite);
    MetaItemBasicView* part = MakeView<MetaItemBasicView>("Item");
    part->m_IconImage = Image(part, "Icon");
    MetaXpItemView* xp = MakeView<MetaXpItemView>("Xp");
    xp->m_IconImage = Image(xp, "Icon");
    Step();
    Part("Part_Bolt")->displayIcon = "Icons/BoltTest";
    Object<MetaXpItem>("Xp_Small")->displayIcon = "Icons/BoltTest";
    part->SetObject(Part("Part_Bolt"));
    xp->SetObject(Object<MetaXpItem>("Xp_Small"));
    Step();
    EXPECT_EQ(part->m_IconImage->GetSprite(), picture);
    EXPECT_EQ(xp->m_IconImage->GetSprite(), picture);
    // The rewards show the same picture.
    const VL::MetaSystem::MetaValue reward = Part("Part_Bolt")->GetPropertyValue("RewardIcon");
    ASSERT_NE(reward.String(), nullptr);
    EXPECT_EQ(*reward.String(), "Icons/BoltTest");
    // The tile showed the bolt's picture just before, so this also proves that the old picture is
    // removed and not carried over to the next item.
    part->SetObject(Part("Part_A"));
    Step();
    EXPECT_EQ(part->m_IconImage->GetSprite(), nullptr) << "an item without a picture shows none";
}

TEST_F(MetaItemViewsTest, TheTypeLabelClosesItsColourAndRaritiesMarkTheItemsOwn) {
    MetaItemBasicView* view = MakeView<MetaItemBasicView>("Item");
    view->m_TypeText = Label(view, "Type");
    view->m_TypeTextTypeColor = Engine::Color(0, 1, 0, 1);
    // Five markers, one per rarity. A rare item lights the third alone, not the lower ones with
    // it.
    view->m_Rarities = Groups(view, "Rarity", 5);
    Step();
    view->SetObject(Part("Part_Bolt"));  // rare
    Step();
    EXPECT_EQ(view->m_TypeText->Text(), Green + "Part" + Close);
    EXPECT_EQ(Shown(view->m_Rarities), "00100");
}

TEST_F(MetaItemViewsTest, AnIngredientCountIsColouredAgainstWhatTheRecipeNeeds) {
    struct Case {
        std::optional<int> required;
        int owned;
        std::string text;
    };
    // Three of four is red, and exactly four is already green. Without a required count nothing
    // can be short, so even zero is green.
    const Case cases[] = {{4, 3, Red + "3" + Close}, {4, 4, Green + "4" + Close}, {std::nullopt, 0, Green + "0" + Close}};
    MetaItemRequiredCountView* view = MakeView<MetaItemRequiredCountView>("Ingredient");
    view->m_CountText = Label(view, "Count");
    Step();
    MetaPartItem* bolt = Part("Part_Bolt");
    for (const Case& c : cases) {
        bolt->SetCount(c.owned);
        // A fresh link for each case keeps the required count of the previous case from lingering
        // when the next one has none.
        MetaLink link(bolt);
        if (c.required) link.Add("requiredCount", *c.required);
        view->Context()->SetLink(link);
        Step();
        EXPECT_EQ(view->m_CountText->Text(), c.text) << "owned " << c.owned;
    }
}

TEST_F(MetaItemViewsTest, APartShowsOneStatRowPerStatWithZeroForAMissingValue) {
    MetaPartItemBasicView* view = MakeView<MetaPartItemBasicView>("Part");
    view->m_StatsContainer = H<MetaContainer>(MakeContainer(view, "Stats"));
    view->m_StatsTemplate = H<MetaStatValueView>(MakeView<MetaStatValueView>("Stat", true));
    view->m_CraftableGroup = {Group(view, "Craftable")};
    view->m_FindableGroup = {Group(view, "Findable")};
    Step();
    view->SetObject(Part("Part_Engine"));  // three stats, two values
    Step();
    const auto& rows = view->m_StatsContainer->contents();
    ASSERT_EQ(rows.size(), 3u);
    std::vector<float> values;
    // The number is read from each row's own "value" property, in row order. The third stat has no
    // value in the data and gives 0 rather than losing its row.
    for (const auto& row : rows) values.push_back(row->GetProperty<float>("value"));
    EXPECT_THAT(values, ElementsAre(10.0f, 200.0f, 0.0f));
    EXPECT_EQ(Shown(view->m_CraftableGroup) + Shown(view->m_FindableGroup), "10");
}

// The obtain panel with a breadcrumb, ingredient tiles that can be tapped and a stage list.
class MetaPartItemObtainViewTest : public MetaItemViewsTest {
protected:
    void SetUp() override {
        MetaItemViewsTest::SetUp();
        obtain = MakeView<MetaPartItemObtainView>("Obtain");
        obtain->m_PathContainer = H<MetaContainer>(MakeContainer(obtain, "Path"));
        // The breadcrumb template carries both marker groups, which let an element show whether it
        // is the current step.
        auto* element = MakeView<MetaItemObtainElementView>("Element", true);
        element->m_CurrentElement = Group(element, "Current");
        element->m_NotCurrentElement = Group(element, "NotCurrent");
        obtain->m_PathTemplate = H<MetaItemObtainElementView>(element);
        obtain->m_CraftContainer = H<MetaContainer>(MakeContainer(obtain, "Craft"));
        auto* tile = MakeView<MetaItemRequiredCountView>("Ingredient", true);
        // The tile template needs this component because TapIngredient fetches it from a tile in
        // order to click it.
        tile->GetGameObject()->AddComponent<MetaInteractiveView>();
        obtain->m_CraftTemplate = H<MetaItemView>(tile);
        obtain->m_CraftPossibleGroup = {Group(obtain, "Possible")};
        obtain->m_CraftImpossibleGroup = {Group(obtain, "Impossible")};
        obtain->m_CraftCostText = Label(obtain, "Cost");
        Step();
    }
    // Reads the path the panel keeps, not the breadcrumb views, so a test can compare the two. A
    // null step is written as "none" instead of being dereferenced.
    std::vector<std::string> Path() const {
        std::vector<std::string> names;
        for (const auto& step : obtain->m_CurrentPath) names.push_back(step ? step->metaID() : "none");
        return names;
    }
    // Which breadcrumb elements show as current.
    std::string Current() const {
        std::string current;
        for (const auto& view : obtain->m_PathContainer->contents())
            current += static_cast<MetaItemObtainElementView*>(view.Get())->IsCurrent() ? '1' : '0';
        return current;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, and it compiles only
    // in a function returning void.
    void TapIngredient(std::size_t index) {
        // This is a reference to the live container, and a click may replace the tiles. It should
        // not be used after the click.
        const auto& tiles = obtain->m_CraftContainer->contents();
        ASSERT_LT(index, tiles.size());
        tiles[index]->GetGameObject()->GetComponent<MetaInteractiveView>()->Click();
    }
    // Taps a breadcrumb by position, 0 being the part the path started from. The selection event
    // is invoked on the element directly.
    void TapElement(std::size_t index) {
        const auto& elements = obtain->m_PathContainer->contents();
        ASSERT_LT(index, elements.size());
        static_cast<MetaItemObtainElementView*>(elements[index].Get())->OnSelect().Invoke();
    }

    // Set anew in SetUp for each test, and not valid before it.
    MetaPartItemObtainView* obtain = nullptr;
};

TEST_F(MetaPartItemObtainViewTest, TappingTheFirstBreadcrumbRollsThePathBackAndCraftsThatPart) {
    obtain->SetObject(Part("Part_A"));
    Step();
    EXPECT_THAT(Path(), ElementsAre("Part_A"));
    EXPECT_THAT(Bound(obtain->m_CraftContainer.Get()), ElementsAre(Part("Part_B")));

    // No step is needed between the taps: the panel rebuilds its ingredients during the click, so
    // the second tap already finds Part_C at index 0.
    TapIngredient(0);  // into B
    TapIngredient(0);  // into C
    EXPECT_THAT(Path(), ElementsAre("Part_A", "Part_B", "Part_C"));
    // Only the last breadcrumb is current. Part_C costs gold alone, so its ingredient list is
    // empty.
    EXPECT_EQ(Current(), "001");
    EXPECT_THAT(Bound(obtain->m_CraftContainer.Get()), ElementsAre());

    // Going back to position 0 drops the two later steps and brings back the ingredients of
    // Part_A.
    TapElement(0);
    EXPECT_THAT(Path(), ElementsAre("Part_A"));
    EXPECT_EQ(Current(), "1");
    EXPECT_THAT(Bound(obtain->m_CraftContainer.Get()), ElementsAre(Part("Part_B")));

    // One Part_B is exactly what Part_A needs. Crafting makes one Part_A and uses up the Part_B,
    // which shows that the craft acts on the part gone back to, not on Part_C.
    Part("Part_B")->SetCount(1);
    obtain->OnCraftClick();
    EXPECT_EQ(Part("Part_A")->count(), 1);
    EXPECT_EQ(Part("Part_B")->count(), 0);
}

TEST_F(MetaPartItemObtainViewTest, CraftingTheCurrentPartRefreshesItsPanelAndKeepsThePath) {
    obtain->SetObject(Part("Part_A"));
    Step();
    TapIngredient(0);
    TapIngredient(0);
    // Remembered so that the price of Part_C, 5 gold, can be checked as a difference whatever
    // amount the player starts with.
    const int gold = MetaResource::gold()->count();
    EXPECT_EQ(Shown(obtain->m_CraftPossibleGroup), "1");  // C costs gold alone
    obtain->OnCraftClick();
    EXPECT_EQ(Part("Part_C")->count(), 1);
    EXPECT_EQ(MetaResource::gold()->count(), gold - 5);
    // Crafting an ingredient does not move the player back up the path; that takes a tap on a
    // breadcrumb.
    EXPECT_THAT(Path(), ElementsAre("Part_A", "Part_B", "Part_C"));

    TapElement(1);  // back to B: two C needed, one held
    EXPECT_EQ(Shown(obtain->m_CraftPossibleGroup) + Shown(obtain->m_CraftImpossibleGroup), "01");
    obtain->OnCraftClick();  // refused, the panel stays
    EXPECT_EQ(Part("Part_B")->count(), 0);
    EXPECT_THAT(Path(), ElementsAre("Part_A", "Part_B"));
}

TEST_F(MetaPartItemObtainViewTest, AnIngredientThatIsNotAPartAddsNoStep) {
    obtain->SetObject(Part("Part_B"));
    Step();
    ASSERT_THAT(Bound(obtain->m_CraftContainer.Get()), ElementsAre(Part("Part_C"), Object<MetaXpItem>("Xp_Small")));
    // Tapping the experience item leaves both the path and the breadcrumbs as they were, since
    // only parts can become a step.
    TapIngredient(1);
    EXPECT_THAT(Path(), ElementsAre("Part_B"));
    EXPECT_EQ(obtain->m_PathContainer->contents().size(), 1u);
}

TEST_F(MetaPartItemObtainViewTest, BindingAPartOnThePathRollsBackAndAnyOtherStartsAgain) {
    obtain->SetObject(Part("Part_A"));
    Step();
    // The path is now Part_A, Part_B. Part_Bolt is on neither step, so binding it replaces the
    // whole path instead of adding to it.
    TapIngredient(0);
    obtain->SetObject(Part("Part_Bolt"));
    Step();
    EXPECT_THAT(Path(), ElementsAre("Part_Bolt"));
    EXPECT_EQ(obtain->m_PathContainer->contents().size(), 1u);
    // Clearing the object takes effect within the call: path and breadcrumbs are empty without a
    // step.
    obtain->SetObject(nullptr);
    EXPECT_THAT(Path(), ElementsAre());
    EXPECT_TRUE(obtain->m_PathContainer->contents().empty());
}

TEST_F(MetaItemViewsTest, AnExperienceItemWithoutStockIsGreyedUntilOneIsGained) {
    MetaXpItemView* view = MakeView<MetaXpItemView>("Xp");
    view->m_NameText = Label(view, "Name");
    view->m_GainText = Label(view, "Gain");
    view->m_CountText = Label(view, "Count");
    view->m_ZeroGroup = {Group(view, "Zero")};
    view->m_NonZeroGroup = {Group(view, "NonZero")};
    view->m_ZeroEffect = {H<Engine::Graphic>(Image(view, "Picture").Get())};
    view->m_ZeroEffectTextColor = Engine::Color(0.2f, 0.2f, 0.2f, 1);
    // Name and gain get colours that differ from each other and from the grey, so it is clear
    // below which colour each label ends up with.
    view->m_NameText->SetColor(Engine::Color(0, 0, 1, 1));
    view->m_GainText->SetColor(Engine::Color(1, 1, 0, 1));
    Step();
    MetaXpItem* xp = Object<MetaXpItem>("Xp_Small");
    // The view refuses a part and reports it by returning false, while the experience item is
    // accepted.
    EXPECT_FALSE(view->SetObject(Part("Part_Bolt")));
    ASSERT_TRUE(view->SetObject(xp));
    Step();
    EXPECT_EQ(view->m_GainText->Text(), "50");
    EXPECT_EQ(view->m_CountText->Text(), "0");
    EXPECT_EQ(Shown(view->m_ZeroGroup) + Shown(view->m_NonZeroGroup), "10");
    EXPECT_TRUE(view->ZeroEffectOn());
    // With no stock, the grey replaces the colour of both labels, whatever they had before.
    EXPECT_EQ(view->m_NameText->GetColor(), Engine::Color(0.2f, 0.2f, 0.2f, 1));
    EXPECT_EQ(view->m_GainText->GetColor(), Engine::Color(0.2f, 0.2f, 0.2f, 1));

    // One item is enough to switch the groups and lift the grey, again without a new binding.
    xp->SetCount(1);
    Step();
    EXPECT_EQ(Shown(view->m_ZeroGroup) + Shown(view->m_NonZeroGroup), "01");
    EXPECT_FALSE(view->ZeroEffectOn());
    // The name takes the item's rarity colour and not the blue it was given at the start.
    EXPECT_EQ(view->m_NameText->GetColor(), xp->RarityColor());
    // The gain label returns to its original yellow, so the view must remember that colour before
    // it greys the label.
    EXPECT_EQ(view->m_GainText->GetColor(), Engine::Color(1, 1, 0, 1));
}

}  // namespace
}  // namespace CarViewsTests
