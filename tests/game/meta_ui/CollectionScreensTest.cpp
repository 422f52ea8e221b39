/*
 * Checks the two places that list cars: the collection screen, which sorts the collectible ones
 * and drops its cards when hidden, and the collection bar, which shows all cars in load order.
 * Both listen for changes of the cars, gather them and rebuild once at the next update, which the
 * tests follow through a build counter. Cars have to be written before the campaign loads, and the
 * screens are built after that. Both kinds of list must also stop listening when they are
 * destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasScreenTestSupport.h"
#include "engine/ui/Button.h"
#include "framework/meta_system/Meta.h"
#include "framework/meta_system/MetaContainer.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_ui/CanvasScreenCollection.h"
#include "game/meta_ui/CollectionCanvasManager.h"
#include "game/meta_views/MetaInteractiveView.h"

namespace MetaScreenTests {
namespace {

using VL::MetaSystem::MetaContainer;

// Collectible cars in asset order C1..C4 (display names Bravo, Alpha, Bravo, Charlie) next to the
// campaign's two cars, which are not collectible; car cards with a tap.
class CollectionTest : public CanvasScreenTest {
protected:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        // C1 and C3 share a name on purpose, so that the tie between them can be seen in the
        // sorted order.
        const char* names[] = {"Bravo", "Alpha", "Bravo", "Charlie"};
        for (int i = 0; i < 4; ++i)
            WriteMeta("Car_C" + std::to_string(i + 1), "MetaCar", {{"collectible", true}, {"displayName", names[i]}});
        LoadCampaign();
        // Made after the campaign has loaded; the screen and the bar both use this one template
        // for their cards.
        cardTemplate = MakeCardTemplate();
    }

    static MetaCarView* MakeCardTemplate() {
        Engine::GameObject* object = Engine::GameObject::CreateTemplate("CarCard");
        object->AddComponent<Engine::RectTransform>();
        // The context sits on the card's own object, so a test can get from a card to its tap view
        // through Context().
        object->AddComponent<VL::MetaSystem::MetaContext>();
        auto* card = object->AddComponent<MetaCarView>();
        auto* tap = object->AddComponent<MetaInteractiveView>();
        tap->m_InteractButton = object->AddComponent<Engine::Button>();
        return card;
    }
    // The card template and the container are set before the screen template is handed over. The
    // screen the tests look at is then asked from the manager, after it has settled, and is not
    // the template made here.
    void BuildWithCollection() {
        BuildManager(true, [this](CanvasScreenManager& screens) {
            auto* collectionTemplate = ScreenTemplate<CanvasScreenCollection>("Collection");
            collectionTemplate->m_CarTemplate = cardTemplate;
            collectionTemplate->m_CarContainer =
                Engine::RectTransform::Create("Cars", collectionTemplate->GetGameObject()->GetTransform())
                    ->GetGameObject()
                    ->AddComponent<MetaContainer>();
            screens.AddScreenTemplate(collectionTemplate, Role::Collection);
        });
        Settle();
        collection = manager->GetScreen<CanvasScreenCollection>();
        ASSERT_NE(collection, nullptr);
    }
    // Settles after the switch, so the cards are listed when this returns.
    void OpenCollection() {
        manager->SwitchScreen(Role::Collection, {}, true);
        Settle();
    }
    // A view without an object is listed as "none", so a blank card fails the comparison instead
    // of going unseen.
    static std::vector<std::string> Names(const std::vector<Engine::Handle<VL::MetaSystem::MetaView>>& views) {
        std::vector<std::string> names;
        for (const auto& view : views) names.push_back(view->GetObject() ? view->GetObject()->Name() : "none");
        return names;
    }
    std::vector<std::string> Listed() const { return Names(collection->m_CarContainer->contents()); }

    MetaCarView* cardTemplate = nullptr;
    // A plain pointer to the manager's screen: it must not be used after a test has destroyed the
    // manager.
    CanvasScreenCollection* collection = nullptr;
};

// C4 comes first as the one unlocked car, though its name is last. Then Alpha (C2) stands before
// the two Bravos, C1 and C3, which keep their asset order.
TEST_F(CollectionTest, ListsTheCollectibleCarsUnlockedFirstThenByNameKeepingAssetOrderOnTies) {
    Car("Car_C4")->SetUnlocked(true);
    BuildWithCollection();
    // Building the manager does not fill the list; the cards come when the screen is shown.
    EXPECT_TRUE(Listed().empty());
    OpenCollection();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Car_C4", "Car_C2", "Car_C1", "Car_C3"}));
}

TEST_F(CollectionTest, AnUnlockWhileShownMovesTheCarAtTheNextUpdateWithOneRebuildForTwoChanges) {
    BuildWithCollection();
    OpenCollection();
    const int32_t builds = collection->BuildCount();
    // Unlocked in the reverse of asset order, so the result below shows that ties follow the
    // assets and not the time of unlocking.
    Car("Car_C3")->SetUnlocked(true);
    Car("Car_C1")->SetUnlocked(true);
    // No frame has passed yet, so this is still the order with all four locked: Alpha, Bravo,
    // Bravo, Charlie.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Car_C2", "Car_C1", "Car_C3", "Car_C4"}));
    Step();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Car_C1", "Car_C3", "Car_C2", "Car_C4"}));
    // Two changes before one update cost one rebuild, because a change marks the list and the
    // update does the work.
    EXPECT_EQ(collection->BuildCount(), builds + 1);
    // A frame without changes must not build again, which shows that the mark was cleared.
    Step();
    EXPECT_EQ(collection->BuildCount(), builds + 1);
}

TEST_F(CollectionTest, HiddenTheCollectionHoldsNoCardsAndHearsNoUnlocks) {
    BuildWithCollection();
    OpenCollection();
    manager->SwitchScreen(Role::Hub, {}, true);
    Settle();
    EXPECT_TRUE(Listed().empty());
    // Taken after hiding, so that a build made by the switch itself is not counted.
    const int32_t builds = collection->BuildCount();
    Car("Car_C2")->SetUnlocked(true);
    StepFrames(2);
    // The mark staying unset shows that the unlock was not heard at all, and not just that the
    // rebuild was put off.
    EXPECT_FALSE(collection->m_CarContainerDirty);
    EXPECT_EQ(collection->BuildCount(), builds);
}

TEST_F(CollectionTest, ACarTappedOpensTheVehicleScreenOnIt) {
    BuildWithCollection();
    OpenCollection();
    const auto& cards = collection->m_CarContainer->contents();
    ASSERT_EQ(cards.size(), 4u);
    // With all cars locked the order is C2, C1, C3, C4, so the second card is C1, the car expected
    // below.
    cards[1]->Context()->GetView<MetaInteractiveView>()->Click();
    Settle();
    EXPECT_EQ(CurrentName(), "Vehicle");
    EXPECT_EQ(manager->Current()->GetContext<MetaCar>(), Car("Car_C1"));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Hub", "Collection", "Vehicle"}));
}

TEST_F(CollectionTest, ACollectionDestroyedWhileShownStopsListening) {
    BuildWithCollection();
    OpenCollection();
    Engine::Object::DestroyImmediate(manager->GetGameObject());
    // The screen is gone by now, and a listener left on the car would run on it. The test passes
    // by getting through the unlock and the frame after it.
    Car("Car_C2")->SetUnlocked(true);
    Step();
}

// The bar: one view per car, in load order, rebuilt after any change of any car.
class CollectionBarTest : public CollectionTest {
protected:
    CollectionCanvasManager* MakeBar() {
        // Holds activation back until the function returns, so the bar has its content and
        // template set before it starts. The caller steps a frame to get the first build.
        Engine::DeferActivation defer;
        Engine::RectTransform* canvas = Engine::RectTransform::Create("Canvas");
        canvas->GetGameObject()->AddComponent<Engine::Canvas>();
        content = Engine::RectTransform::Create("Bar", canvas);
        auto* bar = canvas->GetGameObject()->AddComponent<CollectionCanvasManager>();
        bar->collectionBarContent = content;
        bar->viewTemplate = cardTemplate;
        return bar;
    }
    std::vector<std::string> Bar() const {
        std::vector<std::string> names;
        // Reads the children in their order on the bar and passes over those without a car view.
        for (std::size_t i = 0; i < content->ChildCount(); ++i)
            if (auto* view = content->GetChild(i)->GetGameObject()->GetComponent<MetaCarView>())
                names.push_back(view->GetObject() ? view->GetObject()->Name() : "none");
        return names;
    }

    Engine::RectTransform* content = nullptr;
};

// Unlike the screen, the bar also shows cars that are not collectible, and an unlock does not move
// them.
TEST_F(CollectionBarTest, ShowsEveryCarInLoadOrderAndRebuildsOnceAfterChanges) {
    CollectionCanvasManager* bar = MakeBar();
    Step();
    std::vector<std::string> all;
    for (MetaCar* car : VL::MetaSystem::Meta::Instance()->FindObjects<MetaCar>()) all.push_back(car->Name());
    // The expected names come from the same metas the bar reads, so a fixed count guards against
    // two lists that are equal but short.
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(Bar(), all);
    const int32_t builds = bar->BuildCount();
    Car("Car_C2")->SetUnlocked(true);
    Car("Car_Beta")->SetUnlocked(true);
    Step();
    EXPECT_EQ(bar->BuildCount(), builds + 1);
    // Still load order after two unlocks; sorting as the collection screen does would have moved
    // both cars.
    EXPECT_EQ(Bar(), all);
}

TEST_F(CollectionBarTest, WithoutTheBarNothingIsBuilt) {
    CollectionCanvasManager* bar = MakeBar();
    // Taken away before the first step, so the bar's very first update already finds no place to
    // build in.
    bar->collectionBarContent = nullptr;
    Step();
    EXPECT_EQ(bar->BuildCount(), 0);
}

TEST_F(CollectionBarTest, TheCarsListenersGoWithTheBar) {
    CollectionCanvasManager* bar = MakeBar();
    Step();
    Engine::Object::DestroyImmediate(bar->GetGameObject());
    // A listener left behind would be called on the destroyed bar.
    Car("Car_C1")->SetUnlocked(true);
    Step();
}

}  // namespace
}  // namespace MetaScreenTests
