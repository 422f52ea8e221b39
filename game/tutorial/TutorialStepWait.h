#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Routine.h"
#include "game/tutorial/TutorialStep.h"

// Waits for real time or a battle condition: no enemy or no ally alive, every living car on its
// anchor or idle, or one car's hit points down to a fraction. The condition is first tested in
// the frame of activation.
class TutorialStepWait : public TutorialStep {
public:
    enum class TutorialStopWaitType : int32_t {
        TIME = 0,
        ENEMIES_DEAD = 1,
        ALLIES_DEAD = 2,
        CARS_IN_POSITION = 3,
        CARS_IN_IDLE = 4,
        WAIT_UNTIL_HP_LESS_OR_EQUAL = 5,
    };

    static constexpr const char* NoCarNameError = "No car name provided.";
    static constexpr const char* CarNotFoundError = "Could not find car with name containing ";

    TutorialStopWaitType m_mode = TutorialStopWaitType::TIME;
    float m_duration = 0.0f;
    std::string m_carName;
    float m_normalizedValue = 0.0f;

    bool Waiting() const { return m_waiting; }
    Engine::Routine WaitRoutine();

protected:
    void OnActivate() override;
    void OnUpdate() override {}
    bool CanFinish() override { return !m_waiting; }
    void OnFinish() override {}

private:
    Engine::Routine GuardedWait();
    bool m_waiting = false;
};

// Pauses the match softly or completely (without the pause window), or resumes it by one level.
class TutorialStepPause : public TutorialStep {
public:
    enum class TutorialStepPauseMode : int32_t { UNPAUSE = 0, PAUSE = 1, PAUSE_COMPLETELY = 2 };

    static constexpr const char* NoDirectorError = "Can't puase game without MatchManager";

    TutorialStepPauseMode m_action = TutorialStepPauseMode::UNPAUSE;

protected:
    void OnActivate() override;
    void OnUpdate() override {}
    bool CanFinish() override { return true; }
    void OnFinish() override {}
};

// A step kind without behaviour of its own: it finishes in its first late step, so that one
// left in a script does not stop the tutorial.
class TutorialStepFade : public TutorialStep {
protected:
    void OnActivate() override {}
    void OnUpdate() override {}
    bool CanFinish() override { return true; }
    void OnFinish() override {}
};
