/*
 * Builds the car card, collection tile, panel views and windows from their code-made templates,
 * binds them to a car or an ability, and checks that the texts and visible groups match its state.
 * The first fixture adds a locked car to the progression data, and the second builds on it with a
 * window manager and the shared window opener. The view tests follow one path: make the objects,
 * set the bound object on a context or on the views, let a step pass, then read the views' fields.
 * The window tests go through the installed window set and need time for the windows to open.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/meta_system/MetaContext.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/AbilityWindow.h"
#include "game/meta_ui/CarInfoWindow.h"
#include "game/meta_ui/CarPromotedWindow.h"
#include "game/meta_ui/CarViewTemplates.h"
#include "game/meta_ui/CelebrationWindowTemplates.h"
#include "game/meta_ui/ItemWindowTemplates.h"
#include "game/meta_ui/MetaViewWindowOpener.h"
#include "game/meta_views/MetaAbilityBasicView.h"
#include "game/meta_views/MetaCarBasicView.h"
#include "game/meta_views/MetaCarCollectionView.h"
#include "game/meta_views/MetaCarItemsSimpleView.h"
#include "game/meta_views/MetaCarTokensView.h"
#include "game/meta_views/CarViewWindows.h"
#include "game/progression/CarStat.h"
#include "game/progression/MetaAbility.h"
#include "game/ui_kit/Kit.h"
#include "../battle_ui/BattleUiTestSupport.h"
#include "../progression/CarTestSupport.h"

namespace MetaUiTests {
namespace {

using VL::MetaSystem::MetaContext;
using VL::WindowSystem::WindowManager;
template <class T>
using H = Engine::Handle<T>;

// A null object counts as not shown. The test reads the object's own active flag, so it says
// nothing about the parents.
bool Shown(const Engine::GameObject* object) { return object && object->ActiveSelf(); }
// Counts the visible entries of a view's group. Null handles are allowed and add nothing, so a
// result of 0 can mean that the group is hidden or that it is empty.
template <class T>
int ShownCount(const std::vector<H<T>>& objects) {
    int shown = 0;
    for (const auto& object : objects) {
        const Engine::GameObject* game = nullptr;
        // A game object is tested directly, any other component through the object it sits on. The
        // choice is made at compile time, so one helper serves both kinds of list.
        if constexpr (std::is_same_v<T, Engine::GameObject>)
            game = object.Get();
        else
            game = object ? object->GetGameObject() : nullptr;
        if (Shown(game)) ++shown;
    }
    return shown;
}

class CarViewTemplatesTest : public ProgressionTests::CarTest {
protected:
    void SetUp() override {
        CarTest::SetUp();
        // The counterpart to Alpha: not available at the start, so it stays locked and the card's
        // lock group has something to show.
        WriteMeta("Car_Locked", "MetaCar",
                  {{"firstStarLevel", 1},
                   {"availableAtStart", false},
                   {"carType", "Attacker"},
                   {"template", "Tanking"},
                   {"statsStart", ProgressionTests::StatVector({80.0})},
                   {"statsBase", ProgressionTests::StatVector({8.0})},
                   {"statsMul", ProgressionTests::StatVector({1.1})}});
        // Has to follow WriteMeta, or the new car would not be among the loaded objects that
        // Locked() looks up.
        LoadHub();
    }
    MetaCar* Locked() const { return Object<MetaCar>("Car_Locked"); }

    // A copy of the entry template in the scene, bound to `car`.
    static Engine::GameObject* Bound(Engine::GameObject* entryTemplate, MetaCar* car) {
        // Works on a copy, so one template can serve several cars, as in the card test, and
        // binding a car does not touch the template.
        Engine::GameObject* entry = Engine::GameObject::Instantiate(entryTemplate);
        entry->GetComponent<MetaContext>()->SetObject(car);
        return entry;
    }
};

TEST_F(CarViewTemplatesTest, TheCardEntryShowsTheCarAndItsLockOnlyWhileLocked) {
    Engine::GameObject* entryTemplate = CarViewTemplates::CarCardEntry({240.0f, 320.0f});
    Engine::GameObject* unlocked = Bound(entryTemplate, Alpha());
    Engine::GameObject* locked = Bound(entryTemplate, Locked());
    // The views are read after this step, once they have had a frame to take up the car they were
    // bound to.
    Step();
    auto* open = unlocked->GetComponent<MetaCarCardView>();
    auto* shut = locked->GetComponent<MetaCarCardView>();
    ASSERT_NE(open, nullptr);
    ASSERT_NE(shut, nullptr);
    EXPECT_EQ(open->m_NameText->Text(), Alpha()->displayName);
    EXPECT_EQ(open->m_LevelText->Text(), std::to_string(Alpha()->carLevel()));
    EXPECT_EQ(ShownCount(open->m_Stars), Alpha()->starLevel());
    // Alpha is at its first tier, so a single tier mark is lit.
    EXPECT_EQ(ShownCount(open->m_Tiers), 1);
    EXPECT_EQ(ShownCount(open->m_LockedGroup), 0);
    EXPECT_FALSE(open->LockEffectOn());
    EXPECT_EQ(ShownCount(shut->m_LockedGroup), 1);
    EXPECT_TRUE(shut->LockEffectOn());
}

// The slot list always has SlotCount entries, and the tier decides how many are shown. The groups
// have to add up: 6 slots shown, 6 of them lacking their part, 0 ready to install.
TEST_F(CarViewTemplatesTest, TheCollectionTileShowsTheSixSlotsOfTheTier) {
    Engine::GameObject* tile = Bound(CarViewTemplates::CarCollectionEntry({300.0f, 300.0f}), Alpha());
    Step();
    auto* view = tile->GetComponent<MetaCarCollectionView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_NameText->Text(), Alpha()->displayName);
    ASSERT_EQ(view->m_Items.size(), MetaCar::SlotCount);
    // Nothing is in stock: every slot of the first tier needs its part.
    EXPECT_EQ(ShownCount(view->m_Items), 6);
    EXPECT_EQ(ShownCount(view->m_ItemsNeedItem), 6);
    EXPECT_EQ(ShownCount(view->m_ItemsCanInstall), 0);
}

// Card, experience, slots and tokens are all put on one object. Setting the car once on its
// context has to reach the views, which is checked through the slots view.
TEST_F(CarViewTemplatesTest, ThePanelViewsSitTogetherOnOneContext) {
    Engine::GameObject* object = CarViewTemplates::ViewObject("Car", nullptr, {480.0f, 600.0f}, {0.0f, 0.0f});
    CarViewTemplates::CarCard(object, {480.0f, 600.0f});
    CarViewTemplates::Experience(object, 400.0f, {0.0f, 60.0f});
    MetaCarItemsSimpleView* slots = CarViewTemplates::PartSlots(object, -10.0f);
    MetaCarTokensView* tokens = CarViewTemplates::Tokens(object, 400.0f, -200.0f);
    object->GetComponent<MetaContext>()->SetObject(Alpha());
    Step();
    EXPECT_EQ(slots->m_Items.size(), MetaCar::SlotCount);
    EXPECT_EQ(slots->GetObject(), Alpha());
    // Not at the top star: the promote button or its greyed look shows, not the top-star note.
    EXPECT_EQ(ShownCount(tokens->m_MaxGroup), 0);
    // The sum allows 1 + 0 or 0 + 1, so the test does not depend on whether the car has enough
    // tokens. Both groups showing, or neither, fails.
    EXPECT_EQ(ShownCount(tokens->m_UpgradeGroup) + ShownCount(tokens->m_DefaultGroup), 1);
}

// Places are found by name under the root, and a missing one is skipped without leaving a gap in
// the list. With card, parts and tokens present, the views land at 0, 1 and 2 in that order, which
// the casts below rely on.
TEST_F(CarViewTemplatesTest, TheVehiclePlacesThatArePresentAreFilledAndBindTheCar) {
    Engine::Transform* root = Engine::RectTransform::Create("Screen");
    Kit::Rect(CarViewTemplates::CardPlace, root, {300.0f, 130.0f}, {0.0f, 200.0f});
    Kit::Rect(CarViewTemplates::PartsPlace, root, {460.0f, 180.0f}, {0.0f, 0.0f});
    Kit::Rect(CarViewTemplates::TokensPlace, root, {340.0f, 40.0f}, {0.0f, -200.0f});
    std::vector<H<VL::MetaSystem::MetaView>> views;
    // No experience place: three places are filled.
    EXPECT_EQ(CarViewTemplates::FillVehiclePlaces(root, views), 3);
    ASSERT_EQ(views.size(), 3u);
    // Each view is bound on its own here, not through one shared context.
    for (const auto& view : views) view->SetObject(Alpha());
    Step();
    auto* card = dynamic_cast<MetaCarCardView*>(views[0].Get());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->m_NameText->Text(), Alpha()->displayName);
    auto* slots = dynamic_cast<MetaCarItemsSimpleView*>(views[1].Get());
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots->GetObject(), Alpha());
    EXPECT_EQ(slots->m_Items.size(), MetaCar::SlotCount);
    auto* tokens = dynamic_cast<MetaCarTokensView*>(views[2].Get());
    ASSERT_NE(tokens, nullptr);
    EXPECT_EQ(tokens->GetObject(), Alpha());
    // A null root is accepted and fills nothing.
    EXPECT_EQ(CarViewTemplates::FillVehiclePlaces(nullptr, views), 0);
}

class CarWindowOpenerTest : public CarViewTemplatesTest {
protected:
    void SetUp() override {
        CarViewTemplatesTest::SetUp();
        // Makes the shared opener the set that Current() returns. TearDown takes it out again, so
        // it does not carry over into other tests.
        MetaViewWindowOpener::InstallShared();
        // The manager can open only windows it has a template for, so each window type used in the
        // tests below must be in this list.
        manager = H<WindowManager>(BattleUiTests::MakeWindowManager(
            {ItemWindowTemplates::BuildAbilityWindow(), ItemWindowTemplates::BuildCarInfoWindow(),
             CelebrationWindowTemplates::BuildCarPromotedWindow()}));
        // Gives the new manager two frames to start before a test asks it for a window.
        StepFrames(2);
    }
    void TearDown() override {
        IMetaViewWindows::Install(nullptr);
        // The handle yields null if the manager is already gone, and then there is nothing to
        // destroy.
        if (WindowManager* live = manager.Get()) Engine::Object::DestroyImmediate(live->GetGameObject());
        CarViewTemplatesTest::TearDown();
    }

    H<WindowManager> manager;
};

// Both windows are requested back to back and looked up after the same wait, so opening the second
// must not close the first.
TEST_F(CarWindowOpenerTest, TheAbilityAndCarWindowsOpenThroughTheWindowSetAndBindTheirObject) {
    MetaAbility* ability = Ability("Ability_AlphaSpecial");
    IMetaViewWindows::Current().OpenAbilityWindow(*ability);
    IMetaViewWindows::Current().OpenCarInfoWindow(*Alpha());
    StepSeconds(0.5f);
    auto* abilityWindow = manager->GetOpenWindow<AbilityWindow>();
    ASSERT_NE(abilityWindow, nullptr);
    EXPECT_EQ(abilityWindow->GetContext(), ability);
    // at(0) throws on an empty view list, so a window built without views fails the test cleanly
    // instead of reading past the end.
    auto* view = dynamic_cast<MetaAbilityBasicView*>(abilityWindow->m_Views.at(0).Get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetObject(), ability);
    // The special unlocks at tier 2; the car is at tier 1.
    EXPECT_EQ(ShownCount(view->m_LockedGroup), 1);
    auto* info = manager->GetOpenWindow<CarInfoWindow>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetContext(), Alpha());
}

TEST_F(CarWindowOpenerTest, APromotionOpensThePromotionWindowWithItsCarAndGrowth) {
    CarPromotedWindowContext context;
    context.Car = H<MetaCar>(Alpha());
    // The three amounts differ, so a mix-up between the fields would show: the current growth must
    // come back as 12, not as the previous 10 or the increase of 40.
    context.PrevGrowth.Set(CarStat::Health, 10.0f);
    context.CurrGrowth.Set(CarStat::Health, 12.0f);
    context.Increase.Set(CarStat::Health, 40.0f);
    IMetaViewWindows::Current().OpenCarPromotedWindow(context);
    StepSeconds(0.5f);
    auto* window = manager->GetOpenWindow<CarPromotedWindow>();
    ASSERT_NE(window, nullptr);
    // The context comes back as a pointer, so it is checked before the lines below read through
    // it.
    ASSERT_NE(window->GetContext(), nullptr);
    EXPECT_EQ(window->GetContext()->Car, Alpha());
    EXPECT_FLOAT_EQ(window->GetContext()->CurrGrowth[CarStat::Health], 12.0f);
    EXPECT_FLOAT_EQ(window->GetContext()->Increase[CarStat::Health], 40.0f);
}

}  // namespace
}  // namespace MetaUiTests
