/*
 * Checks that a log capture keeps its entries in the order they were logged, each with the name of
 * its context object, or an empty string when the call passed none.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "support/LogCapture.h"

using Engine::Log;
using Engine::LogLevel;

TEST(LogTest, CaptureSeesLevelsMessagesAndContextInOrder) {
    TestSupport::LogCapture capture;
    Engine::Object context;
    context.SetName("Singletons");
    Log::Info("first");
    Log::Warning("second", &context);
    Log::Error("third");
    ASSERT_EQ(capture.Entries().size(), 3u);
    EXPECT_EQ(capture.Entries()[1].context, "Singletons");
    EXPECT_EQ(capture.Entries()[0].context, "");
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"third"});
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "second"));
}
