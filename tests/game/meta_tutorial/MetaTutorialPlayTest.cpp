#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Pointer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Screen.h"
#include "framework/meta_system/Meta.h"
#include "game/meta_tutorial/MetaTutorial.h"
#include "game/meta_tutorial/MetaTutorialDialogue.h"
#include "game/meta_tutorial/MetaTutorialSequence.h"
#include "game/meta_tutorial/MetaTutorialStep.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenRewards.h"
#include "game/meta_ui/PartItemWindow.h"
#include "game/meta_ui/QuestionWindow.h"
#include "game/progression/FightHooks.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaStage.h"
#include "game/scenes/GameScenes.h"
#include "game/shell/SceneLoader.h"
#include "harness/HeadlessGame.h"
#include "harness/MetaPlaythrough.h"
#include "harness/MetaTutorialMoves.h"
#include "harness/TestPlayer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tests/game/tutorial/Pointing.h"

namespace MetaTutorialTests {
namespace {

using Role = CanvasScreenManager::ScreenRole;
constexpr float kFrame = 1.0f / 60.0f;

// The result windows stay shut: a won fight grants its rewards and comes back by itself.
struct NoResultWindows : IFightHooks {};

// A player of the first screens, who does what the tutorial asks through pointer taps: taps a
// line away once it has shown (when it may be tapped away), and taps what the arrow points at,
// a little inside its edge. Over the same data folder, one game after another.
class MetaTutorialPlayTest : public testing::Test {
protected:
    TestSupport::LogCapture quiet;
    TestSupport::TempDir data;
    std::unique_ptr<HeadlessGame> game;
    NoResultWindows hooks;

    void TearDown() override {
        IFightHooks::Install(nullptr);
        game.reset();
    }

    // A new game over the saved data, past the battle tutorial, standing in the meta scene.
    void Start() {
        game.reset();
        game = std::make_unique<HeadlessGame>(data.Path());
        ASSERT_TRUE(game->Runner().Boot());
        if (!MetaFight::Instance()->IsGameplayTutorialCompleted()) {
            MetaFight::Instance()->SetGameplayTutorialCompleted(true);
            VL::MetaSystem::Meta::Instance()->ForceSave();
        }
        IFightHooks::Install(&hooks);
    }
    // The player quits (the save is written).
    void Quit() {
        IFightHooks::Install(nullptr);
        game.reset();
    }

    static MetaTutorial* Runner() { return MetaTutorial::Instantiated() ? MetaTutorial::EarlyInstance() : nullptr; }
    static MetaTutorialSequence* Sequence(const char* id) {
        return dynamic_cast<MetaTutorialSequence*>(VL::MetaSystem::Meta::Instance()->FindObject(id));
    }
    static bool InMeta() {
        Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
        return scene && scene->Name() == GameScenes::MetaScene && SceneLoader::Initialized() && !SceneLoader::Instance()->loading();
    }
    static bool OnScreen(Role role) {
        return InMeta() && CanvasScreenManager::Initialized() && CanvasScreenManager::Instance()->IsScreenCurrent(role);
    }

    void Tap(Engine::Vector2 at) {
        Engine::Pointer::Down(at);
        game->Runtime().Step(kFrame);
        Engine::Pointer::Up(at);
        game->Runtime().Step(kFrame);
        ++taps;
    }

    // Taps the middle of the first of `buttons` that shows; whether there was one.
    bool TapShown(std::initializer_list<Engine::Button*> buttons) {
        for (Engine::Button* button : buttons) {
            if (!button || !button->GetGameObject()->ActiveInHierarchy()) continue;
            const auto corners = button->GetGameObject()->GetComponent<Engine::RectTransform>()->GetWorldCorners();
            const Engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
            Tap({centre.x, centre.y});
            return true;
        }
        return false;
    }
    template <class T>
    static T* Shown() {
        for (T* found : Engine::Runtime::Current()->FindObjectsOfType<T>())
            if (found->GetGameObject()->ActiveInHierarchy()) return found;
        return nullptr;
    }
    static Engine::Button* InstallButton() {
        PartItemWindow* window = Shown<PartItemWindow>();
        Engine::Button* button = window ? window->m_InstallButton.Get() : nullptr;
        return button && button->GetGameObject()->ActiveInHierarchy() ? button : nullptr;
    }

    // One move of the player, or one frame when nothing is asked.
    void Play() {
        const MetaTutorialMove move = MetaTutorialMove::Next();
        if (move.kind == MetaTutorialMove::Kind::Line) {
            Tap(move.at);
            ++lineTaps;
            return;
        }
        if (move.kind == MetaTutorialMove::Kind::Claim) {
            Tap(move.at);
            ++claimTaps;
            return;
        }
        if (move.kind == MetaTutorialMove::Kind::Arrow) {
            // What the arrow points at is not covered by the tutorial's own speech box or fade.
            if (!move.coveredBy.empty())
                covered.push_back(move.coveredBy + " at " + std::to_string(move.at.x) + "," + std::to_string(move.at.y));
            CheckSpeechBox(move.at);
            Tap(move.at);
            ++arrowTaps;
            game->Runtime().StepSeconds(MetaTutorialMove::ArrowSettleSeconds, kFrame);
            return;
        }
        game->Runtime().Step(kFrame);
        ++frames;
        if (Engine::Scene* scene = Engine::SceneManager::GetActiveScene(); scene && scene->Name() != lastScene) {
            lastScene = scene->Name();
            scenes += lastScene + "@" + std::to_string(frames) + " ";
        }
    }
    // Plays until `done` or `seconds` of play have passed; whether `done` came.
    bool PlayUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            Play();
        }
        return done();
    }

    // The steps of the sequence with their phases, and the speech box's state.
    static std::string Trace() {
        std::string text;
        for (const auto& step : Runner()->AllSteps())
            if (step) text += step->GetGameObject()->Name() + "|";
        text += " dialogue " + std::to_string(static_cast<int>(Runner()->DialogueManager()->State()));
        return text;
    }
    static int StartingCars() {
        int count = 0;
        for (const MetaCar* car : VL::MetaSystem::Meta::Instance()->FindObjects<MetaCar>()) count += car->unlocked() ? 1 : 0;
        return std::min<int>(count, static_cast<int>(VL::MetaSystem::Meta::Instance()->FindObjects<MetaCarSlot>().size()));
    }
    static int TeamSize() {
        int count = 0;
        for (const MetaCarSlot* slot : VL::MetaSystem::Meta::Instance()->FindObjects<MetaCarSlot>()) count += slot->selectedCar() ? 1 : 0;
        return count;
    }
    static long OpenedChests() {
        const auto& opens = MetaFight::Instance()->ChestOpens();
        return std::count(opens.begin(), opens.end(), true);
    }

    static bool InArena() {
        const Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
        return scene && scene->Name() == GameScenes::ArenaScene;
    }
    static MetaCar* FirstCar() { return dynamic_cast<MetaCar*>(VL::MetaSystem::Meta::Instance()->FindObject("Car_Ironstride")); }
    static MetaPartItem* FirstPart() {
        return dynamic_cast<MetaPartItem*>(VL::MetaSystem::Meta::Instance()->FindObject("Part_EngineNormal"));
    }
    // The vehicle's sequence is the runner's and waits, its fade down, for the hub.
    static bool VehicleWaits() {
        return Runner() && Runner()->CurrentSequence() == Sequence("Tutorial_Meta3_Vehicle") && !Runner()->IsFadeActive();
    }

    // From a fresh save: the first screens' sequence played into the first fight, the fight won,
    // and the chests' sequence played on its rewards screen, until the vehicle's sequence waits
    // for the hub. `duringTheChests` runs once while the chests' sequence plays.
    void PlayToTheVehicleSequence(const std::function<void()>& duringTheChests = {}) {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(PlayUntil(InArena, 120.0f)) << "the first screens' sequence leads into the fight " << Trace();
        ASSERT_TRUE(PlayUntil([] { return InMeta() && Runner() && Runner()->CurrentSequence() == Sequence("Tutorial_Meta2_Rewards"); },
                              600.0f))
            << "scenes " << scenes;
        if (duringTheChests) duringTheChests();
        ASSERT_TRUE(PlayUntil(VehicleWaits, 60.0f)) << Trace();
        ASSERT_TRUE(Sequence("Tutorial_Meta2_Rewards")->completed());
        ASSERT_TRUE(OnScreen(Role::Rewards));
    }
    // The rewards screen's Continue, yes to leaving the other chests, and the hub with the
    // windows it brings up tapped away.
    void ContinueToTheHub() {
        CanvasScreenRewards* rewards = Shown<CanvasScreenRewards>();
        ASSERT_NE(rewards, nullptr);
        ASSERT_TRUE(TapShown({rewards->m_ContinueButton.Get()}));
        ASSERT_NO_FATAL_FAILURE(SayYes());
        ASSERT_TRUE(PlayUntil([] { return OnScreen(Role::Hub); }, 20.0f)) << Trace();
        TestPlayer player(game->Runtime());
        MetaPlaythrough play(player);
        for (int round = 0; round < 3; ++round) {
            player.Step(60);
            EXPECT_TRUE(play.DismissWindows()) << player.lastError;
        }
    }
    // Yes in the question window, when one shows.
    void SayYes() {
        game->Runtime().StepSeconds(1.0f, kFrame);
        if (QuestionWindow* question = Shown<QuestionWindow>()) {
            ASSERT_TRUE(TapShown({question->m_PositiveDesiredButton.Get(), question->m_PositiveDefaultButton.Get(),
                                  question->m_PositiveWarningButton.Get()}));
        }
    }
    // The vehicle's sequence played from the hub to its part's window, Install offered.
    void PlayToTheInstall() {
        ASSERT_TRUE(PlayUntil([] { return InstallButton() != nullptr; }, 60.0f)) << "the part's slot " << Trace();
        game->Runtime().StepSeconds(1.0f, kFrame);
    }
    // The sequence's part and the player's own: the spare count, and the car's fitted slots.
    static std::string Parts() {
        std::string text = "spare " + std::to_string(FirstPart()->count()) + ", fitted";
        for (const auto& slot : FirstCar()->installedItems()) text += " " + (slot ? slot->metaID() : std::string("-"));
        return text;
    }

    // An axis-aligned rect in pointer coordinates.
    struct Box {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool Crosses(const Box& o) const { return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY; }
        std::string Text() const {
            return "(" + std::to_string(static_cast<int>(minX)) + "," + std::to_string(static_cast<int>(minY)) + ")-(" +
                   std::to_string(static_cast<int>(maxX)) + "," + std::to_string(static_cast<int>(maxY)) + ")";
        }
    };
    static Box BoxOf(const Engine::RectTransform* rect) {
        const auto c = rect->GetWorldCorners();
        Box box{c[0].x, c[0].y, c[0].x, c[0].y};
        for (const auto& p : c) {
            box.minX = std::min(box.minX, p.x), box.maxX = std::max(box.maxX, p.x);
            box.minY = std::min(box.minY, p.y), box.maxY = std::max(box.maxY, p.y);
        }
        return box;
    }
    // The element the arrow asks to tap: the button (or card) under the tap, below the tutorial's
    // own canvas.
    static const Engine::RectTransform* TargetAt(Engine::Vector2 at) {
        for (const auto& hit : Engine::EventSystem::Current()->RaycastAll(at)) {
            if (!hit.gameObject || hit.gameObject->GetComponentInParent<MetaTutorial>(true)) continue;
            Engine::Transform* t = hit.gameObject->GetTransform();
            for (Engine::Transform* up = t; up; up = up->Parent())
                if (up->GetGameObject()->GetComponent<Engine::Selectable>())
                    return up->GetGameObject()->GetComponent<Engine::RectTransform>();
            return hit.gameObject->GetComponent<Engine::RectTransform>();
        }
        return nullptr;
    }
    // At every step whose arrow asks for a tap while the speech box shows a line: the box stays
    // clear of the element to tap, and its tail and the arrow point at that element: each one's
    // line meets it, and the tail ends just short of it (or of the arrow, in line with it).
    void CheckSpeechBox(Engine::Vector2 at) {
        MetaTutorialDialogue* dialogue = Runner()->DialogueManager();
        Engine::RectTransform* boxRect = dialogue ? dialogue->m_mainTransform.Get() : nullptr;
        if (!boxRect || !boxRect->GetGameObject()->ActiveInHierarchy() ||
            dialogue->State() == MetaTutorialDialogue::DialogueState::CLOSED)
            return;
        const Engine::RectTransform* target = TargetAt(at);
        const std::string line = dialogue->m_dialogueText ? dialogue->m_dialogueText->Text() : std::string();
        const std::string step = StepName() + " '" + line + "'";
        if (!target) {
            speechBoxFaults.push_back(step + ": nothing to tap under the arrow");
            return;
        }
        const Box t = BoxOf(target);
        const std::string what = target->GetGameObject()->Name() + " " + t.Text();
        Box box = BoxOf(boxRect);
        if (Engine::RectTransform* back = dialogue->m_backgroundContainer.Get()) {
            const Box b = BoxOf(back);
            box = {std::min(box.minX, b.minX), std::min(box.minY, b.minY), std::max(box.maxX, b.maxX), std::max(box.maxY, b.maxY)};
        }
        ++speechBoxChecks;
        if (box.Crosses(t)) speechBoxFaults.push_back(step + ": box " + box.Text() + " crosses " + what);
        const Engine::Rect aim = Pointing::WorldRect(target);
        const auto* arrowRect = Runner()->m_highlightArrow->GetGameObject()->GetComponent<Engine::RectTransform>();
        const Pointing::Pointer arrow = Pointing::PointerOf(arrowRect);
        if (!Pointing::PointsInto(arrow, aim)) speechBoxFaults.push_back(step + ": the arrow misses " + what);
        Engine::Image* tailImage = dialogue->m_dialogueArrow.Get();
        if (!tailImage || !tailImage->GetGameObject()->ActiveInHierarchy()) {
            speechBoxFaults.push_back(step + ": no tail");
            return;
        }
        const auto* tail = tailImage->GetGameObject()->GetComponent<Engine::RectTransform>();
        const Pointing::Pointer p = Pointing::PointerOf(tail);
        const float length = std::hypot(p.tip.x - p.back.x, p.tip.y - p.back.y);
        const float unit = tail->SizeDelta().y > 0.0f ? length / tail->SizeDelta().y : 1.0f;
        const std::string tip = std::to_string(static_cast<int>(p.tip.x)) + "," + std::to_string(static_cast<int>(p.tip.y));
        if (!Pointing::PointsInto(p, aim)) speechBoxFaults.push_back(step + ": the tail tip " + tip + " points past " + what);
        // It ends just short of the element, or of the arrow's reach where it comes in from the arrow's side.
        const float arrowReach = Pointing::DistanceTo(p.tip, Pointing::WorldRect(arrowRect)) - MetaTutorial::ArrowBob * unit;
        if (std::min(Pointing::DistanceTo(p.tip, aim), arrowReach) > (MetaTutorialDialogue::TailGap + 2.0f) * unit)
            speechBoxFaults.push_back(step + ": the tail tip " + tip + " stops short of " + what);
    }
    static std::string StepName() {
        std::string names;
        for (const auto& step : Runner()->AllSteps())
            if (step && step->IsRunning()) names += step->GetGameObject()->Name() + "/";
        return names;
    }

    int speechBoxChecks = 0;
    std::vector<std::string> speechBoxFaults;
    std::vector<std::string> covered;
    // The scenes the game went through, with the frame each was entered on.
    int frames = 0;
    std::string lastScene, scenes;
    int taps = 0, lineTaps = 0, claimTaps = 0, arrowTaps = 0;
};

// From a fresh save: the hub under the fade, a line tapped away, the map, the first stage's card,
// its team page and the fight; a restart on the map plays the sequence again from the hub; after
// the won fight the rewards screen shows the chests and the first one is opened; a restart after
// that closes the chest again and plays the chests once more; back on the hub a part is given and
// installed on the first car through the collection and the vehicle screen; then nothing is left to play.
TEST_F(MetaTutorialPlayTest, AFreshSavePlaysTheFirstScreensByTappingWhatTheArrowShowsAndResumesAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NE(Runner(), nullptr);
    ASSERT_TRUE(PlayUntil([] { return Runner()->IsFadeActive() && Runner()->CurrentSequence(); }, 10.0f))
        << ::testing::PrintToString(quiet.Errors());
    EXPECT_TRUE(OnScreen(Role::Hub));
    EXPECT_EQ(Runner()->CurrentSequence(), Sequence("Tutorial_Meta1_FirstStage"));
    EXPECT_TRUE(Runner()->IsCapturingCancel()) << "the back key is the tutorial's while it plays";
    {
        // The header bar's buttons lie under the fade: they cannot lead away from the steps.
        const auto hits = Engine::EventSystem::Current()->RaycastAll(
            {static_cast<float>(Engine::Screen::Width()) - 160.0f, static_cast<float>(Engine::Screen::Height()) - 40.0f});
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().gameObject->Name(), "Fade");
    }
    ASSERT_TRUE(PlayUntil([] { return OnScreen(Role::MetaMap); }, 30.0f)) << "the battle button leads to the map" ;
    EXPECT_GE(lineTaps, 1);
    EXPECT_GE(arrowTaps, 1);

    // A restart on the map: the sequence is not done and plays again over the hub.
    Quit();
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_FALSE(Sequence("Tutorial_Meta1_FirstStage")->completed());
    lineTaps = arrowTaps = 0;
    ASSERT_TRUE(PlayUntil([] { return Runner()->IsFadeActive() && Runner()->CurrentSequence(); }, 10.0f));
    EXPECT_TRUE(OnScreen(Role::Hub));
    ASSERT_TRUE(PlayUntil([] { return OnScreen(Role::MetaMap); }, 30.0f));
    ASSERT_TRUE(PlayUntil([] { return OnScreen(Role::Stage); }, 30.0f)) << "the first stage's card";
    ASSERT_TRUE(PlayUntil([] { return OnScreen(Role::SelectTeam); }, 30.0f)) << "the stage page's team button";
    ASSERT_TRUE(PlayUntil([] { return Engine::SceneManager::GetActiveScene()->Name() == GameScenes::ArenaScene; }, 30.0f))
        << "the team page's fight button " << ::testing::PrintToString(covered) << Trace();
    EXPECT_TRUE(Sequence("Tutorial_Meta1_FirstStage")->completed());
    EXPECT_EQ(arrowTaps, 4 + StartingCars()) << "the battle button, the card, the team button, each car and the fight button";
    EXPECT_EQ(TeamSize(), StartingCars()) << "every starting car was tapped into the team";

    // The fight plays itself; the win brings the rewards screen and its sequence.
    ASSERT_TRUE(PlayUntil([] { return InMeta() && Runner() && Runner()->CurrentSequence(); }, 600.0f))
        << "scenes " << scenes << ::testing::PrintToString(quiet.Errors());
    auto* stage = dynamic_cast<MetaStage*>(VL::MetaSystem::Meta::Instance()->FindObject("Stage_Outskirts1"));
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(stage->Completed()) << "the first stage was won";
    EXPECT_EQ(Runner()->CurrentSequence(), Sequence("Tutorial_Meta2_Rewards"));
    ASSERT_TRUE(PlayUntil([] { return OnScreen(Role::Rewards) && Runner()->IsFadeActive(); }, 20.0f));
    arrowTaps = 0;
    ASSERT_TRUE(PlayUntil([this] { return arrowTaps == 1; }, 30.0f)) << "the arrow over the first chest";
    const int openedBefore = OpenedChests();
    EXPECT_GE(openedBefore, 1) << "the tap opened the chest";

    // A restart with the chest open: it is closed again and the chests play once more.
    Quit();
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_FALSE(Sequence("Tutorial_Meta2_Rewards")->completed());
    arrowTaps = 0;
    ASSERT_TRUE(PlayUntil([] { return OnScreen(Role::Rewards) && Runner()->CurrentSequence(); }, 20.0f));
    EXPECT_LT(OpenedChests(), openedBefore) << "the abort step closed the opened chest";
    ASSERT_TRUE(PlayUntil([] { return Sequence("Tutorial_Meta2_Rewards")->completed(); }, 60.0f)) << Trace();
    EXPECT_EQ(arrowTaps, 1);

    // The vehicle's sequence follows and waits for the hub: the player leaves the rewards screen
    // (and says yes to leaving the other chests closed).
    const auto vehicleWaits = [] { return Runner()->CurrentSequence() == Sequence("Tutorial_Meta3_Vehicle") && !Runner()->IsFadeActive(); };
    ASSERT_TRUE(PlayUntil(vehicleWaits, 10.0f)) << Trace();
    CanvasScreenRewards* rewards = Shown<CanvasScreenRewards>();
    ASSERT_NE(rewards, nullptr);
    ASSERT_TRUE(TapShown({rewards->m_ContinueButton.Get()}));
    game->Runtime().StepSeconds(1.0f, kFrame);
    if (QuestionWindow* question = Shown<QuestionWindow>()) {
        EXPECT_TRUE(TapShown({question->m_PositiveDesiredButton.Get(), question->m_PositiveDefaultButton.Get(),
                              question->m_PositiveWarningButton.Get()}));
    }
    ASSERT_TRUE(PlayUntil([] { return OnScreen(Role::Hub) && Runner()->IsFadeActive(); }, 20.0f)) << Trace();
    auto* car = dynamic_cast<MetaCar*>(VL::MetaSystem::Meta::Instance()->FindObject("Car_Ironstride"));
    auto* part = dynamic_cast<MetaPartItem*>(VL::MetaSystem::Meta::Instance()->FindObject("Part_EngineNormal"));
    ASSERT_NE(car, nullptr);
    ASSERT_NE(part, nullptr);
    arrowTaps = claimTaps = 0;
    ASSERT_TRUE(PlayUntil([] { return OnScreen(Role::Collection); }, 30.0f)) << "the hub's collection button " << Trace();
    ASSERT_TRUE(PlayUntil([] { return OnScreen(Role::Vehicle); }, 30.0f)) << "the first car's card " << Trace();
    ASSERT_TRUE(PlayUntil([] { return InstallButton() != nullptr; }, 30.0f)) << "the part's slot " << Trace();
    EXPECT_EQ(arrowTaps, 3) << "the collection button, the car's card and the part's slot";
    EXPECT_GE(part->count(), 1) << "the part was given for the slot";
    EXPECT_EQ(claimTaps, 1) << "the spare part claimed in its reward window";
    // The window has grown in; the player installs the part.
    game->Runtime().StepSeconds(1.0f, kFrame);
    ASSERT_TRUE(TapShown({InstallButton()}));
    ASSERT_TRUE(PlayUntil([] { return Runner()->Finished(); }, 60.0f)) << Trace();
    EXPECT_TRUE(Sequence("Tutorial_Meta3_Vehicle")->completed());
    const auto installed = car->installedItems();
    EXPECT_TRUE(std::any_of(installed.begin(), installed.end(), [part](const auto& item) { return item.Get() == part; }))
        << "the part is in the car";
    EXPECT_TRUE(PlayUntil([] { return !Runner()->IsFadeActive(); }, 2.0f)) << "the fade goes";
    EXPECT_FALSE(Runner()->IsCapturingCancel());
    EXPECT_TRUE(covered.empty()) << ::testing::PrintToString(covered);
    EXPECT_GE(speechBoxChecks, 8) << "every step that shows a line over what to tap";
    EXPECT_TRUE(speechBoxFaults.empty()) << ::testing::PrintToString(speechBoxFaults);
    EXPECT_TRUE(quiet.Errors().empty()) << ::testing::PrintToString(quiet.Errors());
}


// The whole meta tutorial from a fresh save, on a window of each size: at every step that shows
// a line while the arrow asks for a tap, the line's box stays clear of the element to tap and its
// tail and the arrow point at that one element.
class MetaTutorialPointingTest : public MetaTutorialPlayTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void TearDown() override {
        MetaTutorialPlayTest::TearDown();
        Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight);
    }
};

TEST_P(MetaTutorialPointingTest, EveryLinesTailAndTheArrowPointAtTheElementToTap) {
    Engine::Screen::SetSize(GetParam().first, GetParam().second);
    ASSERT_NO_FATAL_FAILURE(PlayToTheVehicleSequence());
    ASSERT_NO_FATAL_FAILURE(ContinueToTheHub());
    ASSERT_TRUE(PlayUntil([] { return Runner()->IsFadeActive(); }, 20.0f)) << Trace();
    ASSERT_NO_FATAL_FAILURE(PlayToTheInstall());
    ASSERT_TRUE(TapShown({InstallButton()}));
    ASSERT_TRUE(PlayUntil([] { return Runner()->Finished(); }, 60.0f)) << Trace();
    // The first screens' Battle, stage card, team button, each car and Fight; the first chest;
    // the hub's Collection and the part's slot (the collection's car card has no line).
    EXPECT_EQ(speechBoxChecks, 7 + StartingCars());
    EXPECT_TRUE(speechBoxFaults.empty()) << ::testing::PrintToString(speechBoxFaults);
    EXPECT_TRUE(covered.empty()) << ::testing::PrintToString(covered);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MetaTutorialPointingTest,
                         ::testing::Values(std::pair{1024, 576}, std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{3840, 2160}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });


// A fight asked for while the vehicle's sequence waits for the hub (after the chests, Play again,
// yes, the team page's Play) starts: the loading screen does not wait for a sequence that waits
// on the player. The sequence is left uncompleted and plays again from its start on the next
// visit of the meta scene.
TEST_F(MetaTutorialPlayTest, AFightAskedForWhileTheVehicleSequenceWaitsForTheHubStartsAndTheSequencePlaysLater) {
    ASSERT_NO_FATAL_FAILURE(PlayToTheVehicleSequence());
    CanvasScreenRewards* rewards = Shown<CanvasScreenRewards>();
    ASSERT_NE(rewards, nullptr);
    ASSERT_TRUE(TapShown({rewards->m_PlayAgainButton.Get()}));
    ASSERT_NO_FATAL_FAILURE(SayYes());
    TestPlayer player(game->Runtime());
    ASSERT_TRUE(player.StepUntil([&] { return player.OnScreen(Role::Stage) || player.OnScreen(Role::SelectTeam); }, 600))
        << player.DescribeClickable();
    if (player.OnScreen(Role::Stage)) ASSERT_TRUE(player.Click("ChooseTeam")) << player.lastError;
    ASSERT_TRUE(player.StepUntil([&] { return player.OnScreen(Role::SelectTeam); }, 600));
    ASSERT_TRUE(player.Click("Play")) << player.lastError;
    EXPECT_TRUE(PlayUntil(InArena, 30.0f)) << "the fight starts; scenes " << scenes << Trace();
    EXPECT_FALSE(Sequence("Tutorial_Meta3_Vehicle")->completed());

    // Back from the fight, the sequence plays from its start: the hub, its part, its install.
    ASSERT_TRUE(PlayUntil([] { return OnScreen(Role::Rewards); }, 600.0f)) << "scenes " << scenes;
    ASSERT_NO_FATAL_FAILURE(ContinueToTheHub());
    ASSERT_TRUE(PlayUntil([] { return Runner()->CurrentSequence() == Sequence("Tutorial_Meta3_Vehicle") && Runner()->IsFadeActive(); },
                          20.0f))
        << Trace();
    ASSERT_NO_FATAL_FAILURE(PlayToTheInstall());
    ASSERT_TRUE(TapShown({InstallButton()}));
    ASSERT_TRUE(PlayUntil([] { return Runner()->Finished(); }, 60.0f)) << Trace();
    EXPECT_TRUE(Sequence("Tutorial_Meta3_Vehicle")->completed());
    EXPECT_TRUE(quiet.Errors().empty()) << ::testing::PrintToString(quiet.Errors());
}

// The player owns the vehicle sequence's part (a chest's) and has fitted another part to the first
// car. The sequence's start keeps the fitted part; a restart while its part window offers Install
// takes back only the part it gave; and closing that window by its backdrop, then going to a
// stage's team page and tapping Play, starts the fight and takes back the given part again.
TEST_F(MetaTutorialPlayTest, TheVehicleSequenceTakesBackOnlyItsOwnPartAndAFightAskedForDuringItsInstallStarts) {
    std::size_t fittedSlot = MetaCar::SlotCount;
    ASSERT_NO_FATAL_FAILURE(PlayToTheVehicleSequence([&] {
        FirstPart()->SetCount(FirstPart()->count() + 1);
        MetaCar* car = FirstCar();
        ASSERT_TRUE(car->requiredItems);
        MetaCar::Items items = car->installedItems();
        for (std::size_t i = 0; i < items.size() && i < car->requiredItems->size(); ++i) {
            MetaPartItem* required = (*car->requiredItems)[i].Get();
            if (required && required != FirstPart() && fittedSlot == MetaCar::SlotCount) {
                items[i] = Engine::Handle<MetaPartItem>(required);
                fittedSlot = i;
            }
        }
        ASSERT_LT(fittedSlot, MetaCar::SlotCount);
        car->SetInstalledItems(items);
    }));
    const std::string owned = Parts();
    const int32_t ownedSpare = FirstPart()->count();
    ASSERT_TRUE(FirstCar()->installedItems()[fittedSlot]) << owned;
    ASSERT_GE(ownedSpare, 1) << owned;

    ASSERT_NO_FATAL_FAILURE(ContinueToTheHub());
    ASSERT_TRUE(PlayUntil([] { return Runner()->IsFadeActive(); }, 20.0f)) << Trace();
    EXPECT_EQ(Parts(), owned) << "the sequence's start leaves the player's parts alone";
    ASSERT_NO_FATAL_FAILURE(PlayToTheInstall());
    EXPECT_EQ(FirstPart()->count(), ownedSpare + 1) << "the sequence gave one part";

    // A restart: the sequence plays again from its start, without the part it gave.
    Quit();
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(Parts(), owned) << "the restart takes back only the part the sequence gave";
    ASSERT_TRUE(PlayUntil([] { return OnScreen(Role::Hub) && Runner()->IsFadeActive(); }, 20.0f)) << Trace();
    ASSERT_NO_FATAL_FAILURE(PlayToTheInstall());

    // The part window closed by its backdrop; a fight asked for from a stage's team page.
    TestPlayer player(game->Runtime());
    MetaPlaythrough play(player);
    ASSERT_TRUE(play.DismissTopWindow()) << player.lastError;
    EXPECT_FALSE(Runner()->IsInputBlocked()) << "the sequence waits for the install with the input free";
    auto* stage = dynamic_cast<MetaStage*>(VL::MetaSystem::Meta::Instance()->FindObject("Stage_Outskirts1"));
    ASSERT_NE(stage, nullptr);
    ASSERT_EQ(play.StartFight(*stage), "");
    EXPECT_TRUE(PlayUntil(InArena, 30.0f)) << "the fight starts; scenes " << scenes << Trace();
    EXPECT_FALSE(Sequence("Tutorial_Meta3_Vehicle")->completed());
    EXPECT_EQ(Parts(), owned) << "leaving the sequence takes back only the part it gave";
}

}  // namespace
}  // namespace MetaTutorialTests
