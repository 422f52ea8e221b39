#pragma once
#include "framework/utils/Singleton.h"
#include "support/EngineTest.h"

namespace TestSupport {

// An engine test for code built on the manager protocol: the process-wide quitting flag and
// container cache are reset before and after each test, since tests may quit their engine.
class ManagerTest : public EngineTest {
protected:
    void SetUp() override { VL::Utils::Singleton<>::ResetForTests(); }
    void TearDown() override { VL::Utils::Singleton<>::ResetForTests(); }
};

// A component to start routines on.
class RoutineHost : public Engine::Component {};

}  // namespace TestSupport
