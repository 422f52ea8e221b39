#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenHandle.h"
#include "framework/utils/Singleton.h"
#include "game/battle/BattleServices.h"

class Car;

enum class TimeManagerState : int32_t { NORMAL = 0, SLOWED = 1, FROZEN = 2 };

// The battle's time-scale state, an arena scene manager. While an ally prepares its special the
// battle freezes: the global time scale drops to the frozen scale, the fade plane darkens the
// arena, every other car fades and the preparing car animates on real time. When the preparation
// ends, or the preparing car dies or is removed, time and picture return to normal. Only
// NORMAL<->SLOWED is tweened (on real time); every other change is immediate.
//
// Its time scales go through the match director, so that a change made during a complete pause
// takes effect when the pause ends instead of running the game under it.
class TimeManager : public VL::Utils::SceneSingleton<TimeManager>, public ITimeScaleState {
public:
    TimeManager() = default;
    TimeManager(const TimeManager& other);

    // Scene values.
    bool m_slowTimeDuringSkillTargeting = true;
    bool m_fadeDuringTargeting = false;
    float m_normalTimeScale = 1.0f;
    float m_slowedTimeScale = 0.25f;
    float m_frozenTimeScale = 0.0f;
    // An ally beginning its preparation resumes a paused match first (never a pause whose
    // pause window is open).
    bool m_unpauseOnSkillCast = true;
    float m_normalToSlowedTransitionDuration = 0.25f;
    // The dark plane over the arena; without one nothing fades.
    Engine::Handle<Engine::MeshRenderer> m_fadePlane;
    // Only the latest preparing ally stays unfaded.
    bool m_excludeOnlyLatestCar = false;
    Engine::Color m_fadeActiveColor{0.0f, 0.0f, 0.0f, 0.68f};
    Engine::Color m_fadeDisabledColor{0.0f, 0.0f, 0.0f, 0.0f};
    float m_fadeTransitionDuration = 0.2f;

    // False when nothing had to change.
    bool SetState(TimeManagerState state);
    // Fades the plane in (the cars not excluded fade) or out (every car back).
    void SetFade(bool active, const std::vector<Car*>& carsToExclude);

    // Bus handlers.
    void OnCarBeginSkillPreparation(Car* car);
    void OnCarEndSkillPreparation(Car* car);
    void OnSkillTargetingEnded();

    TimeManagerState CurrentState() const { return m_currentTimeState; }
    bool IsTransitioning() const { return m_isTransitioning; }
    float TimeScaleOf(TimeManagerState state) const;
    float TransitionDuration(TimeManagerState from, TimeManagerState to) const;
    // The allies that stay unfaded.
    std::vector<Car*> ExcludedCars() const;

    // ITimeScaleState.
    bool IsInitialized() const override { return SceneSingleton::IsInitialized(); }
    Car* LastPreparingCar() const override { return m_lastPreparingCar.Get(); }

    // Ends a freeze whose preparing car was destroyed without its preparation ending.
    void LateUpdate() override;
    void OnDestroy() override;

protected:
    Engine::Routine OnInitialize() override;

private:
    void OnCarDestroyed(Car* car);
    // What the end of the last preparing car's preparation does.
    void EndFreeze();
    static std::vector<Car*> AllCars();
    static float CurrentTimeScale();
    static void ApplyTimeScale(float scale);

    Engine::Handle<Car> m_lastPreparingCar;
    bool m_hasPreparingCar = false;
    std::vector<Engine::Handle<Car>> m_excludeCars;
    TimeManagerState m_currentTimeState = TimeManagerState::NORMAL;
    TimeManagerState m_destinationTimeState = TimeManagerState::NORMAL;
    Engine::Sequence m_transitionSequence;
    bool m_isTransitioning = false;
    Engine::TweenHandle m_fadePlaneTween;
};
