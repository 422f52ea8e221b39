/*
 * Checks the clock that feeds the shader global _unscaledTime. Two tests step it by hand through
 * its gate, wrap and pause, comparing m_time with the published value. The last boots the shell
 * scenes and checks the settings the clock arrives with.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Shader.h"
#include "game/effects/BattleQueries.h"
#include "game/effects/ShaderUnscaledTimeSetter.h"
#include "game/scenes/ShellTestSupport.h"
#include "EffectsTestSupport.h"

namespace EffectsTests {
namespace {

using ShaderClockTest = EffectsTest;

TEST_F(ShaderClockTest, TheClosedGatePublishesNothing) {
    auto* clock = ShaderUnscaledTimeSetter::EarlyInstance();
    ASSERT_TRUE(ShaderUnscaledTimeSetter::Initialized());
    // These 2.5 s stay below the wrap at ten, so a leaking gate could not read as zero.
    StepFrames(10, 0.25f);
    EXPECT_EQ(clock->m_time, 0.0f);
    EXPECT_EQ(Engine::Shader::GetGlobalFloat("_unscaledTime"), 0.0f);
}

TEST_F(ShaderClockTest, TheOpenGateRunsOnRealTimeWrapsAtTenAndFollowsTheCompletePause) {
    auto* clock = ShaderUnscaledTimeSetter::Instance();
    clock->m_updateable = true;
    Engine::Time::SetTimeScale(0.5f);
    // Four frames of 0.25 s make 1.0; scaled time would give only 0.5.
    StepFrames(4, 0.25f);
    EXPECT_FLOAT_EQ(Engine::Shader::GetGlobalFloat("_unscaledTime"), 1.0f);
    StepFrames(40, 0.25f);
    EXPECT_NEAR(Engine::Shader::GetGlobalFloat("_unscaledTime"), 1.0f, 1e-4f);  // 11 s wrapped at 10

    // While the battle is completely paused the clock takes the scaled delta: it stops at 0.
    BattleQueries::IsPausedSeverly = [] { return true; };
    Engine::Time::SetTimeScale(0.0f);
    const float before = clock->m_time;
    StepFrames(4, 0.25f);
    EXPECT_EQ(clock->m_time, before);

    clock->m_maxTime = 0.0f;  // no wrap length: the clock runs on rather than turning NaN
    BattleQueries::IsPausedSeverly = nullptr;
    // The time scale is still 0, so the full second gained shows real time drives the clock again
    // once the pause query is cleared.
    StepFrames(4, 0.25f);
    EXPECT_NEAR(clock->m_time, before + 1.0f, 1e-4f);
}

class SyncSceneClockTest : public ShellTests::ShellTest {};

TEST_F(SyncSceneClockTest, TheSyncSceneCarriesTheShaderClockAsAPersistentManager) {
    RegisterScenes();
    Boot();
    Settle();
    ASSERT_TRUE(ShaderUnscaledTimeSetter::Initialized());
    ShaderUnscaledTimeSetter* clock = ShaderUnscaledTimeSetter::Instance();
    EXPECT_EQ(clock->GetTransform()->Parent()->GetGameObject()->Name(), "Singletons");
    EXPECT_FALSE(clock->m_updateable);
    EXPECT_EQ(clock->m_unscaledVariableName, "_unscaledTime");
    EXPECT_EQ(clock->m_maxTime, 10.0f);
}

}  // namespace
}  // namespace EffectsTests
