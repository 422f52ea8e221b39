/*
 * Holds the tutorial until a chosen condition is met, by testing it once a frame in a coroutine,
 * and also contains the step that pauses or resumes the match. The waiting flag spans the whole
 * coroutine and is what the step's finish test reads. Errors inside the wait are reported through
 * Fail, whereas the pause step throws straight from its activation.
 */
#include "game/tutorial/TutorialStepWait.h"

#include "framework/utils/Extensions.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarMovement.h"
#include "game/battle/MatchManager.h"
#include "game/tutorial/TutorialBattle.h"
#include "game/tutorial/TutorialErrors.h"

namespace {

// Without a match manager the answer is false, so the caller goes on waiting; with no living cars
// it is true.
bool AllCarsAlive(bool (*test)(Car&)) {
    MatchManager* director = TutorialBattle::Director();
    if (!director) return false;
    for (Car* car : director->AllCarsAlive())
        if (!test(*car)) return false;
    return true;
}

}  // namespace

void TutorialStepWait::OnActivate() {
    // Raised before the routine starts, so that a wait that is over at once can still clear it.
    m_waiting = true;
    StartRoutine(GuardedWait());
}

Engine::Routine TutorialStepWait::GuardedWait() {
    try {
        co_await WaitRoutine();
    } catch (const std::exception& error) {
        Fail(error);
    }
    // Also cleared after an error, or the step would never finish.
    m_waiting = false;
}

Engine::Routine TutorialStepWait::WaitRoutine() {
    switch (m_mode) {
        case TutorialStopWaitType::TIME: co_await Engine::WaitForSecondsRealtime(m_duration); break;
        case TutorialStopWaitType::ENEMIES_DEAD:
            // A missing match manager counts as not yet fulfilled, not as an empty battlefield.
            while (!TutorialBattle::Director() || TutorialBattle::Director()->EnemyCarsCountAlive() != 0)
                co_await Engine::NextFrame();
            break;
        case TutorialStopWaitType::ALLIES_DEAD:
            while (!TutorialBattle::Director() || TutorialBattle::Director()->AllyCarsCountAlive() != 0)
                co_await Engine::NextFrame();
            break;
        case TutorialStopWaitType::CARS_IN_POSITION:
            while (!AllCarsAlive([](Car& car) {
                CarMovement* movement = TutorialBattle::MovementOf(&car);
                return !movement || movement->IsWithinAnchor();
            }))
                co_await Engine::NextFrame();
            break;
        case TutorialStopWaitType::CARS_IN_IDLE:
            while (!AllCarsAlive([](Car& car) {
                CarAnimation* animation = car.Animation();
                // A car without an animation component counts as idle, but one casting a skill
                // does not, whatever its animation shows.
                return (!animation || animation->InIdle()) && !car.IsCastingSkill();
            }))
                co_await Engine::NextFrame();
            break;
        case TutorialStopWaitType::WAIT_UNTIL_HP_LESS_OR_EQUAL: {
            if (VL::Utils::Extensions::IsEmptyOrWhitespace(m_carName)) throw TutorialArgumentError(NoCarNameError);
            // Held by handle: a car destroyed while waited for ends the wait.
            const Engine::Handle<Car> car(TutorialBattle::FindCar(m_carName));
            // Only a car missing at the start is an error. With a threshold of 0.5, the wait ends
            // once the car is at half its hit points or below.
            if (!car) throw TutorialSetupError(CarNotFoundError + m_carName);
            while (car && car->HitPointsNormalized() > m_normalizedValue) co_await Engine::NextFrame();
            break;
        }
    }
}

void TutorialStepPause::OnActivate() {
    MatchManager* director = TutorialBattle::Director();
    if (!director) throw TutorialSetupError(NoDirectorError);
    switch (m_action) {
        case TutorialStepPauseMode::UNPAUSE: director->Unpause(true); break;
        // The first argument separates the two pauses: false for the soft one, true for the
        // complete one.
        case TutorialStepPauseMode::PAUSE: director->Pause(false, false, true); break;
        case TutorialStepPauseMode::PAUSE_COMPLETELY: director->Pause(true, false, true); break;
    }
}
