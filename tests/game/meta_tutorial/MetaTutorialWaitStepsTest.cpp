/*
 * Runs the tutorial's wait steps against a live runner and checks when they complete, fail or keep
 * waiting. A test creates a step, fills its public fields, calls ActivateSelf and moves frames or
 * seconds forward; the outcome shows in the step's status, in what the runner has lifted over the
 * fade and in the log. Fields must be set before ActivateSelf, because activation already looks
 * for the target or rejects missing fields. Targets are found through names registered with
 * NamedObject, so a test can let one appear late. The chest tests extend the same fixture with a
 * rewards screen, chests, slots and a scene camera.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_tutorial/MetaTutorialWaitSteps.h"
#include "game/meta_ui/CanvasScreenRewardsChestSlot.h"
#include "game/meta_ui/QuestionWindow.h"
#include "game/shell/NamedObject.h"
#include "tests/game/meta_tutorial/MetaTutorialTestSupport.h"

namespace MetaTutorialTests {
namespace {

using Role = CanvasScreenManager::ScreenRole;

// Steps hang under the idle runner and are activated by the tests themselves. The click counter is
// shared by all buttons from NamedButton, so a test that reads it should make only one.
class MetaTutorialWaitStepsTest : public MetaTutorialTest {
protected:
    void SetUp() override {
        MetaTutorialTest::SetUp();
        StartIdleRunner();
    }
    // Returns the step unactivated: the caller sets its fields first and then calls ActivateSelf.
    // The name matters where a failure is logged, since the message quotes it.
    template <class S>
    S* Loose(const std::string& name = "Wait") {
        return Engine::GameObject::Create(name, runner->GetTransform())->AddComponent<S>();
    }
    static void Register(Engine::GameObject* object, const std::string& name) {
        // The guard spans both the AddComponent and the assignment, so the name is already filled
        // in when the component is let go active at the end of the function.
        Engine::DeferActivation defer;
        object->AddComponent<NamedObject>()->globalName = name;
    }
    // A named button with a rect, counting its own clicks.
    Engine::Button* NamedButton(const std::string& name) {
        Engine::GameObject* object = Engine::RectTransform::Create(name)->GetGameObject();
        object->AddComponent<Engine::Image>();
        auto* button = object->AddComponent<Engine::Button>();
        button->OnClick().Add([this] { ++clicks; });
        // Registered last, so whoever finds the name gets a button that already has its image and
        // its counting listener.
        Register(object, name);
        return button;
    }
    int clicks = 0;
};

TEST_F(MetaTutorialWaitStepsTest, AButtonFoundLateIsWarnedAboutEachFrameThenStagedAndWaitedFor) {
    auto* step = Loose<MetaTutorialStepWaitForButton>();
    // The padding checks that the name is trimmed: the warnings below quote it without spaces. The
    // container and object fields are filled only to show that they are ignored once a named
    // object is given.
    step->m_namedObject = "  PlayButton ";
    step->m_containerNamedObject = "Ignored";
    step->m_metaObjectInContext = Car("Car_Alpha");
    step->ActivateSelf();
    // Activation looks once and each of these frames once more, which makes the three warnings
    // expected below. The button is registered before the next Step, so that frame finds it and
    // adds no fourth.
    StepFrames(2);
    Engine::Button* button = NamedButton("PlayButton");
    Step();
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>(3, "Can't find NamedObject PlayButton")))
        << "only the named object is looked for";
    auto* rect = button->GetGameObject()->GetComponent<Engine::RectTransform>();
    EXPECT_TRUE(runner->IsOverlayed(rect));
    EXPECT_TRUE(runner->m_highlightArrow->GetGameObject()->ActiveSelf());
    // Being staged does not change the status: the step is still INITIALIZING while it waits for
    // the click.
    EXPECT_EQ(step->Status(), MetaTutorialStep::MetaTutorialStepStatus::INITIALIZING);
    button->OnClick().Invoke();
    EXPECT_EQ(clicks, 1) << "the button's own listeners run";
    // The click is only noted when it happens; completion is checked after the next frame.
    Step();
    EXPECT_TRUE(step->IsCompleted());
    // Gives the arrow time to shrink. It is hidden by scaling to zero, so the scale is checked
    // here and not the active flag.
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(runner->m_highlightArrow->GetTransform()->LocalScale().x, 0.0f) << "the arrow is hidden";
    EXPECT_TRUE(runner->IsOverlayed(rect)) << "without the release flag the button stays lifted";
    // The button outlives the step, so the step has to take its listener off when destroyed. The
    // counter going from 1 to 2 shows that the button's own listener still runs.
    Engine::Object::DestroyImmediate(step->GetGameObject());
    button->OnClick().Invoke();
    EXPECT_EQ(clicks, 2) << "the step's listener is gone with it";
}

TEST_F(MetaTutorialWaitStepsTest, TheArrowTapStandsInForTheButton) {
    auto* step = Loose<MetaTutorialStepWaitForButton>();
    step->m_namedObject = "PlayButton";
    // Registered before activation, so the step finds it at once and the arrow can be tapped
    // without a frame in between.
    NamedButton("PlayButton");
    step->ActivateSelf();
    // Taps the arrow's own button, not the target. The target's counter reaching exactly 1 shows
    // that the tap is passed on, and passed on once.
    runner->m_highlightArrow->GetGameObject()->GetComponent<Engine::Button>()->OnClick().Invoke();
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(step->IsCompleted());
}

TEST_F(MetaTutorialWaitStepsTest, TheReleaseCanWaitForTheFadeToBeHidden) {
    // The fade has to be up before the step completes, otherwise the release would have nothing to
    // wait for.
    runner->EnableFade();
    StepSeconds(0.2f);
    auto* step = Loose<MetaTutorialStepWaitForButton>();
    step->m_namedObject = "PlayButton";
    step->m_releaseOverlayOnComplete = true;
    Engine::Button* button = NamedButton("PlayButton");
    step->ActivateSelf();
    button->OnClick().Invoke();
    // Long enough for the step to complete and for a release that ignored the fade to have
    // happened, so the overlay check below has meaning.
    StepSeconds(0.5f);
    auto* rect = button->GetGameObject()->GetComponent<Engine::RectTransform>();
    EXPECT_TRUE(step->IsCompleted());
    EXPECT_TRUE(runner->IsOverlayed(rect)) << "still lifted while the fade shows";
    // Completion alone did not lower the button; hiding the fade does, even though the step ended
    // earlier.
    runner->DisableFade();
    StepSeconds(0.2f);
    EXPECT_FALSE(runner->IsOverlayed(rect));
}

TEST_F(MetaTutorialWaitStepsTest, AViewBoundToTheObjectUnderTheContainerGivesTheButton) {
    Engine::GameObject* container = Engine::RectTransform::Create("Roster")->GetGameObject();
    // Car_Beta comes first on purpose: a step that took the first button under the container would
    // pick the wrong card. Car_Alpha is therefore child 1, which the overlay check below relies
    // on.
    for (const char* car : {"Car_Beta", "Car_Alpha"}) {
        Engine::GameObject* card = Engine::RectTransform::Create(car, container->GetTransform())->GetGameObject();
        card->AddComponent<VL::MetaSystem::MetaContext>()->SetObject(Car(car));
        // The button sits one level below the object that carries the context, so the step has to
        // match the card first and then search inside it.
        Engine::GameObject* inner = Engine::RectTransform::Create("Button", card->GetTransform())->GetGameObject();
        inner->AddComponent<Engine::Image>();
        inner->AddComponent<Engine::Button>();
    }
    auto* step = Loose<MetaTutorialStepWaitForButton>();
    step->m_containerNamedObject = "Roster";
    step->m_metaObjectInContext = Car("Car_Alpha");
    step->m_showArrow = false;
    step->ActivateSelf();
    Step();
    // One warning from activation and one from the frame. With no named object set, the container
    // is the name that is looked for and reported.
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"Can't find NamedObject Roster", "Can't find NamedObject Roster"}));
    Register(container, "Roster");
    Step();
    ASSERT_NE(step->TargetButton(), nullptr);
    EXPECT_EQ(step->TargetButton()->GetTransform()->Parent()->GetGameObject()->Name(), "Car_Alpha");
    // What is lifted is the whole card bound to the car, not just the button inside it.
    EXPECT_TRUE(runner->IsOverlayed(container->GetTransform()->GetChild(1)->GetGameObject()->GetComponent<Engine::RectTransform>()));
    step->TargetButton()->OnClick().Invoke();
    Step();
    EXPECT_TRUE(step->IsCompleted());
}

TEST_F(MetaTutorialWaitStepsTest, TheInstallWaitNeedsBothAndEndsOnTheInstall) {
    auto* broken = Loose<MetaTutorialStepWaitForItemInstall>("Broken");
    // Only the car is set. The missing item fails the step during ActivateSelf, before a frame has
    // passed.
    broken->m_car = Car("Car_Alpha");
    broken->ActivateSelf();
    EXPECT_TRUE(broken->IsFailed());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Meta tutorial step 'Broken' failed: Item or car are null"));
    auto* step = Loose<MetaTutorialStepWaitForItemInstall>();
    step->m_car = Car("Car_Alpha");
    step->m_item = Object<MetaPartItem>("Part_Bolt");
    step->ActivateSelf();
    StepFrames(3);
    EXPECT_FALSE(step->IsCompleted());
    // Works on a copy: the part goes into slot 2 and the whole set is handed back through
    // SetInstalledItems. The other slots keep what they had.
    MetaCar::Items items = Car("Car_Alpha")->installedItems();
    items[2] = Object<MetaPartItem>("Part_Bolt");
    Car("Car_Alpha")->SetInstalledItems(items);
    Step();
    EXPECT_TRUE(step->IsCompleted());
}

TEST_F(MetaTutorialWaitStepsTest, TheNoWindowWaitEndsOnceEveryWindowHasClosed) {
    // Opened before the step is activated, so there is a window to wait for from the start.
    VL::WindowSystem::Window* window = windows->OpenWindow<QuestionWindow>();
    auto* step = Loose<MetaTutorialStepWaitForWindowsToClose>();
    step->ActivateSelf();
    StepSeconds(0.5f);
    EXPECT_FALSE(step->IsCompleted());
    windows->CloseWindow(window, {}, true);
    // Closing may take some time, so the end is polled for up to 2 seconds instead of being
    // expected on a given frame.
    EXPECT_TRUE(RunUntil([step] { return step->IsCompleted(); }, 2.0f));
}

class MetaTutorialChestStepTest : public MetaTutorialWaitStepsTest {
protected:
    // Builds the world a chest step looks into. The order counts: the manager has to exist before
    // the switch, and the waits let the rewards screen settle before the named objects are added.
    void SetUp() override {
        MetaTutorialWaitStepsTest::SetUp();
        BuildManager();
        StepSeconds(1.0f);
        manager->SwitchScreen(Role::Rewards);
        StepSeconds(1.0f);
        Engine::GameObject* root = Engine::GameObject::Create("ChestRoot");
        Register(root, MetaTutorialStepWaitForRewardOpen::m_chestRootContainerNamedObject);
        Engine::GameObject* slots = Engine::RectTransform::Create("Slots")->GetGameObject();
        Register(slots, MetaTutorialStepWaitForRewardOpen::m_chestSlotContainerNamedObject);
        // Chest i and slot i belong together by index, while a step's reward number counts from 1:
        // number 2 means chests[1] and slotViews[1].
        for (int i = 0; i < 3; ++i) {
            Engine::GameObject* chest = Engine::GameObject::Create("Chest" + std::to_string(i), root->GetTransform());
            // A child for each chest, so a test can see that a layer change reaches the chest's
            // descendants too.
            Engine::GameObject::Create("Lid", chest->GetTransform());
            chests.push_back(chest);
            Engine::GameObject* slot = Engine::RectTransform::Create("Slot" + std::to_string(i), slots->GetTransform())->GetGameObject();
            slotViews.push_back(slot->AddComponent<CanvasScreenRewardsChestSlot>());
            // The third argument is the one the tests later switch to true to report a chest as
            // opened.
            slotViews.back()->Setup(i, nullptr, false, nullptr, {});
        }
        Engine::GameObject* camera = Engine::GameObject::Create("SceneCamera");
        // A value the test can recognise on the clone, as proof that the scene camera's settings
        // were copied.
        camera->AddComponent<Engine::Camera>()->SetFieldOfView(40.0f);
        Register(camera, MetaTutorialStepWaitForRewardOpen::m_3DSceneNamedObject);
    }
    std::vector<Engine::GameObject*> chests;
    std::vector<CanvasScreenRewardsChestSlot*> slotViews;
};

TEST_F(MetaTutorialChestStepTest, TheNumberedChestIsStagedOverTheFadeUntilItHasOpened) {
    // The count is static and carries over from earlier tests, so only the difference from this
    // value means anything.
    const int clonesBefore = MetaTutorialStepWaitForRewardOpen::ClonesMade();
    auto* second = Loose<MetaTutorialStepWaitForRewardOpen>();
    second->m_rewardNumber = 2;
    second->ActivateSelf();
    // Left at its default reward number, this step follows slot 0, as its completion further down
    // shows.
    auto* first = Loose<MetaTutorialStepWaitForRewardOpen>("First");
    first->ActivateSelf();
    StepSeconds(0.3f);
    const int overlay = Engine::LayerMask::NameToLayer("UI_3DScene_Overlay");
    EXPECT_EQ(chests[1]->Layer(), overlay);
    EXPECT_EQ(chests[1]->GetTransform()->GetChild(0)->GetGameObject()->Layer(), overlay);
    EXPECT_EQ(chests[2]->Layer(), 0);
    EXPECT_TRUE(runner->IsFadeActive());
    EXPECT_TRUE(runner->IsOverlayed(slotViews[1]->GetGameObject()->GetComponent<Engine::RectTransform>()));
    EXPECT_EQ(MetaTutorialStepWaitForRewardOpen::ClonesMade(), clonesBefore + 1) << "one clone serves both steps";
    Engine::Camera* clone = MetaTutorialStepWaitForRewardOpen::GetThreeDSceneCameraClone();
    EXPECT_FLOAT_EQ(clone->Depth(), 9999.0f);
    EXPECT_FLOAT_EQ(clone->FieldOfView(), 40.0f);
    EXPECT_EQ(clone->ClearFlags(), Engine::CameraClearFlags::Depth);
    // The clone sees only the overlay layer, clears only depth and has a very high depth value, so
    // the lifted chest is drawn over the finished picture without wiping it.
    EXPECT_EQ(clone->CullingMask(), Engine::LayerMask::LayerBit(overlay));

    slotViews[0]->Setup(0, nullptr, true, nullptr, {});
    StepFrames(3);
    EXPECT_TRUE(first->IsCompleted());
    EXPECT_FALSE(second->IsCompleted()) << "the first chest does not end the step of the second";
    slotViews[1]->Setup(1, nullptr, true, nullptr, {});
    StepFrames(3);
    EXPECT_TRUE(second->IsCompleted());
    EXPECT_EQ(chests[1]->Layer(), 0) << "back on its layer once the opening has played";
    EXPECT_FALSE(runner->IsOverlayed(slotViews[1]->GetGameObject()->GetComponent<Engine::RectTransform>()));
    // The sequence's end is reported by hand, and by one step only. That is enough to remove the
    // shared clone, which is gone a frame later.
    second->OnSequenceCompleted();
    StepFrames(1);
    EXPECT_EQ(Engine::GameObject::Find(MetaTutorialStepWaitForRewardOpen::CloneName), nullptr);
}

// The rewards screen draws its chests in their slots: without the 3D chests' container the slot
// alone rises above the fade, and no camera clone is made.
TEST_F(MetaTutorialChestStepTest, AChestDrawnInItsSlotRisesWithItWithoutACameraClone) {
    Engine::Object::DestroyImmediate(NamedObject::Find(MetaTutorialStepWaitForRewardOpen::m_chestRootContainerNamedObject));
    const int clonesBefore = MetaTutorialStepWaitForRewardOpen::ClonesMade();
    auto* step = Loose<MetaTutorialStepWaitForRewardOpen>();
    step->ActivateSelf();
    StepSeconds(0.3f);
    EXPECT_FALSE(step->IsFailed());
    EXPECT_TRUE(runner->IsOverlayed(slotViews[0]->GetGameObject()->GetComponent<Engine::RectTransform>()));
    // An unchanged count proves that no clone was made, even one that was already removed again.
    EXPECT_EQ(MetaTutorialStepWaitForRewardOpen::ClonesMade(), clonesBefore);
    slotViews[0]->Setup(0, nullptr, true, nullptr, {});
    StepFrames(3);
    EXPECT_TRUE(step->IsCompleted());
    EXPECT_FALSE(runner->IsOverlayed(slotViews[0]->GetGameObject()->GetComponent<Engine::RectTransform>()));
}

// There are three chests, so number 7 would be index 6. The step fails instead of waiting for a
// chest that cannot be found.
TEST_F(MetaTutorialChestStepTest, AMissingChestFailsTheStep) {
    auto* step = Loose<MetaTutorialStepWaitForRewardOpen>();
    step->m_rewardNumber = 7;
    step->ActivateSelf();
    StepSeconds(0.2f);
    EXPECT_TRUE(step->IsFailed());
}

}  // namespace
}  // namespace MetaTutorialTests
