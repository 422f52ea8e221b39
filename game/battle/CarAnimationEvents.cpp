/*
 * Routes an animation event, which arrives as a function name with arguments, to the car it
 * concerns. OnAnimationEvent matches the name and calls a handler, which resolves the car handle
 * that Awake may have filled, then the part of the car it needs, and passes the argument on. Car
 * and part are looked up again for every event, so an event with no receiver is dropped without an
 * error.
 */
#include "game/battle/CarAnimationEvents.h"

#include "framework/audio_system/AudioSample.h"
#include "game/battle/Car.h"
#include "game/battle/CarAudio.h"
#include "game/battle/CarContainer.h"

void CarAnimationEvents::Awake() {
    // A handle that is already set is kept. The search goes through GetCar rather than m_car, so
    // it works even when the container's own Awake has not filled m_car yet.
    if (!m_carManager)
        if (CarContainer* c = GetGameObject()->GetComponentInParent<CarContainer>(true)) m_carManager = c->GetCar();
}

void CarAnimationEvents::Event_ForcePreparationFinish() {
    if (Car* car = m_carManager.Get()) car->ForceSkillPreparationFinish();
}

void CarAnimationEvents::Event_NotifyCarWeapons(const std::string& message) {
    if (Car* car = m_carManager.Get())
        if (ICarWeapons* w = car->Weapons()) w->OnAnimationEventNotify(message);
}

void CarAnimationEvents::Event_NotifyCarManager(const std::string& message) {
    if (Car* car = m_carManager.Get()) car->OnAnimationEventNotify(message);
}

void CarAnimationEvents::Event_NotifySkills(const std::string& message) {
    if (Car* car = m_carManager.Get()) car->OnAnimationEventNotifySkills(message);
}

void CarAnimationEvents::Event_NotifyHUD(const std::string& message) {
    if (Car* car = m_carManager.Get())
        if (ICarHUD* hud = car->HUD()) hud->OnAnimationEventNotifyHUD(message);
}

void CarAnimationEvents::Event_PlaySound(const SoundSample& sample) {
    // With false the handle joins the regular sounds, which an interrupt of the car leaves
    // playing.
    if (Car* car = m_carManager.Get())
        if (CarAudio* audio = car->Audio()) audio->Play(sample, false);
}

void CarAnimationEvents::Event_PlaySoundInterruptible(const SoundSample& sample) {
    // With true the handle joins the list that CarAudio::OnInterrupt stops and empties.
    if (Car* car = m_carManager.Get())
        if (CarAudio* audio = car->Audio()) audio->Play(sample, true);
}

void CarAnimationEvents::OnAnimationEvent(const Engine::AnimationEvent& event) {
    const std::string& f = event.functionName;
    // The pointer form of any_cast yields null on a type mismatch instead of throwing, so an
    // argument of another type ends as a null sample, which CarAudio::Play turns away.
    auto sample = [&event]() -> SoundSample {
        if (const auto* s = std::any_cast<SoundSample>(&event.objectReferenceParameter)) return *s;
        // A controller asset gives its sound arguments as the audio manager's samples.
        if (const auto* s = std::any_cast<VL::AudioSystem::AudioSamplePtr>(&event.objectReferenceParameter)) return *s;
        return nullptr;
    };
    // The match is on the exact text, so a renamed handler still needs the string that the clips
    // carry.
    if (f == "Event_ForcePreparationFinish") Event_ForcePreparationFinish();
    else if (f == "Event_NotifyCarWeapons") Event_NotifyCarWeapons(event.stringParameter);
    else if (f == "Event_NotifyCarManager") Event_NotifyCarManager(event.stringParameter);
    else if (f == "Event_NotifySkills") Event_NotifySkills(event.stringParameter);
    else if (f == "Event_NotifyHUD") Event_NotifyHUD(event.stringParameter);
    else if (f == "Event_PlaySound") Event_PlaySound(sample());
    else if (f == "Event_PlaySoundInterruptible") Event_PlaySoundInterruptible(sample());
}
