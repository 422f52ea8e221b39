/*
 * Opens dialogue windows through the window manager and checks their state, text, fades and
 * speaker events at chosen moments of stepped time. The shared setup starts a tutorial, makes two
 * speakers and records OnDialogueStarted calls in events, so a test can tell how often a speaker
 * was announced. A test then moves on with AdvanceDialogue or pointer taps, and with StepSeconds:
 * short steps land inside a transition, long ones beyond its end. Where closing is checked, an
 * Engine::Handle tells whether the window still exists, since the raw pointer must not be used
 * after that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle/EventDispatcher.h"
#include "game/battle_ui/CarHUDPortrait.h"
#include "game/shell/NamedObject.h"
#include "game/tutorial/Dialogue.h"
#include "game/tutorial/DialogueWindow.h"
#include "tests/game/tutorial/TutorialTestSupport.h"

namespace TutorialTests {
namespace {

using State = DialogueWindow::DialogueWindowState;

class DialogueWindowTest : public TutorialSceneTest {
protected:
    void SetUp() override {
        TutorialSceneTest::SetUp();
        StartTutorial([](GameplayTutorial*) {});
        a = Speaker("A");
        b = Speaker("B");
        // A null entry is recorded as "none", which marks the end of the conversation. Other
        // entries are recorded by their text key, so events names the line at which a speaker was
        // announced.
        EventDispatcher::Instance()->OnDialogueStarted.Add([this](DialogueEntry* entry) {
            events.push_back(entry ? entry->Text.Key() : std::string("none"));
        });
    }

    static std::shared_ptr<const DialogueNPC> Speaker(const std::string& name) {
        auto npc = std::make_shared<DialogueNPC>();
        npc->speakerName = VL::LocaleSystem::LocaleString(name);
        return npc;
    }
    static DialogueEntry Line(std::shared_ptr<const DialogueNPC> npc, const std::string& text,
                              DialogueEntry::Orientation side = DialogueEntry::Orientation::Left) {
        DialogueEntry entry;
        entry.NPC = std::move(npc);
        entry.Text = VL::LocaleSystem::LocaleString(text);
        entry.orientation = side;
        return entry;
    }

    // The dialogue travels as the window's context. The returned pointer is valid only while the
    // window lives, so tests that outlast it take a handle first.
    DialogueWindow* Open(std::vector<DialogueEntry> lines) {
        Dialogue dialogue;
        dialogue.m_Entries = std::move(lines);
        return VL::WindowSystem::WindowManager::Instance()->OpenWindow<DialogueWindow>(dialogue);
    }
    std::string Shown(DialogueWindow* window) { return window->m_dialogueText->Text(); }

    std::shared_ptr<const DialogueNPC> a, b;
    std::vector<std::string> events;
};

// Follows one conversation through both kinds of change. A1 to A2 keeps the speaker, so only the
// text fades and events stays at one entry; A2 to B3 changes the speaker, so the box fades and a
// second entry appears. The third advance has no line left and starts the closing.
TEST_F(DialogueWindowTest, ThreeLinesOfTwoSpeakersSwapTheTextOrTheBoxAndMarkEachNewSpeaker) {
    DialogueWindow* window = Open({Line(a, "A1"), Line(a, "A2"), Line(b, "B3")});
    ASSERT_NE(window, nullptr);
    Engine::Handle<DialogueWindow> handle(window);
    StepSeconds(0.25f);
    // Opened: the first line shows while the box fades in, its speaker announced.
    EXPECT_EQ(events, (std::vector<std::string>{"A1"}));
    StepSeconds(0.3f);
    EXPECT_EQ(window->CurrentState(), State::OPEN);
    EXPECT_EQ(window->CurrentDialogueIndex(), 0);
    EXPECT_EQ(Shown(window), "A1");
    EXPECT_FLOAT_EQ(window->m_dialoguePanelGroup->Alpha(), 1.0f);

    window->AdvanceDialogue();
    EXPECT_EQ(window->CurrentState(), State::TRANSITIONING);
    // At 0.2 s the old text is still up; the next step brings the total to 0.55 s, by which time
    // the new text is shown and the state is OPEN again.
    StepSeconds(0.2f);
    EXPECT_EQ(Shown(window), "A1") << "the text fades out first";
    StepSeconds(0.35f);
    EXPECT_EQ(Shown(window), "A2");
    EXPECT_EQ(window->CurrentState(), State::OPEN);
    EXPECT_FLOAT_EQ(window->m_dialoguePanelGroup->Alpha(), 1.0f) << "the same speaker keeps the box";
    EXPECT_EQ(events.size(), 1u);

    window->AdvanceDialogue();
    StepSeconds(0.15f);
    EXPECT_LT(window->m_dialoguePanelGroup->Alpha(), 1.0f) << "a new speaker fades the box out";
    StepSeconds(0.45f);
    EXPECT_EQ(Shown(window), "B3");
    EXPECT_EQ(window->CurrentState(), State::OPEN);
    EXPECT_EQ(events, (std::vector<std::string>{"A1", "B3"}));

    window->AdvanceDialogue();
    EXPECT_EQ(window->CurrentState(), State::CLOSING);
    EXPECT_EQ(events, (std::vector<std::string>{"A1", "B3", "none"})) << "the marker goes at once";
    StepSeconds(0.6f);
    EXPECT_FALSE(handle) << "the window closed after the last line";
}

// No time is stepped between the second advance and the checks, so the change has to finish inside
// that call. It begins only 0.1 s into the transition, and B2 must still be announced exactly
// once.
TEST_F(DialogueWindowTest, ATapDuringASpeakerChangeEndsItAtOnce) {
    DialogueWindow* window = Open({Line(a, "A1"), Line(b, "B2")});
    StepSeconds(0.6f);
    window->AdvanceDialogue();
    StepSeconds(0.1f);
    window->AdvanceDialogue();
    EXPECT_EQ(window->CurrentState(), State::OPEN);
    EXPECT_EQ(Shown(window), "B2");
    EXPECT_EQ(events, (std::vector<std::string>{"A1", "B2"}));
}

TEST_F(DialogueWindowTest, ACompletePauseFreezesTheTransitionsAndTheClosingFade) {
    DialogueWindow* window = Open({Line(a, "A1"), Line(b, "B2")});
    StepSeconds(0.6f);
    window->AdvanceDialogue();
    Director()->Pause(true, false, true);
    // One second is longer than the 0.6 s that completes the same change after Unpause, so a
    // window still TRANSITIONING on A1 shows that the pause held it.
    StepSeconds(1.0f);
    EXPECT_EQ(window->CurrentState(), State::TRANSITIONING);
    EXPECT_EQ(Shown(window), "A1");
    Director()->Unpause(true);
    StepSeconds(0.6f);
    EXPECT_EQ(window->CurrentState(), State::OPEN);

    Engine::Handle<DialogueWindow> handle(window);
    // Here the pause comes before the advance: the state turns to CLOSING at once, but the window
    // has to survive a full second until Unpause lets the fade run.
    Director()->Pause(true, false, true);
    window->AdvanceDialogue();
    StepSeconds(1.0f);
    EXPECT_TRUE(handle) << "the closing fade runs on battle time";
    EXPECT_EQ(window->CurrentState(), State::CLOSING);
    Director()->Unpause(true);
    StepSeconds(0.6f);
    EXPECT_FALSE(handle);
}

// The sides run Right, Left, Left, the last two from Line's default. Right leaves the scale at 1,
// the first Left turns it to -1, and the second must keep -1, which a toggle on each new speaker
// would turn back to 1.
TEST_F(DialogueWindowTest, ASpeakerChangingSidesMirrorsTheFlipObjectsOnce) {
    DialogueWindow* window = Open({Line(a, "A1", DialogueEntry::Orientation::Right), Line(b, "B2"), Line(a, "A3")});
    StepSeconds(0.6f);
    ASSERT_FALSE(window->m_flipObjects.empty());
    Engine::RectTransform* side = window->m_flipObjects.front().Get();
    EXPECT_FALSE(window->IsFlipped());
    EXPECT_FLOAT_EQ(side->LocalScale().x, 1.0f);
    window->AdvanceDialogue();
    StepSeconds(0.6f);
    EXPECT_TRUE(window->IsFlipped());
    EXPECT_FLOAT_EQ(side->LocalScale().x, -1.0f);
    window->AdvanceDialogue();
    StepSeconds(0.6f);
    EXPECT_TRUE(window->IsFlipped()) << "a second Left line mirrors nothing";
    EXPECT_FLOAT_EQ(side->LocalScale().x, -1.0f);
}

// With useNativeSize off, the 120 by 80 size must reach both the picture and its
// position-and-scale parent object, while flipSprite shows up only as x = -1 on the separate flip
// object.
TEST_F(DialogueWindowTest, ASpeakerNotAtNativeSizeShowsItsPictureAtItsSize) {
    auto sized = std::make_shared<DialogueNPC>();
    sized->useNativeSize = false;
    sized->width = 120.0f;
    sized->height = 80.0f;
    sized->flipSprite = true;
    DialogueWindow* window = Open({Line(sized, "S1")});
    StepSeconds(0.6f);
    auto* picture = dynamic_cast<Engine::RectTransform*>(window->m_speakerAvatar->GetTransform());
    EXPECT_EQ(picture->SizeDelta(), Engine::Vector2(120.0f, 80.0f));
    EXPECT_EQ(window->m_speakerAvatarPosScale->SizeDelta(), Engine::Vector2(120.0f, 80.0f));
    EXPECT_EQ(window->m_speakerAvatarFlip->LocalScale(), Engine::Vector3(-1.0f, 1.0f, 1.0f));
}

// An empty list logs the error and closes the window without any advance. Events stays empty, so
// not even the "none" marker is sent.
TEST_F(DialogueWindowTest, ADialogueWithoutLinesClosesItsWindowWithAnError) {
    DialogueWindow* window = Open({});
    Engine::Handle<DialogueWindow> handle(window);
    StepSeconds(0.6f);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, DialogueWindow::NoLinesError));
    EXPECT_TRUE(events.empty());
}

TEST_F(DialogueWindowTest, OpeningSlidesThePortraitBarDownByItsHeightAndClosingBringsItBack) {
    auto* bar = dynamic_cast<Engine::RectTransform*>(NamedObject::Find(CarHUDPortrait::ContainerNamedObject)->GetTransform());
    // The resting position and height are read before the window opens, since the bar moves
    // afterwards. A bar resting at y = 0 with a height of 100 would be expected at -100 while the
    // window is open and at 0 again after it closes.
    const float y = bar->AnchoredPosition().y;
    const float height = bar->SizeDelta().y;
    DialogueWindow* window = Open({Line(a, "A1")});
    StepSeconds(0.8f);
    EXPECT_NEAR(bar->AnchoredPosition().y, y - height, 1e-3f);
    window->AdvanceDialogue();
    StepSeconds(1.0f);
    EXPECT_NEAR(bar->AnchoredPosition().y, y, 1e-3f);
}

TEST_F(DialogueWindowTest, TheBoxKeepsToTheBottomOfTheScreenAtEveryWindowSize) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{1280, 720}, Size{1920, 1080}, Size{2560, 1080}, Size{1024, 768}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Engine::Screen::SetSize(size.width, size.height);
        Step();
        DialogueWindow* window = Open({Line(a, "A1")});
        Engine::Handle<DialogueWindow> handle(window);
        StepSeconds(0.8f);
        auto* box = dynamic_cast<Engine::RectTransform*>(window->m_dialoguePanelGroup->GetTransform());
        ASSERT_NE(box, nullptr);
        const auto corners = box->GetWorldCorners();
        // This is the height ratio only; the check below takes the smaller of it and the width
        // ratio. For an interface of 1920 by 1080, a 1024x768 screen would give min(0.711, 0.533),
        // so the width decides the margin.
        const float scale = static_cast<float>(size.height) / GameScenes::InterfaceHeight;
        // Corners 0 and 2 are diagonal, so min and max give bottom and top whichever of them is
        // higher.
        const float bottom = std::min(corners[0].y, corners[2].y), top = std::max(corners[0].y, corners[2].y);
        // In screen pixels: the box stands its margin, scaled with the canvas, above the bottom edge.
        EXPECT_NEAR(bottom, std::min(scale, static_cast<float>(size.width) / GameScenes::InterfaceWidth) *
                                DialogueWindow::BoxBottomMargin,
                    1.0f);
        EXPECT_LE(top, static_cast<float>(size.height));
        // The window is closed within each pass, so the next screen size starts without one left
        // over.
        window->AdvanceDialogue();
        StepSeconds(1.0f);
        EXPECT_FALSE(handle);
    }
    // The screen size is set through a static call and would otherwise stay at 1024x768 for later
    // tests.
    Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight);
}

// A player tapping fast, by turns near a corner and in the middle of the screen, from the frame
// the window is asked for until it has gone: while the window scales in or out, the taps that miss
// it land on the fade and are let go without an error; the others advance the conversation, which
// shows every line and closes through its last advance.
TEST_F(DialogueWindowTest, FastTapsWhileTheWindowOpensOrClosesAreIgnoredWithoutAnError) {
    DialogueWindow* window = Open({Line(a, "A1"), Line(b, "B2")});
    ASSERT_NE(window, nullptr);
    const Engine::Handle<DialogueWindow> handle(window);
    const Engine::Vector2 corner(Engine::Screen::Width() * 0.04f, Engine::Screen::Height() * 0.06f);
    const Engine::Vector2 middle(Engine::Screen::Width() * 0.5f, Engine::Screen::Height() * 0.5f);
    int taps = 0;
    // Each tap takes two frames, one down and one up. The limit of 200 makes a window that never
    // closes fail the handle check below instead of looping forever, and the handle ends the loop
    // as soon as the window has gone.
    for (; taps < 200 && handle; ++taps) {
        // Even taps go to the corner, so the very first one, in the frame after opening, is a
        // corner tap.
        const Engine::Vector2 at = taps % 2 == 0 ? corner : middle;
        Engine::Pointer::Down(at);
        Step();
        Engine::Pointer::Up(at);
        Step();
    }
    EXPECT_FALSE(handle) << "the window closed";
    EXPECT_GT(taps, 8) << "taps reached the window while it opened and closed";
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
    EXPECT_EQ(events, (std::vector<std::string>{"A1", "B2", "none"}));
}

TEST_F(DialogueWindowTest, OverlayInputNeedsAnOpenedWindowWithADialogue) {
    auto* manager = VL::WindowSystem::WindowManager::Instance();
    // A string is passed where a Dialogue is expected, so the window opens without lines to show.
    // The first click comes before any frame has run and gets the not-opened warning; the second,
    // 0.3 s later, gets past that check and meets the empty-context one.
    auto* bare = manager->OpenWindow<DialogueWindow>(std::string("not a dialogue"));
    Engine::Handle<DialogueWindow> handle(bare);
    bare->OnOverlayClicked();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, DialogueWindow::InputWhileNotOpenedWarning));
    StepSeconds(0.3f);
    bare->OnOverlayClicked();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, DialogueWindow::EmptyContextWarning));
    StepSeconds(0.3f);
    EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace TutorialTests
