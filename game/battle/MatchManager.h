#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/scene_system/SceneInterfaces.h"
#include "framework/utils/Singleton.h"
#include "game/battle/ArenaContext.h"
#include "game/battle/BattleServices.h"
#include "game/battle/CarToSpawn.h"
#include "game/battle/CarWave.h"
#include "game/battle/EventDispatcher.h"
#include "game/battle/PauseWindow.h"
#include "game/combat/CombatServices.h"

class Car;
class IPausable;
class ReloadSceneButton;

// The director of one battle, the arena scene's manager. It keeps the cars of both sides as
// the event bus reports their creation and destruction, decides the end of the match, and owns
// the match's pause levels:
//   0 running; 1 soft pause (cars stop driving and shooting, time goes on); 2 complete pause
//   (global time scale 0 when asked, every pausable component and every tween with
//   GameplayConsts::GAMEPLAY_PAUSABLE_TWEEN stopped, the pause window may open); 3 and up
//   nested complete pauses, each resume undoing one level.
// Everything runs on the main thread. It answers the cars and waves as their IMatchDirector.
class MatchManager : public VL::Utils::SceneSingleton<MatchManager>,
                     public IMatchDirector,
                     public ICombatMatch,
                     public ICarEventListener,
                     public VL::SceneSystem::ISceneLoadingElement {
public:
    MatchManager() = default;
    MatchManager(const MatchManager& other);

    static constexpr const char* UnpauseWhileRunningError = "Trying to unpause an already unpaused game.";
    static constexpr const char* NoTemplateWarning = "No car template to spawn.";
    static constexpr const char* NoArenaContextWarning = "Could not get arena context to apply meta data.";
    static constexpr const char* TutorialPresentWarning = "Gameplay tutorial already present on scene.";
    // At most this many allies fight; further entries of the line-up are ignored.
    static constexpr int MaxAllies = 5;
    // Seconds of battle time the wave routine waits for an ally to become targetable and end its
    // cast, and for every car to reach its anchor, before it warns and goes on.
    static constexpr float WaveWaitLimit = 10.0f;
    // Seconds of real time the battle interface takes to fade out at the end of a match.
    static constexpr float InterfaceFadeDuration = 1.5f;
    static constexpr const char* InterfaceObjectName = "HUDCanvas";
    static constexpr const char* BarContainerName = "BarContainer";
    static constexpr const char* WaveMessageName = "WaveMessage";
    static constexpr const char* ReloadSceneButtonName = "ReloadSceneButton";
    // The wave message fades in, holds and fades out over these seconds of battle time.
    static constexpr float WaveMessageFadeTime = 0.5f;
    static constexpr float WaveMessageHoldTime = 1.0f;

    // Scene values.
    bool m_useDataFromMeta = true;
    // Pause completely with the pause window when the application loses focus or is paused.
    bool m_autoPause = true;
    // The allies of the first wave; entries may be empty.
    std::vector<std::optional<CarToSpawn>> m_allyCarsToSpawn;
    // Parent of every spawned car; may be empty.
    Engine::Handle<Engine::Transform> m_carContainer;
    // The enemy waves in the order they are fought.
    std::vector<std::shared_ptr<CarWave>> m_enemyWaves;
    // The end-of-match label of a battle without meta data, with its colour and text for each
    // result.
    Engine::Handle<Engine::RichTextLabel> m_winText;
    Engine::Color m_allyWinColor{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_allyWinText = "Good job!";
    Engine::Color m_enemyWinColor{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_enemyWinText = "Wasted!";

    // Where the result of an ended match goes: (win, wave index, allies lost). Unset, it goes
    // to the fight record when that is initialised.
    using ResultHandOff = std::function<void(bool win, int waveIndex, int alliesDied)>;
    void SetResultHandOff(ResultHandOff handOff) { m_resultHandOff = std::move(handOff); }

    // Replaces the line-up and the waves with the arena context's: the first five entries of
    // the selected team at the cars' current levels, the stage's waves with their approach,
    // multipliers and enemies. Warns when the scene loader holds no arena context (outside the
    // tutorial scene) and then keeps the scene's own records.
    void ApplyDataFromMeta();
    // The part of ApplyDataFromMeta that reads the context itself.
    void ApplyArenaContext(const ArenaContext& context);
    // The number of allies the first wave spawned.
    int AlliesSpawned() const { return m_alliesSpawned; }
    // The first car whose container name matches `pattern`: a regular expression, ignoring case,
    // in which every "*" stands for any run of characters, matched anywhere in the name. A
    // malformed pattern matches no car.
    Car* FindCar(const std::string& pattern) const;
    static bool NameMatches(const std::string& name, const std::string& pattern);
    // Shows the wave message (the object named WaveMessageName): a non-empty text replaces its
    // label's, the settings' next-wave sound plays once, and its group fades in, holds and fades
    // out on battle time. Ends at once unless asked to wait until the message is gone; without
    // the object or its group nothing shows.
    static Engine::Routine ShowNextWaveMessage(std::string text, bool waitForCompletion);

    // The pause window the complete pauses open; without one no window opens.
    void SetPauseWindow(std::shared_ptr<IPauseWindow> window) { m_pauseWindow = std::move(window); }
    bool IsPauseWindowOpen() const { return m_pauseWindow && m_pauseWindow->IsOpen(); }

    // IMatchDirector.
    bool IsInitialized() const override { return SceneSingleton::IsInitialized(); }
    bool UseDataFromMeta() const override { return m_useDataFromMeta; }
    // The lists never hold a destroyed car: a car leaves them when it dies (the bus's event),
    // and one destroyed without dying (torn down with its container) as its component goes
    // (CarRemoved).
    const std::vector<Car*>& AllyCars() const override { return m_allyCars; }
    const std::vector<Car*>& EnemyCars() const override { return m_enemyCars; }
    // Both sides by ascending CarID (allies first among equal ids).
    const std::vector<Car*>& AllCars() const { return m_allCars; }
    std::vector<Car*> AllyCarsAlive() const override { return Alive(m_allyCars); }
    std::vector<Car*> EnemyCarsAlive() const override { return Alive(m_enemyCars); }
    std::vector<Car*> AllCarsAlive() const { return Alive(m_allCars); }
    int AllyCarsCount() const { return static_cast<int>(m_allyCars.size()); }
    int EnemyCarsCount() const { return static_cast<int>(m_enemyCars.size()); }
    int AllyCarsCountAlive() const { return static_cast<int>(AllyCarsAlive().size()); }
    int EnemyCarsCountAlive() const { return static_cast<int>(EnemyCarsAlive().size()); }
    ApproachDirection CurrentWaveApproach() const override;
    // Creates one car from a spawn record, parked 10000 units back along the road until it is
    // placed, and reports it on the bus. Null for a record without template (with a warning) or
    // a failed instantiation.
    Car* SpawnCar(const CarToSpawn& record, bool isAlly) override;
    // Takes a car whose component is being destroyed out of the lists, without deciding the
    // match: a car torn down without dying (its container or its scene destroyed) is no loss.
    void CarRemoved(Car* car) override;
    Engine::GameObject* DirectorObject() const override { return GetGameObject(); }

    int CurrentWaveNumber() const override { return m_currentWaveIndex + 1; }
    int NumberOfWaves() const { return static_cast<int>(m_enemyWaves.size()); }
    const std::shared_ptr<CarWave>& CurrentWave() const { return m_currentWave; }
    bool IsBetweenWaves() const override { return m_isBetweenWaves; }
    bool CanUseSkills() const override { return m_canUseSkills; }
    void SetCanUseSkills(bool v) { m_canUseSkills = v; }
    bool HasMatchStarted() const override { return m_matchStarted; }
    void SetHasMatchStarted(bool v) { m_matchStarted = v; }
    bool HasMatchEnded() const { return m_matchEnded; }
    void SetHasMatchEnded(bool v) { m_matchEnded = v; }
    // The result of the ended match: true when the allies won.
    bool AllyWon() const { return m_allyWon; }
    // A battle tutorial (an IGameplayTutorial component) was in the scene when the director
    // initialised: the tutorial then spawns, releases and ends the battle itself.
    bool IsTutorialPresent() const { return m_isTutorialPresent; }
    static bool TutorialInScene();
    bool SkipWaitsFlag() const { return m_skipWaitsFlag; }
    void SetSkipWaitsFlag(bool v) { m_skipWaitsFlag = v; }

    // Pause levels. Pause always returns true. A pause at level 2 or more only deepens the level
    // (opening a window without close callback when asked and none is open). The window of the
    // first complete pause resumes the match (Unpause(true)) when it closes.
    bool Pause(bool completely, bool openPauseWindowIfCompletely, bool withTimescaleIfCompletely);
    // Above level 2 lowers the level by one and returns 0; at level 1 or 2 ends the pause and
    // returns the number of components resumed. withTimescale restores the time scale only when
    // the pause being ended stored one. While not paused it logs UnpauseWhileRunningError and
    // completes all the same: OnMatchUnpaused(false), level 0, 0 resumed.
    int Unpause(bool withTimescale);
    bool IsPaused() const { return m_pauseLevel > 0; }
    bool IsPausedSeverly() const { return m_pauseLevel > 1; }
    int PauseLevel() const { return m_pauseLevel; }
    // Whether a complete pause holds the global time scale at 0. The time-scale manager writes
    // its scales through SetEffectiveTimeScale, which then changes the scale the pause will
    // restore, so that a state change under the pause takes effect when the pause ends.
    bool HoldsTimeScale() const { return m_pauseLevel >= 2 && m_pauseHoldsTimescale; }
    // The scale the battle runs at: the global one, or the one a holding pause will restore.
    float EffectiveTimeScale() const;
    void SetEffectiveTimeScale(float scale);

    // Ends the match at once with that result: every car of the losing side dies, one after the
    // other; a win counts as reached on the last wave. A wave still on its way does not come.
    void SkipMatch(bool allyWin);

    // The allies' specials are cast automatically.
    bool AutoPlay() const override { return m_autoPlay; }
    void SetAutoPlay(bool v) { m_autoPlay = v; }

    // After every car destruction: ends the match when the allies are gone, or when the enemies
    // are gone and the last wave has come; otherwise, when the current wave came and is gone,
    // reports it cleared and starts the next one. While a wave is on its way (its routine runs
    // and has not spawned its enemies yet) an empty enemy side clears nothing. Decides the
    // match only once.
    void CheckWinCondition();

    // ICarEventListener: only creation and destruction matter to the director.
    void OnCarPositionChanged(Car*, LanePair, LanePair) override {}
    void OnCarCreated(Car* car) override;
    void OnCarDestroyed(Car* car) override;
    void OnCarWeaponStateChanged(Car*) override {}
    void OnCarHealthChanged(Car*) override {}
    void OnCarFullEnergy(Car*) override {}
    void OnPreAbilityCast(CarAbilityInfo*) override {}
    void OnAbilityCast(CarAbilityInfo*) override {}
    void OnCarEnterIdle(Car*) override {}

    // True until the director is initialised.
    bool IsLoading() override { return !IsInitialized(); }
    // Starts the first wave when there are allies to spawn and waves to fight.
    void OnAfterInitialize() override;

    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

protected:
    Engine::Routine OnInitialize() override;

private:
    // A paused component, absent once destroyed.
    struct PausedObject {
        Engine::Handle<IPausable> pausable;
    };

    static std::vector<Car*> Alive(const std::vector<Car*>& cars);
    // Focus loss and application pause pause completely unless a scene switch runs, the director
    // is not ready, auto-pause is off, a complete pause is in force or the match has ended.
    void AutoPause();
    bool SceneSwitching() const;
    void CollectPausables();
    void EndMatch(bool allyWin);
    // Takes the car out of its side's list and rebuilds AllCars; false when no list held it.
    bool Forget(Car* car);
    void RebuildAllCars();
    // While one lives, created cars join their side's list only, and AllCars is rebuilt once
    // when it ends: a wave's spawn sorts the cars once, not once per car.
    class SpawnBatch;
    // Starts the next wave's routine, stopping one that still runs: one wave comes at a time.
    void StartWave();
    void StopWave();
    Engine::Routine WaveRoutine();
    Engine::Routine DriveOffRoutine(bool allyWin);
    Engine::Routine PlaceEnemies(ApproachDirection approach);
    void HandOffResult(bool allyWin);
    std::vector<Engine::Handle<Car>> Snapshot(const std::vector<Car*>& cars) const;

    std::vector<Car*> m_allyCars;
    std::vector<Car*> m_enemyCars;
    std::vector<Car*> m_allCars;
    bool m_spawningBatch = false;
    bool m_matchStarted = false;
    bool m_matchEnded = false;
    bool m_allyWon = false;
    int m_currentWaveIndex = -1;
    std::shared_ptr<CarWave> m_currentWave;
    bool m_canUseSkills = false;
    bool m_isBetweenWaves = false;
    // The routine of the current wave, and whether its enemies are still to come.
    Engine::RoutineHandle m_waveRoutine;
    bool m_waveComing = false;

    float m_unpausedTimescale = 1.0f;
    // The pause in force stored m_unpausedTimescale and set the time scale to 0.
    bool m_pauseHoldsTimescale = false;
    int m_pauseLevel = 0;
    std::vector<PausedObject> m_pausedObjects;
    std::shared_ptr<IPauseWindow> m_pauseWindow;

    bool m_skipWaitsFlag = false;
    bool m_autoPlay = false;
    bool m_isTutorialPresent = false;
    int m_alliesSpawned = 0;
    bool m_resultHandedOff = false;
    ResultHandOff m_resultHandOff;
    Engine::Handle<Engine::GameObject> m_barContainer;
    Engine::Handle<ReloadSceneButton> m_reloadSceneButton;
    // The end label of a battle without meta data, and the reload button's bounce.
    void ShowEndText(bool allyWin);
    void OfferReload();
};
