#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleString.h"
#include "game/battle/CarToSpawn.h"
#include "game/tutorial/TutorialStep.h"

class Car;

// Puts cars into the tutorial battle: a group of allies placed on the right side's lane anchors
// at once (unable to move or attack), or a wave of enemies that appears just out of view behind
// the left side, is announced, drives in and starts the fight. The enemy step stays active until
// the fight has started (or, without fight, the wave has been announced) and finishes a frame
// later. An enemy killed on the way does not hold it.
class TutorialStepSpawnCars : public TutorialStep {
public:
    static constexpr const char* NoTemplateError = "No car template";

    std::vector<CarToSpawn> m_cars;
    bool m_areAllies = false;
    bool m_allowFight = true;
    std::string m_waveNotifierObjectName = "WaveMessage";
    VL::LocaleSystem::LocaleString m_waveMessage;

    // The notifier's group and label found when the component started.
    Engine::CanvasGroup* WaveNotifierPanelGroup() const { return m_waveNotifierPanelGroup.Get(); }
    bool EnemyRoutineRunning() const { return m_spawnRoutine.IsRunning(); }

    Engine::Routine SpawnEnemiesRoutine();

    void Start() override;

protected:
    void OnActivate() override;
    void OnUpdate() override {}
    bool CanFinish() override;
    void OnFinish() override {}

private:
    Engine::Routine GuardedEnemies();
    void SpawnAllies();
    Car* SpawnOne(const CarToSpawn& entry, bool ally);

    Engine::RoutineHandle m_spawnRoutine;
    bool m_spawning = false;
    Engine::Handle<Engine::CanvasGroup> m_waveNotifierPanelGroup;
    Engine::Handle<Engine::RichTextLabel> m_waveNoitifierText;
};
