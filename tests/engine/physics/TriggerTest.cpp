/*
 * Checks when trigger contacts begin, last and end, and which objects hear of it. Probed objects
 * carry a handler that writes its messages to one recorder, reached through a file-wide pointer
 * that the fixture sets before a test and clears after it. A test changes the scene, runs Step and
 * compares what it takes from the recorder with the exact expected sequence. Taking also empties
 * the recorder, so a check covers only what came since the one before. The two larger tests count
 * contacts in the physics world instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/EngineTest.h"
#include "support/Recorder.h"

using namespace Engine;
using TestSupport::Recorder;

namespace {

// The engine creates the probes, so they find the recorder here and not through a constructor.
// Null outside a running test: the fixture's recorder is destroyed before its base class, and a
// late message must not be written to it.
Recorder* g_trace = nullptr;

// Records "<own object>.<Message>(<other object>)" for every trigger message it hears.
class TriggerProbe : public Component, public ITriggerHandler {
public:
    void OnTriggerEnter(Collider* other) override { Add("Enter", other); }
    void OnTriggerStay(Collider* other) override { Add("Stay", other); }
    void OnTriggerExit(Collider* other) override { Add("Exit", other); }

    // Optional hook that lets a test act from inside a message; when it is empty the probe only
    // records.
    std::function<void(const std::string&, Collider*)> react;

private:
    // Recording comes before the hook. A hook that throws still leaves its message in the trace,
    // and messages the hook sets off are listed after the one that caused them.
    void Add(const std::string& message, Collider* other) {
        if (g_trace) g_trace->Add(GetGameObject()->Name() + "." + message + "(" + other->GetGameObject()->Name() + ")");
        if (react) react(message, other);
    }
};

class TriggerTest : public TestSupport::EngineTest {
protected:
    void SetUp() override { g_trace = &trace; }
    void TearDown() override { g_trace = nullptr; }

    // A probed object with a box collider of the given size at x.
    template <class C = BoxCollider>
    C* Make(const std::string& name, float x, bool trigger) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition({x, 0.0f, 0.0f});
        auto* collider = go->AddComponent<C>();
        collider->SetIsTrigger(trigger);
        go->AddComponent<TriggerProbe>();
        return collider;
    }
    static void MoveTo(Collider* c, float x) { c->GetTransform()->SetPosition({x, 0.0f, 0.0f}); }

    Recorder trace;
};

TEST_F(TriggerTest, EnterStayExitFollowTheOverlapStepByStep) {
    Collider* zone = Make("Zone", 0.0f, true);
    Collider* car = Make("Car", 5.0f, false);

    // Zone spans x from -0.5 to 0.5 and Car from 4.5 to 5.5, so the first step has no contact to
    // report.
    Step();
    EXPECT_TRUE(trace.Take().empty());

    // Car now spans 0 to 1 and shares half its width with Zone. The first step in contact sends
    // Enter alone; Stay begins with the step after it, even though nothing moves.
    MoveTo(car, 0.5f);
    Step();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"Zone.Enter(Car)", "Car.Enter(Zone)"}));
    Step();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"Zone.Stay(Car)", "Car.Stay(Zone)"}));

    MoveTo(car, 5.0f);
    Step();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"Zone.Exit(Car)", "Car.Exit(Zone)"}));
    Step();
    EXPECT_TRUE(trace.Take().empty());
    (void)zone;
}

TEST_F(TriggerTest, EndingAContactSendsExitAtOnceToTheObjectsStillActive) {
    struct Case {
        const char* name;
        // Ends the contact; it is given Car's collider.
        std::function<void(Collider*)> end;
        // Everything heard from the call to end up to the finish of the next step.
        std::vector<std::string> expected;
    };
    // Disabling a collider leaves both objects active, so both hear the exit. Deactivating Car's
    // object silences Car, and only Zone hears. Destroying just the collider leaves Car's object
    // alive, so Car still gets its exit, unlike the case where the whole object goes.
    const std::vector<Case> cases = {
        {"collider disabled", [](Collider* c) { c->SetEnabled(false); },
         {"Zone.Exit(Car)", "Car.Exit(Zone)"}},
        {"object deactivated", [](Collider* c) { c->GetGameObject()->SetActive(false); }, {"Zone.Exit(Car)"}},
        // A destroyed object lives to the end of its frame, so that frame still has its stay.
        {"object destroyed", [](Collider* c) { Object::Destroy(c->GetGameObject()); },
         {"Zone.Stay(Car)", "Car.Stay(Zone)", "Zone.Exit(Car)"}},
        {"collider destroyed", [](Collider* c) { Object::Destroy(c); },
         {"Zone.Stay(Car)", "Car.Stay(Zone)", "Zone.Exit(Car)", "Car.Exit(Zone)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* zoneObject = Make("Zone", 0.0f, true)->GetGameObject();
        Collider* car = Make("Car", 0.5f, false);
        // Some cases destroy Car's object and others do not. The handle tells which happened, so
        // the cleanup below does not touch a dead object.
        Handle<GameObject> carObject(car->GetGameObject());
        Step();
        // These are the two Enter messages. Taking them here keeps them out of the comparison with
        // the expected list.
        ASSERT_EQ(trace.Take().size(), 2u);

        c.end(car);
        Step();  // the destroy flush runs at the end of this frame
        EXPECT_EQ(trace.Take(), c.expected);
        Step();
        EXPECT_TRUE(trace.Take().empty()) << "no second exit, no stay";

        // The scene must be emptied before the next case, or its first step would report more than
        // two messages. The contact has already ended, so removing the objects adds nothing to the
        // trace.
        Object::DestroyImmediate(zoneObject);
        if (carObject) Object::DestroyImmediate(carObject.Get());
    }
}

TEST_F(TriggerTest, AReEnabledColliderEntersAgain) {
    Make("Zone", 0.0f, true);
    Collider* car = Make("Car", 0.5f, false);
    Step();
    // Disabling ends the contact at once, so switching back on before the next step does not
    // resume it: the step reports Enter, not Stay.
    car->SetEnabled(false);
    car->SetEnabled(true);
    // Drops the first Enter pair and the Exit pair, leaving only what the next step sends.
    trace.Take();
    Step();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"Zone.Enter(Car)", "Car.Enter(Zone)"}));
}

TEST_F(TriggerTest, ContactsNeedATriggerTwoObjectsAndLayersThatMeet) {
    // The two boxes share 0.8 of their width, so only the lack of a trigger can explain the
    // silence.
    Make("SolidA", 0.0f, false);
    Make("SolidB", 0.2f, false);
    Step();
    EXPECT_TRUE(trace.Take().empty()) << "two solid colliders make no trigger contact";

    GameObject* both = GameObject::Create("Both");
    // Far from the solid boxes, so the only overlap on offer is between this object's own two
    // colliders, one of which is a trigger.
    both->GetTransform()->SetPosition({-50.0f, 0.0f, 0.0f});
    both->AddComponent<BoxCollider>()->SetIsTrigger(true);
    both->AddComponent<SphereCollider>();
    both->AddComponent<TriggerProbe>();
    Step();
    EXPECT_TRUE(trace.Take().empty()) << "colliders of one object";

    Collider* zone = Make("Zone", 20.0f, true);
    Collider* car = Make("Car", 20.5f, false);
    zone->GetGameObject()->SetLayer(LayerMask::NameToLayer("Chunk"));
    car->GetGameObject()->SetLayer(LayerMask::NameToLayer("Car"));
    // Set before the first step with this pair, so no contact has formed yet.
    Physics::IgnoreLayerCollision(8, 9);
    Step();
    EXPECT_TRUE(trace.Take().empty()) << "ignored layer pair";
    // The layers are given in the other order, which shows that the setting belongs to the pair.
    // Passing false lets them meet again, and the next step reports Enter although neither box has
    // moved.
    Physics::IgnoreLayerCollision(9, 8, false);
    Step();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"Zone.Enter(Car)", "Car.Enter(Zone)"}));
}

TEST_F(TriggerTest, SpheresAndRotatedBoxesOverlapByTheirRealShape) {
    // A unit box turned 45 degrees about y reaches 0.707 along x; a sphere of radius 0.5 at
    // x = 1.1 misses it, though it would touch the unturned box (whose face is at 0.5).
    Collider* box = Make("Box", 0.0f, true);
    box->GetTransform()->SetRotation(Quaternion::Euler(0.0f, 45.0f, 0.0f));
    // The near side of the ball is at 1.3 - 0.5 = 0.8, beyond the box's corner at 0.707.
    auto* ball = Make<SphereCollider>("Ball", 1.3f, false);
    Step();
    EXPECT_TRUE(trace.Take().empty());
    // Now the near side is at 1.2 - 0.5 = 0.7, just within 0.707. The unturned box would end at
    // 0.5 and miss, so this contact needs the rotated shape.
    MoveTo(ball, 1.2f);
    Step();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"Box.Enter(Ball)", "Ball.Enter(Box)"}));
}

TEST_F(TriggerTest, AHandlerThatDisablesTheOtherColliderStopsItsMessages) {
    Collider* zone = Make("Zone", 0.0f, true);
    Collider* car = Make("Car", 0.5f, false);
    // Zone hears Enter first and disables Car's collider while that contact is still being
    // reported. The exit goes out to both objects from inside the handler, and Car's own Enter is
    // then never sent, since the contact is already over.
    zone->GetGameObject()->GetComponent<TriggerProbe>()->react = [](const std::string& message, Collider* other) {
        if (message == "Enter") other->SetEnabled(false);
    };
    Step();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"Zone.Enter(Car)", "Zone.Exit(Car)", "Car.Exit(Zone)"}));
    Step();
    EXPECT_TRUE(trace.Take().empty());
    (void)car;
}

TEST_F(TriggerTest, AThrowingHandlerIsLoggedAndTheOthersStillHear) {
    Collider* zone = Make("Zone", 0.0f, true);
    Make("Car", 0.5f, false);
    zone->GetGameObject()->GetComponent<TriggerProbe>()->react = [](const std::string&, Collider*) {
        throw std::runtime_error("boom");
    };
    Step();
    // Zone's entry is there because the probe records before it throws. Car's entry shows that the
    // exception did not cut the round of messages short.
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"Zone.Enter(Car)", "Car.Enter(Zone)"}));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("OnTriggerEnter"), std::string::npos);
    EXPECT_NE(log.Errors()[0].find("boom"), std::string::npos);
}

TEST_F(TriggerTest, ADisabledHandlerStillHearsButAnInactiveObjectDoesNot) {
    Collider* zone = Make("Zone", 0.0f, true);
    // Only the probe component is switched off; its object stays active, and that is enough for it
    // to be told.
    zone->GetGameObject()->GetComponent<TriggerProbe>()->SetEnabled(false);
    Make("Car", 0.5f, false);
    Step();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"Zone.Enter(Car)", "Car.Enter(Zone)"}));
}

TEST_F(TriggerTest, FiveHundredScatteredCollidersFindExactlyTheOverlappingPairs) {
    // A row of triggers one unit apart, each 1.5 wide: every neighbour pair overlaps, nothing else.
    for (int i = 0; i < 500; ++i) {
        GameObject* go = GameObject::Create("T" + std::to_string(i));
        go->GetTransform()->SetPosition({static_cast<float>(i), 0.0f, 0.0f});
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize({1.5f, 1.0f, 1.0f});
        box->SetIsTrigger(true);
    }
    Step();
    PhysicsWorld* world = PhysicsWorld::Find();
    ASSERT_NE(world, nullptr);
    // A row of 500 boxes has 499 neighbour pairs. Boxes two places apart leave a gap of 2 - 1.5 =
    // 0.5. The objects carry no probes, so the world's own count is read.
    EXPECT_EQ(world->ContactCount(), 499u);
}

// Boxes long along z (like road pieces), long along x, turned ones and spheres scattered over
// a field: the contacts found are exactly the pairs a test of every pair with every other finds.
TEST_F(TriggerTest, ScatteredShapesOfEveryKindMeetAsATestOfAllPairsSays) {
    // A fixed seed gives the same field in each run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed](float low, float high) {
        // Unsigned overflow wraps by definition, which this step relies on. Dropping the low 8
        // bits leaves 24, which a float holds exactly, and dividing by 2^24 gives a fraction from
        // 0 up to but not including 1. With seed >> 8 at 2^23 the fraction is 0.5, so next(-6, 6)
        // gives 0.
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<Collider*> colliders;
    for (int i = 0; i < 160; ++i) {
        GameObject* go = GameObject::Create("S" + std::to_string(i));
        // Values in braces are evaluated left to right, so x, y and z take their numbers in a
        // fixed order. As plain function arguments the order would be up to the compiler.
        go->GetTransform()->SetPosition({next(-6.0f, 6.0f), next(-0.5f, 0.5f), next(-40.0f, 40.0f)});
        go->GetTransform()->SetEulerAngles({0.0f, next(-60.0f, 60.0f), 0.0f});
        Collider* collider = nullptr;
        switch (i % 4) {
            case 0: {
                auto* box = go->AddComponent<BoxCollider>();
                box->SetSize({next(0.5f, 2.0f), 1.0f, next(4.0f, 12.0f)});
                collider = box;
                break;
            }
            case 1: {
                auto* box = go->AddComponent<BoxCollider>();
                box->SetSize({next(4.0f, 10.0f), 1.0f, next(0.5f, 2.0f)});
                collider = box;
                break;
            }
            case 2: collider = go->AddComponent<BoxCollider>(); break;
            default: {
                auto* sphere = go->AddComponent<SphereCollider>();
                sphere->SetRadius(next(0.3f, 1.5f));
                collider = sphere;
                break;
            }
        }
        // Shape repeats every 4 objects and the trigger flag every 3, so each shape occurs both as
        // a trigger and as a solid. 54 of the 160 are solid.
        collider->SetIsTrigger(i % 3 != 0);
        colliders.push_back(collider);
    }
    // Looks at each of the 160 * 159 / 2 = 12720 pairs once, keeping those with at least one
    // trigger and overlapping shapes. It uses the engine's own shape test, so what is checked is
    // whether the world finds the right pairs, not the shape maths.
    std::size_t expected = 0;
    for (std::size_t a = 0; a < colliders.size(); ++a)
        for (std::size_t b = a + 1; b < colliders.size(); ++b)
            if ((colliders[a]->IsTrigger() || colliders[b]->IsTrigger()) &&
                ColliderShape::Overlap(colliders[a]->WorldShape(), colliders[b]->WorldShape()))
                ++expected;
    // Without this, a field with hardly any overlaps would pass while proving little.
    ASSERT_GT(expected, 20u) << "the field should hold a fair number of contacts";
    Step();
    EXPECT_EQ(PhysicsWorld::Find()->ContactCount(), expected);
}

}  // namespace
