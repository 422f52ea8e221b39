/*
 * Tutorial steps that change the player's progress, and those that undo such changes when a run is
 * cut short. The reward step turns its object and count into a grant, hands it to the installed
 * window opener, and has the claim recorded on the running sequence. The take-back step later
 * reads those records and removes the same amounts. Several steps do their work in OnAbort, and
 * two of them call it from OnRun as well, so that a run starts from the same state an abort
 * leaves.
 */
#include "game/meta_tutorial/MetaTutorialSetupSteps.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/Log.h"
#include "framework/meta_system/Meta.h"
#include "framework/window_system/Window.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_tutorial/MetaTutorial.h"
#include "game/meta_tutorial/MetaTutorialErrors.h"
#include "game/meta_tutorial/MetaTutorialSequence.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenVehicle.h"
#include "game/meta_ui/IRewardsScreen.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaResource.h"

using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaLink;
using VL::MetaSystem::MetaObject;
using VL::MetaSystem::MetaValue;
using VL::WindowSystem::Window;

namespace {

Engine::Routine WaitOneFrame() { co_await Engine::NextFrame(); }

}  // namespace

// Returned by reference so that callers can install or clear the opener as well as read it. It is
// empty until one is installed.
MetaTutorialStepRewardAction::Opener& MetaTutorialStepRewardAction::RewardWindowOpener() {
    static Opener opener;
    return opener;
}

// The count is checked before the object, so a zero count with a null reward reports CountError.
// Resources and cars must match their type exactly, while items may be of any derived type; null
// ends at KindError. For example, 3 for a MetaCar becomes a link to its "tokens" with the value 3.
MetaTutorialRewardGrant MetaTutorialStepRewardAction::GrantFor(MetaObject* reward, int32_t count) {
    if (count <= 0) throw MetaTutorialArgumentError(CountError);
    MetaTutorialRewardGrant grant;
    grant.rewardCount = count;
    // A key resource is not a plain resource: its count regenerates on its own.
    if (reward && typeid(*reward) == typeid(MetaResource)) {
        grant.reward = MetaLink(reward, "count", MetaValue(count));
        grant.rewardSprite = reward->metaID();
    } else if (auto* car = dynamic_cast<MetaCar*>(reward); car && typeid(*reward) == typeid(MetaCar)) {
        grant.reward = MetaLink(reward, "tokens", MetaValue(count));
        grant.rewardSprite = car->token;
    } else if (dynamic_cast<MetaItem*>(reward)) {
        grant.reward = MetaLink(reward, "count", MetaValue(count));
        grant.rewardSprite = reward->metaID();
    } else {
        throw MetaTutorialArgumentError(KindError);
    }
    return grant;
}

Engine::Routine MetaTutorialStepRewardAction::OnInitialize() {
    return VL::WindowSystem::WindowManager::WaitUntilInitialized();
}

// A plain function, not a coroutine: an error from GrantFor reaches the caller at once, before any
// routine exists.
Engine::Routine MetaTutorialStepRewardAction::OnRun() {
    MetaTutorialRewardGrant grant = GrantFor(m_reward.Get(), m_count);
    m_rewardLink = grant.reward;
    const MetaTutorial* runner = Runner();
    const Engine::Handle<MetaTutorialSequence> sequence(runner ? runner->CurrentSequence() : nullptr);
    const Engine::Handle<MetaObject> reward = m_reward;
    const int32_t count = m_count;
    // Captures handles and the count by value, not the step, so a claim does not depend on the
    // step still being there. Once the sequence is completed the gift is no longer recorded, since
    // it is not to be taken back.
    grant.onClaimed = [sequence, reward, count] {
        if (MetaTutorialSequence* recording = sequence.Get(); recording && !recording->completed())
            recording->RecordGrant(reward.Get(), count);
    };
    return Run(std::move(grant));
}

Engine::Routine MetaTutorialStepRewardAction::Run(MetaTutorialRewardGrant grant) {
    const Opener& opener = RewardWindowOpener();
    Window* opened = opener ? opener(grant) : nullptr;
    if (!opened) {
        Engine::Log::Warning("The tutorial's reward is granted without the reward window: none could be opened.",
                             GetGameObject());
        // With no window there will be no claim, so the link is invoked and the callback called
        // here: the gift first, then its record, then the save.
        grant.reward.Invoke(VL::MetaSystem::MetaActionType::Inc);
        if (grant.onClaimed) grant.onClaimed();
        Meta::RequestSaveIfHasInstance();
        co_return;
    }
    const Engine::Handle<Window> window(opened);
    // Waiting for Opened first keeps a state the window had before opening from passing for its
    // close. A window that is destroyed empties the handle and ends both waits.
    Engine::WaitUntil ready([window] { return !window || window->state() == Window::State::Opened; });
    co_await ready;
    Engine::WaitUntil closed([window] { return !window || window->state() == Window::State::Closed; });
    co_await closed;
}

Engine::Routine MetaTutorialStepUnlockCar::OnRun() {
    if (!m_car) throw MetaTutorialArgumentError(NoCarError);
    return Run();
}

// An already unlocked car only causes a warning; the step carries on, so the team flag is still
// set.
Engine::Routine MetaTutorialStepUnlockCar::Run() {
    const Engine::Handle<MetaCar> car = m_car;
    if (car->unlocked()) Engine::Log::Warning(AlreadyUnlockedWarning, GetGameObject());
    if (m_withUnlockSequence) {
        co_await CanvasScreenManager::WaitUntilInitialized();
        co_await CanvasScreenVehicle::ShowUnlockSequence(car);
    }
    // The car may have gone while the unlock sequence was awaited, so the handle is checked again
    // before it is used.
    if (!car) co_return;
    car->SetUnlocked(true);
    if (m_placeInLastTeam) car->SetInLastTeam(true);
}

Engine::Routine MetaTutorialStepResetLastPicked::OnRun() { return Run(); }

// Goes over every car, not just the picked one, as the flags are kept per car. It must wait for
// the meta hub, whose instance it searches.
Engine::Routine MetaTutorialStepResetLastPicked::Run() {
    co_await Meta::WaitUntilInitialized();
    for (MetaCar* car : Meta::Instance()->FindObjects<MetaCar>()) {
        if (m_resetInLastTeam) car->SetInLastTeam(false);
        if (m_resetSelected) car->SetSelected(false);
    }
}

// The car's data is changed first and the screen refreshed last, so that the team is drawn from
// the new values. Without a screen manager the data change stands alone.
void MetaTutorialStepLockCar::OnAbort() {
    MetaCar* car = m_car.Get();
    if (!car) return;
    car->SetUnlocked(false);
    car->SetSelected(false);
    car->SetInLastTeam(false);
    if (m_alsoRemoveAlltokens) car->SetTokens(0);
    if (!CanvasScreenManager::Initialized()) return;
    // The hub (or a kind of it) is the screen that shows the active team.
    if (auto* hub = dynamic_cast<IActiveTeamScreen*>(CanvasScreenManager::Instance()->Current())) hub->SetupActiveTeam();
}

void MetaTutorialStepClearInstalledItems::OnAbort() {
    MetaCar* car = m_car.Get();
    if (!car) return;
    // The new list has as many slots as the old one, all empty: a car with 4 slots keeps 4.
    car->SetInstalledItems(MetaCar::Items(car->installedItems().size()));
}

Engine::Routine MetaTutorialStepClearInstalledItems::OnInitialize() { return WaitOneFrame(); }

Engine::Routine MetaTutorialStepClearInstalledItems::OnRun() {
    OnAbort();
    return {};
}

namespace {

// Takes up to `count` units of `item` out of the slots of `car`; the units still to take.
int32_t TakeFittedParts(MetaCar* car, const MetaItem* item, int32_t count) {
    // Without a car, nothing is taken and the whole count is still owed. With count 2 and slots
    // {A, B, A, A}, taking A leaves {empty, B, empty, A} and returns 0.
    if (!car || count <= 0) return count;
    MetaCar::Items slots = car->installedItems();
    bool changed = false;
    for (auto& slot : slots)
        if (count > 0 && slot && slot.Get() == item) {
            slot = {};
            --count;
            changed = true;
        }
    // The loop edits a copy, so the car gets a single update, and none when no slot matched.
    if (changed) car->SetInstalledItems(std::move(slots));
    return count;
}

// Takes no more than is there: with 2 tokens left of a gift of 5, it takes 2 and leaves 0. A
// negative balance is left as it is, because the inner max makes the amount 0.
void TakeBack(MetaObject* object, int32_t count, MetaCar* preferredCar) {
    if (!object || count <= 0) return;
    if (auto* car = dynamic_cast<MetaCar*>(object); car && typeid(*object) == typeid(MetaCar)) {
        car->SetTokens(car->tokens() - std::min(count, std::max(car->tokens(), 0)));
        return;
    }
    if (auto* resource = dynamic_cast<MetaResource*>(object)) {
        resource->SetCount(resource->count() - std::min(count, std::max(resource->count(), 0)));
        return;
    }
    auto* item = dynamic_cast<MetaItem*>(object);
    if (!item) return;
    // Spare units go first, then those fitted on the preferred car, then those on other cars. For
    // a gift of 3 with 1 spare and 1 on the preferred car, 1 is left to find elsewhere.
    const int32_t spare = std::min(count, std::max(item->count(), 0));
    if (spare > 0) item->SetCount(item->count() - spare);
    count -= spare;
    count = TakeFittedParts(preferredCar, item, count);
    if (count > 0 && Meta::Initialized())
        for (MetaCar* car : Meta::Instance()->FindObjects<MetaCar>())
            if (car != preferredCar) count = TakeFittedParts(car, item, count);
}

}  // namespace

// A completed sequence keeps its gifts, so nothing is taken back then. The lists are copied before
// the loop, which stops at the shorter one so that each name has its count.
void MetaTutorialStepTakeBackGrants::OnAbort() {
    const MetaTutorial* runner = Runner();
    MetaTutorialSequence* sequence = runner ? runner->CurrentSequence() : nullptr;
    if (!sequence || sequence->completed()) return;
    const auto objects = sequence->grantedObjects();
    const auto counts = sequence->grantedCounts();
    for (std::size_t i = 0; i < objects.size() && i < counts.size() && Meta::Initialized(); ++i)
        TakeBack(Meta::Instance()->FindObject(objects[i]), counts[i], m_car.Get());
    // Forgetting comes after the taking back, so a second call finds no records and cannot take
    // the same gift twice.
    sequence->ForgetGrants();
}

// Also run at the start, so that gifts still on record from a run that ended without an abort are
// taken back before new ones are given.
Engine::Routine MetaTutorialStepTakeBackGrants::OnRun() {
    OnAbort();
    return {};
}

Engine::Routine MetaTutorialStepSetCount::OnInitialize() { return WaitOneFrame(); }

// Sets the amount outright instead of adding: with `m_count` 5, a player holding 8 ends with 5.
// Only the exact types named below are accepted; another type, or no object, throws.
void MetaTutorialStepSetCount::OnAbort() {
    MetaObject* object = m_object.Get();
    if (!object) throw MetaTutorialArgumentError(std::string(InvalidTypeError) + "nothing");
    if (typeid(*object) == typeid(MetaCar)) {
        static_cast<MetaCar*>(object)->SetTokens(m_count);
        return;
    }
    if (typeid(*object) == typeid(MetaXpItem) || typeid(*object) == typeid(MetaPartItem)) {
        static_cast<MetaItem*>(object)->SetCount(m_count);
        return;
    }
    throw MetaTutorialArgumentError(InvalidTypeError + object->metaID());
}

void MetaTutorialStepResetRewardsOnAbort::OnAbort() {
    const MetaTutorial* runner = Runner();
    const MetaTutorialSequence* sequence = runner ? runner->CurrentSequence() : nullptr;
    if (!sequence || sequence->completed()) return;
    MetaFight* fight = MetaFight::Initialized() ? MetaFight::Instance() : nullptr;
    // The screen is touched only if the rollback reports that it did something.
    if (!fight || !fight->RollbackCurrentRewards()) return;
    if (!CanvasScreenManager::Initialized()) return;
    if (auto* rewards = dynamic_cast<IRewardsScreen*>(CanvasScreenManager::Instance()->Current())) {
        // The running animation is ended before the chests are set up again, so that it does not
        // play on over the rebuilt ones.
        rewards->SkipCurrentAnim();
        rewards->SetupChests(true);
    }
}
