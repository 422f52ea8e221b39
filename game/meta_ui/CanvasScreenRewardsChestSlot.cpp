/*
 * Shows one chest of the fight record and plays its opening. Setup binds the slot to a chest index
 * and a copy of the contents, Show pops the chest in, and Open applies the chest in MetaFight
 * before building the animation, so cutting the animation short does not undo the opening. The
 * running opening is kept in m_OpenSequence, which lets SkipOpening finish it and OnDestroy stop
 * it.
 */
#include "game/meta_ui/CanvasScreenRewardsChestSlot.h"

#include "engine/animation/Animator.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaCarWinView.h"
#include "game/meta_views/MetaFlightManager.h"
#include "game/meta_views/MetaResourceBasicView.h"
#include "game/meta_views/MetaViewText.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaResource.h"

using Engine::Ease;
using Utils::Helpers;

namespace {

void PlayOnce(const VL::AudioSystem::AudioSamplePtr& sample) {
    if (sample) VL::AudioSystem::AudioManager::PlayOnce(sample);
}

}  // namespace

const Engine::Sprite* CanvasScreenRewardsChestSlot::RewardIconOf(const VL::MetaSystem::MetaObject* reward) {
    if (!reward) return nullptr;
    const VL::MetaSystem::MetaValue value = reward->GetPropertyValue(RewardIconProperty);
    // A name that is empty or has no sprite falls through to the pictures by type below.
    if (const std::string* name = value.String(); name && !name->empty())
        if (const Engine::Sprite* sprite = MetaViewText::Icon(*name)) return sprite;
    // Objects whose data name no reward icon show the picture their own views show (an item's
    // reward icon is its display icon, read above).
    if (const auto* resource = dynamic_cast<const MetaResource*>(reward)) return MetaResourceBasicView::IconOf(*resource);
    if (const auto* car = dynamic_cast<const MetaCar*>(reward)) {
        // The car's token picture is preferred; its portrait stands in when no such sprite is
        // registered.
        if (const Engine::Sprite* token = Engine::SpriteRegistry::Find(car->RewardIcon())) return token;
        return MetaCarWinView::PortraitOf(*car);
    }
    return nullptr;
}

// The first entry that is neither experience nor gold: for gold, experience and a car it is the
// car. A chest with just those two resources has no main reward, and Open then shows no reward
// element.
VL::MetaSystem::MetaObject* CanvasScreenRewardsChestSlot::MainReward() const {
    if (!m_hasContent) return nullptr;
    for (const VL::MetaSystem::MetaLink& link : m_Content) {
        VL::MetaSystem::MetaObject* object = link.GetMetaObject();
        if (object && object != MetaResource::exp() && object != MetaResource::gold()) return object;
    }
    return nullptr;
}

void CanvasScreenRewardsChestSlot::Setup(int32_t index, const Content* content, bool open,
                                         const Engine::GameObject* chestTemplate, std::function<void()> onClick) {
    m_Index = index;
    m_hasContent = content != nullptr;
    // Copied, so the flights and the icon do not depend on the record keeping its contents.
    m_Content = content ? *content : Content();
    m_OnClick = std::move(onClick);
    // The old chest goes first, so binding a slot again does not pile up instances under the root.
    if (Engine::GameObject* chest = m_CurrentChest.Get()) Engine::Object::Destroy(chest);
    m_CurrentChest = nullptr;
    if (Engine::Transform* root = m_ChestRoot.Get(); root && chestTemplate) {
        Engine::GameObject* chest = Engine::GameObject::Instantiate(chestTemplate, root);
        chest->GetTransform()->SetLocalPosition(Engine::Vector3::Zero());
        chest->GetTransform()->SetLocalRotation(Engine::Quaternion::Identity());
        chest->GetTransform()->SetLocalScale(Engine::Vector3::One());
        chest->SetActive(true);
        m_CurrentChest = chest;
    }
    // Comes after the new chest is created, because the trigger goes to that chest's animator.
    if (open) AnimTrigger(OpenInstantlyTrigger);
    m_IsOpen = open;
    VL::MetaSystem::MetaObject* main = MainReward();
    m_HasMainReward = main != nullptr;
    // An already open chest shows its reward at once; for a closed one the element stays hidden
    // until MainRewardSequence activates it.
    Helpers::SetActive(m_RewardElement, open && m_HasMainReward);
    const Engine::Sprite* icon = RewardIconOf(main);
    Helpers::SetImage(m_RewardIcon, icon);
    // An image without a sprite would draw a plain square: without a picture it shows nothing.
    if (Engine::Image* image = m_RewardIcon.Get()) image->SetEnabled(icon != nullptr);
}

void CanvasScreenRewardsChestSlot::AnimTrigger(const char* trigger) {
    Engine::GameObject* chest = m_CurrentChest.Get();
    if (!chest) return;
    if (auto* animator = chest->GetComponentInChildren<Engine::Animator>(true)) animator->SetTrigger(trigger);
}

Engine::Sequence CanvasScreenRewardsChestSlot::Show(bool withSounds) {
    Engine::GameObject* chest = m_CurrentChest.Get();
    // The empty sequence tells the caller that there is nothing to show here.
    if (!chest) return {};
    Engine::Sequence sequence = Engine::Tween::Sequence();
    if (withSounds && m_ChestShowSound) sequence.AppendCallback([sound = m_ChestShowSound] { PlayOnce(sound); });
    chest->GetTransform()->SetLocalScale(Engine::Vector3::Zero());
    sequence.Append(Engine::TransformTweens::Scale(chest->GetTransform(), 1.0f, m_ChestShowTime).SetEase(Ease::OutElastic));
    return sequence;
}

Engine::Sequence CanvasScreenRewardsChestSlot::MainRewardSequence() {
    Engine::Sequence sequence = Engine::Tween::Sequence();
    Engine::GameObject* element = m_RewardElement.Get();
    if (!element) return sequence;
    element->SetActive(true);
    Engine::Transform* transform = element->GetTransform();
    // The world position has to be read before the element is moved to the centre below; read
    // afterwards, the glide would end where it starts.
    const Engine::Vector3 laidOut = transform->Position();
    sequence.Append(Engine::TransformTweens::Scale(transform, 1.0f, m_RewardElementScaleTime).SetEase(Ease::OutBack));
    sequence.Join(Engine::TransformTweens::Move(transform, laidOut, m_RewardElementMoveTime).SetEase(Ease::OutExpo));
    // Grows out of the slot's centre and glides to its laid-out place.
    transform->SetLocalScale(Engine::Vector3::Zero());
    transform->SetLocalPosition(Engine::Vector3::Zero());
    return sequence;
}

Engine::Sequence CanvasScreenRewardsChestSlot::Open() {
    if (m_IsOpen) return {};
    // The record decides: if it refuses the chest, the slot stays closed and the caller gets an
    // empty sequence.
    if (!MetaFight::Initialized() || !MetaFight::Instance()->ApplyChest(m_Index)) return {};
    // Set before the animation starts, so a second tap during it cannot apply the chest again.
    m_IsOpen = true;
    Engine::Sequence sequence = Engine::Tween::Sequence();
    const Engine::Handle<CanvasScreenRewardsChestSlot> self(this);
    if (m_ChestOpenSound) sequence.AppendCallback([sound = m_ChestOpenSound] { PlayOnce(sound); });
    sequence.AppendCallback([self] {
        if (CanvasScreenRewardsChestSlot* slot = self.Get()) slot->AnimTrigger(OpenTrigger);
    });
    sequence.AppendInterval(m_OpenDelay);
    float offset = 0.0f;
    if (m_HasMainReward) {
        sequence.Append(MainRewardSequence());
        offset = m_ResourceRewardDelay;
    }
    auto* source = dynamic_cast<Engine::RectTransform*>(GetTransform());
    for (auto it = m_Content.rbegin(); it != m_Content.rend(); ++it) {
        Engine::Sequence flight = MetaFlightManager::CreateFlight(*it, source);
        if (!flight.IsActive()) continue;
        // Inserted at a fixed time instead of appended, so the flights run side by side and
        // overlap the main reward. With an open delay of 0.5 and a resource delay of 0.3, they
        // start at 0.8 when there is a main reward and at 0.5 when there is none.
        sequence.Insert(m_OpenDelay, flight.PrependInterval(offset));
    }
    sequence.SetUpdate(true);
    sequence.OnComplete([self] {
        if (CanvasScreenRewardsChestSlot* slot = self.Get()) slot->m_OpenSequence = Engine::Sequence();
    });
    m_OpenSequence = sequence;
    return sequence;
}

void CanvasScreenRewardsChestSlot::SkipOpening() {
    if (m_OpenSequence.IsActive() && !m_OpenSequence.IsComplete()) {
        // Completing runs the callback that empties m_OpenSequence, so the call is made on a copy.
        Engine::Sequence running = m_OpenSequence;
        running.Complete(true);
        // The chest's animator runs outside the sequence and would still play its opening, so it
        // is sent to the open state separately.
        AnimTrigger(OpenInstantlyTrigger);
    }
    m_OpenSequence = Engine::Sequence();
}

void CanvasScreenRewardsChestSlot::OnPointerClick(Engine::PointerEventData&) {
    // Empty slots are set up without a callback, and calling an empty std::function throws.
    if (m_OnClick) m_OnClick();
}

void CanvasScreenRewardsChestSlot::OnDestroy() {
    // Killed instead of completed, so the remaining steps are not run for a slot that is going
    // away; the chest itself was applied when Open was called.
    if (m_OpenSequence.IsActive()) m_OpenSequence.Kill();
}
