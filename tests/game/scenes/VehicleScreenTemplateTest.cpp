/*
 * Runs the vehicle screen's template under a real screen manager and checks what the player would
 * see for an unlocked car, Alpha, and a locked one, Beta. The fixture builds the manager with a
 * hub and a vehicle screen, opens the screen on a car by way of the hub, and finds parts of the
 * page by object name. The tests then press the page's own buttons and read back modes, labels,
 * tokens and experience. The car models stand on a turntable outside the screen's hierarchy, so it
 * is looked up and cleaned up separately. The last test uses no manager and checks that destroying
 * the turntable frees what the template made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/AssetStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/utils/RotateAroundAxis.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenVehicle.h"
#include "game/meta_ui/SlidePanel.h"
#include "game/meta_views/MetaCarAudioView.h"
#include "game/meta_views/MetaCarLazyView.h"
#include "game/meta_views/MetaCarLazyViewAnimator.h"
#include "game/meta_views/MetaCarTokensView.h"
#include "game/meta_views/MetaCarTrainingView.h"
#include "game/meta_views/MetaInteractiveView.h"
#include "game/meta_views/MetaXpItemView.h"
#include "game/progression/MetaItem.h"
#include "game/scenes/VehicleScreenTemplate.h"
#include "../meta_views/CarViewsTestSupport.h"
#include "../meta_views/VehicleViewsTestSupport.h"

namespace VehicleViewTests {
namespace {

using Mode = CanvasScreenVehicle::Mode;
using Role = CanvasScreenManager::ScreenRole;

class TemplateHub : public CanvasScreen {};

// The vehicle screen's own template under a screen manager, over the vehicle views' model:
// Car_Alpha unlocked with a battle template, Car_Beta locked.
class VehicleScreenTemplateTest : public VehicleViewTest {
protected:
    // The base goes first because it makes the model that Alpha() comes from. The locale text is
    // what the training tiles fill in: a gain of 20 turns "+$(Gain) XP" into "+20 XP".
    void SetUp() override {
        VehicleViewTest::SetUp();
        Alpha()->template_ = MakeCarTemplate("AlphaModel");
        StartLocale({{VehicleScreenTemplate::TrainGainKey, "+$(Gain) XP"}});
        StartWindows<ContextWindow>();
    }
    void TearDown() override {
        // The handle gives null when no manager was started or it is already gone, so tests that
        // never call StartManager() pass through here too.
        if (CanvasScreenManager* live = managerHandle.Get()) Engine::Object::DestroyImmediate(live->GetGameObject());
        // The turntable is not a child of the manager's object, so destroying the manager does not
        // cover it; left standing, it would be found by name in the next test.
        if (Engine::GameObject* root = Engine::GameObject::Find(VehicleScreenTemplate::CarRootName))
            Engine::Object::DestroyImmediate(root);
        VehicleViewTest::TearDown();
    }

    // One experience item for the training tiles.
    void AddAssets() override { WriteMeta("Xp_Test", "MetaXpItem", {{"Gain", 20}, {"rarity", "Rare"}}); }

    // Has ASSERTs inside, which only leave this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well. On success `screen` is set and the other helpers
    // can be used.
    void StartManager() {
        {
            // Holds back activation until both screen templates are added, so the manager does not
            // wake with an incomplete list.
            Engine::DeferActivation defer;
            Engine::GameObject* object = Engine::GameObject::Create("MetaScreens");
            object->AddComponent<Engine::RectTransform>();
            object->AddComponent<Engine::Canvas>();
            auto* manager = object->AddComponent<CanvasScreenManager>();
            managerHandle = manager;
            Engine::GameObject* hub = Engine::GameObject::CreateTemplate("Hub");
            hub->AddComponent<Engine::RectTransform>();
            hub->AddComponent<Engine::Canvas>();
            manager->AddScreenTemplate(hub->AddComponent<TemplateHub>(), Role::Hub);
            manager->AddScreenTemplate(VehicleScreenTemplate::Build(), Role::Vehicle);
        }
        // Gives the manager time to initialize and create its screens before the screen is
        // fetched.
        StepSeconds(1.0f);
        ASSERT_TRUE(CanvasScreenManager::Initialized());
        screen = CanvasScreenManager::Instance()->GetScreen<CanvasScreenVehicle>();
        ASSERT_NE(screen, nullptr);
    }
    // Opens the vehicle screen on `car` from the hub.
    void Open(MetaCar* car) {
        // Going through the hub makes each call a full switch, even when the vehicle screen is
        // already up: Open(Alpha()) followed by Open(Beta()) passes hub, vehicle, hub, vehicle.
        // Without it the second call would ask for the screen already showing.
        CanvasScreenManager* manager = CanvasScreenManager::Instance();
        if (!manager->IsScreenCurrent<TemplateHub>()) {
            manager->SwitchScreen<TemplateHub>({}, false);
            StepSeconds(0.5f);
        }
        // The car travels as the switch's argument, wrapped in a handle; the half second after it
        // lets the switch finish before a test looks.
        manager->SwitchScreen<CanvasScreenVehicle>(Engine::Handle<MetaCar>(car), false);
        StepSeconds(0.5f);
    }
    // Null when no turntable exists, for instance before a template has been built.
    static Engine::Transform* CarRoot() {
        Engine::GameObject* root = Engine::GameObject::Find(VehicleScreenTemplate::CarRootName);
        return root ? root->GetTransform() : nullptr;
    }
    // The names of what stands on the showcase's turntable.
    static std::vector<std::string> OnTurntable() {
        // Names come in child order, and the list is empty without a turntable. Comparing the
        // whole list also proves that the previous car's model has left.
        std::vector<std::string> names;
        if (Engine::Transform* root = CarRoot())
            for (std::size_t i = 0; i < root->ChildCount(); ++i) names.push_back(root->GetChild(i)->GetGameObject()->Name());
        return names;
    }

    // Whether the object named `name` on the vehicle screen is shown.
    bool Shown(const std::string& name) const {
        // A missing object counts as not shown, and so does one whose parent is inactive; hiding a
        // group therefore hides the buttons in it.
        Engine::Transform* found = FindDeep(screen->GetTransform(), name);
        return found && found->GetGameObject()->ActiveInHierarchy();
    }
    // Null both for a missing object and for one without a button. Inactive buttons are found too,
    // so check Shown() first where visibility matters.
    Engine::Button* ButtonNamed(const std::string& name) const {
        Engine::Transform* found = FindDeep(screen->GetTransform(), name);
        return found ? found->GetGameObject()->GetComponent<Engine::Button>() : nullptr;
    }

    // The first object named `name` at or under `node`, depth first.
    static Engine::Transform* FindDeep(Engine::Transform* node, const std::string& name) {
        // The node itself is tested before its children, and the first match wins. For a name used
        // more than once on the page, start from a nearer parent, as the unlock banner test does.
        if (node->GetGameObject()->Name() == name) return node;
        for (std::size_t i = 0; i < node->ChildCount(); ++i)
            if (Engine::Transform* found = FindDeep(node->GetChild(i), name)) return found;
        return nullptr;
    }

    // A handle rather than a pointer, so TearDown() can tell whether the manager is still alive.
    Engine::Handle<CanvasScreenManager> managerHandle;
    // Owned by the manager and null until StartManager() has run.
    CanvasScreenVehicle* screen = nullptr;
};

TEST_F(VehicleScreenTemplateTest, TheShowcaseStandsTheCarOnItsTurntableAndALockedCarInTheCrate) {
    ASSERT_NO_FATAL_FAILURE(StartManager());
    ASSERT_NE(CarRoot(), nullptr);
    ASSERT_NE(screen->m_CarRotator.Get(), nullptr);
    // The rotator must turn the same object the cars are placed on, or a drag would move nothing
    // visible.
    EXPECT_EQ(screen->m_CarRotator->m_target.Get(), CarRoot()) << "dragging turns the turntable";

    Open(Alpha());
    EXPECT_EQ(screen->CurrentMode(), Mode::Info);
    // The "(Clone)" suffix shows that an instance of the car's template was placed, not the
    // template itself.
    EXPECT_EQ(OnTurntable(), std::vector<std::string>{"AlphaModel(Clone)"});
    // Every view listed by the screen must have followed the switch to this car.
    for (const auto& view : screen->m_CarViews) {
        ASSERT_NE(view.Get(), nullptr);
        EXPECT_EQ(view->GetObject(), static_cast<VL::MetaSystem::MetaObject*>(Alpha())) << view->GetGameObject()->Name();
    }

    Open(Beta());
    // One name only: the crate has replaced Alpha's model instead of joining it.
    EXPECT_EQ(OnTurntable(), std::vector<std::string>{"LockedCrate(Clone)"});
    Engine::GameObject* crate = CarRoot()->GetChild(0)->GetGameObject();
    auto* reveal = crate->GetComponent<MetaCarLazyViewAnimator>();
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->m_SequenceTrigger, "Explode");
    EXPECT_NE(crate->GetComponent<Engine::Animator>(), nullptr);
}

TEST_F(VehicleScreenTemplateTest, EveryModeHasItsPanelsButtonsAndThePlacesOfTheOtherViews) {
    ASSERT_NO_FATAL_FAILURE(StartManager());
    // Takes the address of each member so that one loop can check them all; Get() then gives null
    // for one the template left unset.
    for (const auto* panel : {&screen->m_LeftBackPanel, &screen->m_RightBackPanel, &screen->m_LeftInfoPanel,
                              &screen->m_RightInfoPanel, &screen->m_LeftTrainPanel, &screen->m_RightTrainPanel,
                              &screen->m_NavigationPanel, &screen->m_UnlockPanel, &screen->m_UnlockTopPanel,
                              &screen->m_UnlockBottomPanel})
        EXPECT_NE(panel->Get(), nullptr);
    for (const auto* button : {&screen->m_LeftButton, &screen->m_RightButton, &screen->m_TrainButton,
                               &screen->m_UnlockButton, &screen->m_InfoButton})
        EXPECT_NE(button->Get(), nullptr);
    Engine::Transform* page = screen->GetTransform();
    for (const char* place : {VehicleScreenTemplate::CardPlace, VehicleScreenTemplate::PartsPlace,
                              VehicleScreenTemplate::ExperiencePlace, VehicleScreenTemplate::TokensPlace})
        EXPECT_NE(FindDeep(page, place), nullptr) << place;

    Open(Alpha());
    // Pressing the button, instead of calling the screen, also proves that the template wired it.
    screen->m_TrainButton->OnClick().Invoke();
    StepSeconds(0.5f);
    EXPECT_EQ(screen->CurrentMode(), Mode::Train);
    EXPECT_TRUE(screen->m_LeftTrainPanel->Visible());
    EXPECT_FALSE(screen->m_LeftInfoPanel->Visible());
    CanvasScreenManager::Instance()->GoBack(true);
    StepSeconds(0.5f);
    EXPECT_EQ(screen->CurrentMode(), Mode::Info) << "back from training";
}

// The header bar reads the screen's header, which names the car shown from the tap on.
TEST_F(VehicleScreenTemplateTest, PreviousAndNextNameTheNewCarInTheHeaderAtOnce) {
    // The fixture starts Beta locked; here both cars are unlocked before the manager starts.
    Beta()->SetUnlocked(true);
    ASSERT_NO_FATAL_FAILURE(StartManager());
    Open(Alpha());
    ASSERT_EQ(screen->CurrentMode(), Mode::Info);
    ASSERT_EQ(screen->CurrentCar(), Alpha());
    // Alpha's header is read from the screen and kept for the way back. It must differ from
    // "Beta", otherwise the checks below could pass without the header changing.
    const std::optional<std::string> alphaHeader = screen->HUDHeader();
    ASSERT_NE(alphaHeader, std::optional<std::string>("Beta"));
    Engine::Button* next = ButtonNamed("Next");
    Engine::Button* previous = ButtonNamed("Previous");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    // No frame is stepped between the tap and the checks, so the car and the header have to change
    // within the click itself.
    next->OnClick().Invoke();
    ASSERT_EQ(screen->CurrentCar(), Beta());
    EXPECT_EQ(screen->HUDHeader(), std::optional<std::string>("Beta"));
    previous->OnClick().Invoke();
    ASSERT_EQ(screen->CurrentCar(), Alpha());
    EXPECT_EQ(screen->HUDHeader(), alphaHeader);
}

// The training, where a car's level rises, sounds the rise.
TEST_F(VehicleScreenTemplateTest, TheTrainingSoundsTheShownCarsLevelUp) {
    ASSERT_NO_FATAL_FAILURE(StartManager());
    Open(Alpha());
    MetaCarTrainingView* training = nullptr;
    // The views are held by base type, so the training view is picked out by cast.
    for (const auto& view : screen->m_CarViews)
        if (auto* found = dynamic_cast<MetaCarTrainingView*>(view.Get())) training = found;
    ASSERT_NE(training, nullptr);
    auto* audio = training->GetGameObject()->GetComponent<MetaCarAudioView>();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->m_LevelUpSound, VL::AudioSystem::AudioSample::Load(MetaCarAudioView::LevelUpSample));
    EXPECT_EQ(audio->GetObject(), Alpha());
    // The remembered level already equals the car's own, so showing the car leaves no difference
    // that could be taken for a rise.
    EXPECT_EQ(audio->LastLevel(), Alpha()->carLevel());
}

// The places the template leaves are filled with the car's card, experience, part slots and
// tokens, all bound to the shown car.
TEST_F(VehicleScreenTemplateTest, TheCardExperiencePartsAndTokensShowTheCar) {
    ASSERT_NO_FATAL_FAILURE(StartManager());
    Open(Alpha());
    for (const char* place : {VehicleScreenTemplate::CardPlace, VehicleScreenTemplate::PartsPlace,
                              VehicleScreenTemplate::ExperiencePlace, VehicleScreenTemplate::TokensPlace}) {
        Engine::Transform* found = FindDeep(screen->GetTransform(), place);
        ASSERT_NE(found, nullptr) << place;
        std::vector<VL::MetaSystem::MetaView*> views = found->GetGameObject()->GetComponentsInChildren<VL::MetaSystem::MetaView>(true);
        // Without this an empty place would pass, since the loop below would have nothing to
        // check.
        ASSERT_FALSE(views.empty()) << place;
        for (VL::MetaSystem::MetaView* view : views)
            EXPECT_EQ(view->GetObject(), static_cast<VL::MetaSystem::MetaObject*>(Alpha())) << place;
    }
}

// Under the token bar a locked car offers its unlock, greyed (opening the token window) while
// its tokens are short; an unlocked car offers its promotion instead, never the unlock.
TEST_F(VehicleScreenTemplateTest, TheUnlockPanelOffersALockedCarsUnlockAndAnUnlockedCarsPromotion) {
    CarViewsTests::RecordingWindows windows;
    // Window requests go to the recorder from here on. The unique_ptr below owns nothing: its
    // deleter just puts null back, and being declared after `windows`, it runs before the recorder
    // is destroyed.
    IMetaViewWindows::Install(&windows);
    // The recording goes with this test, however it ends.
    const std::unique_ptr<void, void (*)(void*)> uninstall(&windows, [](void*) { IMetaViewWindows::Install(nullptr); });
    // Exactly what SetTokens(10) supplies further down, so the unlock turns possible right at the
    // limit.
    Beta()->tokensToUnlock = 10;
    ASSERT_NO_FATAL_FAILURE(StartManager());

    Open(Alpha());
    EXPECT_FALSE(Shown("Unlock")) << "the car is unlocked already";
    EXPECT_FALSE(Shown("UnlockImpossible"));
    EXPECT_TRUE(Shown("PromoteImpossible")) << "too few tokens";
    EXPECT_FALSE(Shown("Promote"));
    ASSERT_NE(ButtonNamed("PromoteImpossible"), nullptr);
    // The greyed button still reacts: it asks for the token window of this car instead of
    // promoting it.
    ButtonNamed("PromoteImpossible")->OnClick().Invoke();
    EXPECT_EQ(windows.tokenWindows, std::vector<MetaCar*>{Alpha()}) << "what the promotion needs";
    // Sets exactly the required number, which has to be enough. The panel catches up on the next
    // frame, hence the step before the check.
    Alpha()->SetTokens(Alpha()->PromoteTokensRequired());
    StepFrames(1, 0.1f);
    ASSERT_TRUE(Shown("Promote"));
    EXPECT_FALSE(Shown("PromoteImpossible"));
    // Kept before the press, so the test does not depend on the star level Alpha starts with.
    const int32_t stars = Alpha()->starLevel();
    ButtonNamed("Promote")->OnClick().Invoke();
    EXPECT_EQ(Alpha()->starLevel(), stars + 1);
    ASSERT_FALSE(windows.promotedWindows.empty());

    Open(Beta());
    // Checks the promotion's group as a whole, unlike the single buttons checked for Alpha.
    EXPECT_FALSE(Shown("Promotion"));
    EXPECT_TRUE(Shown("UnlockImpossible"));
    EXPECT_FALSE(Shown("Unlock")) << "no tokens yet";
    ButtonNamed("UnlockImpossible")->OnClick().Invoke();
    EXPECT_EQ(windows.tokenWindows.back(), Beta()) << "where the tokens are found";
    // Meets the price of 10 set above; after one frame the two unlock buttons swap places.
    Beta()->SetTokens(10);
    StepFrames(1, 0.1f);
    EXPECT_TRUE(Shown("Unlock"));
    EXPECT_FALSE(Shown("UnlockImpossible"));
    // The button that appeared must be the very one the screen refers to, not a second one of the
    // same name.
    EXPECT_EQ(ButtonNamed("Unlock"), screen->m_UnlockButton.Get());
}

// The reveal's banner names the car it celebrates.
TEST_F(VehicleScreenTemplateTest, TheUnlockBannerNamesTheCar) {
    ASSERT_NO_FATAL_FAILURE(StartManager());
    Open(Beta());
    // Searches from the top unlock panel so that another object called "Name" elsewhere on the
    // page cannot be picked up.
    Engine::Transform* banner = FindDeep(screen->m_UnlockTopPanel->GetTransform(), "Name");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetGameObject()->GetComponent<Engine::RichTextLabel>()->Text(), "Beta");
}

// A tile per experience item, each showing its gain and how many the player holds, and a tap
// feeds one to the car.
TEST_F(VehicleScreenTemplateTest, TheTrainingTilesShowTheItemsAndFeedThem) {
    auto* item = Object<MetaXpItem>("Xp_Test");
    ASSERT_NE(item, nullptr);
    // Two in stock, so after one tap the count text has to go from "2" to "1" and the tile still
    // has an item to show.
    item->SetCount(2);
    ASSERT_NO_FATAL_FAILURE(StartManager());
    Open(Alpha());
    screen->OnTrainClick();
    StepSeconds(0.5f);
    Engine::Transform* tiles = FindDeep(screen->GetTransform(), "Tiles");
    ASSERT_NE(tiles, nullptr);
    Engine::GameObject* tile = nullptr;
    // Tiles are matched by the item they show, not by position, so their order does not matter.
    for (std::size_t i = 0; i < tiles->ChildCount(); ++i)
        if (auto* shown = tiles->GetChild(i)->GetGameObject()->GetComponent<MetaXpItemView>(); shown && shown->GetObject() == item)
            tile = shown->GetGameObject();
    ASSERT_NE(tile, nullptr);
    auto* view = tile->GetComponent<MetaXpItemView>();
    EXPECT_EQ(view->m_GainText->Text(), "+20 XP");
    EXPECT_EQ(view->m_CountText->Text(), "2");
    // Only a change from this value is expected below, not a particular total.
    const int32_t experience = Alpha()->experience();
    // The item's count and the car's experience change within the tap; the tile's text is read
    // only after another frame.
    tile->GetComponent<MetaInteractiveView>()->m_InteractButton->OnClick().Invoke();
    EXPECT_EQ(item->count(), 1);
    EXPECT_NE(Alpha()->experience(), experience);
    StepFrames(1, 0.1f);
    EXPECT_EQ(view->m_CountText->Text(), "1");
}

// The screen picture of the training waits for the switch to the screen, since every show
// starts in Info.
TEST_F(VehicleScreenTemplateTest, TheTrainingPictureShowsTheTraining) {
    ASSERT_NO_FATAL_FAILURE(StartManager());
    // Starts from the hub, so that OpenTrain() has to bring up the vehicle screen before it can
    // enter training.
    CanvasScreenManager::Instance()->SwitchScreen<TemplateHub>({}, true);
    VehicleScreenTemplate::OpenTrain();
    // Long enough for both stages: first the switch, which shows Info, and then the change to
    // Train.
    StepSeconds(2.0f);
    EXPECT_TRUE(CanvasScreenManager::Instance()->IsScreenCurrent<CanvasScreenVehicle>());
    EXPECT_EQ(screen->CurrentMode(), Mode::Train);
}

// Each visit to the meta scene builds the template again: the turntable carries what it made
// outside the scene (its own object, the crate template and the crate's meshes and materials)
// and frees them when the scene takes the turntable with it.
TEST_F(VehicleScreenTemplateTest, WhatTheTemplateMadeGoesWithTheTurntable) {
    // The baseline is taken before Build(), and no manager is started, so a rise in the count
    // comes from the template alone.
    const std::size_t before = Engine::AssetStore::Current().AssetCount();
    CanvasScreen* made = VehicleScreenTemplate::Build();
    ASSERT_NE(made, nullptr);
    // Handles read as false once their object is destroyed, which lets the checks at the end ask
    // about objects that should be gone.
    const Engine::Handle<Engine::GameObject> object(made->GetGameObject());
    auto* showcase = FindDeep(made->GetTransform(), "Showcase")->GetGameObject()->GetComponent<MetaCarLazyView>();
    const Engine::Handle<Engine::GameObject> crate = showcase->m_LockedCarTemplate;
    ASSERT_TRUE(crate);
    auto* training = FindDeep(made->GetTransform(), "Training")->GetGameObject()->GetComponent<MetaCarTrainingView>();
    ASSERT_NE(training->m_ItemTemplate.Get(), nullptr);
    // The tile template is reached through the training view while it still exists; afterwards
    // only this handle can tell its fate.
    const Engine::Handle<Engine::GameObject> tile(training->m_ItemTemplate->GetGameObject());
    EXPECT_GT(Engine::AssetStore::Current().AssetCount(), before) << "the crate's meshes and its paint";

    // Nothing but the turntable is destroyed here; the screen, the crate and the tile have to
    // follow from that.
    Engine::Object::Destroy(CarRoot()->GetGameObject());
    // Destroy() does not take effect on the spot as DestroyImmediate() does in TearDown(), so
    // frames are stepped before counting.
    StepFrames(2, 1.0f / 60.0f);
    EXPECT_EQ(Engine::AssetStore::Current().AssetCount(), before);
    EXPECT_FALSE(object);
    EXPECT_FALSE(crate);
    EXPECT_FALSE(tile) << "the training tile";
}

}  // namespace
}  // namespace VehicleViewTests
