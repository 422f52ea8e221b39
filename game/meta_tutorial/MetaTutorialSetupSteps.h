#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "framework/meta_system/MetaLink.h"
#include "game/meta_tutorial/MetaTutorialStep.h"

class MetaCar;
namespace VL::MetaSystem {
class MetaObject;
}
namespace VL::WindowSystem {
class Window;
}

// What a reward step hands to the reward window: the link applied as an increase when the
// player claims it, the count and picture shown, and the analytics source.
struct MetaTutorialRewardGrant {
    static constexpr const char* SourceType = "Tutorial";
    static constexpr const char* SourceID = "Reward";

    VL::MetaSystem::MetaLink reward{nullptr};
    int32_t rewardCount = 0;
    // The name of the reward's sprite.
    std::string rewardSprite;
    std::string analyticsSourceType = SourceType;
    std::string analyticsSourceID = SourceID;
    // Run right after the reward has been applied, before the save is asked for (the step keeps
    // its sequence's record of what it gave here).
    std::function<void()> onClaimed;
};

// Grants a resource, a car's tokens or an item through the reward window, and waits until the
// window has opened and closed again. The window is opened by RewardWindowOpener, which the meta
// scene sets to the game's reward window; without one the step grants the reward at once (and
// saves), so that the player never loses it. The moment the reward is applied, the runner's
// current sequence records the gift (see MetaTutorialStepTakeBackGrants).
class MetaTutorialStepRewardAction : public MetaTutorialStep {
public:
    static constexpr const char* CountError = "Count must be > 0.";
    static constexpr const char* KindError = "Only accepting MetaResource, MetaCar and MetaItem as rewards";

    using Opener = std::function<VL::WindowSystem::Window*(const MetaTutorialRewardGrant&)>;
    static Opener& RewardWindowOpener();

    Engine::Handle<VL::MetaSystem::MetaObject> m_reward;
    int32_t m_count = 0;
    VL::MetaSystem::MetaLink m_rewardLink{nullptr};

    // The grant for `reward` and `count`; throws MetaTutorialArgumentError with CountError or
    // KindError.
    static MetaTutorialRewardGrant GrantFor(VL::MetaSystem::MetaObject* reward, int32_t count);

    MetaTutorialStepRewardAction() = default;
    MetaTutorialStepRewardAction(const MetaTutorialStepRewardAction&) = default;

protected:
    Engine::Routine OnInitialize() override;
    Engine::Routine OnRun() override;

private:
    Engine::Routine Run(MetaTutorialRewardGrant grant);
};

// Unlocks a car, after the vehicle screen's reveal when asked, and may put it in the last team.
class MetaTutorialStepUnlockCar : public MetaTutorialStep {
public:
    static constexpr const char* NoCarError = "No car to unlock!";
    static constexpr const char* AlreadyUnlockedWarning = "Car already unlocked!";

    Engine::Handle<MetaCar> m_car;
    bool m_withUnlockSequence = false;
    bool m_placeInLastTeam = false;

    MetaTutorialStepUnlockCar() = default;
    MetaTutorialStepUnlockCar(const MetaTutorialStepUnlockCar&) = default;

protected:
    Engine::Routine OnRun() override;

private:
    Engine::Routine Run();
};

// Clears the last-team and selection flags of every car.
class MetaTutorialStepResetLastPicked : public MetaTutorialStep {
public:
    bool m_resetInLastTeam = true;
    bool m_resetSelected = true;

    MetaTutorialStepResetLastPicked() = default;
    MetaTutorialStepResetLastPicked(const MetaTutorialStepResetLastPicked&) = default;

protected:
    Engine::Routine OnRun() override;

private:
    Engine::Routine Run();
};

// Abort: locks the car again (and takes its tokens), and lets the hub drop it from its team.
class MetaTutorialStepLockCar : public MetaTutorialStep {
public:
    Engine::Handle<MetaCar> m_car;
    bool m_alsoRemoveAlltokens = true;

    MetaTutorialStepLockCar() = default;
    MetaTutorialStepLockCar(const MetaTutorialStepLockCar&) = default;

    bool IsAbortStep() const override { return true; }
    void OnAbort() override;
};

// Abort, and run alike: empties every part slot of the car.
class MetaTutorialStepClearInstalledItems : public MetaTutorialStep {
public:
    Engine::Handle<MetaCar> m_car;

    MetaTutorialStepClearInstalledItems() = default;
    MetaTutorialStepClearInstalledItems(const MetaTutorialStepClearInstalledItems&) = default;

    bool IsAbortStep() const override { return true; }
    void OnAbort() override;

protected:
    Engine::Routine OnInitialize() override;
    Engine::Routine OnRun() override;
};

// Abort, and run alike: takes back what the reward steps of the runner's current sequence gave in
// its unfinished run (the sequence's saved record), and nothing else, then forgets the record.
// An item is taken from the player's spare count first; what the player has since fitted to a
// car is taken out of its slot, `m_car`'s first. A resource or a car's tokens never go below 0.
class MetaTutorialStepTakeBackGrants : public MetaTutorialStep {
public:
    Engine::Handle<MetaCar> m_car;

    MetaTutorialStepTakeBackGrants() = default;
    MetaTutorialStepTakeBackGrants(const MetaTutorialStepTakeBackGrants&) = default;

    bool IsAbortStep() const override { return true; }
    void OnAbort() override;

protected:
    Engine::Routine OnRun() override;
};

// Abort: sets a car's tokens or an experience or part item's count.
class MetaTutorialStepSetCount : public MetaTutorialStep {
public:
    static constexpr const char* InvalidTypeError = "Invalid type of ";

    Engine::Handle<VL::MetaSystem::MetaObject> m_object;
    int32_t m_count = 0;

    MetaTutorialStepSetCount() = default;
    MetaTutorialStepSetCount(const MetaTutorialStepSetCount&) = default;

    bool IsAbortStep() const override { return true; }
    void OnAbort() override;

protected:
    Engine::Routine OnInitialize() override;
};

// Abort: closes the chests opened in the current fight record again (their contents and keys
// given back) while the sequence is not completed, and lets the rewards screen show them closed.
class MetaTutorialStepResetRewardsOnAbort : public MetaTutorialStep {
public:
    MetaTutorialStepResetRewardsOnAbort() = default;
    MetaTutorialStepResetRewardsOnAbort(const MetaTutorialStepResetRewardsOnAbort&) = default;

    bool IsAbortStep() const override { return true; }
    void OnAbort() override;
};
