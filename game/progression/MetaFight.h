#pragma once
#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaComponent.h"
#include "framework/meta_system/MetaLink.h"
#include "framework/meta_system/MetaTraits.h"
#include "framework/scene_system/SceneInterfaces.h"
#include "game/progression/MetaStage.h"

class MetaCar;
class MetaKey;

// The fight record: one battle from the moment the player starts it until the rewards screen is
// left. It holds the stage and team sent, the battle's state and result statistics, the rewards
// won and not yet granted, the chests won with their seed, shuffled order and opened flags, and
// whether the scripted battle tutorial is completed. Its saved fields go into the save file
// with the rest of the progress, so the record survives a restart; at start-up it sends the game
// into the battle tutorial, back into an interrupted battle, or lets the meta scene open.
//
// A meta component on the hub's object; main thread only.
class MetaFight : public VL::MetaSystem::MetaComponent<MetaFight>,
                  public VL::SceneSystem::ISceneLoadedHandler,
                  public VL::SceneSystem::ISceneUnloadingHandler,
                  public VL::SceneSystem::ISceneLoadingElement {
public:
    enum class State : int32_t { Empty = 0, Running = 1, Win = 2, Lose = 3 };
    // The player's choice on the result window; also what those windows return when they close.
    enum class Action : int32_t { None = 0, Upgrade = 1, PlayAgain = 2 };
    using ResultStats = FightResultStats;
    using Links = std::vector<VL::MetaSystem::MetaLink>;

    friend const VL::MetaSystem::MetaEnumInfo& DescribeEnum(State);

    static constexpr int32_t ChestOpenResourceCount = 1;
    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaFight>& c);

    // Settings of the manager object (not saved).
    // Start-up never diverts into the battle tutorial.
    bool m_skipGameplayTutorial = false;
    // The screen does not sleep while the arena or the tutorial scene is loaded.
    bool m_keepScreenAwakeInFights = true;

    State CurrentState() const { return m_State; }
    Action UserAction() const { return m_UserAction; }
    const std::optional<ResultStats>& Stats() const { return m_Stats; }
    MetaStage* Stage() const { return m_Stage.Get(); }
    const std::vector<Engine::Handle<MetaCar>>& Team() const { return m_Team; }
    bool CanExit() const { return m_CanExit; }
    bool IsRaid() const { return m_Raid; }
    // The rewards won and not yet granted, in grant order.
    const Links& Rewards() const { return m_Rewards; }
    bool RewardsPending() const { return !m_Rewards.empty(); }
    int32_t ChestSeed() const { return m_ChestSeed; }
    // The opened flag per content index, and the content index per display position.
    const std::vector<bool>& ChestOpens() const { return m_ChestOpens; }
    const std::vector<int32_t>& ChestShuffle() const { return m_ChestShuffle; }
    int32_t ChestCount() const { return static_cast<int32_t>(m_ChestOpens.size()); }
    int32_t ChestCountClosed() const;
    // The smaller of ChestCountClosed and the keys held.
    int32_t ChestCountAbleToOpen() const;
    static MetaKey* ChestOpenResource();
    bool IsGameplayTutorialCompleted() const { return m_gameplayTutorialCompleted; }
    // Plain assignment; the caller requests the save.
    void SetGameplayTutorialCompleted(bool value) { m_gameplayTutorialCompleted = value; }

    // Starts a fight: clears the record, keeps stage, team (in the order given) and canExit,
    // state Running, marks the last line-up, requests a save, asks for the arena at priority
    // Fight and counts the stage's attempt.
    void Run(MetaStage* stage, const std::vector<MetaCar*>& team, bool canExit);
    // Ends the running fight with the battle's result: the wave index (from 0) and the allies
    // lost. Ignored, with a warning, unless the state is Running, so a second end of one match
    // changes nothing. A win records the rewards (an empty list without a stage) and draws the
    // chests; then the win or loss window opens, the stage records the result and a save is
    // requested. When the window cannot open, the rewards are granted at once and the meta scene
    // is asked for, as if the window had closed without a choice.
    void Finish(bool win, int32_t wave, int32_t alliesDied);
    // Grants the pending rewards once (nothing when none are pending) and requests a save.
    void ApplyRewards();
    // Records a won fight without a battle (after the stage has taken the raid's price): the
    // rewards granted at once, chests drawn, the meta scene asked for. False, changing nothing,
    // without a stage.
    bool Raid(MetaStage* stage);
    // Gives the fight up: an empty record, the meta scene, and the stage's fail event.
    void Abort();
    // Empties the record; the tutorial flag and the settings stay.
    void Clear();

    // 3, 2 or 1 stars for 0, 1 or more allies lost; 0 for a negative count.
    static int32_t GetStageStars(int32_t howManyDied);

    // Chests by display position. The contents of position `index`, drawn again from the saved
    // seed when they are not at hand (after a restart), which leaves the program-wide Rand where
    // it was; null without chests or for a position outside them.
    const Links* GetChestContent(int32_t index);
    bool GetChestOpen(int32_t index) const;
    // The earlier value; sets it (and requests a save) when it was false.
    bool BeginChestSequence();
    // Opens chest `index` for one key: the key taken, the contents granted, the flag set. False,
    // changing nothing, without a key, without chests, outside them, when open or without contents.
    bool ApplyChest(int32_t index);
    // Undoes ApplyChest: the key back, the contents taken back, the flag cleared.
    bool RollBackChest(int32_t index);
    bool RollbackCurrentRewards();

    // Asks for the arena at priority Fight with an ArenaContext of the recorded stage and team.
    void SwitchToGameplay();
    // Asks for the meta scene at priority Fight, without a context.
    void SwitchToMeta();
    // Asks for the tutorial scene at priority Tutorial.
    void SwitchToTutorial();

    // The arena's context as SwitchToGameplay builds it. selectedTeam holds each recorded car's
    // battle data when the car offers it (an empty entry otherwise).
    ArenaContext MakeArenaContext() const;

    // In the sync scene: the battle tutorial while it is neither completed nor skipped, else the
    // arena when a fight was interrupted. In the arena or the tutorial scene the screen stops
    // sleeping. In the meta scene the time scale goes back to 1, and rewards still pending from
    // a win (the win window never opened, or the game ended before it did) are granted.
    void OnSceneLoaded() override;
    // Leaving the arena or the tutorial scene gives the screen its sleep time-out back.
    void OnSceneUnloading() override;
    // True until the hub has loaded the saved progress.
    bool IsLoading() override;

protected:
    // After the save is read: the team, chests and rewards are read under their rules; a saved
    // running fight that cannot be resumed (no stage, no car) is ended as aborted; a saved record
    // with chests gets a valid seed and order.
    void MetaStart();

private:
    // The checks of the saved record that need the rest of the file read, each with a warning
    // naming its field: a car the player does not own leaves its place empty; chests beyond
    // those a win on the stage gives are dropped; a reward is read under the rules of the value
    // it raises (an amount not below 0, a sum within the field's range, a level within the
    // level cap), and a pair that raises no such value is dropped.
    void ReadSavedTeam();
    void ReadSavedChests();
    void ReadSavedRewards();
    // A running fight without a stage or without any car would start an arena that never
    // ends: it is ended as aborted, with a warning.
    void EndUnresumableFight();
    // Captures the seed, draws the contents, makes the flags and the shuffled order.
    void DrawChests();
    // Draws the contents again from the saved seed when they are not at hand.
    void EnsureChestContents();
    // The content index of display position `index`, or -1.
    int32_t ContentIndex(int32_t index) const;
    // "Raid" or "Progression", and the stage's difficulty name.
    std::string ItemType() const;
    std::string ItemId() const;
    void OnResultWindowClosed(const std::any& returnValue);

    Action m_UserAction = Action::None;
    std::optional<ResultStats> m_Stats;
    std::optional<std::vector<Links>> m_ChestContents;

    // Saved.
    Engine::Handle<MetaStage> m_Stage;
    std::vector<Engine::Handle<MetaCar>> m_Team;
    bool m_CanExit = false;
    bool m_Raid = false;
    State m_State = State::Empty;
    VL::MetaSystem::MetaList<VL::MetaSystem::MetaLink> m_Rewards;
    int32_t m_ChestSeed = 0;
    std::vector<bool> m_ChestOpens;
    std::vector<int32_t> m_ChestShuffle;
    bool m_ChestSequence = false;
    bool m_gameplayTutorialCompleted = false;
};
