#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/meta_system/MetaLink.h"

// One chest of the rewards screen: it creates the chest model from a template, drives the
// model's animator, shows the chest's main reward (its first content that is neither experience
// nor gold) once open, and builds the chest's pop-in and opening. Opening spends a key through
// the fight record and flies every content to its counter. Times in seconds.
class CanvasScreenRewardsChestSlot : public Engine::Component, public Engine::IPointerClickHandler {
public:
    static constexpr const char* OpenTrigger = "Open";
    static constexpr const char* OpenImmediatelyTrigger = "OpenImmediately";
    static constexpr const char* OpenInstantlyTrigger = "OpenInstantly";
    static constexpr const char* RewardIconProperty = "RewardIcon";
    using Content = std::vector<VL::MetaSystem::MetaLink>;

    CanvasScreenRewardsChestSlot() = default;
    CanvasScreenRewardsChestSlot(const CanvasScreenRewardsChestSlot&) = default;

    Engine::Handle<Engine::Transform> m_ChestRoot;
    Engine::Handle<Engine::GameObject> m_RewardElement;
    Engine::Handle<Engine::Image> m_RewardIcon;
    VL::AudioSystem::AudioSamplePtr m_ChestShowSound;
    VL::AudioSystem::AudioSamplePtr m_ChestOpenSound;
    float m_ChestShowTime = 0.4f;
    float m_OpenDelay = 0.2f;
    float m_ResourceRewardDelay = 0.2f;
    float m_RewardElementMoveTime = 0.4f;
    float m_RewardElementScaleTime = 1.2f;

    int32_t Index() const { return m_Index; }
    const Content* GetContent() const { return m_hasContent ? &m_Content : nullptr; }
    Engine::GameObject* CurrentChest() const { return m_CurrentChest.Get(); }
    bool IsOpen() const { return m_IsOpen; }
    bool HasMainReward() const { return m_HasMainReward; }
    // True from the start of an opening until it completes or is skipped.
    bool IsAnimating() const { return m_OpenSequence.IsActive() && !m_OpenSequence.IsComplete(); }
    // The object of the first content that is neither experience nor gold, or null.
    VL::MetaSystem::MetaObject* MainReward() const;
    // The picture of a chest's main reward: the sprite its "RewardIcon" property names, else the
    // picture the game's views show for it (a part's or experience item's icon, a currency's
    // icon, a car's token picture or its portrait); null for none.
    static const Engine::Sprite* RewardIconOf(const VL::MetaSystem::MetaObject* reward);

    // Binds the slot: index, contents (none empties it), open flag, the chest model made anew
    // from `chestTemplate` under the root, and the tap action.
    void Setup(int32_t index, const Content* content, bool open, const Engine::GameObject* chestTemplate,
               std::function<void()> onClick);
    // The chest's pop-in (with its show sound when withSounds); empty without a chest model.
    Engine::Sequence Show(bool withSounds);
    // Opens the chest for a key and returns its opening; empty when it is open already or the
    // fight record refuses.
    Engine::Sequence Open();
    // Completes a running opening and puts the model in its open pose.
    void SkipOpening();

    void OnPointerClick(Engine::PointerEventData& eventData) override;
    void OnDestroy() override;

private:
    void AnimTrigger(const char* trigger);
    Engine::Sequence MainRewardSequence();

    int32_t m_Index = 0;
    Content m_Content;
    bool m_hasContent = false;
    Engine::Handle<Engine::GameObject> m_CurrentChest;
    Engine::Sequence m_OpenSequence;
    std::function<void()> m_OnClick;
    bool m_IsOpen = false;
    bool m_HasMainReward = false;
};
