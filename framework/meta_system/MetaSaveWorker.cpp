/*
 * One mutex guards the pending document, the last outcome and the flags, which the calling thread
 * shares with the loop in Run. Submit fills the pending slot and signals m_wake; Run empties it,
 * writes with the lock released, stores the outcome and signals m_idle once nothing is left. Wait
 * and the destructor block on that signal.
 */
#include "framework/meta_system/MetaSaveWorker.h"

#include <exception>

namespace VL::MetaSystem {

MetaSaveWorker::MetaSaveWorker(WriteFunction write) : m_write(std::move(write)) {}

MetaSaveWorker::~MetaSaveWorker() {
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_pending && !m_writing; });
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void MetaSaveWorker::Submit(std::string document) {
    {
        std::lock_guard lock(m_mutex);
        m_pending = std::move(document);
        // The new thread first blocks on m_mutex in Run, until this scope ends.
        if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
}

std::optional<MetaSaveWorker::Outcome> MetaSaveWorker::TakeOutcome() {
    std::lock_guard lock(m_mutex);
    std::optional<Outcome> outcome = std::move(m_outcome);
    m_outcome.reset();
    if (outcome) outcome->newerComing = m_pending || m_writing;
    return outcome;
}

void MetaSaveWorker::Wait() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_pending && !m_writing; });
}

bool MetaSaveWorker::Busy() const {
    std::lock_guard lock(m_mutex);
    return m_pending || m_writing;
}

void MetaSaveWorker::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_pending; });
        if (!m_pending) return;  // stopping, nothing left to write
        std::string document = std::move(*m_pending);
        // A moved-from optional still counts as holding a value; without the reset the loop would
        // write the emptied string next.
        m_pending.reset();
        m_writing = true;
        lock.unlock();
        Outcome outcome;
        // An exception leaving the thread's function would end the program; on both catch paths ok
        // stays false.
        try {
            outcome.ok = m_write(document, outcome.error);
        } catch (const std::exception& e) {
            outcome.error = e.what();
        } catch (...) {
            outcome.error = "an unknown error";
        }
        if (!outcome.ok && outcome.error.empty()) outcome.error = "the file could not be written";
        lock.lock();
        m_writing = false;
        m_outcome = std::move(outcome);
        if (!m_pending) m_idle.notify_all();
    }
}

}  // namespace VL::MetaSystem
