/*
 * Checks the tutorial's speech box: how long a line types, which states it passes through, where
 * it sits and where its tail points. A shown line goes from OPENING through WRITING_TEXT to OPEN,
 * and an advance or a hide takes it through CLOSING to CLOSED, with shortcuts for taps, instant
 * hides and a change of speaker. The fixture first lets a runner with an empty list finish, then
 * borrows that runner's box, so the tests alone drive it. Calls on the box change its state at
 * once, while scaling, typing and the tail need frames to run.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"
#include "game/meta_tutorial/MetaTutorialErrors.h"
#include "game/tutorial/Dialogue.h"
#include "tests/game/meta_tutorial/MetaTutorialTestSupport.h"
#include "tests/game/tutorial/Pointing.h"

namespace MetaTutorialTests {
namespace {

using State = MetaTutorialDialogue::DialogueState;
using Position = MetaTutorialDialogue::Position;
using Line = MetaTutorialDialogue::Dialogue;

TEST(MetaTutorialDialogueTyping, ALineTypesInTheWholeSecondsOfItsLengthOverTheSpeed) {
    struct Case {
        int length;
        int speed;
        float seconds;
    };
    // The division is a whole-number one: 59 / 30 gives 1 and 25 / 10 gives 2, while 29 / 30 gives
    // 0, so such a line needs no typing time. A speed of 0 yields 0 seconds instead of a division
    // by zero.
    for (const Case& c : {Case{29, 30, 0.0f}, Case{30, 30, 1.0f}, Case{59, 30, 1.0f}, Case{60, 30, 2.0f}, Case{25, 10, 2.0f},
                          Case{10, 0, 0.0f}})
        EXPECT_FLOAT_EQ(MetaTutorialDialogue::TypingTime(c.length, c.speed), c.seconds) << c.length << " at " << c.speed;
    // Length is counted in UTF-16 units, neither in bytes nor in visible letters. Here two letters
    // show, but the tags add 3 + 4 units; in the next check five bytes make three units.
    EXPECT_EQ(MetaTutorialDialogue::Utf16Length("<b>ab</b>"), 9) << "markup counts";
    EXPECT_EQ(MetaTutorialDialogue::Utf16Length("\xC3\xA9t\xC3\xA9"), 3);
    EXPECT_EQ(MetaTutorialDialogue::Utf16Length("\xF0\x9F\x9A\x97"), 2) << "a character beyond the basic plane is a pair";
}

class MetaTutorialDialogueTest : public MetaTutorialTest {
protected:
    void SetUp() override {
        MetaTutorialTest::SetUp();
        LoadCampaign();
        StartRunner({});
        // Waiting for the runner to finish keeps it from showing or hiding lines of its own during
        // a test.
        ASSERT_TRUE(RunUntil([this] { return runner->Finished(); }, 1.0f));
        box = runner->DialogueManager();
        ASSERT_NE(box, nullptr);
        mechanic->metaSpeakerSprite = &mechanicPicture;
        // Only this speaker gets a name; the commander is told apart by the picture alone.
        mechanic->speakerName = VL::LocaleSystem::LocaleString("Speaker.Mechanic");
        commander->metaSpeakerSprite = &commanderPicture;
    }
    Line Say(const std::string& key, std::shared_ptr<DialogueNPC> speaker, bool closeable = true) {
        Line line;
        line.text = VL::LocaleSystem::LocaleString(key);
        line.speaker = std::move(speaker);
        line.closeableByPlayer = closeable;
        return line;
    }
    Engine::RectTransform* Box() const { return box->m_mainTransform.Get(); }
    // Counts the characters revealed so far. The label holds the full text from the moment the
    // line is shown, so its text says nothing about typing progress.
    int Visible() const { return box->m_dialogueText->MaxVisibleCharacters(); }
    // Seconds until the state is reached, in steps of 10 ms.
    float TimeTo(State state, float limit = 5.0f) {
        // Returns 0 when the box is already in the state and about the limit when it never gets
        // there. Callers that ignore the result rely on their next check to notice a state that
        // was not reached.
        float elapsed = 0.0f;
        while (box->State() != state && elapsed < limit) {
            Step(0.01f);
            elapsed += 0.01f;
        }
        return elapsed;
    }
    // The dialogue canvas laid out at a size of its own.
    void CanvasOf(Engine::Vector2 size) {
        auto* rect = box->m_dialogueCanvas->GetGameObject()->GetComponent<Engine::RectTransform>();
        // With both anchors on one point the size delta is the size itself, not an addition to the
        // parent's size. The position tests can then work out offsets from round numbers.
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetSizeDelta(size);
    }

    static Engine::Sprite NamedSprite(const char* name) {
        Engine::Sprite sprite;
        sprite.name = name;
        return sprite;
    }

    // Borrowed from the runner, which must outlive its use here.
    MetaTutorialDialogue* box = nullptr;
    // Speakers refer to these sprites by address and the tests compare those addresses, so they
    // are members. Being declared before the speakers, they are also destroyed after them.
    Engine::Sprite mechanicPicture = NamedSprite("Mechanic");
    Engine::Sprite commanderPicture = NamedSprite("Commander");
    std::shared_ptr<DialogueNPC> mechanic = std::make_shared<DialogueNPC>();
    std::shared_ptr<DialogueNPC> commander = std::make_shared<DialogueNPC>();
};

TEST_F(MetaTutorialDialogueTest, ALineScalesInTypesWaitsForATapAndScalesOut) {
    const Line line = Say("Line.60", mechanic);
    box->ShowDialogue(&line, true);
    EXPECT_EQ(box->State(), State::OPENING);
    EXPECT_TRUE(Box()->GetGameObject()->ActiveSelf());
    EXPECT_EQ(box->m_dialogueText->Text(), std::string(60, 'a'));
    EXPECT_EQ(box->m_speakerText->Text(), "Mechanic");
    EXPECT_EQ(box->m_speakerIcon->GetSprite(), &mechanicPicture);
    // Covers the scale-in only; typing starts once it ends.
    EXPECT_NEAR(TimeTo(State::WRITING_TEXT), 0.2f, 0.02f);
    EXPECT_NEAR(TimeTo(State::OPEN), 2.0f, 0.03f) << "60 characters at 30 a second";
    EXPECT_EQ(Visible(), 60);
    box->AdvanceDialogue();
    EXPECT_EQ(box->State(), State::CLOSING);
    EXPECT_NEAR(TimeTo(State::CLOSED), 0.2f, 0.02f);
    EXPECT_FALSE(Box()->GetGameObject()->ActiveSelf());
    // The scale is back at 1 once the box is hidden, although the closing animation shrank it.
    EXPECT_FLOAT_EQ(Box()->GetTransform()->LocalScale().x, 1.0f);
}

TEST_F(MetaTutorialDialogueTest, ATapWhileOpeningShowsTheWholeLineAndASecondClosesOnlyACloseableLine) {
    const Line fixed = Say("Line.30", mechanic, false);
    box->ShowDialogue(&fixed, true);
    // Goes through the real button to cover its wiring as well. The tap cuts short both the
    // scale-in and the typing: the box is OPEN at once, with all 30 characters visible.
    box->m_advanceDialogueButtons[0]->OnClick().Invoke();
    EXPECT_EQ(box->State(), State::OPEN);
    EXPECT_EQ(Visible(), 30);
    box->AdvanceDialogue();
    EXPECT_EQ(box->State(), State::OPEN) << "the player cannot close this line";
    box->HideDialogue(true);
    EXPECT_EQ(box->State(), State::CLOSED) << "hiding ignores the closeable flag";
}

TEST_F(MetaTutorialDialogueTest, AShortOrMarkedUpLineIsCompleteOnTheNextUpdate) {
    const Line bold = Say("Line.Bold", mechanic);
    box->ShowDialogue(&bold, true);
    // Nine units at 30 a second make 0 whole seconds, so the 0.2 s scale-in is nearly all the time
    // there is.
    EXPECT_NEAR(TimeTo(State::OPEN), 0.2f, 0.03f);
    EXPECT_EQ(Visible(), 9);
}

TEST_F(MetaTutorialDialogueTest, TheSameSpeakerRetypesWithoutClosingAndAnotherSpeakerClosesFirst) {
    const Line first = Say("Line.30", mechanic);
    box->ShowDialogue(&first, true);
    TimeTo(State::OPEN);
    const Line second = Say("Line.59", mechanic, false);
    // For the same speaker the box goes straight back to WRITING_TEXT without a new OPENING, so
    // its scale must not move.
    box->ShowDialogue(&second, true);
    EXPECT_EQ(box->State(), State::WRITING_TEXT);
    EXPECT_FLOAT_EQ(Box()->GetTransform()->LocalScale().x, 1.0f) << "no scale-out";
    TimeTo(State::OPEN);
    box->AdvanceDialogue();
    EXPECT_EQ(box->State(), State::OPEN) << "the new line's closeable flag applies";
    const Line other = Say("Line.5", commander);
    // The line on show is not closeable by the player, yet the change of speaker replaces it: that
    // flag limits taps, not ShowDialogue. Closing and reopening happen inside this one call, which
    // is why the scale is already 0.
    box->ShowDialogue(&other, true);
    EXPECT_EQ(box->State(), State::OPENING);
    EXPECT_FLOAT_EQ(Box()->GetTransform()->LocalScale().x, 0.0f);
    EXPECT_EQ(box->m_speakerIcon->GetSprite(), &commanderPicture);
}

TEST_F(MetaTutorialDialogueTest, ShowingRefusesAMissingLineAndAnOpenBoxWithoutClosingIt) {
    EXPECT_THROW(
        {
            try {
                box->ShowDialogue(nullptr, true);
            } catch (const MetaTutorialSetupError& e) {
                EXPECT_STREQ(e.what(), "No dialogue supplied.");
                // Thrown on so that the surrounding EXPECT_THROW still sees the exception after
                // its text has been checked.
                throw;
            }
        },
        MetaTutorialSetupError);
    const Line first = Say("Line.10", mechanic);
    box->ShowDialogue(&first, true);
    const Line other = Say("Line.10", commander);
    try {
        // With false as the second argument a box that is showing a line is refused. No frame has
        // run since the first line, so this covers a box that is still OPENING.
        box->ShowDialogue(&other, false);
        ADD_FAILURE() << "no error";
    } catch (const MetaTutorialOperationError& e) {
        EXPECT_STREQ(e.what(), "Close previous dialogue before opening next one.");
    }
    const Line closing = Say("Line.10", commander);
    box->HideDialogue(false);
    EXPECT_EQ(box->State(), State::CLOSING);
    // CLOSING is the exception to that refusal: the rest of the closing animation is dropped and
    // the new line opens straight away.
    box->ShowDialogue(&closing, false);
    EXPECT_EQ(box->State(), State::OPENING) << "a closing box closes at once";
}

TEST_F(MetaTutorialDialogueTest, AnAdvanceWithAPendingActionRunsItInsteadOfAdvancing) {
    const Line first = Say("Line.10", mechanic);
    box->ShowDialogue(&first, true);
    TimeTo(State::OPEN);
    int runs = 0;
    box->AddOnNextAdvance([&runs] { ++runs; });
    // Actions add up rather than replace each other. The amounts 1 and 10 make the total of 11
    // possible only if each ran exactly once.
    box->AddOnNextAdvance([&runs] { runs += 10; });
    box->AdvanceDialogue();
    EXPECT_EQ(runs, 11);
    EXPECT_EQ(box->State(), State::OPEN);
    EXPECT_FALSE(box->OnNextAdvance);
    // The actions were used up by the first advance, so this one acts on the box itself and closes
    // it.
    box->AdvanceDialogue();
    EXPECT_EQ(box->State(), State::CLOSING);
}

TEST_F(MetaTutorialDialogueTest, BottomRightSitsInsideTheCornerWithTheTailFlippedUp) {
    CanvasOf({1000.0f, 500.0f});
    StepFrames(1);
    // The margins are fractions of the canvas and point inwards from the corner: 0.1 of 1000 gives
    // x = -100 from the right edge, and 0.05 of 500 gives y = 25 up from the bottom.
    box->SetPosition(Position::BOTTOM_RIGHT, {0.1f, 0.05f});
    EXPECT_EQ(Box()->AnchorMin(), Engine::Vector2(1.0f, 0.0f));
    EXPECT_EQ(Box()->AnchorMax(), Engine::Vector2(1.0f, 0.0f));
    EXPECT_EQ(Box()->Pivot(), Engine::Vector2(1.0f, 0.0f));
    EXPECT_NEAR(Box()->AnchoredPosition().x, -100.0f, 1e-3f);
    EXPECT_NEAR(Box()->AnchoredPosition().y, 25.0f, 1e-3f);
    EXPECT_TRUE(box->m_rightBackground->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(box->m_leftBackground->GetGameObject()->ActiveSelf());
    EXPECT_EQ(box->m_dialogueArrow->GetTransform()->LocalScale(), Engine::Vector3(1.0f, -1.0f, 1.0f));
    EXPECT_EQ(box->m_speakerIcon->GetTransform()->LocalScale(), Engine::Vector3(1.0f, 1.0f, 1.0f));
}

TEST_F(MetaTutorialDialogueTest, TheLeftColumnMirrorsThePictureAndTheTail) {
    CanvasOf({1000.0f, 500.0f});
    StepFrames(1);
    // Same rule from the opposite corner: 0.1 of 1000 gives x = 100 and 0.1 of 500 gives y = -50.
    // The left side flips the tail on x, while the bottom row flips it on y.
    box->SetPosition(Position::TOP_LEFT, {0.1f, 0.1f});
    EXPECT_EQ(Box()->Pivot(), Engine::Vector2(0.0f, 1.0f));
    EXPECT_NEAR(Box()->AnchoredPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(Box()->AnchoredPosition().y, -50.0f, 1e-3f);
    EXPECT_EQ(box->m_speakerIcon->GetTransform()->LocalScale(), Engine::Vector3(-1.0f, 1.0f, 1.0f));
    EXPECT_EQ(box->m_dialogueArrow->GetTransform()->LocalScale(), Engine::Vector3(-1.0f, 1.0f, 1.0f));
    auto* tail = box->m_dialogueArrow->GetGameObject()->GetComponent<Engine::RectTransform>();
    EXPECT_LT(tail->AnchoredPosition().x, 0.0f);
    EXPECT_GT(box->m_backgroundContainer->AnchoredPosition().x, 0.0f);
    EXPECT_LT(box->m_backgroundContainer->AnchoredPosition().y, 0.0f);
    EXPECT_TRUE(box->m_leftBackground->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(box->m_rightBackground->GetGameObject()->ActiveSelf());
}

TEST_F(MetaTutorialDialogueTest, TheCentreColumnCentresTheBoxOnTheCanvas) {
    // No line is shown in this test, so the box is switched on by hand before its corners are
    // measured.
    Box()->GetGameObject()->SetActive(true);
    // The horizontal margin of 0.2 must not shift a centred box: the two middles have to agree
    // within 30 units.
    box->SetPosition(Position::BOTTOM_CENTER, {0.2f, 0.0f});
    const auto corners = Box()->GetWorldCorners();
    const auto canvas = box->m_dialogueCanvas->GetGameObject()->GetComponent<Engine::RectTransform>()->GetWorldCorners();
    EXPECT_NEAR((corners[0].x + corners[2].x) * 0.5f, (canvas[0].x + canvas[2].x) * 0.5f, 30.0f);
}

// A target above, below, left or right of the box: the tail leaves the facing edge, points into
// it and ends just short of it. A target the box covers gets no tail; nor does a box without a
// target. Once the arrow goes, the tail stays on its target until the box closes.
TEST_F(MetaTutorialDialogueTest, TheTailPointsAtItsTargetFromTheFacingEdgeAndGoesWithTheBox) {
    Line line = Say("Line.10", mechanic);
    line.position = Position::CENTER;
    box->ShowDialogue(&line, true);
    TimeTo(State::OPEN);
    auto* tail = box->m_dialogueArrow->GetGameObject()->GetComponent<Engine::RectTransform>();
    EXPECT_FALSE(tail->GetGameObject()->ActiveSelf()) << "nothing to point at";

    // Measured once the box is OPEN and so at full scale. Every target below is placed relative to
    // this rect, which keeps the cases valid if the box changes size.
    const Engine::Rect drawn = Pointing::WorldRect(Box());
    const Engine::Vector2 middle{drawn.x + drawn.width * 0.5f, drawn.y + drawn.height * 0.5f};
    Engine::RectTransform* target = Engine::RectTransform::Create("Target", box->m_dialogueCanvas->GetTransform());
    target->SetSizeDelta({100.0f, 60.0f});
    struct Case {
        const char* where;
        Engine::Vector2 at;
        bool shown;
    };
    for (const Case& c : {Case{"above", {middle.x + 200.0f, drawn.YMax() + 150.0f}, true},
                          Case{"below", {middle.x - 300.0f, drawn.YMin() - 120.0f}, true},
                          Case{"left", {drawn.XMin() - 200.0f, middle.y}, true},
                          Case{"right", {drawn.XMax() + 200.0f, middle.y + 20.0f}, true},
                          Case{"under the box", middle, false}}) {
        target->SetPosition({c.at.x, c.at.y, 0.0f});
        box->PointTailAt(target);
        // The tail is checked after a frame has run, not directly after PointTailAt.
        Step();
        ASSERT_EQ(tail->GetGameObject()->ActiveSelf(), c.shown) << c.where;
        if (!c.shown) continue;
        const Pointing::Pointer p = Pointing::PointerOf(tail);
        const Engine::Rect aim = Pointing::WorldRect(target);
        EXPECT_TRUE(Pointing::PointsInto(p, aim)) << c.where;
        // Together with the next check this sets a band: the tip stays outside the target, but no
        // further away than the gap plus one unit of tolerance.
        EXPECT_LE(Pointing::DistanceTo(p.tip, aim), MetaTutorialDialogue::TailGap + 1.0f) << c.where;
        EXPECT_GT(Pointing::DistanceTo(p.tip, aim), 0.0f) << c.where << ": it ends short of the target";
        EXPECT_LE(Pointing::DistanceTo(p.back, drawn), 12.0f) << c.where << ": it leaves the box's edge";
    }

    // The last case left the target under the box, where no tail shows, so it is moved back into
    // the open first.
    target->SetPosition({middle.x, drawn.YMax() + 150.0f, 0.0f});
    box->PointTailAt(target);
    box->ReleaseTail();
    Step();
    EXPECT_TRUE(tail->GetGameObject()->ActiveSelf()) << "the arrow went, the box still shows";
    box->AdvanceDialogue();
    TimeTo(State::CLOSED);
    EXPECT_EQ(box->TailTarget(), nullptr);
    // Shows the very same line again. A target that outlived the closing would bring the tail back
    // here.
    box->ShowDialogue(&line, true);
    TimeTo(State::OPEN);
    EXPECT_FALSE(tail->GetGameObject()->ActiveSelf()) << "the next line points at nothing";
}

}  // namespace
}  // namespace MetaTutorialTests
