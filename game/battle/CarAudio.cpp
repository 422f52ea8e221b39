/*
 * Starts sounds for one car and tracks their handles in two lists, one for regular sounds and one
 * for sounds that an interrupt stops. StartBody sets m_initialized once the services and the car
 * are ready; until then Play starts nothing and LateUpdate does nothing. Afterwards Play appends
 * handles, LateUpdate drops finished ones and sets the pitch of the rest, and interrupts, pauses
 * and teardown work on the same lists.
 */
#include "game/battle/CarAudio.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/battle/Car.h"
#include "game/battle/EventDispatcher.h"

void CarAudio::Awake() {
    // These are starting capacities, not limits; the lists still grow when more sounds overlap.
    m_audioHandles.reserve(5);
    m_interruptibleHandles.reserve(2);
    m_carManager = GetGameObject()->GetComponent<Car>();
}

void CarAudio::Start() { StartRoutine(StartBody()); }

Engine::Routine CarAudio::StartBody() {
    // The pointer is tested before IsInitialized because the service may not exist yet when this
    // routine starts.
    Engine::WaitUntil audio([] { return BattleServices::Audio() && BattleServices::Audio()->IsInitialized(); });
    co_await audio;
    Engine::WaitUntil timeScale([] { return BattleServices::TimeScale() && BattleServices::TimeScale()->IsInitialized(); });
    co_await timeScale;
    Engine::WaitUntil bus([] { return EventDispatcher::Initialized(); });
    co_await bus;
    Car* car = m_carManager.Get();
    if (!car) co_return;
    co_await car->WaitUntilInitialized();
    EventDispatcher::Instance()->OnCarDestroyed.Add(this, &CarAudio::OnCarDestroyed);
    // The wait above can last several frames, so the handle is resolved again instead of reusing
    // the earlier pointer.
    if ((car = m_carManager.Get())) car->OnInterrupt.Add(this, &CarAudio::OnInterrupt);
    // Set last, so that no sound can start before the car's interrupt is able to stop it.
    m_initialized = true;
}

void CarAudio::OnCarDestroyed(Car* car) {
    // The dispatcher reports the destruction of other cars too; only this component's own car
    // matters here.
    if (!car || car != m_carManager.Get()) return;
    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->OnCarDestroyed.Remove(this, &CarAudio::OnCarDestroyed);
    OnInterrupt();
}

SoundHandlePtr CarAudio::Play(const SoundSample& sample, bool interruptible) {
    if (!sample || !m_initialized) return nullptr;
    // Real time: while the battle stands frozen for a special, scaled time does not move, and a
    // preparing car must still be able to play one sample more than once.
    const double now = Engine::Time::UnscaledTimeAsDouble();
    // Only the latest sample is remembered. If A starts at 5.000, a second A at 5.004 is refused
    // and one at 5.012 starts, but A, B, A in quick succession all start because B replaces A.
    if (sample == m_lastSample && now - m_lastSamplePlayTime < RepeatInterval) return nullptr;
    IBattleAudio* audio = BattleServices::Audio();
    SoundHandlePtr handle = audio ? audio->Play(sample) : nullptr;
    if (!handle) return nullptr;
    // Recorded only after a successful start, so a refused or failed call neither extends the
    // interval nor blocks a retry.
    m_lastSample = sample;
    m_lastSamplePlayTime = now;
    (interruptible ? m_interruptibleHandles : m_audioHandles).push_back(handle);
    return handle;
}

bool CarAudio::Stop(const SoundHandlePtr& handle) {
    if (!handle) return false;
    // The caller may pass a reference to an element of one of these lists, which the erasing would
    // change; the copy also keeps the handle alive until Stop.
    SoundHandlePtr keep = handle;
    const auto a = std::erase(m_audioHandles, keep);
    const auto b = std::erase(m_interruptibleHandles, keep);
    keep->Stop();
    // The handle is stopped either way; the result only tells whether it was still tracked here.
    return a + b > 0;
}

void CarAudio::OnInterrupt() {
    for (auto& h : m_interruptibleHandles)
        if (h) h->Stop();
    m_interruptibleHandles.clear();
}

void CarAudio::InterruptSounds(const std::vector<SoundSample>& samples) {
    for (const auto& s : samples) {
        if (!s) continue;
        // Stopped entries stay in the list, since LateUpdate removes handles that no longer play.
        for (auto& h : m_interruptibleHandles)
            if (h && h->Sample() == s) h->Stop();
    }
}

void CarAudio::LateUpdate() {
    // The loop below tests IsPlaying alone, so running it during a pause could drop paused handles
    // that Unpause still has to resume.
    if (m_isPaused || !m_initialized) return;
    float factor = 1.0f;
    if (ITimeScaleState* ts = BattleServices::TimeScale())
        if (Car* preparing = ts->LastPreparingCar(); preparing && preparing != m_carManager.Get())
            factor = Engine::Time::TimeScale();
    for (auto* list : {&m_audioHandles, &m_interruptibleHandles}) {
        // Walking backwards means an erase shifts only entries already visited.
        for (std::size_t i = list->size(); i-- > 0;) {
            SoundHandlePtr h = (*list)[i];
            if (!h) {
                list->erase(list->begin() + static_cast<long>(i));
            } else if (h->IsPlaying()) {
                // Computed from the start pitch and not the current one, so the factor does not
                // compound: a start pitch of 1.2 at time scale 0.5 gives 0.6 each frame, and 1.2
                // again once the factor is 1.
                h->SetPitch(h->StartPitch() * factor);
            } else {
                h->Detach();
                list->erase(list->begin() + static_cast<long>(i));
            }
        }
    }
}

void CarAudio::PauseList(std::vector<SoundHandlePtr>& list, bool pause) {
    for (std::size_t i = list.size(); i-- > 0;) {
        SoundHandlePtr h = list[i];
        if (!h) {
            // A handle that is neither playing nor paused has finished, and is dropped rather than
            // paused or resumed.
            list.erase(list.begin() + static_cast<long>(i));
        } else if (!h->IsPlaying() && !h->IsPaused()) {
            h->Detach();
            list.erase(list.begin() + static_cast<long>(i));
        } else if (pause) {
            h->Pause();
        } else {
            h->Resume();
        }
    }
}

bool CarAudio::Pause(bool isComplete) {
    // True is returned only by the call that actually pauses; a repeated call or one with
    // isComplete false changes nothing.
    if (!isComplete || m_isPaused) return false;
    PauseList(m_audioHandles, true);
    PauseList(m_interruptibleHandles, true);
    m_isPaused = true;
    return true;
}

void CarAudio::Unpause() {
    if (!m_isPaused) return;
    PauseList(m_audioHandles, false);
    PauseList(m_interruptibleHandles, false);
    m_isPaused = false;
}

void CarAudio::OnDisable() {
    // Handles are detached here, not stopped, and with both lists empty a later interrupt has
    // nothing left to stop.
    for (auto& h : m_interruptibleHandles)
        if (h) h->Detach();
    m_interruptibleHandles.clear();
    for (auto& h : m_audioHandles)
        if (h) h->Detach();
    m_audioHandles.clear();
}

void CarAudio::OnDestroy() {
    for (auto& h : m_interruptibleHandles)
        if (h) h->Stop();
    m_interruptibleHandles.clear();
    for (auto& h : m_audioHandles)
        if (h) h->Stop();
    m_audioHandles.clear();
}
