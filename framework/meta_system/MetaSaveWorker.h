#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace VL::MetaSystem {

// Writes save documents on a thread of its own, so that compressing, writing and syncing the
// file never hold up a frame.
//
// One write is in flight at a time. A document handed over while one is being written waits;
// a later one replaces it, since only the newest state is worth writing. The outcome of the
// writes comes back to the thread that hands documents over (TakeOutcome), which decides
// whether to try again. Destroying the worker waits for the writes handed over, then ends the
// thread; the thread is started by the first document.
//
// The write function runs on the worker's thread: it must not touch what the main thread
// changes. A document is a finished string, so it never does.
class MetaSaveWorker {
public:
    // Writes one document; false, with `error` set, when the write failed.
    using WriteFunction = std::function<bool(std::string_view document, std::string& error)>;

    explicit MetaSaveWorker(WriteFunction write);
    ~MetaSaveWorker();
    MetaSaveWorker(const MetaSaveWorker&) = delete;
    MetaSaveWorker& operator=(const MetaSaveWorker&) = delete;

    // Hands a document over; it is written after the write in flight, unless a newer one
    // replaces it first.
    void Submit(std::string document);

    struct Outcome {
        bool ok = false;
        std::string error;
        // A newer document is still waiting or being written: a failure needs no retry of
        // its own, since that write carries everything the failed one did.
        bool newerComing = false;
    };
    // The outcome of the last write finished since the previous call; nullopt when none
    // has finished.
    std::optional<Outcome> TakeOutcome();

    // Blocks until every document handed over has been written (or has failed).
    void Wait();
    // A document is waiting or being written.
    bool Busy() const;

private:
    void Run();

    WriteFunction m_write;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<std::string> m_pending;
    bool m_writing = false;
    bool m_stop = false;
    std::optional<Outcome> m_outcome;
    std::thread m_thread;
};

}  // namespace VL::MetaSystem
