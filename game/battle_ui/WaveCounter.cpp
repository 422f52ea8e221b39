/*
 * Keeps the wave label in step with the battle. Initialization waits for three singletons, draws
 * the current wave and subscribes to the wave-spawned event; from then on each event rewrites the
 * text and restarts the pulse. Outside the tutorial the number is read from MatchManager, in the
 * tutorial it is counted up here, and both paths write through Show.
 */
#include "game/battle_ui/WaveCounter.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TransformTweens.h"
#include "framework/utils/Helpers.h"
#include "game/battle/EventDispatcher.h"
#include "game/battle/MatchManager.h"
#include "game/shell/SceneLoader.h"

Engine::Routine WaveCounter::OnInitialize() {
    Engine::WaitUntil bus([] { return EventDispatcher::Initialized(); });
    co_await bus;
    Engine::WaitUntil director([] { return MatchManager::Initialized(); });
    co_await director;
    Engine::WaitUntil loader([] { return SceneLoader::Initialized(); });
    co_await loader;
    if (!m_text) m_text = GetComponent<Engine::RichTextLabel>();
    // Without a label nothing is subscribed, and m_subscribed stays false, so OnDestroy has no
    // handler to remove.
    if (!m_text) co_return;
    UpdateText();
    EventDispatcher::Instance()->OnWaveSpawned.Add(this, &WaveCounter::OnWaveSpawned);
    m_subscribed = true;
}

void WaveCounter::OnDestroy() {
    m_pulse.sequence.Kill();
    if (m_subscribed && EventDispatcher::Initialized())
        EventDispatcher::Instance()->OnWaveSpawned.Remove(this, &WaveCounter::OnWaveSpawned);
    m_subscribed = false;
    SceneSingleton::OnDestroy();
}

void WaveCounter::UpdateText() {
    if (!m_text || !MatchManager::Initialized()) return;
    const MatchManager* director = MatchManager::Instance();
    m_currentWaveNumber = director->CurrentWaveNumber();
    if (m_currentWaveNumber <= 0)
        Show("", false);
    else
        Show(std::to_string(m_currentWaveNumber) + "/" + std::to_string(director->NumberOfWaves()), true);
}

void WaveCounter::OnWaveSpawned() {
    if (SceneLoader::Initialized() && SceneLoader::Instance()->inTutorial()) {
        // Counting continues from the number UpdateText stored at initialization: from 0, the
        // first spawn shows "1/2".
        ++m_currentWaveNumber;
        Show(std::to_string(m_currentWaveNumber) + TutorialWaveTotal, true);
    } else {
        UpdateText();
    }
    Engine::RichTextLabel* label = m_text.Get();
    if (!label) return;
    // A pulse still running ends at its rest scale before the next one starts.
    m_pulse.sequence.Kill(true);
    Engine::Transform* transform = label->GetTransform();
    // The two steps run one after the other: up to 1.3 in 0.4 s, then back to 1 in another 0.4 s.
    m_pulse.sequence = Engine::Tween::Sequence()
                           .Append(Engine::TransformTweens::Scale(transform, PulseScale, PulseTime))
                           .Append(Engine::TransformTweens::Scale(transform, 1.0f, PulseTime));
}

void WaveCounter::Show(const std::string& text, bool withBackground) {
    Utils::Helpers::SetText(m_text, text);
    Utils::Helpers::SetEnabled(m_background, withBackground);
}
