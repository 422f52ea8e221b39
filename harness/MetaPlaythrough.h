#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "harness/TestPlayer.h"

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

    // Goes on from wherever the game stands after a start (a fight resumed into the arena, the
    // rewards screen of a won fight, or a meta screen) until the stage has been won and its
    // rewards collected, playing it again after a loss (at most `attempts` fights).
    Fight WinStage(const MetaStage& stage, int attempts = 3);
    // Called when a fight's arena first stands, before its first battle frame (a test seeds
    // the random sources here, so the same fight plays the same however it was reached).
    std::function<void()> onArenaStands;
    // Called when the rewards screen shows its chests, with what each slot holds (one text
    // per slot).
    std::function<void(const std::vector<std::string>&)> onChestsShown;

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
