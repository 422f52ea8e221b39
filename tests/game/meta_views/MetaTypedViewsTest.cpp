/*
 * Checks which meta objects the typed views let a context bind, and how the interactive, stat
 * value and stat change row views behave once bound. The tests build a context with Element,
 * attach views with AddView and wire their fields by hand, then bind through the context or the
 * view. A bind answers at once with true or false, while label texts that follow a bind are read
 * after a Step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/meta_views/MetaInteractiveView.h"
#include "game/meta_views/MetaStatChangeRowView.h"
#include "game/meta_views/MetaStatValueView.h"
#include "game/meta_views/MetaTypedViews.h"
#include "MetaViewsTestSupport.h"

namespace MetaViewsTests {
namespace {

// A concrete view of each base that counts its resets.
template <class Base>
class Probe : public Base {
public:
    // Stays 0 through an accepted bind and through refusals; clearing the view is what raises it
    // in the tests.
    int resets = 0;
    // The Base:: qualifier is needed because Base is a template parameter: an unqualified
    // GetObject would not be looked up in it.
    typename Base::ObjectType* Shown() const { return Base::GetObject(); }

protected:
    void OnObjectReset() override { ++resets; }
};

using CarProbe = Probe<MetaCarView>;
using AbilityProbe = Probe<MetaAbilityView>;
using ItemProbe = Probe<MetaItemView>;
using PartItemProbe = Probe<MetaPartItemView>;
using LocationProbe = Probe<MetaLocationView>;
using ProductProbe = Probe<MetaProductView>;
using ResourceProbe = Probe<MetaResourceView>;
using StageProbe = Probe<MetaStageView>;
using StatProbe = Probe<MetaStatView>;

// Adds an ability and a product that live in the test's own registry; the other kinds come from
// the loaded campaign.
class MetaTypedViewsTest : public MetaViewsTest {
protected:
    void SetUp() override {
        MetaViewsTest::SetUp();
        ability = &Own<MetaAbility>("Ability_Test");
        // A MetaLootProduct held through a MetaProduct pointer, so the product row of the accept
        // table is exercised with a subclass.
        product = &Own<MetaLootProduct>("Product_Test");
    }

    // One object of every kind the views know, by a short name.
    std::map<std::string, MetaObject*> Objects() {
        // The keys have to match the strings in AcceptCase::accepted exactly, since a kind missing
        // from that set is expected to be refused.
        return {{"car", Car("Car_Alpha")},
                {"ability", ability},
                {"part item", Object<MetaPartItem>("Part_Bolt")},
                {"xp item", Object<MetaXpItem>("Xp_A")},
                {"location", Object<MetaLocation>("Chapter_Forest")},
                {"product", product},
                {"resource", Resource("Resource_Gold")},
                {"key", Object<MetaKey>("Resource_Keys")},
                {"stage", Stage("Stage_Forest1")},
                {"stat", Object<MetaStat>("Stat_Armor")}};
    }

    MetaAbility* ability = nullptr;
    MetaProduct* product = nullptr;
};

// One row of the accept table. The std::function hides the probe's type, so views of different
// classes fit in one vector and are attached by the same loop.
struct AcceptCase {
    const char* view;
    std::function<VL::MetaSystem::MetaView*(MetaContext*)> add;
    std::set<std::string> accepted;
};

// Crosses 9 views with 10 objects, 90 binds in all. The item view takes both the part item and the
// xp item while the part item view takes just the first, and the resource view also takes a key.
TEST_F(MetaTypedViewsTest, EachBaseAcceptsItsOwnKindAndItsSubclassesAndRefusesEveryOther) {
    const std::vector<AcceptCase> cases = {
        {"car", [](MetaContext* c) { return AddView<CarProbe>(c); }, {"car"}},
        {"ability", [](MetaContext* c) { return AddView<AbilityProbe>(c); }, {"ability"}},
        {"item", [](MetaContext* c) { return AddView<ItemProbe>(c); }, {"part item", "xp item"}},
        {"part item", [](MetaContext* c) { return AddView<PartItemProbe>(c); }, {"part item"}},
        {"location", [](MetaContext* c) { return AddView<LocationProbe>(c); }, {"location"}},
        {"product", [](MetaContext* c) { return AddView<ProductProbe>(c); }, {"product"}},
        {"resource", [](MetaContext* c) { return AddView<ResourceProbe>(c); }, {"resource", "key"}},
        {"stage", [](MetaContext* c) { return AddView<StageProbe>(c); }, {"stage"}},
        {"stat", [](MetaContext* c) { return AddView<StatProbe>(c); }, {"stat"}},
    };
    for (const AcceptCase& c : cases) {
        for (const auto& [kind, object] : Objects()) {
            ASSERT_NE(object, nullptr) << kind;
            // A fresh context for each pair, so after a refusal GetObject must be null: nothing
            // was bound earlier that could still show.
            MetaContext* context = Element(std::string(c.view) + " view");
            c.add(context);
            const bool accepted = c.accepted.count(kind) > 0;
            EXPECT_EQ(context->SetObject(object), accepted) << c.view << " view given a " << kind;
            EXPECT_EQ(context->GetObject(), accepted ? object : nullptr) << c.view << " view given a " << kind;
            // Null passes the type check of each view, after an accepted bind as well as after a
            // refused one.
            EXPECT_TRUE(context->SetObject(nullptr)) << c.view << " view cleared";
            Engine::Object::DestroyImmediate(context->GetGameObject());
        }
    }
}

// SetObject and SetLink refuse a wrong type alike, and the stage bound first stays in place.
TEST_F(MetaTypedViewsTest, ARefusedObjectLeavesTheShownOneAndTheTypedObjectIsTheLinkedOne) {
    MetaContext* context = Element("Stage card");
    auto* view = AddView<StageProbe>(context);
    MetaStage* stage = Stage("Stage_Forest1");
    ASSERT_TRUE(context->SetLink(MetaLink(stage, "tier", VL::MetaSystem::MetaValue(2))));
    EXPECT_FALSE(context->SetObject(Car("Car_Alpha")));
    EXPECT_FALSE(context->SetLink(MetaLink(Car("Car_Beta"))));
    EXPECT_EQ(view->Shown(), stage) << "the link's object, with the right type";
    // The step gives deferred work a chance to run, so the 0 below covers the accepted link and
    // both refusals.
    Step();
    EXPECT_EQ(view->resets, 0);

    // Cleared through the view instead of the context; the reset is counted without a step in
    // between.
    EXPECT_TRUE(view->SetObject(nullptr));
    EXPECT_EQ(view->Shown(), nullptr);
    EXPECT_EQ(view->resets, 1) << "binding nothing resets the views";
}

// Xp_A suits the item view but not the part item view, so the context refuses it. Part_Bolt suits
// both and is bound, and it stays bound when the resource is refused.
TEST_F(MetaTypedViewsTest, OneTypedViewMakesTheWholeContextRefuseAndAPartItemViewAsksTheItemViewFirst) {
    MetaContext* context = Element("Part tile");
    AddView<ItemProbe>(context);
    AddView<PartItemProbe>(context);
    EXPECT_FALSE(context->SetObject(Object<MetaXpItem>("Xp_A"))) << "an item, but not a part item";
    EXPECT_TRUE(context->SetObject(Object<MetaPartItem>("Part_Bolt")));
    EXPECT_FALSE(context->SetObject(Resource("Resource_Gold")));
    EXPECT_EQ(context->GetObject(), Object<MetaPartItem>("Part_Bolt"));
}

class MetaInteractiveViewTest : public MetaViewsTest {
protected:
    // The button and the flag are set before Views is called, because the flag is handed to the
    // button as the views initialise.
    MetaInteractiveView* MakeView(bool interactable) {
        context = Element("Tile");
        button = ButtonOf(context, "Button");
        view = AddView<MetaInteractiveView>(context);
        view->m_InteractButton = button;
        view->m_Interactable = interactable;
        context->Views();
        return view;
    }
    MetaContext* context = nullptr;
    Engine::Button* button = nullptr;
    MetaInteractiveView* view = nullptr;
    int clicks = 0;
};

// SetInteractable updates the view and its button together: the first tap is refused and leaves 0
// clicks, the second gives 1.
TEST_F(MetaInteractiveViewTest, TheButtonTakesClicksOnlyWhileInteractableAndTheFlagCanChangeLater) {
    MakeView(false);
    view->OnClick().Add([this] { ++clicks; });
    EXPECT_FALSE(button->Interactable()) << "the template's flag reaches the button as the views initialise";
    Tap(button);
    EXPECT_EQ(clicks, 0);
    view->SetInteractable(true);
    EXPECT_TRUE(view->Interactable());
    EXPECT_TRUE(button->Interactable());
    Tap(button);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MetaInteractiveViewTest, AHandlerSurvivesARebindAndIsDroppedWhenTheContextIsCleared) {
    MakeView(true);
    ASSERT_TRUE(context->SetObject(Car("Car_Alpha")));
    view->OnClick().Add([this] { ++clicks; });
    ASSERT_TRUE(context->SetObject(Car("Car_Beta")));
    Step();
    Tap(button);
    EXPECT_EQ(clicks, 1) << "binding another object keeps the handlers";

    ASSERT_TRUE(context->SetObject(nullptr));
    Tap(button);
    EXPECT_EQ(clicks, 1) << "a cleared view carries no handler into its next use";

    // Adds 10 where the first handler adds 1, so the total tells which ran: 11 means just this
    // one, 12 would mean the dropped handler had come back.
    view->OnClick().Add([this] { clicks += 10; });
    view->Click();
    EXPECT_EQ(clicks, 11) << "Click raises the handlers without a button press";
}

// SetInteractable has to cope with a missing button, and Click raises the handlers even though the
// flag is false.
TEST_F(MetaInteractiveViewTest, WithoutAButtonOnlyClickRaisesTheHandlers) {
    context = Element("Bare");
    view = AddView<MetaInteractiveView>(context);
    context->Views();
    view->SetInteractable(false);
    view->OnClick().Add([this] { ++clicks; });
    view->Click();
    EXPECT_EQ(clicks, 1);
}

class MetaStatValueViewTest : public MetaViewsTest {
protected:
    void SetUp() override {
        MetaViewsTest::SetUp();
        context = Element("Stat row");
        view = AddView<MetaStatValueView>(context);
        // The raw pointers keep the labels within the test's reach even after a test clears the
        // view's own field.
        view->m_NameText = name = Label(context, "Name");
        view->m_ValueText = value = Label(context, "Value");
    }
    MetaContext* context = nullptr;
    MetaStatValueView* view = nullptr;
    Engine::RichTextLabel* name = nullptr;
    Engine::RichTextLabel* value = nullptr;
};

// Bound without a pair, so there is no value to print and the label's whole object is switched
// off.
TEST_F(MetaStatValueViewTest, APlainStatShowsItsNameAndHidesTheValue) {
    ASSERT_TRUE(context->SetObject(Object<MetaStat>("Stat_Armor")));
    Step();
    EXPECT_EQ(name->Text(), "Armour");
    EXPECT_FALSE(value->GetGameObject()->ActiveSelf());
}

// The stat decides the format: 0.5 on a CritDmg stat reads 50%, 12.0 on Stat_Armor reads 12. The
// second link replaces the first on the same view.
TEST_F(MetaStatValueViewTest, TheValuePairIsShownInTheStatsDisplayForm) {
    MetaStat& crit = Own<MetaStat>("Stat_Crit");
    crit.carStat = CarStat::CritDmg;
    crit.displayName = "Critical damage";
    ASSERT_TRUE(context->SetLink(MetaLink(&crit, "value", VL::MetaSystem::MetaValue(0.5f))));
    Step();
    EXPECT_EQ(name->Text(), "Critical damage");
    EXPECT_TRUE(value->GetGameObject()->ActiveSelf());
    EXPECT_EQ(value->Text(), "50%");

    ASSERT_TRUE(context->SetLink(MetaLink(Object<MetaStat>("Stat_Armor"), "value", VL::MetaSystem::MetaValue(12.0f))));
    Step();
    EXPECT_EQ(value->Text(), "12");
}

TEST_F(MetaStatValueViewTest, AnAbsentLabelIsSkipped) {
    // Detaches the label from the view but leaves it in the scene, so any write to it would still
    // be noticed.
    view->m_ValueText = {};
    ASSERT_TRUE(context->SetLink(MetaLink(Object<MetaStat>("Stat_Armor"), "value", VL::MetaSystem::MetaValue(3.0f))));
    Step();
    EXPECT_EQ(name->Text(), "Armour");
    EXPECT_TRUE(value->GetGameObject()->ActiveSelf()) << "no longer the view's label";
    EXPECT_EQ(value->Text(), "");
}

// The label for the third text is left unset: "12" is dropped, and "+2" must still land in
// m_statIncrease without moving up a place.
TEST_F(MetaViewsTest, AStatChangeRowSetsItsFourLabelsInOrderAndSkipsAnAbsentOne) {
    MetaContext* row = Element("Row");
    auto* view = AddView<MetaStatChangeRowView>(row);
    view->m_statName = Label(row, "Name");
    view->m_statGrowthPrevious = Label(row, "Previous");
    view->m_statIncrease = Label(row, "Increase");
    view->Set("Armour", "10", "12", "+2");
    EXPECT_EQ(view->m_statName->Text(), "Armour");
    EXPECT_EQ(view->m_statGrowthPrevious->Text(), "10");
    EXPECT_EQ(view->m_statIncrease->Text(), "+2");
}

}  // namespace
}  // namespace MetaViewsTests
