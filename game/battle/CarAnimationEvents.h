#pragma once
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/battle/BattleServices.h"

class Car;

// The relay on the car's model, next to the animator, where the clips' animation events arrive.
// It forwards string messages to the car, its weapons, its abilities and its health bar, and
// sound samples to the car's sounds. Every function does nothing while the relay has no car.
class CarAnimationEvents : public Engine::Component, public Engine::IAnimationEventReceiver {
public:
    CarAnimationEvents() = default;
    CarAnimationEvents(const CarAnimationEvents& other) = default;

    Engine::Handle<Car> m_carManager;

    void Event_ForcePreparationFinish();
    void Event_NotifyCarWeapons(const std::string& message);
    void Event_NotifyCarManager(const std::string& message);
    void Event_NotifySkills(const std::string& message);
    void Event_NotifyHUD(const std::string& message);
    void Event_PlaySound(const SoundSample& sample);
    void Event_PlaySoundInterruptible(const SoundSample& sample);

    // Calls the function the event names: its string argument for the message functions, its
    // object argument (a SoundSample) for the sound functions. Other names are ignored.
    void OnAnimationEvent(const Engine::AnimationEvent& event) override;

    void Awake() override;
};
