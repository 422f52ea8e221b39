#pragma once
#include <cstdint>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/utils/IInputCancelHandler.h"

namespace VL::AudioSystem {

// Plays the cancel sound on every back-key press. It is the back handler of highest priority and
// never takes the key, so the press then goes on to the other handlers as if it were not there.
// It registers once, when it starts (after the input manager has initialised), and stays
// registered for the application's life: place it on a persistent object.
class InputManagerAudio : public Engine::Component, public Utils::IInputCancelPriorityHandler {
public:
    static constexpr int32_t CancelPriority = std::numeric_limits<int32_t>::max();

    AudioSamplePtr m_CommonCancelSample;

    int32_t GetCancelPriority() override { return CancelPriority; }
    // Plays the cancel sound and answers false.
    bool OnCancel() override;

    void Start() override;

private:
    Engine::Routine Register();
};

}  // namespace VL::AudioSystem
