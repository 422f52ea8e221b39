/*
 * Drives the chest and crate models through their animators step by step and checks the results:
 * state names, lid angle, active child objects, cached pictures and fired events. The animation
 * tests share one order: create the model, let it rest for a few frames, set a trigger, then step,
 * since the new state is looked for only after a step. The picture test needs no animator and
 * compares pixels instead. The fixture's log is read at the end, so errors raised along the way
 * fail the test too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/TextureImages.h"
#include "engine/ui/Sprite.h"
#include "game/models/ChestModel.h"
#include "game/models/LockedCrateModel.h"
#include "support/EngineTest.h"

namespace {

// Records the animation events delivered to its object, with the frame they came in.
class EventLog : public Engine::Component, public Engine::IAnimationEventReceiver {
public:
    // Names are appended on arrival and repeats are kept, so comparing the whole list checks order
    // and count together.
    void OnAnimationEvent(const Engine::AnimationEvent& event) override { names.push_back(event.functionName); }
    std::vector<std::string> names;
};

class ChestAndCrateModelsTest : public TestSupport::EngineTest {};

TEST_F(ChestAndCrateModelsTest, TheChestsTriggersTakeItToItsOpenPose) {
    const struct {
        const char* trigger;
        const char* through;  // the state it passes on its way, or null
    } cases[] = {
        {ChestModel::OpenTrigger, ChestModel::OpeningState},
        {ChestModel::OpenImmediatelyTrigger, ChestModel::OpeningImmediatelyState},
        {ChestModel::OpenInstantlyTrigger, nullptr},
    };
    // Each trigger gets a fresh chest, because the one before it has ended in its open state.
    for (const auto& c : cases) {
        Engine::GameObject* chest = ChestModel::Create();
        auto* animator = chest->GetComponent<Engine::Animator>();
        ASSERT_NE(animator->Controller(), nullptr) << "the controller asset loads";
        for (const char* trigger : {ChestModel::OpenTrigger, ChestModel::OpenImmediatelyTrigger, ChestModel::OpenInstantlyTrigger})
            EXPECT_TRUE(animator->HasParameter(trigger)) << trigger;
        StepFrames(3);
        EXPECT_EQ(animator->GetCurrentStateName(0), ChestModel::ClosedState) << c.trigger;
        EXPECT_EQ(chest->GetComponent<ChestModelPose>()->LidAngle(), 0.0f);
        animator->SetTrigger(c.trigger);
        Step();
        // A null `through` means no passing state: the instant trigger must already show the open
        // state after this single step.
        EXPECT_EQ(animator->GetCurrentStateName(0), c.through ? c.through : ChestModel::OpenState) << c.trigger;
        // The wait has to outlast both passing states; a clip longer than this would fail the next
        // check.
        StepSeconds(1.2f);
        EXPECT_EQ(animator->GetCurrentStateName(0), ChestModel::OpenState) << c.trigger;
        EXPECT_EQ(chest->GetComponent<ChestModelPose>()->LidAngle(), ChestModel::OpenLidAngle) << c.trigger;
        EXPECT_FALSE(chest->GetTransform()->Find("Lock")->GetGameObject()->ActiveSelf()) << "the lock is gone";
        Engine::Object::DestroyImmediate(chest);
    }
    EXPECT_TRUE(log.Warnings().empty());
    EXPECT_TRUE(log.Errors().empty());
}

// The interface's chest is a picture of the same model: shut, and open with its lid thrown back
// (taller, and without the lock), each drawn once and kept under its own name.
TEST_F(ChestAndCrateModelsTest, TheChestsPicturesShowTheModelShutAndOpen) {
    const Engine::Sprite* closed = ChestModel::Picture(false);
    const Engine::Sprite* open = ChestModel::Picture(true);
    ASSERT_TRUE(closed && open);
    EXPECT_EQ(closed->name, ChestModel::ClosedPicture);
    EXPECT_EQ(open->name, ChestModel::OpenPicture);
    // Asking again must return the same pointer, which shows that the picture is kept and not
    // drawn anew.
    EXPECT_EQ(ChestModel::Picture(false), closed);
    const Engine::TextureImage* shut = Engine::TextureImages::Find(closed->name);
    const Engine::TextureImage* opened = Engine::TextureImages::Find(open->name);
    ASSERT_TRUE(shut && opened && shut->Valid() && opened->Valid());
    // The wood's warm brown covers much of each picture, and the two differ.
    const auto wood = [](const Engine::TextureImage& image) {
        int n = 0;
        // Pixels are four bytes, red first and alpha last. A pixel counts when it is nearly opaque
        // and its red exceeds its blue by more than 40: 150 over 60 counts, 120 over 90 does not.
        for (std::size_t p = 0; p + 3 < image.rgba.size(); p += 4)
            if (image.rgba[p + 3] >= 250 && image.rgba[p] > image.rgba[p + 2] + 40) ++n;
        return n;
    };
    // For a 100 by 100 picture this asks for more than 2000 wood pixels shut, and the next line
    // for more than 1250 open.
    EXPECT_GT(wood(*shut), shut->width * shut->height / 5);
    EXPECT_GT(wood(*opened), opened->width * opened->height / 8);
    EXPECT_NE(shut->rgba, opened->rgba);
}

TEST_F(ChestAndCrateModelsTest, TheCrateExplodesOnLayerThreeFiringItsFourEventsInOrderAndThenIsGone) {
    Engine::GameObject* crate = LockedCrateModel::Create();
    // The log is attached before the first step, so an event fired at rest would be caught.
    auto* events = crate->AddComponent<EventLog>();
    auto* animator = crate->GetComponent<Engine::Animator>();
    ASSERT_NE(animator->Controller(), nullptr);
    ASSERT_EQ(animator->LayerCount(), 4);
    StepFrames(5);
    EXPECT_NE(animator->GetCurrentStateName(LockedCrateModel::ExplosionLayer), LockedCrateModel::ExplosionState);
    EXPECT_TRUE(events->names.empty()) << "nothing fires at rest";

    animator->SetTrigger(LockedCrateModel::ExplodeTrigger);
    Step();
    EXPECT_EQ(animator->GetCurrentStateName(LockedCrateModel::ExplosionLayer), LockedCrateModel::ExplosionState);
    // Counting starts at 1 because the step above already entered the explosion. The limit of 600
    // ends the loop if the state is never left.
    int frames = 1;
    while (animator->GetCurrentStateName(LockedCrateModel::ExplosionLayer) == LockedCrateModel::ExplosionState && frames < 600) {
        EXPECT_TRUE(crate->GetTransform()->Find("Panels")->GetGameObject()->ActiveSelf());
        Step();
        ++frames;
    }
    EXPECT_EQ(events->names, (std::vector<std::string>{"PlayExplosionSFX", "ShowCar", "ShowTopUI", "ShowBottomUI"}));
    EXPECT_NEAR(frames * kFrame, 1.4f, 0.05f) << "the explosion lasts its clip";
    EXPECT_EQ(animator->GetCurrentStateName(LockedCrateModel::ExplosionLayer), LockedCrateModel::ExplodedState);
    // The panels are checked one step after the state changes, not in the same frame.
    Step();
    EXPECT_FALSE(crate->GetTransform()->Find("Panels")->GetGameObject()->ActiveSelf()) << "nothing of it shows";
    // Staying in the exploded state for longer than the clip would reveal an event that fires
    // again.
    StepSeconds(2.0f);
    EXPECT_EQ(events->names.size(), 4u) << "each event once";
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
