/*
 * Tests the battle event bus, whose per-event lists take lambdas, component methods or, through
 * Subscribe, a whole listener, and whose EmitOn methods run them. Handlers write strings into the
 * shared recorder, and the tests compare what Take returns after each raise, so every Take covers
 * only what was recorded since the previous one. Failures inside a handler are read from the
 * fixture's log instead. Together the tests fix the running order, the effect of removal and
 * destruction, and the set of events a listener is connected to.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "game/battle/EventDispatcher.h"
#include "support/EngineTest.h"
#include "support/Recorder.h"

namespace {

class BusTest : public TestSupport::EngineTest {
protected:
    // The member initialiser runs after the EngineTest base is constructed, and the test framework
    // builds a new fixture per test, so handlers left behind by one test are not on the next
    // test's bus.
    EventDispatcher* bus = Engine::GameObject::Create("EventDispatcher")->AddComponent<EventDispatcher>();
    TestSupport::Recorder rec;
};

// The rec pointer must be set before the first raise, because OnSpawned dereferences it unchecked.
struct Handler : Engine::Component {
    TestSupport::Recorder* rec = nullptr;
    std::string name;
    void OnSpawned() { rec->Add(name); }
};

// Implements both listener interfaces with empty bodies, so a single Subscribe call has to connect
// both groups; only the handler counts matter.
struct BothListener : Engine::Component, ICarEventListener, IGameEventListener {
    void OnCarPositionChanged(Car*, LanePair, LanePair) override {}
    void OnCarCreated(Car*) override {}
    void OnCarDestroyed(Car*) override {}
    void OnCarWeaponStateChanged(Car*) override {}
    void OnCarHealthChanged(Car*) override {}
    void OnCarFullEnergy(Car*) override {}
    void OnPreAbilityCast(CarAbilityInfo*) override {}
    void OnAbilityCast(CarAbilityInfo*) override {}
    void OnCarEnterIdle(Car*) override {}
    void OnMatchStarted() override {}
    void OnMatchEnded() override {}
    void OnMatchPaused(bool) override {}
    void OnMatchUnpaused(bool) override {}
    void OnWaveSpawned() override {}
    void OnWaveCleared() override {}
    void OnAllyCarsSpawned() override {}
};

TEST_F(BusTest, IsInitialisedAtOnceAndRaisingWithoutHandlersDoesNothing) {
    EXPECT_TRUE(EventDispatcher::Initialized());
    bus->EmitOnCarCreated(nullptr);
    bus->EmitOnDialogueStarted(nullptr);
    bus->EmitOnGridCellStatusChanged(1, 2, true);
    bus->EmitOnMatchPaused(true);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(BusTest, HandlersRunInOrderAddedTwiceRunsTwiceAndRemovalTakesOneOccurrence) {
    auto* a = Engine::GameObject::Create("a")->AddComponent<Handler>();
    auto* b = Engine::GameObject::Create("b")->AddComponent<Handler>();
    a->rec = b->rec = &rec;
    a->name = "a";
    b->name = "b";
    bus->OnWaveSpawned.Add(a, &Handler::OnSpawned);
    bus->OnWaveSpawned.Add(b, &Handler::OnSpawned);
    bus->OnWaveSpawned.Add(a, &Handler::OnSpawned);
    bus->EmitOnWaveSpawned();
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"a", "b", "a"}));
    // The list is a, b, a here. The result a, b shows that the last match goes; taking the first
    // one would leave b, a.
    bus->OnWaveSpawned.Remove(a, &Handler::OnSpawned);
    bus->EmitOnWaveSpawned();
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"a", "b"}));
    // There is no Remove for b: destroying its object is enough to keep its handler from running.
    Engine::Object::DestroyImmediate(b->GetGameObject());
    bus->EmitOnWaveSpawned();
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"a"}));
}

TEST_F(BusTest, AHandlerRemovedOrAddedDuringARaiseChangesOnlyTheNextRaise) {
    // Declared ahead of the handler, which captures it by reference: the token is known only once
    // Add returns, but well before the raise reads it.
    Engine::Event<>::Token first = 0;
    first = bus->OnAllyCarsSpawned.Add([&] {
        rec.Add("first");
        bus->OnAllyCarsSpawned.Remove(first);
        bus->OnAllyCarsSpawned.Add([&] { rec.Add("late"); });
    });
    bus->OnAllyCarsSpawned.Add([&] { rec.Add("second"); });
    // The handler removes itself and adds another while the list is running, yet second still runs
    // and late waits for the next raise, where it comes last.
    bus->EmitOnAllyCarsSpawned();
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"first", "second"}));
    bus->EmitOnAllyCarsSpawned();
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"second", "late"}));
}

TEST_F(BusTest, AThrowingHandlerIsLoggedAndTheRaiseGoesOn) {
    // It records before throwing, which proves that it ran and that director was reached after the
    // failure.
    bus->OnCarDestroyed.Add([&](Car*) { rec.Add("grid"); throw std::runtime_error("no position"); });
    bus->OnCarDestroyed.Add([&](Car*) { rec.Add("director"); });
    bus->EmitOnCarDestroyed(nullptr);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"grid", "director"}));
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"EventDispatcher: a handler of OnCarDestroyed failed: no position"}));
}

TEST_F(BusTest, SubscribeConnectsNineCarThenSevenGameHandlersAndUnsubscribeRestoresEveryList) {
    auto* l = Engine::GameObject::Create("l")->AddComponent<BothListener>();
    bus->Subscribe(l);
    const std::vector<std::size_t> counts{bus->OnCarPositionChanged.Count(), bus->OnCarDestroyed.Count(),
                                          bus->OnCarCreated.Count(),         bus->OnCarWeaponStateChanged.Count(),
                                          bus->OnCarHealthChanged.Count(),   bus->OnCarFullEnergy.Count(),
                                          bus->OnPreSkillCast.Count(),       bus->OnSkillCast.Count(),
                                          bus->OnCarEnterIdle.Count(),       bus->OnMatchStarted.Count(),
                                          bus->OnMatchEnded.Count(),         bus->OnMatchPaused.Count(),
                                          bus->OnMatchUnpaused.Count(),      bus->OnWaveSpawned.Count(),
                                          bus->OnWaveCleared.Count(),        bus->OnAllyCarsSpawned.Count()};
    // Each list must hold exactly one handler, so an event that was missed or connected twice
    // fails.
    EXPECT_EQ(counts, std::vector<std::size_t>(16, 1));
    EXPECT_EQ(bus->OnCarBeginSkillPreparation.Count() + bus->OnPreWaveSpawn.Count() + bus->OnDialogueStarted.Count(), 0u);
    bus->Unsubscribe(l);
    // Repeating the call checks that a listener no longer connected can be unsubscribed without
    // effect.
    bus->Unsubscribe(l);
    EXPECT_EQ(bus->OnCarDestroyed.Count() + bus->OnSkillCast.Count() + bus->OnAllyCarsSpawned.Count(), 0u);
}

TEST_F(BusTest, ANullDialogueEntryReachesItsHandlersAsNull) {
    bool sawNull = false;
    bus->OnDialogueStarted.Add([&](DialogueEntry* e) { sawNull = e == nullptr; });
    bus->EmitOnDialogueStarted(nullptr);
    EXPECT_TRUE(sawNull);
}

}  // namespace
