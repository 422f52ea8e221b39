/*
 * Checks that tasks posted to the main-thread queue wait there and run on the stepping thread,
 * either when a frame is stepped or when the queue is drained directly. The tests cover order,
 * tasks that post or throw, and what becomes of tasks still waiting when a runtime ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/MainThreadQueue.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class MainThreadQueueTest : public TestSupport::EngineTest {};

TEST_F(MainThreadQueueTest, TasksFromOtherThreadsRunOnTheMainThreadAtTheNextFrame) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 250;
    const std::thread::id mainThread = std::this_thread::get_id();
    // Written without a lock, which is sound only if the tasks all run on one thread. The counter
    // below is atomic so that it stays correct even if they do not.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            // The task copies t and i, because it runs after the worker and its loop are gone.
            for (int i = 0; i < kPerThread; ++i)
                MainThreadQueue::Post([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    seen[t].push_back(i);
                });
        });
    // Joining first makes the count final: 4 * 250 = 1000 tasks.
    for (auto& w : workers) w.join();
    EXPECT_EQ(MainThreadQueue::PendingCount(), static_cast<std::size_t>(kThreads * kPerThread));
    for (const auto& s : seen) EXPECT_TRUE(s.empty()) << "nothing runs before the frame";
    Step();
    EXPECT_EQ(offMain.load(), 0);
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<std::size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(s[i], i) << "one thread's tasks keep their order";
    }
    EXPECT_EQ(MainThreadQueue::PendingCount(), 0u);
}

TEST_F(MainThreadQueueTest, TaskPostedByATaskWaitsForTheNextDrain) {
    std::vector<std::string> ran;
    MainThreadQueue::Post([&] {
        ran.push_back("first");
        MainThreadQueue::Post([&] { ran.push_back("second"); });
    });
    // Drain returns how many tasks it ran. Work added meanwhile is left for later, so a task that
    // keeps posting itself cannot hold up a frame for ever.
    EXPECT_EQ(MainThreadQueue::Drain(), 1u);
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(MainThreadQueueTest, ThrowingTaskIsLoggedAndTheOthersStillRun) {
    int ran = 0;
    MainThreadQueue::Post([] { throw std::runtime_error("lost reply"); });
    MainThreadQueue::Post([&] { ++ran; });
    // An empty task is accepted and leaves no entry in the log.
    MainThreadQueue::Post({});
    Step();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Exception in a main-thread task: lost reply"});
}

TEST_F(MainThreadQueueTest, TasksLeftWhenTheRuntimeEndsAreDropped) {
    bool ran = false;
    {
        // A second runtime inside the fixture's own. Its end empties the queue, and the step
        // afterwards shows that the task was dropped, not merely delayed.
        Runtime inner;
        MainThreadQueue::Post([&] { ran = true; });
    }
    EXPECT_EQ(MainThreadQueue::PendingCount(), 0u);
    Step();
    EXPECT_FALSE(ran);
}

}  // namespace
