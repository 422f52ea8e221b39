/*
 * Fills the won-battle window from its context and builds its opening animation. OnWindowOpening
 * sorts the rewards into gold text, experience text and car cards, hands the cards to the
 * container and then applies the rewards. WindowOpeningAnim relies on that step having run,
 * because it reads the stored star count and the container's card views. It lines up base, text,
 * stars, experience, gold, card panel and cards in one sequence for PlayOpening.
 */
#include "game/battle_ui/GameplayWinWindow.h"

#include <algorithm>
#include <string>

#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/utils/Helpers.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaResource.h"

using VL::MetaSystem::MetaLink;

namespace {

// "+" and the link's count as it is stored.
std::string PlusCount(const MetaLink& link) {
    const VL::MetaSystem::MetaValue* count = link.Find(MetaResource::countProperty);
    // A link without a count shows as "+0".
    return "+" + (count ? count->ToText() : std::string("0"));
}

void PlayOnce(const VL::AudioSystem::AudioSamplePtr& sample) {
    if (sample) VL::AudioSystem::AudioManager::PlayOnce(sample);
}

// The link with `property` set to `value`, replacing a pair of that name.
void Put(MetaLink& link, const char* property, VL::MetaSystem::MetaValue value) {
    link.Remove(property);
    link.Add(property, std::move(value));
}

// Scale 0, then up to 1 over `time` with an elastic ease-out.
void AppendPopIn(Engine::Sequence& sequence, Engine::GameObject* element, float time) {
    if (!element) return;
    Engine::Transform* transform = element->GetTransform();
    transform->SetLocalScale(Engine::Vector3::Zero());
    sequence.Append(Engine::TransformTweens::Scale(transform, 1.0f, time).SetEase(Engine::Ease::OutElastic));
}

// From its start scale and transparent down to 1 over `time` (exponential ease-out), turning opaque
// over half of it.
void AppendShrinkIn(Engine::Sequence& sequence, Engine::Graphic* graphic, float time) {
    if (!graphic) return;
    Engine::Transform* transform = graphic->GetTransform();
    sequence.Append(Engine::TransformTweens::Scale(transform, 1.0f, time).SetEase(Engine::Ease::OutExpo));
    // Join starts the fade together with the scale tween just appended: with a time of 0.2 the
    // graphic is opaque after 0.1 s and shrinks until 0.2 s.
    sequence.Join(Engine::UiTweens::Fade(graphic, 1.0f, time * 0.5f).SetEase(Engine::Ease::Linear));
}

// Sets the state AppendShrinkIn starts from. It takes effect at once, so the graphic stays
// invisible while earlier parts of the sequence play.
void PrepareShrinkIn(Engine::Graphic* graphic, float startScale) {
    if (!graphic) return;
    graphic->GetTransform()->SetLocalScale(Engine::Vector3::One() * startScale);
    graphic->SetAlpha(0.0f);
}

}  // namespace

void GameplayWinWindow::OnWindowOpening() {
    GameplayResultWindow::OnWindowOpening();
    const Context* context = GetContext();
    if (!context) return;
    PlayOnce(m_OpeningSound);
    m_ContextStars = context->Stars;
    m_CardLinks.clear();
    for (const MetaLink& link : context->Rewards) {
        VL::MetaSystem::MetaObject* object = link.GetMetaObject();
        if (!object) continue;
        // Gold and experience are recognised by object identity, cars by type; a reward that is
        // none of these is not shown here.
        if (object == MetaResource::gold()) {
            Utils::Helpers::SetText(m_GoldRewardText, PlusCount(link));
        } else if (object == MetaResource::exp()) {
            Utils::Helpers::SetText(m_ExpRewardText, PlusCount(link));
        } else if (auto* car = dynamic_cast<MetaCar*>(object)) {
            // The start values go into a copy, so the context's own link stays as it was.
            MetaLink card(link);
            Put(card, StartCarLevelProperty, car->carLevel());
            Put(card, StartExperienceProgressProperty, car->experienceProgress());
            m_CardLinks.push_back(std::move(card));
        }
    }
    if (m_CardContainer && m_CardTemplate) m_CardContainer->Assign(m_CardLinks, m_CardTemplate.Get());
    // Must stay after the loop, which reads each car's level and progress. If a car went from
    // level 3 to 4 through the grant, reading afterwards would make its card start at 4.
    if (MetaFight::Initialized()) MetaFight::Instance()->ApplyRewards();
}

void GameplayWinWindow::OnPointerClick(Engine::PointerEventData&) { OnFadeClicked(); }

Engine::Routine GameplayWinWindow::WindowOpeningAnim() {
    Engine::Sequence sequence = Engine::Tween::Sequence();
    AppendPopIn(sequence, m_BaseElement.Get(), m_BaseElementTime);
    // Both elements are at scale 0 from now on, but the pops run in turn: with the default times
    // the text starts at 0.4 s and ends at 0.8 s.
    AppendPopIn(sequence, m_TextElement.Get(), m_TextElementTime);
    if (!m_Stars.empty()) {
        // Keeps the count within the stars there are: with three graphics, 5 becomes 3 and -1
        // becomes 0.
        const int32_t shown = std::clamp<int32_t>(m_ContextStars, 0, static_cast<int32_t>(m_Stars.size()));
        // Every star is made transparent, including those not won; these get no tween below and so
        // stay invisible.
        for (const auto& star : m_Stars) PrepareShrinkIn(star.Get(), m_StarScale);
        for (int32_t i = 0; i < shown; ++i) {
            Engine::Graphic* star = m_Stars[i].Get();
            if (!star) continue;
            // Placed before the star's tween, so the sound plays as that star begins to shrink.
            if (m_StarSound) sequence.AppendCallback([sound = m_StarSound] { PlayOnce(sound); });
            AppendShrinkIn(sequence, star, m_StarTime);
        }
    }
    AppendBlock(sequence, m_ExpRewardElement.Get(), m_ExpRewardSound, m_ExpRewardText.Get());
    AppendBlock(sequence, m_GoldRewardElement.Get(), m_GoldRewardSound, m_GoldRewardText.Get());
    AppendSlideIn(sequence, m_CardPanel);
    AppendCards(sequence);
    return PlayOpening(sequence);
}

// Pops the block in, then shrinks its text into place, 0.4 s plus 0.3 s with the default times.
// Without a block its sound is dropped too, while the text still animates.
void GameplayWinWindow::AppendBlock(Engine::Sequence& sequence, Engine::GameObject* block,
                                    const VL::AudioSystem::AudioSamplePtr& sound, Engine::RichTextLabel* text) {
    if (block) {
        block->GetTransform()->SetLocalScale(Engine::Vector3::Zero());
        if (sound) sequence.AppendCallback([sound] { PlayOnce(sound); });
        sequence.Append(Engine::TransformTweens::Scale(block->GetTransform(), 1.0f, m_RewardsElementTime)
                            .SetEase(Engine::Ease::OutElastic));
    }
    if (text) {
        PrepareShrinkIn(text, m_RewardScale);
        AppendShrinkIn(sequence, text, m_RewardTime);
    }
}

void GameplayWinWindow::AppendCards(Engine::Sequence& sequence) {
    if (!m_CardContainer) return;
    bool first = true;
    float firstStart = 0.0f;
    // These are the views the container made from the links assigned in OnWindowOpening.
    const auto& views = m_CardContainer->contents();
    for (std::size_t index = 0; index < views.size(); ++index) {
        auto* card = dynamic_cast<IAnimatedExpCard*>(views[index].Get());
        if (!card) continue;
        Engine::Sequence cardSequence = card->CreateSequence();
        // A card without an active sequence adds nothing and does not count as the first.
        if (!cardSequence.IsActive()) continue;
        if (first) {
            // Read before the append, which lengthens the sequence: the length so far is the
            // moment the first card starts.
            firstStart = sequence.Duration(false);
            sequence.Append(cardSequence);
            first = false;
        } else if (m_CardDelay < 0.0f) {
            sequence.Append(cardSequence);
        } else {
            // Insert uses a fixed time, so cards may overlap. With firstStart 3.0 and a delay of
            // 0.2, the view at index 2 starts at 3.4; a delay of 0 starts them all together. The
            // index is the view's place in the container, so a skipped view still takes up its
            // step.
            sequence.Insert(firstStart + m_CardDelay * static_cast<float>(index), cardSequence);
        }
    }
}
