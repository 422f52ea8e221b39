#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class Host : public Component {};
class WaitConditionTest : public TestSupport::EngineTest {};

// Conditions that own what they read (a shared pointer here, handles in the game) must not be
// freed twice, in a loop or not.
Routine WaitsOnSharedState(std::shared_ptr<int> flag, int* resumed) {
    for (int i = 0; i < 3; ++i) {
        WaitUntil raised([flag] { return *flag == 1; });
        co_await raised;
        ++*resumed;
        *flag = 2;
        WaitWhile held([flag] { return *flag == 2; });
        co_await held;
    }
}

}  // namespace

TEST_F(WaitConditionTest, ConditionsOwningTheirStateAreSafeInALoop) {
    auto* host = GameObject::Create("Host")->AddComponent<Host>();
    auto flag = std::make_shared<int>(0);
    int resumed = 0;
    RoutineHandle h = host->StartRoutine(WaitsOnSharedState(flag, &resumed));
    for (int i = 0; i < 3; ++i) {
        StepFrames(2);
        EXPECT_EQ(resumed, i);
        *flag = 1;
        Step();
        EXPECT_EQ(resumed, i + 1);
        StepFrames(2);
        EXPECT_EQ(*flag, 2) << "held while the flag stays";
        *flag = 0;
    }
    Step();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(flag.use_count(), 1);
}
