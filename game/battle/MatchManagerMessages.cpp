#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichTextLabel.h"
#include "game/battle/GameSettingsManager.h"
#include "game/battle/MatchManager.h"
#include "game/shell/NamedObject.h"
#include "game/shell/ReloadSceneButton.h"

// What the director shows the player besides the cars: the wave message and, in a battle
// without meta data, the end text and the reload button.

namespace {

// Plays the settings' next-wave sound once; the audio manager lets it end by itself.
void PlayNextWaveSound() {
    GameSettingsData* data = GameSettingsManager::Initialized() ? GameSettingsManager::Instance()->Data() : nullptr;
    IBattleAudio* audio = BattleServices::Audio();
    if (!data || data->nextWaveSFX.empty() || !audio || !audio->IsInitialized()) return;
    if (SoundHandlePtr sound = audio->Play(audio->LoadSample(data->nextWaveSFX))) sound->Detach();
}

}  // namespace

Engine::Routine MatchManager::ShowNextWaveMessage(std::string text, bool waitForCompletion) {
    Engine::GameObject* message = NamedObject::Find(WaveMessageName);
    if (!message) co_return;
    auto* group = message->GetComponent<Engine::CanvasGroup>();
    auto* label = message->GetComponentInChildren<Engine::RichTextLabel>(true);
    if (!text.empty() && label) label->SetText(std::move(text));
    if (!group) co_return;
    PlayNextWaveSound();
    // A message still showing gives way to the new one.
    Engine::Tween::KillTarget(group);
    Engine::Sequence sequence = Engine::Tween::Sequence()
                                    .Append(Engine::UiTweens::Fade(group, 1.0f, WaveMessageFadeTime))
                                    .AppendInterval(WaveMessageHoldTime)
                                    .Append(Engine::UiTweens::Fade(group, 0.0f, WaveMessageFadeTime));
    if (!waitForCompletion) co_return;
    while (sequence.IsActive()) co_await Engine::NextFrame();
}

void MatchManager::ShowEndText(bool allyWin) {
    Engine::RichTextLabel* label = m_winText.Get();
    if (!label) return;
    label->SetEnabled(true);
    label->GetGameObject()->SetActive(true);
    label->SetColor(allyWin ? m_allyWinColor : m_enemyWinColor);
    label->SetText(allyWin ? m_allyWinText : m_enemyWinText);
}

void MatchManager::OfferReload() {
    ReloadSceneButton* button = m_reloadSceneButton.Get();
    if (!button) return;
    button->GetGameObject()->SetActive(true);
    Engine::Transform* node = button->GetTransform();
    // Up, a little further down, back to rest, a pause; for as long as the scene lives.
    Engine::Tween::Sequence()
        .Append(Engine::TransformTweens::LocalMoveY(node, 50.0f, 0.5f).SetRelative())
        .Append(Engine::TransformTweens::LocalMoveY(node, -60.0f, 0.6f).SetRelative())
        .Append(Engine::TransformTweens::LocalMoveY(node, 10.0f, 0.05f).SetRelative())
        .AppendInterval(1.0f)
        .SetLoops(-1);
}
