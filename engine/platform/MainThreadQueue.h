#pragma once
#include <cstddef>
#include <functional>

namespace Engine {

// Hands work from other threads to the main thread: any thread may Post a task; the frame loop
// drains the queue once per frame, right after input, so that completions (network, worker
// threads) run on the main thread between the game's own steps.
class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // Any thread. The task runs at the next drain; an empty task is ignored.
    static void Post(Task task);
    // Main thread. Runs, in posting order, the tasks posted before this call; tasks posted while
    // it runs wait for the next drain. A task that throws is logged as an error
    // ("Exception in a main-thread task: " and the reason) and the others still run. Returns
    // how many tasks ran.
    static std::size_t Drain();
    // Any thread: how many tasks wait.
    static std::size_t PendingCount();
    // Drops the waiting tasks without running them; the runtime does so when it ends, since
    // the work belonged to the game that is gone.
    static void Clear();
};

}  // namespace Engine
