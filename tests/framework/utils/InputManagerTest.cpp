/*
 * Checks how InputManager hands a press of the back key to the registered handlers: in which
 * order, until when, and what happens if the list changes on the way. The test handlers write
 * their names into one list owned by the fixture, and the tests compare that list with the
 * expected order. Most tests call InvokeCancelHandler directly, and one goes through the key and a
 * frame step. Handlers are engine components, so they can be destroyed while still registered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "framework/utils/InputManager.h"
#include "ManagerTestSupport.h"

using Engine::GameObject;
using VL::Utils::IInputCancelHandler;
using VL::Utils::IInputCancelPriorityHandler;
using VL::Utils::InputManager;

namespace InputManagerTests {

// A back handler with a priority; records each offer and answers with `takes`. `onCancel`
// runs inside the offer, before the answer.
class PriorityHandler : public Engine::Component, public IInputCancelPriorityHandler {
public:
    bool OnCancel() override {
        // The name is recorded before the callback runs, so a handler that removes itself or
        // others during the offer still appears in the list.
        if (asked) asked->push_back(Name());
        if (onCancel) onCancel();
        return takes;
    }
    int32_t GetCancelPriority() override { return priority; }

    int32_t priority = 0;
    bool takes = false;
    // Points to the fixture's list and does not own it. With null the handler answers as usual but
    // leaves no record.
    std::vector<std::string>* asked = nullptr;
    std::function<void()> onCancel;
};

// A back handler without a priority of its own.
class PlainHandler : public Engine::Component, public IInputCancelHandler {
public:
    bool OnCancel() override {
        if (asked) asked->push_back(Name());
        return false;
    }
    std::vector<std::string>* asked = nullptr;
};

// Not an engine object.
class LooseHandler : public IInputCancelHandler {
public:
    // It would take the press if it were ever asked, but the manager refuses it at registration.
    bool OnCancel() override { return true; }
};

class InputManagerTest : public TestSupport::ManagerTest {
protected:
    // Only creates the handler. Registration is left to the test, because the order of the
    // AddCancelHandler calls is what most tests are about.
    PriorityHandler* Handler(const std::string& name, int32_t priority = 0, bool takes = false) {
        auto* h = GameObject::Create(name)->AddComponent<PriorityHandler>();
        h->SetName(name);
        h->priority = priority;
        h->takes = takes;
        h->asked = &asked;
        return h;
    }
    // Offers one press and returns the handlers asked, in order.
    std::vector<std::string> Press() {
        // Names from earlier presses are dropped first, so the result describes this press alone.
        // It is returned as a copy, which a later press does not alter.
        asked.clear();
        InputManager::Instance()->InvokeCancelHandler();
        return asked;
    }

    std::vector<std::string> asked;
};

struct OrderCase {
    const char* description;
    std::vector<std::pair<std::string, int32_t>> registrations;  // in registration order
    std::vector<std::string> expectedOffer;
};

TEST_F(InputManagerTest, PressIsOfferedByPriorityThenLastRegisteredFirst) {
    // This is the largest int32_t value, so nothing can rank above it. The tutorial value lies 100
    // below it and still beats ordinary windows at 0.
    const int32_t kSound = 2147483647;
    const int32_t kTutorial = 2147483547;
    // A new handler goes in front of those with equal or lower priority and behind those with a
    // higher one. With A at 0, C at 5 and then D at 0, D lands between C and A.
    const std::vector<OrderCase> cases = {
        {"equal priorities: last registered first", {{"A", 0}, {"B", 0}}, {"B", "A"}},
        {"a higher priority registered later is asked first", {{"A", 0}, {"B", 0}, {"C", 5}}, {"C", "B", "A"}},
        {"a lower one registered after a higher one stays behind it",
         {{"A", 0}, {"C", 5}, {"D", 0}},
         {"C", "D", "A"}},
        {"the priorities in use",
         {{"Window1", 0}, {"Sound", kSound}, {"Window2", 0}, {"Tutorial", kTutorial}},
         {"Sound", "Tutorial", "Window2", "Window1"}},
        {"negative priorities come last", {{"A", -1}, {"B", 0}, {"C", -1}}, {"B", "C", "A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        std::vector<PriorityHandler*> made;
        for (const auto& [name, priority] : c.registrations) {
            made.push_back(Handler(name, priority));
            InputManager::AddCancelHandler(made.back());
        }
        EXPECT_EQ(Press(), c.expectedOffer);
        // All cases share one manager, so each must leave the list empty, or its handlers would
        // turn up in the next expected order.
        for (auto* h : made) InputManager::RemCancelHandler(h);
        EXPECT_EQ(InputManager::Instance()->CancelHandlerCount(), 0u);
    }
}

TEST_F(InputManagerTest, HandlerWithoutPriorityCountsAsZero) {
    auto* plain = GameObject::Create("Plain")->AddComponent<PlainHandler>();
    plain->SetName("Plain");
    plain->asked = &asked;
    PriorityHandler* zero = Handler("Zero", 0);
    PriorityHandler* one = Handler("One", 1);
    InputManager::AddCancelHandler(one);
    InputManager::AddCancelHandler(plain);
    // Zero is registered after Plain and is asked before it. That only holds if both count as
    // equal, since a missing priority ranked above or below 0 would make the order independent of
    // registration.
    InputManager::AddCancelHandler(zero);
    EXPECT_EQ(InputManager::GetPriority(plain), 0);
    EXPECT_EQ(InputManager::GetPriority(one), 1);
    EXPECT_EQ(Press(), (std::vector<std::string>{"One", "Zero", "Plain"}));
}

TEST_F(InputManagerTest, TakenPressEndsTheOffer) {
    InputManager::AddCancelHandler(Handler("A"));
    InputManager::AddCancelHandler(Handler("B", 0, true));
    InputManager::AddCancelHandler(Handler("C"));
    asked.clear();
    EXPECT_TRUE(InputManager::Instance()->InvokeCancelHandler());
    // C is asked first and declines, B takes the press, and A never hears of it.
    EXPECT_EQ(asked, (std::vector<std::string>{"C", "B"}));
}

// The result is false both when the list is empty and when each handler has been asked and
// declined.
TEST_F(InputManagerTest, PressNobodyTakesDoesNothing) {
    EXPECT_FALSE(InputManager::Instance()->InvokeCancelHandler());
    InputManager::AddCancelHandler(Handler("A"));
    asked.clear();
    EXPECT_FALSE(InputManager::Instance()->InvokeCancelHandler());
    EXPECT_EQ(asked, std::vector<std::string>{"A"});
}

TEST_F(InputManagerTest, HandlerRegisteredTwiceAndRemovedOnceStaysOnce) {
    PriorityHandler* a = Handler("A");
    InputManager::AddCancelHandler(a);
    // Registration does not filter duplicates: the handler now has two entries and is offered the
    // same press twice. Adds and removals must therefore be paired.
    InputManager::AddCancelHandler(a);
    EXPECT_EQ(Press(), (std::vector<std::string>{"A", "A"}));
    InputManager::RemCancelHandler(a);
    EXPECT_EQ(Press(), std::vector<std::string>{"A"});
    InputManager::RemCancelHandler(a);
    // Both entries are already gone, so this extra removal has nothing to do and must be harmless.
    InputManager::RemCancelHandler(a);
    EXPECT_TRUE(Press().empty());
}

TEST_F(InputManagerTest, BackKeyGoingDownOffersOnePress) {
    InputManager::AddCancelHandler(Handler("A"));
    Engine::Input::PressKey(Engine::KeyCode::Escape);
    Step();
    EXPECT_EQ(asked, std::vector<std::string>{"A"});
    // The list is not cleared between the two steps, so a second offer would show up as a second
    // "A". One key press must give one offer, however many frames follow.
    Step();
    EXPECT_EQ(asked, std::vector<std::string>{"A"});
}

TEST_F(InputManagerTest, FirstRegistrationCreatesTheManagerUnderSingletons) {
    // Nothing has asked for the manager yet. Creating a handler does not create it, only the
    // registration below does.
    EXPECT_FALSE(InputManager::Instantiated());
    InputManager::AddCancelHandler(Handler("A"));
    ASSERT_TRUE(InputManager::Initialized());
    InputManager* manager = InputManager::Instance();
    EXPECT_EQ(manager->GetGameObject()->Name(), "VL.Utils.InputManager");
    EXPECT_EQ(manager->GetTransform()->Parent()->GetGameObject()->Name(), "Singletons");
    EXPECT_EQ(manager->CancelHandlerCount(), 1u);
}

TEST_F(InputManagerTest, RegistrationsWhileQuittingChangeNothing) {
    PriorityHandler* a = Handler("A");
    InputManager::AddCancelHandler(a);
    InputManager* manager = InputManager::Instance();
    // From here on both adding and removing are ignored: B never enters the list and A stays in
    // it. The existing list still answers a press.
    manager->OnApplicationQuit();
    InputManager::AddCancelHandler(Handler("B"));
    InputManager::RemCancelHandler(a);
    EXPECT_EQ(manager->CancelHandlerCount(), 1u);
    EXPECT_EQ(Press(), std::vector<std::string>{"A"});
}

TEST_F(InputManagerTest, HandlerThatIsNoEngineObjectIsRefused) {
    LooseHandler loose;
    InputManager::AddCancelHandler(&loose);
    // The refusal is reported as one error and happens before the manager is created, so a bad
    // registration leaves no manager behind.
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_FALSE(InputManager::Instantiated());
}

TEST_F(InputManagerTest, DestroyedHandlerIsSkippedNotCalled) {
    PriorityHandler* a = Handler("A");
    PriorityHandler* b = Handler("B");
    InputManager::AddCancelHandler(a);
    InputManager::AddCancelHandler(b);
    // The handler is destroyed without being removed first, so its entry stays in the manager's
    // list and must be recognised as dead at the next press.
    Engine::Object::Destroy(b->GetGameObject());
    Step();
    EXPECT_EQ(Press(), std::vector<std::string>{"A"});

    // The next registration drops the dead entry; the order of the living is kept.
    InputManager::AddCancelHandler(Handler("C"));
    // Without the clean-up the count would be 3: A, the dead B and the new C.
    EXPECT_EQ(InputManager::Instance()->CancelHandlerCount(), 2u);
    EXPECT_EQ(Press(), (std::vector<std::string>{"C", "A"}));
}

TEST_F(InputManagerTest, HandlerRemovingOthersDuringTheOfferAsksEachRemainingOnce) {
    PriorityHandler* a = Handler("A");
    PriorityHandler* b = Handler("B");
    PriorityHandler* c = Handler("C");
    PriorityHandler* d = Handler("D");
    for (auto* h : {a, b, c, d}) InputManager::AddCancelHandler(h);
    // D removes itself and the two below it: the walk must neither run past the shortened
    // list nor offer the press to anyone twice.
    d->onCancel = [&] {
        InputManager::RemCancelHandler(d);
        InputManager::RemCancelHandler(c);
        InputManager::RemCancelHandler(b);
    };
    // The order at the start is D, C, B, A. After D's callback only A is left, and it must still
    // get its turn although its position in the list has moved.
    EXPECT_EQ(Press(), (std::vector<std::string>{"D", "A"}));
    EXPECT_EQ(InputManager::Instance()->CancelHandlerCount(), 1u);
}

TEST_F(InputManagerTest, HandlerRemovingOneBelowItIsNotAskedAgain) {
    PriorityHandler* a = Handler("A");
    PriorityHandler* b = Handler("B");
    PriorityHandler* c = Handler("C");
    for (auto* h : {a, b, c}) InputManager::AddCancelHandler(h);
    // A is last in the order and has not been asked yet when C removes it, so it must not be
    // offered this press. C stays registered and must not be asked a second time because the list
    // became shorter.
    c->onCancel = [&] { InputManager::RemCancelHandler(a); };
    EXPECT_EQ(Press(), (std::vector<std::string>{"C", "B"}));
}

TEST_F(InputManagerTest, HandlerRegisteredDuringTheOfferWaitsForTheNextPress) {
    PriorityHandler* a = Handler("A");
    PriorityHandler* b = Handler("B");
    InputManager::AddCancelHandler(a);
    InputManager::AddCancelHandler(b);
    PriorityHandler* top = Handler("Top", 9);
    PriorityHandler* low = Handler("Low", -9);
    // Top would belong before B and Low behind A. Low is the harder case, since the walk has not
    // reached its place yet, but it must still be left out of this press.
    b->onCancel = [&] {
        InputManager::AddCancelHandler(top);
        InputManager::AddCancelHandler(low);
        b->onCancel = nullptr;
    };
    EXPECT_EQ(Press(), (std::vector<std::string>{"B", "A"}));
    // Both newcomers now take part at the places their priorities give them, 9 in front and -9 at
    // the end.
    EXPECT_EQ(Press(), (std::vector<std::string>{"Top", "B", "A", "Low"}));
}

TEST_F(InputManagerTest, HandlerRemovingItselfLetsTheWalkGoOn) {
    PriorityHandler* a = Handler("A");
    PriorityHandler* b = Handler("B");
    InputManager::AddCancelHandler(a);
    InputManager::AddCancelHandler(b);
    b->onCancel = [&] { InputManager::RemCancelHandler(b); };
    // B has left the list during its own turn, and the walk must continue with A rather than skip
    // it. The next press shows that the removal lasted.
    EXPECT_EQ(Press(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(Press(), std::vector<std::string>{"A"});
}

}  // namespace InputManagerTests
