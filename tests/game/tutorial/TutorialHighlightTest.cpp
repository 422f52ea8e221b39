/*
 * Checks how the tutorial points the player at a skill: the highlight step that lifts a portrait
 * above a dark fade, the window with an arrow and a bubble, and the speech bubble that follows a
 * car. The fixture puts allies and one enemy into a running tutorial. The main test takes the
 * highlight from a full energy bar through the freeze and the tap to the clean-up, and other tests
 * remove a piece the step needs and expect a logged error with the fight left running. The
 * highlight must undo its changes to the HUD but leave the match paused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle_ui/CarHUDPortrait.h"
#include "game/shell/NamedObject.h"
#include "game/shell/SceneLoader.h"
#include "game/tutorial/SpeechBubble.h"
#include "game/tutorial/TutorialBattle.h"
#include "game/tutorial/TutorialStepAction.h"
#include "game/tutorial/TutorialStepHighlightSkill.h"
#include "game/tutorial/TutorialSwitch.h"
#include "game/tutorial/TutorialTapSkillWindow.h"
#include "tests/game/tutorial/TutorialPlayer.h"
#include "tests/game/tutorial/TutorialTestSupport.h"

namespace TutorialTests {
namespace {

class TutorialHighlightTest : public TutorialSceneTest {
protected:
    void SetUp() override {
        TutorialSceneTest::SetUp();
        StartTutorial([](GameplayTutorial*) {});
        SpawnAllies();
        SpawnEnemies({Entry("Car_Bomblin", 1)});
    }
    // Fills the step without starting it, so that a test can first set the energy or remove a
    // scene object.
    TutorialStepHighlightSkill* Highlight(const std::string& portrait) {
        auto* step = Loose<TutorialStepHighlightSkill>("Highlight");
        step->m_portraitName = portrait;
        step->m_speakerName = VL::LocaleSystem::LocaleString("Tutorial.Mechanic");
        step->m_speakerText = VL::LocaleSystem::LocaleString("Tutorial.TapSpecial");
        return step;
    }
    // Looks through the portraits in the scene for one whose object name contains the model, with
    // case taken into account. It returns null if there is none, so the caller must check.
    static CarHUDPortrait* PortraitOf(const char* model) {
        for (CarHUDPortrait* p : Engine::Runtime::Current()->FindObjectsOfType<CarHUDPortrait>())
            if (p->GetGameObject()->Name().find(model) != std::string::npos) return p;
        return nullptr;
    }
};

TEST_F(TutorialHighlightTest, TheTapOnTheLiftedPortraitCastsAndEverythingIsPutBackWithTheMatchStillPaused) {
    Car* attacker = TutorialBattle::FindCar("Ally_*Ironstride");
    ASSERT_NE(attacker, nullptr);
    // As the script does: the special waits for the player, not for the automatic caster.
    auto* manual = Loose<TutorialStepAction>("NoAutoCast");
    manual->m_action = TutorialStepAction::TutorialStepActionType::DISABLE_AUTOCAST_SKILLS;
    manual->m_targetCar = "Ally_*Ironstride";
    Run(manual);
    // The energy is filled after automatic casting is off, since the caster could otherwise spend
    // it before the step starts.
    attacker->SetEnergy(100.0f);
    // The odd capitals show that the portrait search ignores case; the found name is checked below
    // in its normal spelling.
    TutorialStepHighlightSkill* step = Highlight("IRONstride");
    step->Activate();
    Step();
    ASSERT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
    CarHUDPortrait* portrait = step->Highlight();
    ASSERT_NE(portrait, nullptr);
    EXPECT_NE(portrait->GetGameObject()->Name().find("Ironstride"), std::string::npos);
    // Full energy: the battle freezes in the routine's first frame.
    EXPECT_TRUE(Director()->IsPausedSeverly());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.0f);
    // The portrait gets a canvas of its own so that it can be sorted above the fade, and a
    // raycaster so that it can be tapped there. Both are added for the highlight and must be gone
    // afterwards.
    auto* lifted = portrait->GetGameObject()->GetComponent<Engine::Canvas>();
    ASSERT_NE(lifted, nullptr);
    EXPECT_EQ(lifted->SortingOrder(), TutorialStepHighlightSkill::LiftedSortingOrder);
    EXPECT_NE(portrait->GetGameObject()->GetComponent<Engine::GraphicRaycaster>(), nullptr);
    Engine::GameObject* bubble = NamedObject::Find(TutorialStepHighlightSkill::s_tapAbilityCanvasNamedObject);
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->GetComponent<Engine::Canvas>()->Enabled());
    ASSERT_NE(NamedObject::Find(TutorialStepHighlightSkill::FadeNamedObject), nullptr);
    auto* fade = NamedObject::Find(TutorialStepHighlightSkill::FadeNamedObject)->GetComponent<Engine::Image>();
    EXPECT_TRUE(fade->Enabled());
    // The layout group is switched off during the highlight, so it cannot rearrange the portraits
    // while one of them is lifted and shaken.
    auto* layout = portrait->GetGameObject()->GetComponentInParent<Engine::LayoutGroup>(true);
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(layout->Enabled());

    // The time scale is 0 during these two seconds, so the shake must run on real time, and
    // waiting alone must not finish the step.
    StepSeconds(2.0f);
    EXPECT_TRUE(Engine::Tween::IsTweening(std::string(TutorialStepHighlightSkill::ShakeTweenId)));
    EXPECT_FALSE(step->IsFinished()) << "the step waits for the tap";

    TutorialPlayer player([this] { Step(); });
    player.TapObject(portrait);
    EXPECT_TRUE(RunUntil([step] { return step->IsFinished(); }, 2.0f));
    EXPECT_LT(attacker->Energy(), 100.0f) << "the tap cast the special";
    // The fade clears over a quarter of a second of real time.
    StepSeconds(0.3f);
    EXPECT_FALSE(fade->Enabled());
    // The fade image is switched off but has its alpha back at 0.72. Left at 0, it would be
    // invisible the next time it is switched on.
    EXPECT_FLOAT_EQ(fade->GetColor().a, 0.72f);
    EXPECT_EQ(portrait->GetGameObject()->GetComponent<Engine::Canvas>(), nullptr);
    EXPECT_EQ(portrait->GetGameObject()->GetComponent<Engine::GraphicRaycaster>(), nullptr);
    EXPECT_TRUE(layout->Enabled());
    EXPECT_FALSE(bubble->GetComponent<Engine::Canvas>()->Enabled());
    EXPECT_FALSE(Engine::Tween::IsTweening(std::string(TutorialStepHighlightSkill::ShakeTweenId)));
    // The step does not resume the match when it ends, so whatever follows it in a script has to.
    EXPECT_TRUE(Director()->IsPausedSeverly());
}

TEST_F(TutorialHighlightTest, APortraitNameThatMatchesNothingLogsAndFinishes) {
    TutorialStepHighlightSkill* step = Highlight("Nobody");
    Run(step);
    EXPECT_TRUE(step->IsFinished());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, TutorialStepHighlightSkill::NoPortraitError));
    // The step must give up before it freezes the battle; a pause left behind here would have
    // nothing to end it.
    EXPECT_FALSE(Director()->IsPaused());
}

TEST_F(TutorialHighlightTest, WithoutTheTapCanvasTheStepLogsAndFinishesLeavingTheFightAsItWas) {
    Car* attacker = TutorialBattle::FindCar("Ally_*Ironstride");
    ASSERT_NE(attacker, nullptr);
    Engine::GameObject* canvas = NamedObject::Find(TutorialStepHighlightSkill::s_tapAbilityCanvasNamedObject);
    ASSERT_NE(canvas, nullptr);
    // The canvas is removed before the step is started, so that the step's own search comes up
    // empty.
    Engine::Object::DestroyImmediate(canvas);
    // With full energy the step has no charge to wait for and can fail within the one-second
    // limit.
    attacker->SetEnergy(100.0f);
    TutorialStepHighlightSkill* step = Highlight("Ironstride");
    Run(step);
    EXPECT_TRUE(RunUntil([step] { return step->IsFinished(); }, 1.0f));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, TutorialStepHighlightSkill::NoTapCanvasError));
    // A frozen fight with no bubble to explain it would leave the player stuck, so the failure
    // must not leave a pause behind.
    EXPECT_FALSE(Director()->IsPaused());
    ASSERT_NE(step->Highlight(), nullptr);
    EXPECT_EQ(step->Highlight()->GetGameObject()->GetComponent<Engine::Canvas>(), nullptr) << "nothing was lifted";
}

TEST_F(TutorialHighlightTest, TheTapSkillWindowPutsTheArrowAndBubbleTwentyUnitsAboveThePictures) {
    CarHUDPortrait* portrait = PortraitOf("Ironstride");
    ASSERT_NE(portrait, nullptr);
    TutorialTapSkillWindowContext context;
    context.portrait = portrait;
    context.speakerName = "Juno";
    context.speakerText = "Tap it!";
    auto* window = VL::WindowSystem::WindowManager::Instance()->OpenWindow<TutorialTapSkillWindow>(context);
    ASSERT_NE(window, nullptr);
    StepSeconds(1.0f);
    // Corners 1 and 2 are the two ends of the top edge, so their mean is its middle. Ends at (100,
    // 300) and (180, 300) give (140, 300), and the arrow then belongs at (140, 320).
    auto top = [](Engine::Image* picture) {
        const auto corners = dynamic_cast<Engine::RectTransform*>(picture->GetTransform())->GetWorldCorners();
        return (corners[1] + corners[2]) * 0.5f;
    };
    const Engine::Vector3 arrow = window->m_arrowContainer->Position();
    const Engine::Vector3 bubble = window->m_bubbleContainer->Position();
    EXPECT_NEAR(arrow.x, top(portrait->CarPortrait()).x, 1e-3f);
    EXPECT_NEAR(arrow.y, top(portrait->CarPortrait()).y + 20.0f, 1e-3f);
    // The bubble is placed over the hero picture, while the arrow above is placed over the car
    // picture.
    EXPECT_NEAR(bubble.x, top(portrait->HeroPortrait()).x, 1e-3f);
    EXPECT_NEAR(bubble.y, top(portrait->HeroPortrait()).y + 20.0f, 1e-3f);
    EXPECT_EQ(window->m_speakerName->Text(), "Juno");
    EXPECT_FALSE(window->OnCancel()) << "the back key is not the window's";

    auto* manager = VL::WindowSystem::WindowManager::Instance();
    manager->CloseWindow(window, {}, false);
    StepFrames(2);
    // The window is opened with a string in place of its context type. It must log the error
    // rather than read a portrait that was not passed.
    manager->OpenWindow<TutorialTapSkillWindow>(std::string("no context record"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, TutorialTapSkillWindow::NoContextError));
}

TEST_F(TutorialHighlightTest, ASpeechBubbleFollowsItsCarForItsTimeWithItsTailPointingAtIt) {
    Engine::Transform* hud = NamedObject::Find(SpeechBubble::HudCanvasName)->GetTransform();
    Engine::RectTransform* rect = Engine::RectTransform::Create("SpeechBubble", hud);
    rect->SetSizeDelta({200.0f, 80.0f});
    Engine::RectTransform* tailRect = Engine::RectTransform::Create("Tail", rect);
    tailRect->SetSizeDelta({10.0f, 12.0f});
    auto* bubble = rect->GetGameObject()->AddComponent<SpeechBubble>();
    bubble->m_bubbleTail = tailRect->GetGameObject()->AddComponent<Engine::Image>();
    bubble->m_endScale = {1.0f, 1.0f, 1.0f};
    // This is the time the scaling takes, not how long the bubble is shown; that is the second
    // argument of Show.
    bubble->m_duration = 0.3f;
    Car* tank = TutorialBattle::FindCar("Ally_*Tanking");
    bubble->Show(tank, 2.0f);
    EXPECT_EQ(bubble->Following(), tank);
    // Counted from Show, the checks fall at 0.35, 1.85, 2.15 and 2.45 s. Growing ends at 0.3,
    // shrinking starts at 2.0 and is over at 2.3, so they see the bubble full, still full,
    // shrinking and gone.
    StepSeconds(0.35f);
    EXPECT_NEAR(rect->LocalScale().x, 1.0f, 1e-3f);
    StepSeconds(1.5f);
    EXPECT_NEAR(rect->LocalScale().x, 1.0f, 1e-3f) << "shown until two seconds after Show";
    StepSeconds(0.3f);
    EXPECT_LT(rect->LocalScale().x, 1.0f);
    StepSeconds(0.3f);
    EXPECT_EQ(bubble->Following(), nullptr);
    EXPECT_FALSE(bubble->m_bubbleTail->Enabled());

    // The tail turns by the signed angle: a car above and a car below point opposite ways.
    EXPECT_FLOAT_EQ(SpeechBubble::TailAngle({0.0f, 1.0f}), 90.0f);
    EXPECT_FLOAT_EQ(SpeechBubble::TailAngle({0.0f, -1.0f}), -90.0f);
    EXPECT_FLOAT_EQ(SpeechBubble::TailAngle({1.0f, 0.0f}), 0.0f);

    // The bubble holds its car by handle: a car that goes away mid-speech reads as none.
    Car* support = TutorialBattle::FindCar("Ally_*VoduZired");
    ASSERT_NE(support, nullptr);
    // The same bubble is shown a second time, so ending one speech must leave it fit for another.
    bubble->Show(support, 2.0f);
    StepSeconds(0.1f);
    Engine::Object::DestroyImmediate(support->GetGameObject());
    // Just 0.6 s of the 2 s have passed by now, so the null below comes from the destroyed car and
    // not from the speech running out.
    StepSeconds(0.5f);
    EXPECT_EQ(bubble->Following(), nullptr);
}

TEST_F(TutorialHighlightTest, TheTutorialSwitchAsksForTheTutorialScene) {
    Loose<TutorialSwitch>("Switch")->SwitchToTutorial();
    // The tutorial scene is already active in this fixture, so the name check at the end would
    // hold even without a switch. This line is what shows that a load was requested.
    EXPECT_TRUE(Loader()->loading());
    Settle();
    EXPECT_EQ(ActiveScene(), GameScenes::TutorialScene);
}

}  // namespace
}  // namespace TutorialTests
