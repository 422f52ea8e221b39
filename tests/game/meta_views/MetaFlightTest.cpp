/*
 * Checks how a reward flies from a source to a target. The manager picks a registered target to
 * create the flight, MetaFlight builds the timeline with its burst and gathering, and the queue
 * adds up the amounts still on their way and reports each end. Timing is tested by moving a
 * sequence to fixed moments or by stepping past the flight's length, and the random offsets by
 * replaying the same seed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/Tween.h"
#include "framework/utils/Rand.h"
#include "RewardViewsTestSupport.h"

namespace RewardViewsTests {
namespace {

using Engine::Vector2;
using VL::Utils::Rand;

// A target that takes any link and records what it was asked.
class FakeTarget : public Engine::Component, public IMetaFlightTarget {
public:
    // A test clears this to make the target turn down whatever link it is offered.
    bool supports = true;
    int created = 0;
    bool SupportsFlight(const VL::MetaSystem::MetaLink&) override { return supports; }
    // Returns an empty but active sequence, so the caller can tell a created flight from a refused
    // one, and counts the call to show which target was chosen.
    Engine::Sequence CreateFlight(const VL::MetaSystem::MetaLink&, Engine::RectTransform*) override {
        ++created;
        return Engine::Tween::Sequence();
    }
};

class MetaFlightTest : public MetaViewTest {
protected:
    FakeTarget* MakeTarget(const char* name) { return Engine::GameObject::Create(name)->AddComponent<FakeTarget>(); }
};

TEST_F(MetaFlightTest, TheNewestTargetThatSupportsTheRewardCreatesTheFlight) {
    LoadHub();
    FakeTarget* first = MakeTarget("First");
    FakeTarget* second = MakeTarget("Second");
    FakeTarget* refusing = MakeTarget("Refusing");
    refusing->supports = false;
    // The order of registration matters: the last one added is asked first. Refusing is therefore
    // passed over, Second takes the flight and First is not used.
    MetaFlightManager::AddTarget(first);
    MetaFlightManager::AddTarget(second);
    MetaFlightManager::AddTarget(refusing);
    Engine::RectTransform* source = MakeRect("Source", {10.0f, 10.0f});
    const auto link = CountLink(MetaResource::gold(), 5);

    EXPECT_TRUE(MetaFlightManager::CreateFlight(link, source).IsActive());
    EXPECT_EQ(second->created, 1);
    EXPECT_EQ(first->created, 0);

    // With Second gone, the same link falls through to First, the next older target that supports
    // it.
    MetaFlightManager::RemTarget(second);
    MetaFlightManager::CreateFlight(link, source);
    EXPECT_EQ(first->created, 1);

    // A target destroyed without unregistering is skipped.
    Engine::Object::DestroyImmediate(first->GetGameObject());
    EXPECT_FALSE(MetaFlightManager::CreateFlight(link, source).IsActive());
    // Only Refusing is left: Second was removed, and the destroyed target has been dropped from
    // the list as well as skipped.
    EXPECT_EQ(MetaFlightManager::Targets().size(), 1u);
}

TEST_F(MetaFlightTest, NoFlightWithoutObjectOrSource) {
    LoadHub();
    FakeTarget* target = MakeTarget("Target");
    MetaFlightManager::AddTarget(target);
    // Both calls would find a willing target, so it is the null source in the first and the null
    // object in the second that stop them, before the target is asked to create anything.
    EXPECT_FALSE(MetaFlightManager::CreateFlight(CountLink(MetaResource::gold(), 5), nullptr).IsActive());
    EXPECT_FALSE(MetaFlightManager::CreateFlight(VL::MetaSystem::MetaLink(nullptr), MakeRect("S", {1, 1})).IsActive());
    EXPECT_EQ(target->created, 0);
}

TEST_F(MetaFlightTest, FragmentsBurstToTwoRandDrawsEachAndTheFlightMovesFromPointOneToPointSeven) {
    LoadHub();
    Engine::RectTransform* source = MakeRect("Source", {10.0f, 10.0f}, {-300.0f, -100.0f});
    Engine::RectTransform* target = MakeRect("Target", {10.0f, 10.0f}, {400.0f, 300.0f});
    MetaFlight* flightTemplate = MakeFlightTemplate(3);
    auto* flight = Engine::GameObject::Instantiate(flightTemplate, canvas);

    // Works out the expected offsets by making the same draws that Setup will make from the same
    // seed. The result depends on the order: x then y for one fragment, then the next.
    Rand::SetSeed(1234);
    std::vector<Vector2> expected;
    for (int i = 0; i < 3; ++i) {
        // The draws are separate statements because C++ leaves the order of evaluating constructor
        // arguments open, which could swap x and y.
        const float x = Rand::uniformSymetric();
        const float y = Rand::uniformSymetric();
        expected.push_back(Vector2(x, y) * 200.0f);
    }
    // The seed after six draws is kept to prove that Setup takes exactly two per fragment. Any
    // extra draw would shift the random sequence for whatever follows.
    const int32_t afterDraws = Rand::seed();
    Rand::SetSeed(1234);

    Engine::Sequence sequence = flight->Setup(CountLink(MetaResource::gold(), 50), source, target);
    EXPECT_EQ(Rand::seed(), afterDraws);
    // The burst takes 0.2 s and the gathering 0.5 s. The flight's own move starts at 0.1 s and
    // ends together with the gathering.
    EXPECT_NEAR(sequence.Duration(), 0.7f, 1e-4f);
    EXPECT_EQ(ContextOf(flight)->GetObject(), MetaResource::gold());
    const Engine::Vector3 start = source->Position();
    EXPECT_NEAR(flight->GetTransform()->Position().x, start.x, 1e-3f);

    // Half way into the move's delay the flight has not left; at the end of the burst every
    // fragment stands at its drawn offset at full scale.
    sequence.Goto(0.05f);
    EXPECT_NEAR(flight->GetTransform()->Position().x, start.x, 1e-3f);
    sequence.Goto(0.2f);
    for (int i = 0; i < 3; ++i) {
        Engine::RectTransform* fragment = flight->m_Fragments[static_cast<std::size_t>(i)].Get();
        // The anchored position is relative to the flight, so the offsets can be compared directly
        // while the flight itself is already moving.
        EXPECT_NEAR(fragment->AnchoredPosition().x, expected[static_cast<std::size_t>(i)].x, 1e-3f) << i;
        EXPECT_NEAR(fragment->AnchoredPosition().y, expected[static_cast<std::size_t>(i)].y, 1e-3f) << i;
        EXPECT_NEAR(fragment->LocalScale().x, 1.0f, 1e-4f);
    }
    // The gathering takes the rest of the flight, 0.5 s: at 0.6 s it is 0.8 of the way in, so
    // each fragment has covered 0.64 (ease in, quadratic) of its way home and its shrinking.
    sequence.Goto(0.6f);
    for (int i = 0; i < 3; ++i) {
        Engine::RectTransform* fragment = flight->m_Fragments[static_cast<std::size_t>(i)].Get();
        // At 0.6 s the gathering is at (0.6 - 0.2) / 0.5 = 0.8, and 0.8 squared is 0.64. That
        // leaves 0.36 of the offset, so a fragment drawn at 100 would stand at 36.
        EXPECT_NEAR(fragment->AnchoredPosition().x, expected[static_cast<std::size_t>(i)].x * 0.36f, 1e-2f) << i;
        EXPECT_NEAR(fragment->AnchoredPosition().y, expected[static_cast<std::size_t>(i)].y * 0.36f, 1e-2f) << i;
        // The scale runs from 1 down to 0.5, which gives 1 - 0.5 * 0.64 = 0.68 here.
        EXPECT_NEAR(fragment->LocalScale().x, 1.0f - 0.5f * 0.64f, 1e-3f) << i;
    }
    sequence.Goto(0.7f);
    EXPECT_NEAR(flight->GetTransform()->Position().x, target->Position().x, 1e-3f);
    EXPECT_NEAR(flight->GetTransform()->Position().y, target->Position().y, 1e-3f);
    // At the end the fragment is back at the centre of the flight, at half its full size.
    Engine::RectTransform* fragment = flight->m_Fragments[0].Get();
    EXPECT_NEAR(fragment->AnchoredPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(fragment->LocalScale().x, 0.5f, 1e-4f);
}

TEST_F(MetaFlightTest, AbsentFragmentsDrawNothing) {
    LoadHub();
    MetaFlight* flightTemplate = MakeFlightTemplate(0);
    // The list holds a single null entry. Setup has to pass over it without drawing, or the seed
    // comparison below would fail.
    flightTemplate->m_Fragments.emplace_back(nullptr);
    auto* flight = Engine::GameObject::Instantiate(flightTemplate, canvas);
    Rand::SetSeed(99);
    const int32_t before = Rand::seed();
    flight->Setup(CountLink(MetaResource::gold(), 1), MakeRect("S", {1, 1}), MakeRect("T", {1, 1}));
    EXPECT_EQ(Rand::seed(), before);
}

// The queue of one target: every flight ends once, whether it lands, is cut short or forgotten.
TEST_F(MetaFlightTest, AFlightEndsOnceWhetherItLandsOrItsTimelineIsKilled) {
    LoadHub();
    MetaFlight* flightTemplate = MakeFlightTemplate(1);
    Engine::RectTransform* source = MakeRect("S", {1, 1});
    Engine::RectTransform* target = MakeRect("T", {1, 1}, {100.0f, 0.0f});
    MetaFlightQueue queue;
    int landed = 0;
    Engine::Sequence first = queue.Launch(flightTemplate, canvas, CountLink(MetaResource::gold(), 30), source, target,
                                          [&] { ++landed; });
    Engine::Sequence second = queue.Launch(flightTemplate, canvas, CountLink(MetaResource::gold(), 20), source, target,
                                           [&] { ++landed; });
    // An amount counts as pending from the moment of launch, so 30 + 20 gives 50 before any time
    // has passed.
    EXPECT_EQ(queue.Pending(), 50);
    EXPECT_EQ(queue.InFlight(), 2);

    // Slightly longer than the 0.7 s of a flight, so both have landed and called back once each.
    StepSeconds(0.8f);
    EXPECT_EQ(landed, 2);
    EXPECT_EQ(queue.Pending(), 0);

    // A chest's timeline killed before its flights land (the screen went away) still releases
    // their amounts.
    Engine::Sequence chest = Engine::Tween::Sequence();
    // Joining makes the flight part of the chest's timeline, so killing the chest also ends the
    // flight.
    chest.Join(queue.Launch(flightTemplate, canvas, CountLink(MetaResource::gold(), 7), source, target, [&] { ++landed; }));
    EXPECT_EQ(queue.Pending(), 7);
    chest.Kill();
    // The amount is released inside Kill, without a step. The callback runs too, raising the count
    // from 2 to 3, although the flight did not arrive.
    EXPECT_EQ(queue.Pending(), 0);
    EXPECT_EQ(landed, 3);

    // Forgotten flights call nothing back and leave nothing pending.
    Engine::Sequence later = queue.Launch(flightTemplate, canvas, CountLink(MetaResource::gold(), 9), source, target,
                                          [&] { ++landed; });
    queue.Clear();
    EXPECT_EQ(queue.Pending(), 0);
    // Waits past the time at which the forgotten flight would have landed, so that a late callback
    // would be noticed.
    StepSeconds(1.0f);
    EXPECT_EQ(landed, 3);
}

}  // namespace
}  // namespace RewardViewsTests
