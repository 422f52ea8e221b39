/*
 * Checks what switching, going back and stack lists do to a manager's stack, to the contexts of
 * its screens and to its error log. Arrange builds a manager with A, B and C, walks it to a
 * starting stack and empties the recorders; the action under test then runs once. Stack, contexts
 * and errors are read as soon as the call returns, while visibility is read after Settle has given
 * running switches time to end. The trace shows which hooks ran, so an empty one means that no
 * switch took place.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ScreenTestSupport.h"

using ::testing::ElementsAre;

namespace ScreenTests {

using Stack = VL::ScreenSystem::ScreenStackList;

class ScreenStackTest : public ScreenManagerTest {
protected:
    // A, B and C, with the stack built up as A("a"), B("b"), ... up to `top`.
    void Arrange(const std::vector<std::string>& path) {
        // The manager shows A by itself here, since no showFirst is given. Settling after each
        // switch means the next one starts from a finished state.
        BuildABC();
        Settle();
        for (const std::string& label : path) {
            if (label == "A") continue;  // shown first, without context
            if (label == "B") manager->SwitchScreen<ScreenB>(std::string("b"));
            if (label == "C") manager->SwitchScreen<ScreenC>(std::string("c"));
            Settle();
        }
        // Whatever the set-up recorded goes, so a test can compare the whole trace and log with
        // what its own action caused.
        trace.Clear();
        log.Clear();
    }
    // Covers all three screens whether or not they are on the stack, which is how a dropped
    // screen's context is seen to be cleared or kept. A screen without a string context gives "-".
    std::map<std::string, std::string> Contexts() const {
        return {{"A", Get<ScreenA>()->ContextText()},
                {"B", Get<ScreenB>()->ContextText()},
                {"C", Get<ScreenC>()->ContextText()}};
    }
};

struct StackCase {
    const char* description;
    std::vector<std::string> path;  // the stack before the action, bottom first
    std::function<VL::ScreenSystem::Screen*(TestScreens&)> act;
    std::string returned;  // label of the screen returned, "none" for null
    std::vector<std::string> stack;
    std::map<std::string, std::string> contexts;
    std::vector<std::string> errors;
};

TEST_F(ScreenStackTest, SwitchesAndGoingBackShapeTheStack) {
    using VL::ScreenSystem::ScreenStackEntry;
    const StackCase cases[] = {
        {"switching to the bottom drops the screens above it and their contexts",
         {"A", "B", "C"},
         [](TestScreens& m) { return m.SwitchScreen<ScreenA>(std::string("a2")); },
         "A", {"A"}, {{"A", "a2"}, {"B", "-"}, {"C", "-"}}, {}},
        {"a new screen goes on top",
         {"A", "B"},
         [](TestScreens& m) { return m.SwitchScreen<ScreenC>(std::string("c")); },
         "C", {"A", "B", "C"}, {{"A", "-"}, {"B", "b"}, {"C", "c"}}, {}},
        {"going back pops the top, clears its context and keeps the one below",
         {"A", "B", "C"},
         [](TestScreens& m) { return m.GoBack(); },
         "B", {"A", "B"}, {{"A", "-"}, {"B", "b"}, {"C", "-"}}, {}},
        {"going back from a single entry does nothing",
         {"A"},
         [](TestScreens& m) { return m.GoBack(); },
         "none", {"A"}, {{"A", "-"}, {"B", "-"}, {"C", "-"}}, {}},
        {"a stack list replaces the whole stack and the target goes on top",
         {"A", "B"},
         [](TestScreens& m) {
             // The list makes the stack {B}, with B's context replaced by "b2", and C then goes on
             // top. The flag before the list asks for an animated switch.
             return m.SwitchScreen<ScreenC>(std::string("c"), true, Stack{ScreenStackEntry::Of<ScreenB>(std::string("b2"))});
         },
         "C", {"B", "C"}, {{"A", "-"}, {"B", "b2"}, {"C", "c"}}, {}},
        {"an empty stack list leaves only the target",
         {"A", "B"},
         [](TestScreens& m) { return m.SwitchScreen<ScreenC>(std::string("c"), true, Stack{}); },
         "C", {"C"}, {{"A", "-"}, {"B", "b"}, {"C", "c"}}, {}},
        {"a stack list that holds the target does not push it twice",
         {"A", "B"},
         [](TestScreens& m) {
             // The list has A, C, B and the target C is already in it, so C is not pushed again: B
             // above it is dropped with its context, and C ends with the call's "c" instead of
             // "c-listed".
             return m.SwitchScreen<ScreenC>(std::string("c"), true,
                                            Stack{ScreenStackEntry::Of<ScreenA>(std::string("a")),
                                                  ScreenStackEntry::Of<ScreenC>(std::string("c-listed")),
                                                  ScreenStackEntry::Of<ScreenB>(std::string("b-listed"))});
         },
         "C", {"A", "C"}, {{"A", "a"}, {"B", "-"}, {"C", "c"}}, {}},
        {"a stack list naming an unknown type is refused before anything changes",
         {"A", "B"},
         [](TestScreens& m) {
             // ScreenA stands first in the list with a context of its own. Expecting "-" for A
             // afterwards shows that the later unknown type stops the call before the earlier
             // entry is applied.
             return m.SwitchScreen<ScreenC>(std::string("c"), true,
                                            Stack{ScreenStackEntry::Of<ScreenA>(std::string("a")),
                                                  ScreenStackEntry::Of<ScreenMissing>()});
         },
         "none", {"A", "B"}, {{"A", "-"}, {"B", "b"}, {"C", "-"}},
         {"Screen of type 'ScreenTests.ScreenMissing does not exists."}},
        {"a type without a screen is refused",
         {"A", "B"},
         [](TestScreens& m) { return m.SwitchScreen<ScreenMissing>(std::string("x")); },
         "none", {"A", "B"}, {{"A", "-"}, {"B", "b"}, {"C", "-"}},
         {"Screen of type 'ScreenTests.ScreenMissing does not exists."}},
        {"lookups are by exact class: a base class has no screen",
         {"A"},
         [](TestScreens& m) { return m.SwitchScreen(typeid(RecordingScreen)); },
         "none", {"A"}, {{"A", "-"}, {"B", "-"}, {"C", "-"}},
         {"Screen of type 'ScreenTests.RecordingScreen does not exists."}},
        {"switching to the current screen is refused and keeps its context",
         {"A", "B"},
         [](TestScreens& m) { return m.SwitchScreen<ScreenB>(std::string("b2")); },
         "none", {"A", "B"}, {{"A", "-"}, {"B", "b"}, {"C", "-"}},
         {"Screen of type 'ScreenTests.ScreenB already visible."}},
    };
    for (const StackCase& c : cases) {
        SCOPED_TRACE(c.description);
        Arrange(c.path);
        const std::vector<std::string> visibleBefore = ActiveLabels();
        auto* returned = dynamic_cast<RecordingScreen*>(c.act(*manager));
        EXPECT_EQ(returned ? returned->label : "none", c.returned);
        EXPECT_EQ(StackLabels(), c.stack);
        EXPECT_EQ(Contexts(), c.contexts);
        EXPECT_EQ(log.Errors(), c.errors);
        Settle();
        // Covers both refusals and a GoBack with nowhere to go: after time has passed, the same
        // screens are active and no hook has run.
        if (c.returned == "none") {
            EXPECT_EQ(ActiveLabels(), visibleBefore);
            EXPECT_TRUE(trace.Entries().empty());
        } else {
            EXPECT_THAT(ActiveLabels(), ElementsAre(c.returned));
            EXPECT_EQ(CurrentLabel(), c.returned);
        }
        // Each case builds its own manager, so this one goes at once rather than at the end of a
        // frame.
        Engine::Object::DestroyImmediate(manager->GetGameObject());
    }
}

TEST_F(ScreenStackTest, ErrorsNameTheManagerAsTheirContext) {
    Arrange({"A"});
    manager->SwitchScreen<ScreenMissing>();
    ASSERT_EQ(log.Entries().size(), 1u);
    // "Screens" is the name Build gives the manager's object.
    EXPECT_EQ(log.Entries()[0].context, "Screens");
}

TEST_F(ScreenStackTest, AnInnerBackStepIsTakenBeforeTheStack) {
    Arrange({"A", "B"});
    auto* b = Get<ScreenB>();
    b->canGoBack = true;
    EXPECT_EQ(manager->GoBack(), b);
    EXPECT_EQ(b->innerBackSteps, 1);
    EXPECT_THAT(StackLabels(), ElementsAre("A", "B"));
    Settle();
    EXPECT_TRUE(trace.Entries().empty());

    // With a single entry, the inner step still counts as somewhere to go.
    manager->SwitchScreen<ScreenA>();
    Settle();
    EXPECT_THAT(StackLabels(), ElementsAre("A"));
    auto* a = Get<ScreenA>();
    a->canGoBack = true;
    EXPECT_TRUE(manager->CanGoBack());
    EXPECT_EQ(manager->GoBack(), a);
    EXPECT_EQ(a->innerBackSteps, 1);
    // B still has canGoBack set, but it is no longer the current screen, so its flag does not
    // count.
    a->canGoBack = false;
    EXPECT_FALSE(manager->CanGoBack());
    EXPECT_EQ(manager->GoBack(), nullptr);
}

TEST_F(ScreenStackTest, CanGoBackFollowsTheStack) {
    BuildABC([](TestScreens& m) { m.showFirst = [](TestScreens&) {}; });
    // Nothing shown by the concrete manager: the first screen is shown for it.
    EXPECT_EQ(CurrentLabel(), "A");
    // The answer follows each call without a frame in between: one entry gives false, two give
    // true, and one again gives false.
    EXPECT_FALSE(manager->CanGoBack());
    manager->SwitchScreen<ScreenB>();
    EXPECT_TRUE(manager->CanGoBack());
    manager->GoBack();
    EXPECT_FALSE(manager->CanGoBack());
}

}  // namespace ScreenTests
