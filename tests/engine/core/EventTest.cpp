/*
 * Checks how an Event keeps its handlers and calls them when raised. Handlers may be callables,
 * removed by token, or a receiver with a method, removed by naming the same pair. The tests record
 * calls in vectors, which shows order as well as number, and cover changes made during a raise,
 * receivers that no longer exist, and handlers that throw.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace EventTests {
// Outside the unnamed namespace, so that its printed name is plain.
struct Failing {
    void OnValue(int v) {
        // Only positive values throw, so the same handler can fail in one raise and succeed in the
        // next.
        if (v > 0) throw std::runtime_error("value " + std::to_string(v));
    }
};
}  // namespace EventTests

namespace {

class Listener : public Component {
public:
    void OnValue(int v) { seen.push_back(v); }
    // The negated value shows in the shared vector which of the two methods was called.
    void OnOther(int v) { seen.push_back(-v); }
    std::vector<int> seen;
};

struct Plain {
    void OnValue(int v) { seen.push_back(v); }
    std::vector<int> seen;
};


class EventTest : public TestSupport::EngineTest {};

}  // namespace

TEST_F(EventTest, HandlersRunInOrderAndMemberRemovalMatchesReceiverAndMethod) {
    Event<int> e;
    auto* a = GameObject::Create("A")->AddComponent<Listener>();
    Plain plain;
    std::vector<std::string> order;
    e.Add(a, &Listener::OnValue);
    e.Add(a, &Listener::OnOther);
    e.Add(&plain, &Plain::OnValue);
    auto token = e.Add([&](int) { order.push_back("lambda"); });
    e.Invoke(3);
    EXPECT_EQ(a->seen, (std::vector<int>{3, -3}));
    // Only the OnValue pair goes. OnOther on the same receiver stays, so raising 4 adds just -4.
    e.Remove(a, &Listener::OnValue);
    e.Remove(token);
    e.Invoke(4);
    EXPECT_EQ(a->seen, (std::vector<int>{3, -3, -4}));
    EXPECT_EQ(plain.seen, (std::vector<int>{3, 4}));
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(EventTest, RemovalDuringARaiseTakesEffectFromTheNextRaise) {
    Event<> e;
    std::vector<std::string> calls;
    // Declared ahead of the first handler, which captures it by reference, because the token
    // exists only once the second handler has been added.
    Event<>::Token second = 0;
    e.Add([&] {
        calls.push_back("first");
        e.Remove(second);
        e.Add([&] { calls.push_back("added"); });
    });
    second = e.Add([&] { calls.push_back("second"); });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    // The first handler runs again, so it repeats the removal, which has no further effect, and
    // adds another handler that this raise does not call.
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST_F(EventTest, DestroyedReceiverIsSkipped) {
    Event<int> e;
    GameObject* go = GameObject::Create("A");
    e.Add(go->AddComponent<Listener>(), &Listener::OnValue);
    GameObject::DestroyImmediate(go);
    EXPECT_NO_FATAL_FAILURE(e.Invoke(1));
    // The entry is skipped, not removed, so it still counts.
    EXPECT_EQ(e.Count(), 1u);
}

TEST_F(EventTest, ScopedConnectionRemovesItself) {
    Event<int> e;
    int sum = 0;
    {
        ScopedConnection c(e, std::function<void(int)>([&](int v) { sum += v; }));
        e.Invoke(2);
    }
    e.Invoke(5);
    EXPECT_EQ(sum, 2);
    EXPECT_TRUE(e.Empty());
}

TEST_F(EventTest, AThrowingHandlerIsLoggedAndTheRaiseGoesOn) {
    Event<int> e;
    std::vector<std::string> calls;
    EventTests::Failing failing;
    Plain plain;
    e.Add([&](int) { calls.push_back("first"); });
    e.Add([](int) { throw std::logic_error("broken"); });
    e.Add(&failing, &EventTests::Failing::OnValue);
    // An int is not a std::exception and has no message, so the log says "unknown exception".
    e.Add([](int) { throw 42; });
    e.Add(&plain, &Plain::OnValue);
    e.Add([&](int) { calls.push_back("last"); });

    ASSERT_NO_THROW(e.Invoke(3));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(plain.seen, std::vector<int>{3});
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Event: a handler failed: broken",
                                                      "Event: a handler of 'EventTests.Failing' failed: value 3",
                                                      "Event: a handler failed: unknown exception"}));

    // Every handler stays subscribed and is called again by the next raise.
    log.Clear();
    ASSERT_NO_THROW(e.Invoke(0));
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(plain.seen, (std::vector<int>{3, 0}));
    // Zero does not make Failing throw, so only the two throwing lambdas are logged.
    EXPECT_EQ(log.Errors().size(), 2u);
}
