/*
 * Builds the animation that takes the card from the level and progress before the rewards to the
 * car's present ones. The start values come from the binding's properties, the end values from the
 * car itself. Binding and unbinding clear m_StartValuesSet, so the start state is written once and
 * later changes leave the bar and label to the animation. CreateSequence puts the widgets in their
 * first state at once, while the tweens and callbacks it adds take effect when the sequence plays.
 */
#include "game/meta_views/MetaCarAnimatedExpView.h"

#include <algorithm>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/utils/Extensions.h"
#include "framework/utils/Helpers.h"
#include "game/progression/MetaCar.h"
#include "framework/utils/NumberFormat.h"

using Engine::Ease;
using Utils::Helpers;

void MetaCarAnimatedExpView::OnObjectChanged() {
    MetaCarView::OnObjectChanged();
    m_StartValuesSet = false;
}

void MetaCarAnimatedExpView::OnObjectReset() {
    MetaCarView::OnObjectReset();
    m_StartValuesSet = false;
}

void MetaCarAnimatedExpView::OnChanged() {
    MetaCarView::OnChanged();
    SetStartValuesIfRequired();
}

void MetaCarAnimatedExpView::SetStartValuesIfRequired() {
    // Without this guard a change arriving during the animation would throw the bar and the level
    // back to the start.
    if (m_StartValuesSet) return;
    Helpers::SetImageFill(m_ExpBar, GetProperty<float>(startExperienceProgressProperty));
    Helpers::SetText(m_LevelText, std::to_string(GetProperty<int32_t>(startCarLevelProperty)));
    m_StartValuesSet = true;
}

void MetaCarAnimatedExpView::AppendFill(Engine::Sequence& sequence, float to, float duration) {
    sequence.Append(Engine::UiTweens::FillAmount(m_ExpBar.Get(), to, std::max(0.0f, duration))
                        .SetEase(Ease::InOutQuad)
                        .SetUpdate(true));
}

void MetaCarAnimatedExpView::AppendLevelUpPunch(Engine::Sequence& sequence) {
    // The punch is a share of the scale read while the sequence is being built: a card at scale 1
    // with a punch of 0.5 gets a strength of 0.5. The level text is joined, so both punches begin
    // together.
    Engine::Transform* card = GetTransform();
    sequence.Append(Engine::TransformTweens::PunchScale(card, card->LocalScale() * m_LevelUpViewPunch,
                                                        m_LevelUpViewPunchTime, 1, 0.0f));
    if (Engine::RichTextLabel* level = m_LevelText.Get()) {
        Engine::Transform* text = level->GetTransform();
        sequence.Join(Engine::TransformTweens::PunchScale(text, text->LocalScale() * m_LevelUpLevelTextPunch,
                                                          m_LevelUpLevelTextPunchTime, 1, 0.0f));
    }
}

Engine::Sequence MetaCarAnimatedExpView::CreateSequence() {
    // Covers a call that comes before the first OnChanged, so the animation still begins from the
    // start state.
    SetStartValuesIfRequired();
    const MetaCar* car = GetObject();
    if (!car) return {};
    Engine::Sequence sequence = Engine::Tween::Sequence();

    if (Engine::RichTextLabel* gainText = m_ExpGainText.Get()) {
        const int32_t gain = GetProperty<int32_t>(experienceProperty);
        const auto resolver = [gain](const std::string& key) -> std::optional<std::string> {
            if (VL::Utils::Extensions::EqualsIgnoreCase(key, "ExpGain")) return VL::Utils::NumberFormat::Count(gain);
            return std::nullopt;
        };
        std::string text;
        // A car with a full level uses its own text if a format for it is set, and otherwise falls
        // through to the ordinary gain text.
        if (car->LevelFull() && !m_ExpMaxTextFormat.Empty())
            text = m_ExpMaxTextFormat.Resolve(resolver);
        else if (m_ExpGainTextFormat.Empty())
            text = VL::Utils::NumberFormat::Count(gain);
        else
            text = m_ExpGainTextFormat.Resolve(resolver);
        gainText->SetText(text);
        // Hidden and enlarged now, so the text does not show before its tween starts. With the
        // default times it shrinks from 5 to 1 in 0.2 s and is opaque after 0.1 s.
        gainText->SetAlpha(0.0f);
        gainText->GetTransform()->SetLocalScale(Engine::Vector3::One() * m_ExpGainTextScale);
        sequence.Append(Engine::TransformTweens::Scale(gainText->GetTransform(), 1.0f, m_ExpGainTextTime)
                            .SetEase(Ease::OutExpo)
                            .SetUpdate(true));
        sequence.Join(Engine::UiTweens::Fade(gainText, 1.0f, m_ExpGainTextTime * 0.5f).SetEase(Ease::Linear).SetUpdate(true));
    }

    float startProgress = GetProperty<float>(startExperienceProgressProperty);
    const float endProgress = car->experienceProgress();
    const int32_t levelStart = GetProperty<int32_t>(startCarLevelProperty);
    const int32_t levelEnd = car->carLevel();

    Engine::Graphic* badge = m_LevelUpElement.Get();
    // The badge is hidden even when no level was gained, since only the branch below brings it
    // back.
    if (badge) {
        badge->SetAlpha(0.0f);
        badge->GetTransform()->SetLocalScale(Engine::Vector3::One() * m_LevelUpElementScale);
    }

    // A car never loses levels: a start level at or above the level now animates no level-up.
    if (levelEnd > levelStart) {
        if (badge) {
            sequence.Append(Engine::TransformTweens::Scale(badge->GetTransform(), 1.0f, m_LevelUpElementTime)
                                .SetEase(Ease::OutExpo)
                                .SetUpdate(true));
            sequence.Join(
                Engine::UiTweens::Fade(badge, 1.0f, m_LevelUpElementTime * 0.5f).SetEase(Ease::Linear).SetUpdate(true));
        }
        if (m_ExpBar) {
            // Joined, so the bar fills while the badge pops in. The time is the missing share of a
            // full bar: from 0.6 with 0.5 s per bar it is 0.4 * 0.5 + 0.01 = 0.21 s. The added
            // 0.01 keeps it above zero when the bar starts full.
            sequence.Join(Engine::UiTweens::FillAmount(m_ExpBar.Get(), 1.0f,
                                                       std::max(0.0f, (1.0f - startProgress) * m_ExpBarTime) + 0.01f)
                              .SetEase(Ease::InOutQuad)
                              .SetUpdate(true));
            const Engine::Handle<MetaCarAnimatedExpView> self(this);
            const auto levelUp = [self](int32_t level) {
                // The callback runs after this method has returned, so it holds the level by value
                // and the view through a handle.
                return [self, level] {
                    MetaCarAnimatedExpView* view = self.Get();
                    if (!view) return;
                    Helpers::SetImageFill(view->m_ExpBar, 0.0f);
                    Helpers::SetText(view->m_LevelText, std::to_string(level));
                    if (view->m_LevelUpSound) VL::AudioSystem::AudioManager::PlayOnce(view->m_LevelUpSound);
                };
            };
            // The first level-up ends the partly filled bar, and the loop adds one full bar for
            // each further level. From 3 to 5 this callback shows 4, then the loop runs once,
            // fills the bar and shows 5. From 3 to 4 the loop does not run.
            sequence.AppendCallback(levelUp(levelStart + 1));
            AppendLevelUpPunch(sequence);
            for (int32_t level = levelStart + 1; level <= levelEnd - 1; ++level) {
                AppendFill(sequence, 1.0f, m_ExpBarTime);
                sequence.AppendCallback(levelUp(level + 1));
                AppendLevelUpPunch(sequence);
            }
        }
        // The last level-up emptied the bar, so the final fill is timed from zero: an end of 0.4
        // takes 0.2 s.
        startProgress = 0.0f;
    }
    // An end below the start (experience cut at the cap) takes no time rather than a negative one.
    if (m_ExpBar) AppendFill(sequence, endProgress, (endProgress - startProgress) * m_ExpBarTime);
    return sequence;
}
