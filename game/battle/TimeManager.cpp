/*
 * Turns an ally's skill preparation into a battle freeze and ends it again. Once the match manager
 * and the event bus are ready, a begin event makes OnCarBeginSkillPreparation record the car,
 * darken the arena through SetFade and ask SetState for FROZEN. The end event, the destroyed event
 * and the check in LateUpdate all lead to EndFreeze, which undoes this. The recorded car and its
 * flag tie these paths together, so they are set and cleared as a pair, before SetFade runs.
 */
#include "game/battle/TimeManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarMaterialFade.h"
#include "game/battle/EventDispatcher.h"
#include "game/battle/MatchManager.h"

namespace {

// The search starts at the container's object when the car has one, so a fade component beside the
// car is found as well as one below it. The car must not be null; the result may be, so callers
// test it.
ICarMaterialFade* MaterialFadeOf(Car* car) {
    Engine::GameObject* root = car->Container() ? car->Container()->GetGameObject() : car->GetGameObject();
    return root->GetComponentInChildren<ICarMaterialFade>(true);
}

void SetCarAnimationUnscaled(Car* car, bool unscaled) {
    if (CarAnimation* animation = car ? car->Animation() : nullptr) animation->SetUpdate(unscaled);
}

}  // namespace

// Copies the scene values only. The preparing car, the excluded cars, the state and both tweens
// start at their defaults, so a copy begins NORMAL and shares no running tween.
TimeManager::TimeManager(const TimeManager& other)
    : SceneSingleton(other),
      ITimeScaleState(),
      m_slowTimeDuringSkillTargeting(other.m_slowTimeDuringSkillTargeting),
      m_fadeDuringTargeting(other.m_fadeDuringTargeting),
      m_normalTimeScale(other.m_normalTimeScale),
      m_slowedTimeScale(other.m_slowedTimeScale),
      m_frozenTimeScale(other.m_frozenTimeScale),
      m_unpauseOnSkillCast(other.m_unpauseOnSkillCast),
      m_normalToSlowedTransitionDuration(other.m_normalToSlowedTransitionDuration),
      m_fadePlane(other.m_fadePlane),
      m_excludeOnlyLatestCar(other.m_excludeOnlyLatestCar),
      m_fadeActiveColor(other.m_fadeActiveColor),
      m_fadeDisabledColor(other.m_fadeDisabledColor),
      m_fadeTransitionDuration(other.m_fadeTransitionDuration) {}

Engine::Routine TimeManager::OnInitialize() {
    // Published before the first wait, so the service can be reached while the event handlers are
    // not yet attached.
    BattleServices::SetTimeScale(this);
    co_await MatchManager::WaitUntilInitialized();
    co_await EventDispatcher::WaitUntilInitialized();
    EventDispatcher* bus = EventDispatcher::Instance();
    bus->OnCarBeginSkillPreparation.Add(this, &TimeManager::OnCarBeginSkillPreparation);
    bus->OnCarEndSkillPreparation.Add(this, &TimeManager::OnCarEndSkillPreparation);
    bus->OnCarDestroyed.Add(this, &TimeManager::OnCarDestroyed);
}

void TimeManager::OnDestroy() {
    m_transitionSequence.Kill(false);
    m_fadePlaneTween.Kill(false);
}

std::vector<Car*> TimeManager::AllCars() {
    if (!MatchManager::Initialized()) return {};
    return MatchManager::Instance()->AllCars();
}

// Reads from the same place ApplyTimeScale writes to: the match manager once it is initialized,
// the engine's clock before that. The two must stay paired, or a tween would start from a scale it
// does not set.
float TimeManager::CurrentTimeScale() {
    return MatchManager::Initialized() ? MatchManager::Instance()->EffectiveTimeScale() : Engine::Time::TimeScale();
}

void TimeManager::ApplyTimeScale(float scale) {
    if (MatchManager::Initialized())
        MatchManager::Instance()->SetEffectiveTimeScale(scale);
    else
        Engine::Time::SetTimeScale(scale);
}

float TimeManager::TimeScaleOf(TimeManagerState state) const {
    switch (state) {
        case TimeManagerState::NORMAL: return m_normalTimeScale;
        case TimeManagerState::SLOWED: return m_slowedTimeScale;
        case TimeManagerState::FROZEN: return m_frozenTimeScale;
    }
    return 1.0f;
}

float TimeManager::TransitionDuration(TimeManagerState from, TimeManagerState to) const {
    const bool normalSlowed = (from == TimeManagerState::NORMAL && to == TimeManagerState::SLOWED) ||
                              (from == TimeManagerState::SLOWED && to == TimeManagerState::NORMAL);
    return normalSlowed ? m_normalToSlowedTransitionDuration : 0.0f;
}

std::vector<Car*> TimeManager::ExcludedCars() const {
    std::vector<Car*> out;
    for (const auto& car : m_excludeCars)
        if (Car* c = car.Get()) out.push_back(c);
    return out;
}

bool TimeManager::SetState(TimeManagerState state) {
    // Compares with the destination while a tween runs and with the settled state otherwise, so
    // asking twice for SLOWED does not restart the tween.
    if ((!m_isTransitioning && state == m_currentTimeState) || (m_isTransitioning && state == m_destinationTimeState))
        return false;
    m_destinationTimeState = state;
    const float from = TimeScaleOf(m_currentTimeState);
    const float to = TimeScaleOf(state);
    const float duration = TransitionDuration(m_currentTimeState, state);
    // The old sequence has to stop before the scale is set below, or it would go on overwriting
    // it.
    m_transitionSequence.Kill(false);
    m_isTransitioning = false;
    // Scales that do not differ give no speed to move at: the change is immediate then too.
    if (duration < 0.0f || Engine::Mathf::Approximately(duration, 0.0f) || Engine::Mathf::Approximately(from, to)) {
        ApplyTimeScale(to);
        m_currentTimeState = state;
        return true;
    }
    if (m_fadeDuringTargeting) SetFade(state == TimeManagerState::SLOWED, {});
    // The scale moves at the average speed of a full change, so a scale already nearer the
    // target arrives sooner.
    const float present = CurrentTimeScale();
    // Equal scales have already left above, as they would divide by zero here. From 1.0 to 0.25 in
    // 0.25 seconds the speed is 3 per second, so a present scale of 0.625 needs 0.375 / 3 = 0.125
    // seconds.
    const float seconds = std::fabs(present - to) / (std::fabs(from - to) / duration);
    Engine::Handle<TimeManager> self(this);
    m_transitionSequence = Engine::Tween::Sequence();
    m_transitionSequence.Append(Engine::Tween::To([] { return CurrentTimeScale(); }, [](float v) { ApplyTimeScale(v); }, to, seconds))
        .SetUpdate(true)
        .OnComplete([self, state] {
            // The handle yields null once the manager is destroyed, so a late completion touches
            // nothing.
            TimeManager* manager = self.Get();
            if (!manager) return;
            manager->m_isTransitioning = false;
            manager->m_transitionSequence = Engine::Sequence();
            manager->m_currentTimeState = state;
        });
    m_isTransitioning = true;
    return true;
}

void TimeManager::SetFade(bool active, const std::vector<Car*>& carsToExclude) {
    Engine::MeshRenderer* plane = m_fadePlane.Get();
    if (!plane) return;
    // The previous fade is finished first: the completion of a fade-out hides the plane, which
    // would undo the activation below if it came later.
    m_fadePlaneTween.Complete(true);
    Engine::Handle<Engine::Material> material(plane->Material());
    Engine::Handle<TimeManager> self(this);
    auto colorOf = [](Engine::Material& m) { return m.MainColor(); };
    auto setColor = [](Engine::Material& m, Engine::Color c) { m.SetMainColor(c); };
    if (active) {
        plane->GetGameObject()->SetActive(true);
        m_fadePlaneTween = Engine::Tween::To(material, colorOf, setColor, m_fadeActiveColor, m_fadeTransitionDuration)
                               .SetUpdate(true)
                               .OnComplete([self] {
                                   if (TimeManager* manager = self.Get()) manager->m_fadePlaneTween = Engine::TweenHandle();
                               });
        Car* preparing = m_lastPreparingCar.Get();
        for (Car* car : AllCars()) {
            if (!car || car->IsDead() || !car->GetGameObject()->ActiveInHierarchy()) continue;
            ICarMaterialFade* fade = MaterialFadeOf(car);
            if (!fade) continue;
            const bool excluded = std::find(carsToExclude.begin(), carsToExclude.end(), car) != carsToExclude.end();
            fade->SetFade(!excluded);
            // True for the preparing car alone, which is why m_lastPreparingCar has to be set
            // before this method is called.
            fade->SetTimeScale(car == preparing);
        }
        return;
    }
    // Fading out ignores carsToExclude. The plane stays active and the cars stay faded until the
    // tween completes, and the plane has its own handle so that hiding it does not depend on the
    // manager.
    Engine::Handle<Engine::GameObject> planeObject(plane->GetGameObject());
    m_fadePlaneTween = Engine::Tween::To(material, colorOf, setColor, m_fadeDisabledColor, m_fadeTransitionDuration)
                           .SetUpdate(true)
                           .OnComplete([self, planeObject] {
                               if (Engine::GameObject* o = planeObject.Get()) o->SetActive(false);
                               if (TimeManager* manager = self.Get()) manager->m_fadePlaneTween = Engine::TweenHandle();
                               // Dead and inactive cars are not skipped here, unlike in the
                               // fade-in, so a car that died while faded is restored too.
                               for (Car* car : AllCars()) {
                                   if (!car) continue;
                                   if (ICarMaterialFade* fade = MaterialFadeOf(car)) {
                                       fade->SetFade(false);
                                       fade->SetTimeScale(false);
                                   }
                               }
                           });
}

void TimeManager::OnCarBeginSkillPreparation(Car* car) {
    if (!car || !car->IsAlly()) return;
    if (m_unpauseOnSkillCast && MatchManager::Initialized()) {
        MatchManager* director = MatchManager::Instance();
        // A pause whose window is open is the player's to end: the freeze then waits under it
        // and takes hold when the window closes.
        if (director->IsPaused() && !director->IsPauseWindowOpen()) director->Unpause(true);
    }
    // Every car is reset first, so when a second ally begins while the first still prepares, just
    // the newcomer animates on real time.
    for (Car* other : AllCars()) SetCarAnimationUnscaled(other, false);
    SetCarAnimationUnscaled(car, true);
    if (m_excludeOnlyLatestCar) m_excludeCars.clear();
    // Without the latest-only flag, earlier preparers stay listed until EndFreeze. A car listed
    // twice does no harm, as the list is only searched and OnCarDestroyed erases every match.
    m_excludeCars.emplace_back(car);
    m_lastPreparingCar = car;
    m_hasPreparingCar = true;
    SetFade(true, ExcludedCars());
    SetState(TimeManagerState::FROZEN);
}

void TimeManager::OnCarEndSkillPreparation(Car* car) {
    // If car A begins and then car B, the end of A is ignored and the freeze lasts until B is
    // done.
    if (!car || !m_hasPreparingCar || m_lastPreparingCar.Get() != car) return;
    EndFreeze();
}

void TimeManager::OnCarDestroyed(Car* car) {
    if (!car) return;
    if (m_hasPreparingCar && m_lastPreparingCar.Get() == car) {
        EndFreeze();
        return;
    }
    std::erase_if(m_excludeCars, [car](const Engine::Handle<Car>& c) { return c.Get() == car; });
}

void TimeManager::LateUpdate() {
    // The flag tells a preparing car that has vanished, whose handle reads null, from there being
    // no preparing car at all.
    if (!m_hasPreparingCar) return;
    Car* car = m_lastPreparingCar.Get();
    if (!car || car->IsDead()) EndFreeze();
}

void TimeManager::EndFreeze() {
    for (Car* car : AllCars()) SetCarAnimationUnscaled(car, false);
    m_excludeCars.clear();
    m_lastPreparingCar = nullptr;
    m_hasPreparingCar = false;
    SetFade(false, {});
    SetState(TimeManagerState::NORMAL);
}

void TimeManager::OnSkillTargetingEnded() {
    // While FROZEN the preparing car decides when time resumes, so the end of a targeting must not
    // lift the freeze.
    if (!m_slowTimeDuringSkillTargeting || m_currentTimeState == TimeManagerState::FROZEN) return;
    SetState(TimeManagerState::NORMAL);
    SetFade(false, {});
}
