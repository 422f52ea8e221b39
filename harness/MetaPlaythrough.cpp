/*
 * Plays the game through its interface: it finds buttons and tiles by name, taps them through
 * m_player and steps frames until the expected screen shows. WinWithEffort ties the parts
 * together: PlayStage goes from the hub over the map and the team page into a fight and back
 * through the rewards, and UpgradeCars spends the gains between tries. The meta objects are read
 * to choose a move and to check that it worked, while the moves themselves are taps. A step may
 * destroy what a screen showed before it, so many of the objects kept across steps are held by
 * handle and tested again.
 */
#include "harness/MetaPlaythrough.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "framework/meta_system/Meta.h"
#include "game/battle/MatchManager.h"
#include "game/meta_tutorial/MetaTutorial.h"
#include "game/meta_ui/CanvasScreenCollection.h"
#include "game/meta_ui/CanvasScreenMetaMap.h"
#include "game/meta_ui/CanvasScreenRewardsChestSlot.h"
#include "game/meta_ui/CanvasScreenVehicle.h"
#include "game/meta_views/MetaCarAbilitiesView.h"
#include "game/meta_views/MetaCarRosterView.h"
#include "game/meta_views/MetaCarSlotView.h"
#include "game/meta_views/MetaXpItemView.h"
#include "game/meta_views/TeamSelector.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaKey.h"
#include "game/progression/MetaPlayer.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaStage.h"

using Role = CanvasScreenManager::ScreenRole;

namespace {

// The usual upper bound, in frames, for waiting on a screen. WinStage allows four times as many,
// 2400, since the game may still be starting.
constexpr int kScreenFrames = 600;

// The cars the team page's slots hold, as it shows them.
int SelectedCars() {
    // The loop returns on its first pass, so the first selector found answers. With no runtime or
    // no selector the count is 0, which PickTeam reports as failure.
    Engine::Runtime* runtime = Engine::Runtime::Current();
    for (TeamSelector* selector : runtime ? runtime->FindObjectsOfType<TeamSelector>() : std::vector<TeamSelector*>{})
        return static_cast<int>(selector->Team().size());
    return 0;
}

// A point of the backdrop behind a centred window: near the bottom-left corner of the screen.
Engine::Vector2 Backdrop() { return {24.0f, 24.0f}; }

// rfind with position 0 is a prefix test, so a name with something appended, such as "(Clone)",
// still matches.
bool ResultWindowShows(const TestPlayer& player) {
    const std::string top = player.TopWindow();
    return top.rfind("GameplayWinWindow", 0) == 0 || top.rfind("GameplayLoseWindow", 0) == 0;
}

}  // namespace

// Each of the six attempts lets the game settle, follows a waiting tutorial, closes the top window
// and then heads for the hub. A game that doesn't settle, or a window that doesn't close, ends it
// at once with false.
bool MetaPlaythrough::GoToHub() {
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (!m_player.StepUntil([&] { return m_player.InMetaAndIdle(); }, kScreenFrames)) return false;
        // Tutorial moves may have led to another screen, so the attempt starts over. With no move
        // made the code goes on, or a tutorial that can't be followed would use up all the
        // attempts.
        if (AwaitTutorial() && FollowTutorial() > 0) continue;
        if (!m_player.TopWindow().empty() && !DismissTopWindow()) return false;
        if (m_player.OnScreen(Role::Hub)) {
            // A sequence that waits for the hub starts there.
            if (AwaitTutorial() && FollowTutorial() > 0) continue;
            return true;
        }
        // A switch to the hub may already be under way; this short wait lets it arrive before
        // anything is pressed.
        if (m_player.StepUntil([&] { return m_player.OnScreen(Role::Hub); }, 30)) return true;
        // Back is the way out of a screen where the Hub button can't be clicked.
        if (!m_player.Click("Hub", 30)) m_player.PressBack();
        m_player.StepUntil([&] { return m_player.OnScreen(Role::Hub); }, kScreenFrames);
    }
    return m_player.OnScreen(Role::Hub);
}

// Asks for the top window anew each time, so one that opens while another closes is taken too. On
// false, lastError names the window that stayed.
bool MetaPlaythrough::DismissWindows() {
    while (!m_player.TopWindow().empty())
        if (!DismissTopWindow()) return false;
    return true;
}

// Works on the top window until another name, or none, is on top: at most eight taps, each
// followed by a wait of up to 60 frames. Windows are told apart by name alone, so a second one of
// the same name shares those eight taps. With no window open it succeeds at once.
bool MetaPlaythrough::DismissTopWindow() {
    const std::string top = m_player.TopWindow();
    if (top.empty()) return true;
    for (int tap = 0; tap < 8 && m_player.TopWindow() == top; ++tap) {
        // A window whose Close can't be clicked is tapped beside instead.
        if (!m_player.Click("Close", 0)) m_player.TapAt(Backdrop());
        m_player.StepUntil([&] { return m_player.TopWindow() != top; }, 60);
    }
    if (m_player.TopWindow() == top) {
        m_player.lastError = "the window '" + top + "' did not close (" + m_player.DescribeClickable() + ")";
        return false;
    }
    return true;
}

// Takes the strongest cars, cut to the number a team may hold, and changes only the slots that
// differ from that choice. Emptying comes before filling, because a full team has no place for a
// wanted car. One car in the team is enough for success, even if another wanted one could not be
// added.
bool MetaPlaythrough::PickTeam() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    TeamSelector* selector = nullptr;
    // Selectors on inactive objects are passed over; should several show, the last one found is
    // used.
    for (TeamSelector* shown : runtime ? runtime->FindObjectsOfType<TeamSelector>() : std::vector<TeamSelector*>{})
        if (shown->GetGameObject()->ActiveInHierarchy()) selector = shown;
    if (!selector) {
        m_player.lastError = "no team page shows";
        return false;
    }
    // The raw pointer must not be trusted after a step, so the handle is tested before each later
    // use of the page.
    const Engine::Handle<TeamSelector> page(selector);
    std::vector<MetaCar*> wanted = StrongestCars();
    if (wanted.size() > static_cast<std::size_t>(MetaCar::MaxSelectedCars)) wanted.resize(MetaCar::MaxSelectedCars);
    const auto isWanted = [&](const MetaCar* car) { return std::find(wanted.begin(), wanted.end(), car) != wanted.end(); };
    // The slots holding a car the player leaves at home are tapped empty first.
    for (const Engine::Handle<MetaCarSlotView>& handle : std::vector<Engine::Handle<MetaCarSlotView>>(selector->slots)) {
        // The loop walks a copy of the slot handles, so a tap that changes the page's own list
        // can't upset it. A slot that has gone in the meantime gives null and is passed over.
        MetaCarSlotView* slot = handle.Get();
        MetaCar* car = slot ? slot->GetSelectedCar() : nullptr;
        if (!car || isWanted(car)) continue;
        if (!m_player.ClickObject(slot->GetGameObject())) return false;
        m_player.Step(2);
        if (!page) return false;
    }
    // Then the roster entry of each wanted car not yet in the team.
    for (MetaCar* car : wanted) {
        if (!page) return false;
        // Read again for each car, since every tap may change the team. A car already in it is
        // left alone, as a tap could take it out again.
        const std::vector<MetaCar*> team = page->Team();
        if (std::find(team.begin(), team.end(), car) != team.end()) continue;
        Engine::GameObject* entry = nullptr;
        for (Engine::Selectable* shown : m_player.FindAll("RosterEntry(Clone)")) {
            auto* view = shown->GetGameObject()->GetComponent<MetaCarRosterView>();
            // The roster entries share one name, so the right one is known by the car it shows.
            if (view && view->GetObject() == car) entry = shown->GetGameObject();
        }
        // A car whose entry is missing or can't be tapped is passed over; the final count decides
        // whether the team will do.
        if (!entry || !m_player.ClickObject(entry)) continue;
        m_player.Step(2);
    }
    return SelectedCars() > 0;
}

// Locked cars are left out. The sort is stable, so cars of equal might keep the order in which
// they were found: mights 50, 80, 50 come out as 80, the first 50, the second 50.
std::vector<MetaCar*> MetaPlaythrough::StrongestCars() {
    std::vector<MetaCar*> cars;
    for (MetaCar* car : VL::MetaSystem::Meta::Instance()->FindObjects<MetaCar>())
        if (car->unlocked()) cars.push_back(car);
    std::stable_sort(cars.begin(), cars.end(), [](const MetaCar* a, const MetaCar* b) { return a->might() > b->might(); });
    return cars;
}

// Returns an empty string once Play is pressed for the right stage, otherwise what went wrong with
// the player's last error after it. The arena is not awaited here; FinishFight does that.
std::string MetaPlaythrough::StartFight(const MetaStage& stage) {
    const auto fail = [&](const std::string& what) { return what + ": " + m_player.lastError; };
    if (!GoToHub()) return fail("the hub never showed");
    if (!m_player.Click("Battle")) return fail("no Battle on the hub");
    if (!m_player.StepUntil([&] { return m_player.OnScreen(Role::MetaMap); }, kScreenFrames))
        return fail("the map never showed");
    // The chapter first (the hard tab opens for the chapter shown), then the map's difficulty
    // tab (named by the difficulty), then the chapter again as that difficulty scrolls it.
    const std::string chapterTab = "Chapter" + std::to_string(std::max(1, stage.ChapterIndex()));
    // A chapter index below 1 counts as 1, so both 0 and 1 lead to the tab "Chapter1".
    if (!m_player.Click(chapterTab)) return fail("no chapter tab");
    m_player.Step(10);
    CanvasScreenMetaMap* map = nullptr;
    for (CanvasScreenMetaMap* shown : Engine::Runtime::Current()->FindObjectsOfType<CanvasScreenMetaMap>())
        if (shown->GetGameObject()->ActiveInHierarchy()) map = shown;
    if (!map) return fail("no map screen shows");
    // Held by handle because the tab click and the frames after it may replace the map screen.
    const Engine::Handle<CanvasScreenMetaMap> shownMap(map);
    if (map->CurrentDifficulty() != stage.difficulty) {
        if (!m_player.Click(stage.DifficultyText(), 60)) return fail("no " + stage.DifficultyText() + " tab on the map");
        // The wait also ends when the map is gone, which keeps the handle from being used while
        // empty. The second test of shownMap then turns that case into a failure.
        if (!m_player.StepUntil([&] { return !shownMap || shownMap->CurrentDifficulty() == stage.difficulty; }, 60) || !shownMap)
            return fail("the " + stage.DifficultyText() + " tab did not switch the map (" + m_player.DescribeClickable() + ")");
        m_player.Step(20);
    }
    if (!m_player.Click(chapterTab)) return fail("no chapter tab");
    m_player.Step(10);
    if (!m_player.Click("Slot" + std::to_string(stage.StageIndex()))) return fail("no slot of " + stage.metaID());
    // Either page may follow the slot, and the stage page needs one more tap to reach the team
    // page.
    if (!m_player.StepUntil([&] { return m_player.OnScreen(Role::Stage) || m_player.OnScreen(Role::SelectTeam); },
                            kScreenFrames))
        return fail("neither the stage page nor the team page showed");
    if (m_player.OnScreen(Role::Stage)) {
        if (!m_player.Click("ChooseTeam")) return fail("no Choose team on the stage page");
        if (!m_player.StepUntil([&] { return m_player.OnScreen(Role::SelectTeam); }, kScreenFrames))
            return fail("the team page never showed");
    }
    if (!PickTeam()) return fail("no car could be picked");
    if (!m_player.Click("Play")) return fail("no Play on the team page");
    // Compares the objects, not their names: the fight must hold the very stage asked for. This
    // catches a tap that landed on another slot or difficulty before a fight is credited to the
    // wrong stage.
    if (MetaFight::Instance()->Stage() != &stage)
        return "the map led to " + (MetaFight::Instance()->Stage() ? MetaFight::Instance()->Stage()->metaID() : std::string("no stage")) +
               " instead of " + stage.metaID();
    return {};
}

// Joins the start, the fight, the result and the rewards, and stops at the first that fails. An
// empty error with win false is an ordinary lost fight. The played flag is set once the game is
// back in the meta scene, so it stays true when collecting the rewards then fails.
MetaPlaythrough::Fight MetaPlaythrough::PlayStage(const MetaStage& stage) {
    Fight fight;
    fight.error = StartFight(stage);
    if (!fight.error.empty()) return fight;
    if (!FinishFight(fight)) return fight;
    if (!LeaveResult()) {
        fight.error = "the result did not lead back to the meta scene: " + m_player.lastError;
        return fight;
    }
    fight.played = true;
    if (m_player.OnScreen(Role::Rewards) && !CollectRewards(fight))
        fight.error = "the rewards screen did not let go: " + m_player.lastError;
    return fight;
}

// Steps the fight until a result window shows or the game is back in the meta scene, and leaves
// closing that window to LeaveResult. The outcome is taken from the fight's state, not from which
// window shows.
bool MetaPlaythrough::FinishFight(Fight& fight) {
    if (!m_player.StepUntil([&] { return m_player.InArena(); }, kScreenFrames)) {
        fight.error = "the arena never stood (" + m_player.DescribeClickable() + ")";
        return false;
    }
    // The hooks are optional, and this one runs once, before auto play is switched on.
    if (onArenaStands) onArenaStands();
    // The player lets the cars cast their specials by themselves.
    if (MatchManager::Initialized() && !MatchManager::Instance()->AutoPlay() && m_player.Click("AutoPlayButton", 60))
        fight.arenaFrames += 2;
    for (int i = 0; i < fightFrameLimit; ++i) {
        // Asked each frame, since the game may have left the arena while the result is not yet
        // seen.
        if (onFightFrame && m_player.InArena()) onFightFrame();
        // Tested before the step, so the frame that shows the result adds nothing to arenaFrames.
        // The test for the meta scene covers a fight that returns there without a result window
        // being seen.
        if (ResultWindowShows(m_player) || m_player.InMetaAndIdle()) {
            fight.win = MetaFight::Instance()->CurrentState() == MetaFight::State::Win;
            return true;
        }
        m_player.Step();
        ++fight.arenaFrames;
    }
    fight.error = "the fight did not end within its frames";
    return false;
}

// Makes up to 40 rounds of 20 frames, 800 in all, tapping the backdrop in each round that finds a
// window open. The rounds without a window give the scene time to load.
bool MetaPlaythrough::LeaveResult() {
    for (int tap = 0; tap < 40; ++tap) {
        // The scene can be idle while screens still change, so the switch must be over too before
        // the next tap is planned.
        if (m_player.InMetaAndIdle() && m_player.TopWindow().empty() &&
            !CanvasScreenManager::Instance()->IsSwitching())
            return true;
        if (!m_player.TopWindow().empty())
            m_player.TapAt(Backdrop());
        m_player.Step(20);
    }
    return m_player.StepUntil([&] { return m_player.InMetaAndIdle() && m_player.TopWindow().empty(); }, kScreenFrames);
}

// Opens the chests one at a time and then leaves by Continue. False means that a window or the
// screen did not let go; a chest left shut is no failure.
bool MetaPlaythrough::CollectRewards(Fight& fight) {
    // The chests pop in as the screen shows; a window the arrival brings (a level-up from
    // rewards granted as the meta scene loaded after a restart) is tapped away, and a sequence
    // of the rewards leads first.
    m_player.Step(10);
    if (!DismissWindows()) return false;
    if (AwaitTutorial()) FollowTutorial();
    // Handed over before this method taps a chest itself, so a hook can note what they hold.
    if (onChestsShown) onChestsShown(ShownChests());
    // Held by handle: the frames each opening plays may destroy a slot found before it.
    std::vector<Engine::Handle<Engine::GameObject>> chests;
    for (Engine::GameObject* object : m_player.FindObjects("ChestSlot")) chests.emplace_back(object);
    for (const Engine::Handle<Engine::GameObject>& chest : chests) {
        // An earlier opening may have destroyed this chest.
        if (!chest) continue;
        // A plain pointer that lives no longer than the chest, which is why the tests below ask
        // the chest handle before they touch it.
        auto* slot = chest->GetComponent<CanvasScreenRewardsChestSlot>();
        // A tutorial that comes up over the chests is followed first (its arrow may open one).
        for (int i = 0; i < kScreenFrames && chest && !TestPlayer::Reachable(chest.Get()); ++i) {
            if (TestPlayer::MetaTutorialLeads()) FollowTutorial();
            else m_player.Step();
        }
        // Passes over chests that a tutorial has already opened and slots that hold nothing.
        if (!chest || !slot || slot->IsOpen() || !slot->GetContent()) continue;
        if (!m_player.ClickObject(chest.Get())) return false;
        m_player.Step(2);
        // Counted soon after the tap, before the animation and its windows, so a chest that opened
        // counts even if a window then fails to close.
        if (chest && slot->IsOpen()) ++fight.chestsOpened;
        // The opening plays out; a level-up it brings shows its window, tapped away.
        m_player.StepUntil([&] { return !chest || !slot->IsAnimating(); }, kScreenFrames);
        if (!DismissWindows()) return false;
        // A chest still shut after its tap means that opening has come to an end, as when keys run
        // short, so the rest are not tried.
        if (!chest || !slot->IsOpen()) break;
    }
    // Continue, through whatever window the last opening or the leaving brings up.
    const auto left = [&] {
        // The four conditions must hold together; having left the rewards role is not enough while
        // a switch runs or a window covers the new screen.
        return m_player.InMetaAndIdle() && !m_player.OnScreen(Role::Rewards) && !CanvasScreenManager::Instance()->IsSwitching() &&
               m_player.TopWindow().empty();
    };
    for (int attempt = 0; attempt < 5 && !left(); ++attempt) {
        // Short of keys, the player leaves the closed chests when asked.
        if (m_player.TopWindow().rfind("QuestionWindow", 0) == 0 && m_player.Click("Leave", 120))
            m_player.StepUntil([&] { return m_player.TopWindow().empty(); }, 120);
        // Has to follow the question: taken first, the window would be closed by Close or a tap
        // beside it, and Leave would never be chosen.
        if (!DismissWindows()) return false;
        if (m_player.OnScreen(Role::Rewards) && !m_player.Click("Continue")) return false;
        // A new window also ends the wait, so the next attempt can deal with it instead of waiting
        // the frames out.
        m_player.StepUntil([&] { return left() || !m_player.TopWindow().empty(); }, kScreenFrames);
    }
    if (!left()) m_player.lastError = "still on the rewards screen (" + m_player.DescribeClickable() + ")";
    return left();
}

// Gives one string for each chest in the order found. A chest without content gives an empty
// string, so positions still match the chests. Each link reads as the object's id, its properties
// as " name=value", then a semicolon.
std::vector<std::string> MetaPlaythrough::ShownChests() const {
    std::vector<std::string> shown;
    for (Engine::GameObject* object : m_player.FindObjects("ChestSlot")) {
        auto* slot = object->GetComponent<CanvasScreenRewardsChestSlot>();
        std::string text;
        if (const CanvasScreenRewardsChestSlot::Content* content = slot ? slot->GetContent() : nullptr)
            for (const VL::MetaSystem::MetaLink& link : *content) {
                VL::MetaSystem::MetaObject* linked = link.GetMetaObject();
                text += linked ? linked->metaID() : std::string("(none)");
                for (const auto& [property, value] : link) text += " " + property + "=" + value.ToText();
                text += ";";
            }
        shown.push_back(text);
    }
    return shown;
}

// Writes the state as text so that two moments can be compared: equal texts mean that none of the
// listed values moved. Keys are left out, so gaining or spending them does not count as progress.
// Ability levels and installed parts are not in it either, so callers that care about those count
// them separately.
std::string MetaPlaythrough::Progress() {
    VL::MetaSystem::Meta* meta = VL::MetaSystem::Meta::Instance();
    std::string text;
    for (MetaStage* stage : meta->FindObjects<MetaStage>())
        text += stage->metaID() + (stage->unlocked() ? " open " : " shut ") + std::to_string(stage->stars()) + "\n";
    for (MetaResource* resource : meta->FindObjects<MetaResource>())
        if (!dynamic_cast<MetaKey*>(resource)) text += resource->metaID() + " " + std::to_string(resource->count()) + "\n";
    for (MetaCar* car : meta->FindObjects<MetaCar>())
        text += car->metaID() + (car->unlocked() ? " open" : " shut") + " level " + std::to_string(car->carLevel()) + " exp " +
                std::to_string(car->experience()) + " stars " + std::to_string(car->starLevel()) + " tier " +
                std::to_string(car->tier()) + " tokens " + std::to_string(car->tokens()) + "\n";
    for (MetaPlayer* player : meta->FindObjects<MetaPlayer>())
        text += "player level " + std::to_string(player->level()) + " exp " + std::to_string(player->levelExp()) + "\n";
    return text;
}

// Clears away what an earlier run left, a resumed fight or a rewards screen, and then plays the
// stage until it has a star or the attempts are used up. A stage that already has stars is not
// played again and counts as won.
MetaPlaythrough::Fight MetaPlaythrough::WinStage(const MetaStage& stage, int attempts) {
    Fight fight;
    // Where the start left the game: a resumed fight, or the meta scene.
    if (!m_player.StepUntil([&] { return m_player.InArena() || (m_player.InMetaAndIdle() && !CanvasScreenManager::Instance()->IsSwitching()); },
                            kScreenFrames * 4)) {
        fight.error = "the game stood neither in the arena nor in the meta scene (" + m_player.DescribeClickable() + ")";
        return fight;
    }
    // The resumed fight may belong to another stage, so it is finished without being counted as an
    // attempt.
    if (m_player.InArena()) {
        if (!FinishFight(fight)) return fight;
        if (!LeaveResult()) {
            fight.error = "the resumed fight's result did not lead back: " + m_player.lastError;
            return fight;
        }
        fight.played = true;
    }
    if (m_player.OnScreen(Role::Rewards)) {
        // Matters for the early return just below; otherwise the stage's stars decide at the end.
        fight.win = true;
        if (!CollectRewards(fight)) {
            fight.error = "the rewards screen did not let go: " + m_player.lastError;
            return fight;
        }
    }
    for (int attempt = 0; attempt < attempts && stage.stars() == 0; ++attempt) {
        // Replaces the earlier result, so the caller sees the last play alone.
        fight = PlayStage(stage);
        if (!fight.error.empty()) return fight;
    }
    // Judged by the stars because the last fight may have been the resumed one, or there may have
    // been none.
    fight.win = stage.stars() > 0;
    return fight;
}

// Tests that the managers exist before asking them anything. When a sequence could still come it
// gets 90 frames to start, so false means that none leads now, not that the tutorial is over.
bool MetaPlaythrough::AwaitTutorial() {
    // The meta tutorial plays only once the battle tutorial is done, and until its sequences are.
    if (!MetaTutorial::Instantiated() || MetaTutorial::EarlyInstance()->Finished() || !MetaFight::Initialized() ||
        !MetaFight::Instance()->IsGameplayTutorialCompleted())
        return false;
    return m_player.StepUntil([] { return TestPlayer::MetaTutorialLeads(); }, 90);
}

// Returns the number of moves made; 0 tells GoToHub that nothing was changed. The limit counts
// turns of the loop, and a turn spent on a move takes whatever frames that move needs.
int MetaPlaythrough::FollowTutorial(int maxFrames) {
    int moves = 0;
    for (int i = 0; i < maxFrames && TestPlayer::MetaTutorialLeads(); ++i) {
        if (m_player.FollowMetaTutorial()) {
            ++moves;
            continue;
        }
        // The part step waits for the part given to be fitted in its window.
        Engine::Selectable* install = m_player.Find("Install");
        // An Install button that is covered or out of reach is left for a later turn.
        if (install && TestPlayer::Reachable(install->GetGameObject()) && m_player.Click("Install", 0)) {
            ++moves;
            continue;
        }
        // Without a possible move one frame passes, so that an animation or a delay can end.
        m_player.Step();
    }
    return moves;
}

namespace {

// Returns the first vehicle screen that is active, or null. The methods for the shown car rest on
// it and do nothing when it is null, so OpenCar has to come before them.
CanvasScreenVehicle* ShownVehicleScreen() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    for (CanvasScreenVehicle* screen : runtime ? runtime->FindObjectsOfType<CanvasScreenVehicle>() : std::vector<CanvasScreenVehicle*>{})
        if (screen->GetGameObject()->ActiveInHierarchy()) return screen;
    return nullptr;
}

}  // namespace

// Always starts from the hub, so it works from whatever screen the last upgrade left. On true the
// vehicle screen has shown and had 30 frames to settle.
bool MetaPlaythrough::OpenCar(const MetaCar& car) {
    if (!GoToHub()) return false;
    if (!m_player.Click("Collection")) return false;
    if (!m_player.StepUntil([&] { return m_player.OnScreen(Role::Collection); }, kScreenFrames)) {
        m_player.lastError = "the collection never showed (" + m_player.DescribeClickable() + ")";
        return false;
    }
    m_player.Step(10);
    Engine::GameObject* card = nullptr;
    // The card is known by the very car object it shows, so the car must come from the same loaded
    // meta data as the collection.
    for (CanvasScreenCollection* screen : Engine::Runtime::Current()->FindObjectsOfType<CanvasScreenCollection>())
        if (VL::MetaSystem::MetaContainer* cards = screen->m_CarContainer.Get())
            for (const auto& shown : cards->contents())
                if (shown && shown->GetObject() == &car) card = shown->GetGameObject();
    if (!card) {
        m_player.lastError = "the collection shows no card of " + car.metaID();
        return false;
    }
    if (!m_player.ClickObject(card)) return false;
    if (!m_player.StepUntil([&] { return m_player.OnScreen(Role::Vehicle); }, kScreenFrames)) {
        m_player.lastError = "the card of " + car.metaID() + " led to no vehicle screen (" + m_player.DescribeClickable() + ")";
        return false;
    }
    m_player.Step(30);
    return true;
}

// Feeds experience items one tap at a time and returns how many taps landed. It ends when no item
// with stock can be reached, when a tap fails, or after 200 taps.
int MetaPlaythrough::TrainShownCar() {
    CanvasScreenVehicle* screen = ShownVehicleScreen();
    if (!screen) return 0;
    Engine::Handle<CanvasScreenVehicle> vehicle(screen);
    // Training is chosen before the Feed tiles are sought, and the tap is spared when that mode
    // already shows.
    if (vehicle->CurrentMode() != CanvasScreenVehicle::Mode::Train) {
        if (!m_player.Click("Train")) return 0;
        m_player.Step(40);
    }
    int fed = 0;
    for (int tap = 0; tap < 200; ++tap) {
        Engine::GameObject* tile = nullptr;
        // Searched again for every tap, because the last one may have used up an item or rebuilt
        // the list. The first tile with stock that can be reached is taken.
        for (Engine::Selectable* feed : m_player.FindAll("Feed")) {
            auto* item = feed->GetGameObject()->GetComponentInParent<MetaXpItemView>();
            auto* xp = item ? dynamic_cast<MetaXpItem*>(item->GetObject()) : nullptr;
            if (xp && xp->count() > 0 && TestPlayer::Reachable(feed->GetGameObject())) {
                tile = feed->GetGameObject();
                break;
            }
        }
        if (!tile || !m_player.ClickObject(tile, 0)) break;
        ++fed;
        m_player.Step(5);
        // A level-up window would cover the tiles and end the feeding early, so it is closed
        // before the next search.
        if (!DismissWindows()) return fed;
    }
    return fed;
}

// Tries each slot in turn and returns how many more are filled at the end than at the start: from
// 2 filled to 4 gives 2.
int MetaPlaythrough::InstallPartsOnShownCar() {
    CanvasScreenVehicle* screen = ShownVehicleScreen();
    const MetaCar* car = screen ? screen->CurrentCar() : nullptr;
    if (!car) return 0;
    // Counted by the car's slots: a window may offer Install for a part the player lacks.
    const auto filled = [car] {
        int count = 0;
        for (const Engine::Handle<MetaPartItem>& part : car->installedItems()) count += part ? 1 : 0;
        return count;
    };
    const int before = filled();
    for (std::size_t i = 0; i < MetaCar::SlotCount; ++i) {
        Engine::Selectable* slot = m_player.Find("Slot" + std::to_string(i));
        if (!slot || !TestPlayer::Reachable(slot->GetGameObject()) || !m_player.ClickObject(slot->GetGameObject(), 0)) continue;
        // The outcome is not asked: if no window opens, the click on Install fails and the loop
        // goes on to the next slot.
        m_player.StepUntil([&] { return !m_player.TopWindow().empty(); }, 60);
        m_player.Step(30);
        if (m_player.Click("Install", 0)) m_player.Step(30);
        if (!DismissWindows()) return filled() - before;
    }
    return filled() - before;
}

// Success is a higher tier on the car afterwards, so a tap that merely opens a window gives false.
bool MetaPlaythrough::TierUpShownCar() {
    CanvasScreenVehicle* screen = ShownVehicleScreen();
    const MetaCar* car = screen ? screen->CurrentCar() : nullptr;
    Engine::Selectable* tierUp = m_player.Find("TierUp");
    if (!car || !tierUp || !TestPlayer::Reachable(tierUp->GetGameObject())) return false;
    const int before = car->tier();
    if (!m_player.ClickObject(tierUp->GetGameObject(), 0)) return false;
    m_player.Step(30);
    // A window that stays open doesn't change the answer, which is read from the car itself.
    DismissWindows();
    return car->tier() > before;
}

// Promotes up to five times and counts the taps that changed something, since one tap may be
// refused although the button can be reached.
int MetaPlaythrough::PromoteShownCar() {
    int promoted = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        Engine::Selectable* promote = m_player.Find("Promote");
        if (!promote || !TestPlayer::Reachable(promote->GetGameObject())) break;
        const std::string before = Progress();
        if (!m_player.ClickObject(promote->GetGameObject(), 0)) break;
        m_player.Step(30);
        if (m_player.TopWindow().rfind("QuestionWindow", 0) == 0) {
            // The confirming button has its kind in its name, so the three are tried in turn. The
            // break leaves this inner loop alone, and the promotion goes on.
            for (const char* yes : {"PositiveDesired", "PositiveDefault", "PositiveWarning"})
                if (m_player.Click(yes, 0)) break;
            m_player.Step(30);
        }
        if (!DismissWindows()) return promoted;
        // The same text as before means that the tap had no effect, so another would only repeat
        // it.
        if (Progress() == before) break;
        ++promoted;
    }
    return promoted;
}

// The limit is inclusive: each ability at upTo or below is raised until it stands above it. With
// upTo 3 and levels 3, 4, 3, a gain of one level per tap leads to 4, 4, 4 and returns 2.
int MetaPlaythrough::UpgradeAbilitiesOnShownCar(int upTo) {
    CanvasScreenVehicle* screen = ShownVehicleScreen();
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!screen || !runtime) return 0;
    MetaCarAbilitiesView* view = nullptr;
    for (MetaCarAbilitiesView* shown : runtime->FindObjectsOfType<MetaCarAbilitiesView>())
        if (shown->GetGameObject()->ActiveInHierarchy()) view = shown;
    if (!view) return 0;
    const Engine::Handle<MetaCarAbilitiesView> abilities(view);
    const auto* car = dynamic_cast<const MetaCar*>(view->GetObject());
    if (!car) return 0;
    // The sum over all the abilities shows whether a tap bought something; abilities whose handle
    // is empty add nothing.
    const auto levels = [car] {
        int sum = 0;
        for (const Engine::Handle<MetaAbility>& ability : car->abillities)
            if (const MetaAbility* a = ability.Get()) sum += a->level();
        return sum;
    };
    int bought = 0;
    for (std::size_t i = 0; i < car->abillities.size(); ++i) {
        const MetaAbility* ability = car->abillities[i].Get();
        // Ability and button are paired by index, so the button list must reach that far. The
        // view's handle is tested first, since closing the previous window may have replaced the
        // view.
        if (!abilities || i >= abilities->m_AbilitiesButton.size() || !ability || !ability->UpgradePossible() || ability->level() > upTo)
            continue;
        Engine::Button* button = abilities->m_AbilitiesButton[i].Get();
        if (!button || !TestPlayer::Reachable(button->GetGameObject()) || !m_player.ClickObject(button->GetGameObject(), 30)) continue;
        m_player.StepUntil([&] { return m_player.TopWindow().rfind("AbilityWindow", 0) == 0; }, 60);
        m_player.Step(10);
        for (int tap = 0; tap < 40 && ability->level() <= upTo; ++tap) {
            Engine::Selectable* upgrade = m_player.Find("UpgradeButton");
            if (!upgrade || !TestPlayer::Reachable(upgrade->GetGameObject())) break;
            const int before = levels();
            if (!m_player.ClickObject(upgrade->GetGameObject(), 0)) break;
            m_player.Step(5);
            // An unchanged sum means that nothing was bought, as when the gold is gone, and ends
            // the taps on this ability.
            if (levels() == before) break;
            bought += levels() - before;
        }
        if (!DismissWindows()) return bought;
    }
    return bought;
}

// True only for a car that was locked before and is unlocked after. One already unlocked gives
// false, so UpgradeCars doesn't count it as a change.
bool MetaPlaythrough::UnlockShownCar() {
    CanvasScreenVehicle* screen = ShownVehicleScreen();
    const auto* car = screen ? screen->CurrentCar() : nullptr;
    if (!car || car->unlocked() || !m_player.Click("Unlock", 60)) return false;
    // The reveal plays, and its Continue leads back to the car.
    if (m_player.Click("Continue", kScreenFrames)) m_player.Step(30);
    DismissWindows();
    return car->unlocked();
}

// New cars are unlocked first, so that the lists of StrongestCars below include them. Parts, tier,
// promotion and training follow for each car, and the abilities come last. The result adds up
// unlocks, parts, tiers, promotions, feeding taps and ability levels, so 0 means that nothing
// could be improved.
int MetaPlaythrough::UpgradeCars() {
    int changes = 0;
    VL::MetaSystem::Meta* meta = VL::MetaSystem::Meta::Instance();
    for (MetaCar* car : meta->FindObjects<MetaCar>())
        if (car->collectible && car->UnlockPossible() && OpenCar(*car) && UnlockShownCar()) ++changes;
    // The order is settled once for this loop, even though the upgrades may change the cars' might
    // on the way.
    for (MetaCar* car : StrongestCars()) {
        if (!OpenCar(*car)) continue;
        changes += InstallPartsOnShownCar();
        // The tier itself counts as 1, and the slots are then gone through again, as the new tier
        // may have parts of its own to fit.
        if (TierUpShownCar()) changes += 1 + InstallPartsOnShownCar();
        changes += PromoteShownCar();
        changes += TrainShownCar();
    }
    // The gold left raises the abilities evenly: each pass lifts every ability of the lowest
    // level there is by one, the strongest cars first, until nothing more can be paid.
    for (int pass = 0; pass < 64; ++pass) {
        // A value above any level; if it is still there after the search, no ability can be
        // upgraded and the passes end.
        int lowest = 1 << 30;
        for (MetaCar* car : StrongestCars())
            for (const Engine::Handle<MetaAbility>& ability : car->abillities)
                if (const MetaAbility* a = ability.Get(); a && a->UpgradePossible()) lowest = std::min(lowest, a->level());
        if (lowest == 1 << 30) break;
        int bought = 0;
        for (MetaCar* car : StrongestCars()) {
            // Opening a car leads through the hub and the collection, so cars with nothing at the
            // lowest level are spared the trip. With levels 2 and 5 on one car and 3 and 3 on
            // another, this pass opens the first alone, and the next pass, at 3, opens both.
            const bool due = std::any_of(car->abillities.begin(), car->abillities.end(), [&](const Engine::Handle<MetaAbility>& a) {
                return a && a->UpgradePossible() && a->level() <= lowest;
            });
            if (due && OpenCar(*car)) bought += UpgradeAbilitiesOnShownCar(lowest);
        }
        changes += bought;
        // The next pass would find the same levels and fail the same way.
        if (bought == 0) break;
    }
    GoToHub();
    return changes;
}

// Tries the stage twice, then alternates upgrades with two more tries for up to the given rounds;
// 3 rounds allow 8 fights on the stage. Any error ends it at once and stands in
// effort.fight.error, while a plain defeat leaves that empty.
MetaPlaythrough::Effort MetaPlaythrough::WinWithEffort(const MetaStage& stage, const std::vector<MetaStage*>& grounds, int rounds) {
    Effort effort;
    // Returns false for an error, not for a defeat; whether the stage is won is kept in
    // effort.won.
    const auto tryStage = [&](int tries) {
        for (int i = 0; i < tries && !effort.won; ++i) {
            effort.fight = PlayStage(stage);
            ++effort.attempts;
            if (!effort.fight.error.empty()) return false;
            effort.won = effort.fight.win;
        }
        return true;
    };
    if (!tryStage(2)) return effort;
    for (int round = 0; round < rounds && !effort.won; ++round) {
        const std::string before = Progress();
        // The first round spends what the player already has, and replays to earn more start with
        // the second.
        if (round > 0)
            for (MetaStage* ground : grounds) {
                const Fight replay = PlayStage(*ground);
                ++effort.replays;
                if (!replay.error.empty()) {
                    effort.fight.error = "replaying " + ground->metaID() + ": " + replay.error;
                    return effort;
                }
            }
        const int bought = UpgradeCars();
        effort.upgrades += bought;
        // With nothing bought and the same progress text after the replays, another round would
        // change nothing. The first round is exempt, since nothing has been replayed yet.
        if (round > 0 && bought == 0 && Progress() == before) break;
        if (!tryStage(2)) return effort;
    }
    return effort;
}

// The counts are those of the effort, but the cars are read when this is called, so it must run
// while the meta data is loaded and before further upgrades change them.
std::string MetaPlaythrough::Effort::Describe() const {
    std::string text = std::string(won ? "won" : "lost") + " after " + std::to_string(attempts) + " fights on it, " +
                       std::to_string(replays) + " replays of earlier stages and " + std::to_string(upgrades) +
                       " upgrades; the cars:";
    for (const MetaCar* car : StrongestCars())
        text += " " + car->metaID() + " (might " + std::to_string(car->might()) + ", level " + std::to_string(car->carLevel()) +
                ", stars " + std::to_string(car->starLevel()) + ", tier " + std::to_string(car->tier()) + ")";
    return text;
}
