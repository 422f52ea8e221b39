/*
 * Collects callables from any thread in one mutex-guarded list and runs them on the thread that
 * calls Drain. Callables always run outside the lock.
 */
#include "engine/platform/MainThreadQueue.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace Engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<MainThreadQueue::Task> tasks;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

}  // namespace

void MainThreadQueue::Post(Task task) {
    if (!task) return;
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.tasks.push_back(std::move(task));
}

std::size_t MainThreadQueue::Drain() {
    std::vector<Task> due;
    {
        Queue& q = TheQueue();
        std::lock_guard lock(q.mutex);
        // Taking the whole list under the lock lets a running task Post again without deadlocking
        // on the mutex; what it posts lands in the fresh list.
        due.swap(q.tasks);
    }
    for (Task& task : due) {
        try {
            task();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a main-thread task: ") + e.what());
        } catch (...) {
            Log::Error("Exception in a main-thread task: unknown exception");
        }
    }
    return due.size();
}

std::size_t MainThreadQueue::PendingCount() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.tasks.size();
}

void MainThreadQueue::Clear() {
    // Declared outside the locked block so that the tasks are destroyed after the unlock; a
    // captured object's destructor may then use the queue.
    std::vector<Task> dropped;
    Queue& q = TheQueue();
    {
        std::lock_guard lock(q.mutex);
        dropped.swap(q.tasks);
    }
}

}  // namespace Engine
