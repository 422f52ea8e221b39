/*
 * Runs battles through the fixture and checks what the match director puts on the interface around
 * them: the message before a wave, the text at the end, the reload button, and how the director
 * stands back when a tutorial is in the scene. Tests build the interface objects by hand, step
 * time in small amounts and compare text, alpha or position, along with the recorded trace and
 * results. Objects that carry a NamedObject are found by that name, while the end label is
 * assigned straight to the match after BuildBattle.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "game/battle/IGameplayTutorial.h"
#include "game/shell/NamedObject.h"
#include "game/shell/ReloadSceneButton.h"
#include "support/LogCapture.h"
#include "tests/game/support/BattleFixture.h"

namespace {

using namespace ArenaTest;
using Trace = std::vector<std::string>;

// A battle tutorial's runner, as far as the director can tell.
class FakeTutorial : public Engine::Component, public IGameplayTutorial {};

// Starts the director's wave message as the battle tutorial does and notes when it ends.
class MessageCaller : public Engine::Component {
public:
    bool ended = false;
    void Show(const std::string& text, bool wait) { StartRoutine(Run(text, wait)); }

private:
    // The text is taken by value so that the routine owns it across the wait; a reference to
    // Show's argument would dangle once the caller's temporary string is gone.
    Engine::Routine Run(std::string text, bool wait) {
        co_await MatchManager::ShowNextWaveMessage(text, wait);
        // Reached only when the awaited message routine finishes, which can be inside Show itself,
        // before a frame is stepped.
        ended = true;
    }
};

// The named wave message of the interface: a group (unless left out) over a label child.
struct WaveMessage {
    Engine::GameObject* object = nullptr;
    // Null when the message was made without its group.
    Engine::CanvasGroup* group = nullptr;
    Engine::RichTextLabel* label = nullptr;
};

WaveMessage MakeWaveMessage(bool withGroup = true) {
    WaveMessage m;
    m.object = Engine::RectTransform::Create("Message")->GetGameObject();
    if (withGroup) {
        m.group = m.object->AddComponent<Engine::CanvasGroup>();
        // Starts invisible, so an alpha above zero proves that the director began the fade.
        m.group->SetAlpha(0.0f);
    }
    m.label = Engine::RectTransform::Create("Text", m.object->GetTransform())->GetGameObject()->AddComponent<Engine::RichTextLabel>();
    m.label->SetText("Next wave!");
    // Held until the return, so globalName is set before the NamedObject activates.
    Engine::DeferActivation defer;
    m.object->AddComponent<NamedObject>()->globalName = MatchManager::WaveMessageName;
    return m;
}

// The director's events and the wave sound, in order.
Trace Events(TestSupport::Recorder& trace) {
    Trace out;
    // Take empties the recorder, so a second call returns just what came after the first.
    for (const std::string& line : trace.Take())
        if (line == "pre-spawn" || line == "spawned" || line == "cleared" || line == "ended" || line == "play NextWave")
            out.push_back(line);
    return out;
}

class MatchMessagesTest : public BattleFixture {
protected:
    MessageCaller* Caller() { return Engine::GameObject::Create("Caller")->AddComponent<MessageCaller>(); }
};

// The first wait stops as soon as the message is visible, after the pre-spawn and before the
// spawn, so the first trace holds no "spawned". The second trace starts with it and runs up to the
// release of wave two.
TEST_F(MatchMessagesTest, EveryWaveShowsTheMessageWithItsSoundBeforeItsEnemiesCome) {
    // Events keeps the sound's line only under this name.
    settings.nextWaveSFX = "NextWave";
    WaveMessage message = MakeWaveMessage();
    BuildBattle(1, {{1}, {1}});
    ASSERT_TRUE(RunUntil([&] { return message.group->Alpha() > 0.0f; }, 5.0f));
    EXPECT_EQ(Events(trace), (Trace{"play NextWave", "pre-spawn"}));
    EXPECT_EQ(message.label->Text(), "Next wave!") << "the wave routine keeps the scene's text";
    ASSERT_TRUE(RunUntilReleased());
    KillAll(false);
    ASSERT_TRUE(RunUntilReleased());
    EXPECT_EQ(Events(trace), (Trace{"spawned", "cleared", "play NextWave", "pre-spawn", "spawned"}));
}

// Battle time runs 0.5 s, stands for 3 s, then runs 1.25 s and 0.3 s more. At 1.75 s the message
// is below half and fading, and at 2.05 s it is gone, so the frozen seconds must not count.
TEST_F(MatchMessagesTest, TheMessageFadesInHoldsAndFadesOutOnBattleTime) {
    WaveMessage message = MakeWaveMessage();
    BuildBattle(1, {{1}});
    MessageCaller* caller = Caller();
    caller->Show("Wave 2", true);
    EXPECT_EQ(message.label->Text(), "Wave 2");
    StepSeconds(0.5f, 0.01f);
    EXPECT_NEAR(message.group->Alpha(), 1.0f, 0.03f);
    Engine::Time::SetTimeScale(0.0f);
    // Longer than the whole message, so a fade on unscaled time would be over by now.
    StepSeconds(3.0f, 0.01f);
    EXPECT_NEAR(message.group->Alpha(), 1.0f, 0.03f) << "stands still while the battle is frozen";
    EXPECT_FALSE(caller->ended);
    Engine::Time::SetTimeScale(1.0f);
    StepSeconds(1.25f, 0.01f);
    EXPECT_GT(message.group->Alpha(), 0.0f);
    EXPECT_LT(message.group->Alpha(), 0.5f) << "fading out";
    EXPECT_FALSE(caller->ended) << "asked to wait, the routine lasts as long as the message";
    StepSeconds(0.3f, 0.01f);
    EXPECT_FLOAT_EQ(message.group->Alpha(), 0.0f);
    EXPECT_TRUE(caller->ended);
}

// Show runs the routine up to its first wait, so ended is already true with no frame stepped. The
// message goes on by itself, and an empty text leaves the label as the scene has it.
TEST_F(MatchMessagesTest, WithoutWaitingTheRoutineEndsAsTheMessageStarts) {
    WaveMessage message = MakeWaveMessage();
    BuildBattle(1, {{1}});
    MessageCaller* caller = Caller();
    caller->Show("", false);
    EXPECT_TRUE(caller->ended);
    EXPECT_EQ(message.label->Text(), "Next wave!");
    StepSeconds(0.5f, 0.01f);
    EXPECT_NEAR(message.group->Alpha(), 1.0f, 0.03f);
}

TEST_F(MatchMessagesTest, AMessageWithoutItsGroupOrWithoutTheObjectShowsNothing) {
    settings.nextWaveSFX = "NextWave";
    BuildBattle(1, {{1}});
    MessageCaller* caller = Caller();
    caller->Show("Wave 1", true);
    EXPECT_TRUE(caller->ended) << "no message object";
    // Made after BuildBattle and after a Show that found nothing, so the lookup cannot be settled
    // once and for all at the start.
    WaveMessage message = MakeWaveMessage(false);
    caller->ended = false;
    caller->Show("Wave 1", true);
    EXPECT_TRUE(caller->ended);
    EXPECT_EQ(message.label->Text(), "Wave 1") << "the text is still given";
    EXPECT_EQ(Events(trace), Trace{}) << "no sound without a message to show";
}

// The end of a battle without meta data: the built-in text for each side.
struct EndTextCase {
    const char* name;
    // Picks the side to kill and is also the win flag expected in the result.
    bool allyWin;
    const char* text;
    // Compared exactly, so it must match the color the test gives to the winning side.
    Engine::Color color;
};

class MatchEndTextTest : public BattleFixture, public ::testing::WithParamInterface<EndTextCase> {};

TEST_P(MatchEndTextTest, ATestArenaShowsItsEndTextBeforeTheResult) {
    const EndTextCase& c = GetParam();
    Engine::GameObject* labelObject = Engine::RectTransform::Create("WinText")->GetGameObject();
    auto* label = labelObject->AddComponent<Engine::RichTextLabel>();
    // Both the component and its object start switched off, so the director has to turn on each of
    // them.
    label->SetEnabled(false);
    labelObject->SetActive(false);
    BuildBattle(1, {{1}});
    match->m_winText = label;
    match->m_allyWinColor = Engine::Color(0.2f, 0.9f, 0.3f, 1.0f);
    match->m_enemyWinColor = Engine::Color(0.9f, 0.1f, 0.1f, 1.0f);
    ASSERT_TRUE(RunUntilReleased());
    KillAll(!c.allyWin);
    // 0.5 s of battle time and a frame, then the text.
    StepSeconds(0.55f);
    EXPECT_TRUE(labelObject->ActiveSelf());
    EXPECT_TRUE(label->Enabled());
    EXPECT_EQ(label->Text(), c.text);
    EXPECT_EQ(label->GetColor(), c.color);
    EXPECT_TRUE(results.empty()) << "the text stands for a second first";
    // Now 1.45 s after the kill: 0.5 s to the text and 1 s of showing it put the hand-off at about
    // 1.5 s, which the next 0.2 s passes.
    StepSeconds(0.9f);
    EXPECT_TRUE(results.empty());
    StepSeconds(0.2f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].win, c.allyWin);
}

INSTANTIATE_TEST_SUITE_P(Table, MatchEndTextTest,
                         ::testing::Values(EndTextCase{"Win", true, "Good job!", Engine::Color(0.2f, 0.9f, 0.3f, 1.0f)},
                                           EndTextCase{"Loss", false, "Wasted!", Engine::Color(0.9f, 0.1f, 0.1f, 1.0f)}),
                         [](const ::testing::TestParamInfo<EndTextCase>& c) { return std::string(c.param.name); });

TEST_F(MatchMessagesTest, ABattleWithMetaDataShowsNoEndText) {
    auto* label = Engine::RectTransform::Create("WinText")->GetGameObject()->AddComponent<Engine::RichTextLabel>();
    BuildBattle(1, {{1}});
    match->m_winText = label;
    match->m_useDataFromMeta = true;
    ASSERT_TRUE(RunUntilReleased());
    KillAll(false);
    // Where an end text is shown it comes before the result, so by now the label would have been
    // written.
    ASSERT_TRUE(RunUntil([this] { return !results.empty(); }, 5.0f));
    EXPECT_EQ(label->Text(), "");
}

TEST_F(MatchMessagesTest, WithoutAFightRecordTheReloadButtonAppearsAndBouncesForGood) {
    Engine::GameObject* button = Engine::RectTransform::Create("Reload")->GetGameObject();
    {
        // The guard's block ends before the button is switched off, so the components activate
        // with the name already set and the button then starts hidden.
        Engine::DeferActivation defer;
        button->AddComponent<ReloadSceneButton>();
        button->AddComponent<NamedObject>()->globalName = MatchManager::ReloadSceneButtonName;
    }
    button->SetActive(false);
    BuildBattle(1, {{1}});
    // With no receiver for the result, the director shows the button instead.
    match->SetResultHandOff(nullptr);
    ASSERT_TRUE(RunUntilReleased());
    KillAll(false);
    ASSERT_TRUE(RunUntil([&] { return button->ActiveSelf(); }, 5.0f));
    Engine::Transform* node = button->GetTransform();
    // Taken as soon as the button appears; all later offsets are measured from it.
    const float rest = node->LocalPosition().y;
    // Up 50 over 0.5 s, down 60 over 0.6 s, up 10 over 0.05 s, a second's rest, and again.
    auto extremes = [&](float seconds) {
        // Starting both at zero makes a still button report 0 and 0.
        float high = 0.0f, low = 0.0f;
        for (float t = 0.0f; t < seconds; t += 0.01f) {
            Step(0.01f);
            high = std::max(high, node->LocalPosition().y - rest);
            low = std::min(low, node->LocalPosition().y - rest);
        }
        return std::pair{high, low};
    };
    // The bounce takes 0.5 + 0.6 + 0.05 = 1.15 s, so 1.3 s holds all of it. The next 0.7 s ends at
    // 2.0 s, inside the rest that lasts until 2.15 s. The last window is as long as one full
    // cycle, so the second bounce falls into it.
    const auto [high, low] = extremes(1.3f);
    EXPECT_NEAR(high, 50.0f, 0.5f);
    EXPECT_NEAR(low, -10.0f, 0.5f);
    EXPECT_NEAR(node->LocalPosition().y, rest, 0.01f);
    const auto [restHigh, restLow] = extremes(0.7f);
    EXPECT_NEAR(restHigh, 0.0f, 0.01f) << "the rest between two bounces";
    EXPECT_NEAR(restLow, 0.0f, 0.01f);
    const auto [againHigh, againLow] = extremes(2.15f);
    EXPECT_NEAR(againHigh, 50.0f, 0.5f) << "the bounce repeats";
    EXPECT_NEAR(againLow, -10.0f, 0.5f);
}

TEST_F(MatchMessagesTest, WithATutorialInTheSceneTheDirectorRunsNoWavesAndDecidesNothing) {
    Engine::GameObject::Create("Tutorial")->AddComponent<FakeTutorial>();
    BuildBattle(1, {{1, ApproachDirection::Front}});
    ASSERT_TRUE(match->IsTutorialPresent());
    StepSeconds(3.0f);
    EXPECT_EQ(match->CurrentWaveNumber(), 0);
    EXPECT_EQ(match->AllyCarsCount(), 0) << "the tutorial spawns the cars itself";
    // The tutorial's cars fight; losing every one of them ends nothing.
    ASSERT_NE(match->SpawnCar(Record("Ally"), true), nullptr);
    ASSERT_NE(match->SpawnCar(Record("Foe"), false), nullptr);
    // The wave was set up to come from the front, but no wave has started, so its approach is not
    // in force.
    EXPECT_EQ(match->CurrentWaveApproach(), ApproachDirection::Back);
    KillAll(false);
    KillAll(true);
    // An ordinary battle hands off its result about 1.5 s after the last kill, so 3 s without one
    // shows that no end is on its way.
    StepSeconds(3.0f);
    EXPECT_FALSE(match->HasMatchEnded());
    EXPECT_TRUE(results.empty());
}

TEST_F(MatchMessagesTest, TheArenaContextPutsItsTutorialIntoTheSceneOnce) {
    BuildBattle(1, {{1}});
    // The template carries a FakeTutorial too, yet the count after the first apply is 1, so the
    // search leaves templates out.
    auto count = [] { return Engine::Runtime::Current()->FindObjectsOfType<FakeTutorial>(true).size(); };
    Engine::GameObject* tutorialTemplate = Engine::GameObject::CreateTemplate("BattleTutorial");
    tutorialTemplate->AddComponent<FakeTutorial>();
    ArenaContext context;
    context.tutorial = tutorialTemplate;
    TestSupport::LogCapture log;
    match->ApplyArenaContext(context);
    EXPECT_EQ(count(), 1u);
    EXPECT_TRUE(MatchManager::TutorialInScene());
    EXPECT_TRUE(log.Warnings().empty());
    // Applying the same context again meets the tutorial from the first call, adds no second one
    // and logs the warning.
    match->ApplyArenaContext(context);
    EXPECT_EQ(count(), 1u) << "the one in the scene stays the only one";
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{MatchManager::TutorialPresentWarning});
}

}  // namespace
