/*
 * Exercises the steps that prepare or restore game state for a tutorial: granting rewards,
 * unlocking and locking cars, clearing picks and fitted parts, setting counts. Most tests place a
 * loose step under an idle runner, fill in its fields and start it with ActivateSelf, or call
 * OnAbort by hand to see the restoring half alone. The rollback tests write a real sequence
 * instead, replace the idle runner with one that plays it, and look at the game state once a held
 * probe step is running. The reward window opener is static state shared by the tests, so it is
 * cleared after each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "game/meta_tutorial/MetaTutorialErrors.h"
#include "game/meta_tutorial/MetaTutorialSetupSteps.h"
#include "game/meta_tutorial/MetaTutorialSequence.h"
#include "game/meta_ui/QuestionWindow.h"
#include "game/progression/MetaKey.h"
#include "tests/game/meta_tutorial/MetaTutorialTestSupport.h"

namespace MetaTutorialTests {
namespace {

// Each test starts with a loaded campaign and a runner that has already finished its empty list of
// sequences, so nothing but the test itself starts steps.
class MetaTutorialSetupStepsTest : public MetaTutorialTest {
protected:
    void SetUp() override {
        MetaTutorialTest::SetUp();
        StartIdleRunner();
    }
    void TearDown() override {
        // The opener outlives the fixture, while a test's lambda captures the fixture and its
        // locals. Left in place, it would be called with dangling references by a later test that
        // grants a reward.
        MetaTutorialStepRewardAction::RewardWindowOpener() = nullptr;
        MetaTutorialTest::TearDown();
    }
    // Makes a step of type S on an object of its own below the runner. The object's name matters
    // when a step fails, as the logged error quotes it, for example "Meta tutorial step 'Zero'
    // failed".
    template <class S>
    S* Loose(const std::string& name = "SetUp") {
        return Engine::GameObject::Create(name, runner->GetTransform())->AddComponent<S>();
    }
};

TEST_F(MetaTutorialSetupStepsTest, TheRewardLinkAndPictureFollowTheKindOfTheReward) {
    struct Case {
        const char* object;
        const char* property;
        std::string sprite;
    };
    // Gives the car a token picture that differs from its ID. Only the car's case then expects the
    // token, while the other three expect their own ID as the sprite.
    Car("Car_Alpha")->token = "Tokens/Alpha";
    for (const Case& c : {Case{"Resource_Gold", "count", "Resource_Gold"}, Case{"Car_Alpha", "tokens", "Tokens/Alpha"},
                          Case{"Xp_A", "count", "Xp_A"}, Case{"Part_Bolt", "count", "Part_Bolt"}}) {
        // The amount lands in a different property by kind: a car reward of 3 means 3 tokens, the
        // other rewards carry a count of 3.
        const MetaTutorialRewardGrant grant = MetaTutorialStepRewardAction::GrantFor(Object<VL::MetaSystem::MetaObject>(c.object), 3);
        EXPECT_EQ(grant.reward.GetMetaObject(), Object<VL::MetaSystem::MetaObject>(c.object)) << c.object;
        EXPECT_EQ(grant.reward.Get<int32_t>(c.property), 3) << c.object;
        EXPECT_EQ(grant.rewardSprite, c.sprite) << c.object;
        EXPECT_EQ(grant.rewardCount, 3);
        EXPECT_EQ(grant.analyticsSourceType, "Tutorial");
        EXPECT_EQ(grant.analyticsSourceID, "Reward");
    }
    // Returns the error's text, or "none" when nothing was thrown, so that a missing error shows
    // up as a plain string mismatch.
    auto kindError = [this](const char* object, int count) {
        try {
            MetaTutorialStepRewardAction::GrantFor(Object<VL::MetaSystem::MetaObject>(object), count);
        } catch (const MetaTutorialArgumentError& e) {
            return std::string(e.what());
        }
        return std::string("none");
    };
    // The keys are refused in spite of their Resource_ name: the object is a MetaKey, and the
    // class decides, not the ID.
    EXPECT_EQ(kindError("Resource_Keys", 3), "Only accepting MetaResource, MetaCar and MetaItem as rewards");
    EXPECT_EQ(kindError("Stage_Forest1", 3), "Only accepting MetaResource, MetaCar and MetaItem as rewards");
    // Gold is an accepted kind, so this call gets as far as the check of the count.
    EXPECT_EQ(kindError("Resource_Gold", 0), "Count must be > 0.");
}

TEST_F(MetaTutorialSetupStepsTest, TheRewardStepWaitsForItsWindowToOpenAndCloseAgain) {
    MetaTutorialRewardGrant seen;
    // Stands in for the game's reward window. It keeps the grant for inspection and returns a real
    // window, whose closing the step then waits for.
    MetaTutorialStepRewardAction::RewardWindowOpener() = [this, &seen](const MetaTutorialRewardGrant& grant) {
        seen = grant;
        return windows->OpenWindow<QuestionWindow>();
    };
    auto* step = Loose<MetaTutorialStepRewardAction>();
    step->m_reward = Object<VL::MetaSystem::MetaObject>("Resource_Gold");
    step->m_count = 50;
    step->ActivateSelf();
    // A full second with the window open shows that the step is held by the window and does not
    // finish after some delay.
    StepSeconds(1.0f);
    EXPECT_EQ(seen.rewardCount, 50);
    EXPECT_FALSE(step->IsCompleted());
    windows->CloseWindow(windows->GetOpenWindow<QuestionWindow>(), {}, true);
    EXPECT_TRUE(RunUntil([step] { return step->IsCompleted(); }, 2.0f));
}

// With no opener set the step gives the reward itself, so the gold is already 50 higher when it
// completes.
TEST_F(MetaTutorialSetupStepsTest, WithoutAWindowTheRewardIsGrantedAtOnce) {
    const int32_t gold = MetaResource::gold()->count();
    auto* step = Loose<MetaTutorialStepRewardAction>();
    step->m_reward = Object<VL::MetaSystem::MetaObject>("Resource_Gold");
    step->m_count = 50;
    step->ActivateSelf();
    EXPECT_TRUE(RunUntil([step] { return step->IsCompleted(); }, 1.0f));
    EXPECT_EQ(MetaResource::gold()->count(), gold + 50);
    // The count is left at its default, which is refused. The error does not leave ActivateSelf:
    // the step marks itself failed and logs the reason under its object's name.
    auto* zero = Loose<MetaTutorialStepRewardAction>("Zero");
    zero->m_reward = Object<VL::MetaSystem::MetaObject>("Resource_Gold");
    zero->ActivateSelf();
    EXPECT_TRUE(zero->IsFailed());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Meta tutorial step 'Zero' failed: Count must be > 0."));
}

TEST_F(MetaTutorialSetupStepsTest, UnlockingSetsTheFlagsAndWarnsAboutAnUnlockedCar) {
    auto* step = Loose<MetaTutorialStepUnlockCar>();
    step->m_car = Car("Car_Beta");
    step->m_placeInLastTeam = true;
    step->ActivateSelf();
    // Checked with no frame stepped in between: unlocking finishes within ActivateSelf.
    EXPECT_TRUE(step->IsCompleted());
    EXPECT_TRUE(Car("Car_Beta")->unlocked());
    EXPECT_TRUE(Car("Car_Beta")->inLastTeam());
    // Unlocking a car twice is no failure. The step warns and still completes, so a sequence would
    // not stall on a car the player already has.
    auto* again = Loose<MetaTutorialStepUnlockCar>();
    again->m_car = Car("Car_Beta");
    again->ActivateSelf();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Car already unlocked!"));
    EXPECT_TRUE(again->IsCompleted());
    // A step without a car is an error, unlike the repeated unlock above.
    auto* none = Loose<MetaTutorialStepUnlockCar>("None");
    none->ActivateSelf();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Meta tutorial step 'None' failed: No car to unlock!"));
}

TEST_F(MetaTutorialSetupStepsTest, UnlockingWithoutThePlaceFlagLeavesTheCarOutOfTheLastTeam) {
    MetaCar* car = Car("Car_Beta");
    // The car must start out locked and outside the team, or the checks at the end would prove
    // nothing.
    ASSERT_FALSE(car->unlocked());
    ASSERT_FALSE(car->inLastTeam());
    auto* step = Loose<MetaTutorialStepUnlockCar>();
    step->m_car = car;
    step->ActivateSelf();
    EXPECT_TRUE(step->IsCompleted());
    EXPECT_TRUE(car->unlocked());
    EXPECT_FALSE(car->inLastTeam());
}

TEST_F(MetaTutorialSetupStepsTest, ResettingTheLastPickedClearsTheChosenFlagsOfEveryCar) {
    for (const char* name : {"Car_Alpha", "Car_Beta"}) {
        Car(name)->SetUnlocked(true);
        Car(name)->SetInLastTeam(true);
        Car(name)->SetSelected(true);
    }
    auto* step = Loose<MetaTutorialStepResetLastPicked>();
    // With this flag off only the last-team mark is cleared. The selected mark set above has to
    // survive on both cars, which shows that the two are handled apart.
    step->m_resetSelected = false;
    step->ActivateSelf();
    EXPECT_TRUE(RunUntil([step] { return step->IsCompleted(); }, 1.0f));
    for (const char* name : {"Car_Alpha", "Car_Beta"}) {
        EXPECT_FALSE(Car(name)->inLastTeam()) << name;
        EXPECT_TRUE(Car(name)->selected()) << name;
    }
}

TEST_F(MetaTutorialSetupStepsTest, TheAbortStepsRestoreTheStartState) {
    MetaCar* beta = Car("Car_Beta");
    beta->SetUnlocked(true);
    beta->SetTokens(12);
    beta->SetInLastTeam(true);
    auto* lock = Loose<MetaTutorialStepLockCar>();
    lock->m_car = beta;
    ASSERT_TRUE(lock->IsAbortStep());
    // Called directly, without running the step first: restoring does not depend on an earlier
    // run. It takes away the unlock, the team place and all 12 tokens.
    lock->OnAbort();
    EXPECT_FALSE(beta->unlocked());
    EXPECT_FALSE(beta->inLastTeam());
    EXPECT_EQ(beta->tokens(), 0);

    MetaCar* alpha = Car("Car_Alpha");
    // Fills every slot with the same part, so that one slot left uncleared would be noticed.
    MetaCar::Items items(alpha->installedItems().size(), Engine::Handle<MetaPartItem>(Object<MetaPartItem>("Part_Bolt")));
    alpha->SetInstalledItems(items);
    // Finishes the save caused by the set-up, so that SaveNeeded below can only come from the
    // abort.
    hub->FinishSaves();
    auto* clear = Loose<MetaTutorialStepClearInstalledItems>();
    clear->m_car = alpha;
    clear->OnAbort();
    // Clearing empties the slots but keeps their number; the list is not shortened.
    EXPECT_EQ(alpha->installedItems().size(), items.size());
    for (const auto& slot : alpha->installedItems()) EXPECT_FALSE(slot);
    EXPECT_TRUE(hub->SaveNeeded()) << "the change is saved";

    auto* count = Loose<MetaTutorialStepSetCount>();
    count->m_count = 4;
    // One step serves three kinds: for a car the 4 goes into its tokens, for the XP item and the
    // part into their count.
    for (const char* name : {"Car_Alpha", "Xp_A", "Part_Bolt"}) {
        count->m_object = Object<VL::MetaSystem::MetaObject>(name);
        count->OnAbort();
    }
    EXPECT_EQ(alpha->tokens(), 4);
    EXPECT_EQ(Object<MetaXpItem>("Xp_A")->count(), 4);
    EXPECT_EQ(Object<MetaPartItem>("Part_Bolt")->count(), 4);
    // A currency is not among the kinds this step can set, so the abort throws and names the
    // object.
    count->m_object = Object<VL::MetaSystem::MetaObject>("Resource_Gold");
    try {
        count->OnAbort();
        ADD_FAILURE() << "no error";
    } catch (const MetaTutorialArgumentError& e) {
        EXPECT_STREQ(e.what(), "Invalid type of Resource_Gold");
    }
}

// Runs the same steps as part of normal play. Locking, setting a count and resetting rewards do
// their work only in OnAbort, so here they just complete; clearing the items acts in both cases.
TEST_F(MetaTutorialSetupStepsTest, AsOrdinaryStepsOnlyTheClearingOfItemsChangesAnything) {
    MetaCar* alpha = Car("Car_Alpha");
    alpha->SetUnlocked(true);
    alpha->SetTokens(9);
    alpha->SetInstalledItems(MetaCar::Items(alpha->installedItems().size(), Engine::Handle<MetaPartItem>(Object<MetaPartItem>("Part_Bolt"))));
    auto* lock = Loose<MetaTutorialStepLockCar>();
    lock->m_car = alpha;
    auto* count = Loose<MetaTutorialStepSetCount>();
    count->m_object = alpha;
    auto* rewards = Loose<MetaTutorialStepResetRewardsOnAbort>();
    auto* clear = Loose<MetaTutorialStepClearInstalledItems>();
    clear->m_car = alpha;
    for (MetaTutorialStep* step : std::vector<MetaTutorialStep*>{lock, count, rewards, clear}) step->ActivateSelf();
    StepFrames(3);
    EXPECT_TRUE(lock->IsCompleted() && count->IsCompleted() && rewards->IsCompleted() && clear->IsCompleted());
    EXPECT_TRUE(alpha->unlocked());
    EXPECT_EQ(alpha->tokens(), 9);
    for (const auto& slot : alpha->installedItems()) EXPECT_FALSE(slot);
}

// The tests here let a runner do the aborting: it starts a sequence that is not completed, and the
// abort steps have done their work by the time the sequence's held probe runs.
class MetaTutorialRollbackTest : public MetaTutorialSetupStepsTest {};

TEST_F(MetaTutorialRollbackTest, ARollbackDuringTheSequenceClosesTheOpenedChestsAndGivesTheKeysBack) {
    WriteSequence("Tutorial_Chests", "Chests");
    Template("Chests", [this](Engine::Transform* parent) {
        Engine::GameObject::Create("Rollback", parent)->AddComponent<MetaTutorialStepResetRewardsOnAbort>();
        // The held probe keeps the sequence from completing, which gives the test a fixed point at
        // which to look.
        Probe(parent, "Hold")->hold = true;
    });
    Relaunch();
    Win();
    fight->ApplyRewards();
    auto* keys = Object<MetaKey>("Resource_Keys");
    const int32_t before = keys->count();
    ASSERT_TRUE(fight->ApplyChest(0));
    ASSERT_TRUE(fight->ApplyChest(1));
    // Each chest costs one key, so two opened chests leave two keys fewer.
    EXPECT_EQ(keys->count(), before - 2);
    // The idle runner from the set-up has to go first, since StartRunner overwrites the pointer to
    // it.
    Engine::Object::DestroyImmediate(runner->GetGameObject());
    StartRunner({"Tutorial_Chests"});
    ASSERT_TRUE(RunUntil([this] { return Find("Hold") && Find("Hold")->IsRunning(); }, 1.0f));
    EXPECT_EQ(keys->count(), before);
    EXPECT_FALSE(fight->GetChestOpen(0));
    EXPECT_FALSE(fight->GetChestOpen(1));
}

// A run cut short takes back what the sequence's reward steps gave, as the saved record says, and
// nothing else: an item from the spare count first, then out of the car's slots (a part the
// player fitted before stays); a currency and a car's tokens never below 0. The record is then
// empty, also in the save.
TEST_F(MetaTutorialRollbackTest, TheTakeBackStepUndoesOnlyWhatTheSequenceGave) {
    WriteSequence("Tutorial_Gifts", "Gifts");
    Template("Gifts", [this](Engine::Transform* parent) {
        // The car given here is the one whose slots are searched once the spare count of an item
        // runs out.
        Engine::GameObject::Create("Take Back", parent)->AddComponent<MetaTutorialStepTakeBackGrants>()->m_car = Car("Car_Alpha");
        Probe(parent, "Hold")->hold = true;
    });
    Relaunch();
    auto* bolt = Object<MetaPartItem>("Part_Bolt");
    const Engine::Handle<MetaPartItem> fitted(bolt);
    // The player's own bolt is fitted in slot 2; the two the sequence gave went into slots 0 and 1.
    MetaCar::Items slots(Car("Car_Alpha")->installedItems().size());
    slots[0] = slots[1] = slots[2] = fitted;
    Car("Car_Alpha")->SetInstalledItems(slots);
    // No spare bolts are left, so both recorded bolts have to come out of the car's slots.
    bolt->SetCount(0);
    // Less than the 50 recorded below: 30 - 50 would be -20, so the result has to stop at 0. The
    // car's 5 tokens less 3 leave 2.
    MetaResource::gold()->SetCount(30);
    Car("Car_Alpha")->SetTokens(5);
    MetaTutorialSequence* gifts = Sequence("Tutorial_Gifts");
    // RecordGrant only notes what was given; the amounts themselves were set by hand above.
    gifts->RecordGrant(MetaResource::gold(), 50);
    gifts->RecordGrant(Car("Car_Alpha"), 3);
    gifts->RecordGrant(bolt, 2);
    // Reads the record back from the save. From here on objects are looked up by name again; the
    // pointers taken before the relaunch are not used any more.
    Relaunch();
    ASSERT_EQ(Sequence("Tutorial_Gifts")->grantedObjects().size(), 3u) << "the record is saved";

    Engine::Object::DestroyImmediate(runner->GetGameObject());
    StartRunner({"Tutorial_Gifts"});
    ASSERT_TRUE(RunUntil([this] { return Find("Hold") && Find("Hold")->IsRunning(); }, 1.0f));
    EXPECT_EQ(MetaResource::gold()->count(), 0);
    EXPECT_EQ(Car("Car_Alpha")->tokens(), 2);
    EXPECT_EQ(Object<MetaPartItem>("Part_Bolt")->count(), 0);
    // Two bolts are owed and three are fitted. Slots 0 and 1 give theirs up and the search ends
    // there, so slot 2 keeps its bolt.
    const auto left = Car("Car_Alpha")->installedItems();
    EXPECT_FALSE(left[0]);
    EXPECT_FALSE(left[1]);
    EXPECT_EQ(left[2].Get(), Object<MetaPartItem>("Part_Bolt")) << "the player's own part stays fitted";
    EXPECT_TRUE(Sequence("Tutorial_Gifts")->grantedObjects().empty());
    Relaunch();
    EXPECT_TRUE(Sequence("Tutorial_Gifts")->grantedObjects().empty()) << "also in the save";
    EXPECT_TRUE(Sequence("Tutorial_Gifts")->grantedCounts().empty());
}

}  // namespace
}  // namespace MetaTutorialTests
