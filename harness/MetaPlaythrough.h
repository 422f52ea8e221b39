#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "harness/TestPlayer.h"

class MetaCar;
class MetaStage;

// The meta game's paths as a player takes them, built on TestPlayer's taps: a stage from the
// hub through the map, the stage page and the team page to the fight, its result window and
// the rewards screen with its chests. Each step reads the screens only to know where it is.
class MetaPlaythrough {
public:
    struct Fight {
        // The fight started (the arena stood) and came back to the meta scene.
        bool played = false;
        bool win = false;
        // Chests opened on the rewards screen by tapping them.
        int chestsOpened = 0;
        // Frames stepped in the arena.
        int64_t arenaFrames = 0;
        // Why the run could not go on through the screens (empty when it did).
        std::string error;
    };

    explicit MetaPlaythrough(TestPlayer& player) : m_player(player) {}

    // The most frames a fight may take from the tap on Play to its result window.
    int fightFrameLimit = 20000;

    // From any meta screen: home to the hub (the header's Hub button or the back key).
    bool GoToHub();
    // Plays the stage from the hub: Battle, its chapter and slot on the map, Choose team (when
    // the stage page shows), a full team picked by tapping the roster, Play; then the fight to
    // its end, the result window tapped away, and on the rewards screen every chest opened
    // while keys last, and Continue.
    Fight PlayStage(const MetaStage& stage);

    // The first half of PlayStage: from the hub to the tap on Play (an error text when it
    // could not get there, empty otherwise).
    std::string StartFight(const MetaStage& stage);
    // Steps from the tap on Play until the fight's result window shows (or the meta scene
    // stands again); false past the limit.
    bool FinishFight(Fight& fight);
    // Taps away the result and celebration windows until the meta scene stands idle without
    // a window; false when it never did.
    bool LeaveResult();
    // On the rewards screen: taps every closed chest while the fight record has keys for it,
    // then Continue.
    bool CollectRewards(Fight& fight);
    // Closes whatever window is on top: its Close button, else a tap on its backdrop.
    bool DismissTopWindow();
    // Closes windows until none is open; false when one would not close.
    bool DismissWindows();

    // Goes on from wherever the game stands after a start (a fight resumed into the arena, the
    // rewards screen of a won fight, or a meta screen) until the stage has been won and its
    // rewards collected, playing it again after a loss (at most `attempts` fights).
    Fight WinStage(const MetaStage& stage, int attempts = 3);
    // What it took to win a stage with effort (see WinWithEffort).
    struct Effort {
        // The last fight played on the stage itself.
        Fight fight;
        bool won = false;
        // Fights on the stage, fights replayed on the grounds, and the changes bought on the
        // vehicle screen between them.
        int attempts = 0;
        int replays = 0;
        int upgrades = 0;
        // One line: the effort and the team's cars (might, level, stars, tier) at its end.
        std::string Describe() const;
    };
    // Wins the stage as a sensible player does: two tries; then, after each round of
    // spending what it holds on the cars (UpgradeCars), two more; and from the second round on,
    // before spending, a replay of each of `grounds` (stages it has won, for their experience,
    // gold, parts and tokens). Gives up after `rounds` rounds, or when a round changed nothing
    // on the cars and the player's level. An error stops it at once (in fight.error).
    Effort WinWithEffort(const MetaStage& stage, const std::vector<MetaStage*>& grounds, int rounds);

    // Called when a fight's arena first stands, before its first battle frame (a test seeds
    // the random sources here, so the same fight plays the same however it was reached).
    std::function<void()> onArenaStands;
    // Called before each frame stepped in the arena (a test reads the fighting cars here).
    std::function<void()> onFightFrame;
    // Called when the rewards screen shows its chests, with what each slot holds (one text
    // per slot).
    std::function<void(const std::vector<std::string>&)> onChestsShown;

    // While the meta tutorial's fade is up: taps its lines away and taps where its arrow points
    // (and a part window's Install, which its part step waits for), until the fade goes or the
    // game leaves the meta scene; the moves made. Nothing while no tutorial leads.
    int FollowTutorial(int maxFrames = 20000);
    // While the meta tutorial has sequences to play, waits a little for its fade; whether it
    // came up (false at once when no tutorial is to play).
    bool AwaitTutorial();

    // From any meta screen: the hub's Collection, then the card of `car` (false, with lastError,
    // when the vehicle screen did not show it).
    bool OpenCar(const MetaCar& car);
    // On the vehicle screen: Train, then a tap on every training tile of an item the player holds
    // for as long as the car takes experience; the tiles fed.
    int TrainShownCar();
    // On the vehicle screen: a tap on each part slot, and Install in the part's window where it
    // offers one (other windows tapped away); the parts installed.
    int InstallPartsOnShownCar();
    // On the vehicle screen: Tier up once all six parts are in (tapping away what it brings up);
    // whether the car moved to its next tier.
    bool TierUpShownCar();
    // On the vehicle screen: Promote while it shows (saying yes when asked); the promotions.
    int PromoteShownCar();
    // On the vehicle screen: each ability slot of the car tapped, and in its window Upgrade
    // tapped while it shows and the ability's level stays at most `upTo`; the levels bought.
    int UpgradeAbilitiesOnShownCar(int upTo = 1 << 30);
    // On the vehicle screen of a locked car: Unlock, and Continue once the reveal offers it;
    // whether the car was unlocked.
    bool UnlockShownCar();
    // What a player does between fights: every car whose tokens pay for it unlocked, every
    // unlocked car opened from the collection, its held parts installed (and the car moved to
    // its next tier once all six are in, and that tier's parts installed), promoted where
    // affordable and fed the held experience items; then the gold spread over the abilities,
    // one level at a time across the cars, the strongest cars first. What changed, counted (0
    // when nothing could be spent).
    int UpgradeCars();
    // The unlocked cars, strongest (by might) first: the team a sensible player sends.
    static std::vector<MetaCar*> StrongestCars();

    // The player's progress as the model holds it, one text: every stage's lock and stars,
    // every currency but the keys (which regenerate with the clock), every car's unlock,
    // level, experience, stars, tier and tokens, and the player's level and experience.
    static std::string Progress();
    // What the rewards screen's chest slots hold, one text per slot (empty without content).
    std::vector<std::string> ShownChests() const;

private:
    bool PickTeam();
    TestPlayer& m_player;
};
