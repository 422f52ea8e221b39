#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class Listener : public Component {
public:
    void OnValue(int v) { seen.push_back(v); }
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
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST_F(EventTest, DestroyedReceiverIsSkipped) {
    Event<int> e;
    GameObject* go = GameObject::Create("A");
    e.Add(go->AddComponent<Listener>(), &Listener::OnValue);
    GameObject::DestroyImmediate(go);
    EXPECT_NO_FATAL_FAILURE(e.Invoke(1));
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
