#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/utils/OwnedSequence.h"
#include "framework/utils/Singleton.h"

// The battle's wave counter, the scene's single instance: "2/5" while the second of five waves
// runs, empty (and its background off) before the first. In the tutorial scene it counts the
// spawned waves itself against the tutorial's two. Every spawned wave pulses the label.
class WaveCounter : public VL::Utils::SceneSingleton<WaveCounter> {
public:
    // The battle tutorial's number of waves.
    static constexpr const char* TutorialWaveTotal = "/2";
    static constexpr float PulseScale = 1.3f;
    static constexpr float PulseTime = 0.4f;

    WaveCounter() = default;
    WaveCounter(const WaveCounter& other)
        : SceneSingleton(other), m_text(other.m_text), m_background(other.m_background) {}

    // The label; when unset, the label on the same object.
    Engine::Handle<Engine::RichTextLabel> m_text;
    Engine::Handle<Engine::Image> m_background;

    // Shows the director's current wave and number of waves.
    void UpdateText();
    int CurrentWaveNumber() const { return m_currentWaveNumber; }

    void OnDestroy() override;

protected:
    // Waits for the event bus, the match director and the scene loader, then shows the wave and
    // follows every spawned wave.
    Engine::Routine OnInitialize() override;

private:
    void OnWaveSpawned();
    void Show(const std::string& text, bool withBackground);

    int m_currentWaveNumber = 0;
    bool m_subscribed = false;
    VL::Utils::OwnedSequence m_pulse;
};
