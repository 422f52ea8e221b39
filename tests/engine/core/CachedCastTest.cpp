#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CachedCast.h"
#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// Components laid out so that the casts move the pointer: an interface before the component
// base, one after it, and a class that has both.
struct IFirst {
    virtual ~IFirst() = default;
    virtual std::string First() const { return "first"; }
    char pad[24] = {};
};
struct ISecond {
    virtual ~ISecond() = default;
    virtual std::string Second() const { return "second"; }
};
class Plain : public Component {};
class WithFirst : public IFirst, public Component {};
class WithSecond : public Component, public ISecond {};
class WithBoth : public IFirst, public Component, public ISecond {};
class DerivedOfBoth : public WithBoth {};

using CachedCastTest = TestSupport::EngineTest;

// Every cast, asked repeatedly and in turns with other types (so that the remembered answers
// are read back), gives what dynamic_cast gives.
TEST_F(CachedCastTest, AnswersAsDynamicCastForEveryTypeAndTarget) {
    GameObject* go = GameObject::Create("Casts");
    std::vector<Component*> components = {go->AddComponent<Plain>(), go->AddComponent<WithFirst>(),
                                          go->AddComponent<WithSecond>(), go->AddComponent<WithBoth>(),
                                          go->AddComponent<DerivedOfBoth>(), go->GetTransform()};
    for (int round = 0; round < 3; ++round)
        for (Component* c : components) {
            SCOPED_TRACE(typeid(*c).name());
            EXPECT_EQ(CachedCast<IFirst>(c), dynamic_cast<IFirst*>(c));
            EXPECT_EQ(CachedCast<ISecond>(c), dynamic_cast<ISecond*>(c));
            EXPECT_EQ(CachedCast<WithBoth>(c), dynamic_cast<WithBoth*>(c));
            EXPECT_EQ(CachedCast<const Transform>(static_cast<const Component*>(c)), dynamic_cast<const Transform*>(c));
            EXPECT_EQ(CachedCast<Object>(c), static_cast<Object*>(c)) << "an upcast needs no look-up";
            if (IFirst* first = CachedCast<IFirst>(c)) {
                EXPECT_EQ(first->First(), "first");
            }
            if (ISecond* second = CachedCast<ISecond>(c)) {
                EXPECT_EQ(second->Second(), "second");
                // And back from the interface to the component it belongs to.
                EXPECT_EQ(CachedCast<Component>(second), c);
            }
        }
    EXPECT_EQ(CachedCast<IFirst>(static_cast<Component*>(nullptr)), nullptr);
}

TEST_F(CachedCastTest, ComponentLookUpsFindTheFirstOfTheType) {
    GameObject* go = GameObject::Create("LookUps");
    auto* second = go->AddComponent<WithSecond>();
    auto* both = go->AddComponent<WithBoth>();
    auto* derived = go->AddComponent<DerivedOfBoth>();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(go->GetComponent<ISecond>(), static_cast<ISecond*>(second));
        EXPECT_EQ(go->GetComponent<IFirst>(), static_cast<IFirst*>(both));
        EXPECT_EQ(go->GetComponent<DerivedOfBoth>(), derived);
        EXPECT_EQ(go->GetComponents<WithBoth>(), (std::vector<WithBoth*>{both, derived}));
        EXPECT_EQ(go->GetComponent<Plain>(), nullptr);
    }
}

}  // namespace
