/*
 * Checks a set that refers to objects without keeping them alive, both for engine components and
 * for plain objects held by shared_ptr. Entries keep the order in which they were added, and a
 * dead one is still counted until a cleanup or a Remove sweeps it out. Reading the objects skips
 * the dead ones in the meantime, so Count can be larger than the list returned.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/utils/WeakReferenceSet.h"
#include "support/EngineTest.h"

using Engine::GameObject;
using VL::Utils::WeakReferenceSet;

namespace WeakReferenceSetTests {

class Label : public Engine::Component {};

struct Note {
    std::string text;
};

class WeakReferenceSetTest : public TestSupport::EngineTest {};

TEST_F(WeakReferenceSetTest, DestroyedComponentCountsUntilCleanup) {
    WeakReferenceSet<Label> set;
    Label* a = GameObject::Create("A")->AddComponent<Label>();
    Label* b = GameObject::Create("B")->AddComponent<Label>();
    Label* c = GameObject::Create("C")->AddComponent<Label>();
    set.Add(a);
    set.Add(b);
    // Adding the same object twice changes nothing: the count stays at three and a keeps its first
    // place.
    set.Add(a);
    set.Add(c);
    EXPECT_EQ(set.Count(), 3u);
    EXPECT_EQ(set.GetObjects(), (std::vector<Label*>{a, b, c}));

    Engine::Object::Destroy(b->GetGameObject());
    // Destroy is given a step to take effect, unlike DestroyImmediate in the next test.
    Step();
    EXPECT_EQ(set.Count(), 3u);
    EXPECT_EQ(set.GetObjects(), (std::vector<Label*>{a, c}));
    // Returns the same list as GetObjects but also drops the dead entry, so the count falls from 3
    // to 2.
    EXPECT_EQ(set.GetObjectsAndCleanup(), (std::vector<Label*>{a, c}));
    EXPECT_EQ(set.Count(), 2u);
}

TEST_F(WeakReferenceSetTest, RemoveDropsTheObjectAndTheDead) {
    WeakReferenceSet<Label> set;
    Label* a = GameObject::Create("A")->AddComponent<Label>();
    Label* b = GameObject::Create("B")->AddComponent<Label>();
    Label* c = GameObject::Create("C")->AddComponent<Label>();
    for (Label* l : {a, b, c}) set.Add(l);
    // A null is stored and counted like a dead entry, yet Contains never reports it.
    set.Add(nullptr);
    EXPECT_EQ(set.Count(), 4u);
    EXPECT_FALSE(set.Contains(nullptr));
    Engine::Object::DestroyImmediate(c->GetGameObject());
    set.Remove(a);
    // Four entries less a, the null and the destroyed c leave only b.
    EXPECT_EQ(set.Count(), 1u);
    EXPECT_FALSE(set.Contains(a));
    EXPECT_TRUE(set.Contains(b));
}

TEST(WeakReferenceSetPlainTest, PlainObjectGoesWithItsLastOwner) {
    WeakReferenceSet<Note> set;
    auto kept = std::make_shared<Note>(Note{"kept"});
    auto dropped = std::make_shared<Note>(Note{"dropped"});
    // Has the same text as kept but is another object; both stay in the set, so entries are told
    // apart by identity.
    auto twin = std::make_shared<Note>(Note{"kept"});
    set.Add(kept);
    set.Add(dropped);
    set.Add(twin);
    EXPECT_TRUE(set.Contains(kept));
    EXPECT_TRUE(set.Contains(twin));
    dropped.reset();
    EXPECT_EQ(set.Count(), 3u);
    EXPECT_EQ(set.GetObjects(), (std::vector<std::shared_ptr<Note>>{kept, twin}));
    set.Cleanup();
    EXPECT_EQ(set.Count(), 2u);
}

}  // namespace WeakReferenceSetTests
