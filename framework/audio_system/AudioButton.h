#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "framework/audio_system/AudioSample.h"

namespace VL::AudioSystem {

// Plays a sample when the button on the same object is clicked. Add it after the button: the
// button is looked up when this component is enabled. Without a button it does nothing.
class AudioButton : public Engine::Component {
public:
    AudioSamplePtr m_Sample;

    void OnEnable() override;
    void OnDisable() override;
    // AudioManager::PlayOnce(m_Sample).
    virtual void OnClick();

private:
    Engine::Handle<Engine::Button> m_Target;
};

}  // namespace VL::AudioSystem
