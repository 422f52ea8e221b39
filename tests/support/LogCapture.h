#pragma once
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace TestSupport {

// Captures every log entry written while it lives and silences the console.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Engine::LogEntry>& Entries() const { return m_entries; }
    // Messages of one level, in order.
    std::vector<std::string> Messages(Engine::LogLevel level) const;
    std::vector<std::string> Errors() const { return Messages(Engine::LogLevel::Error); }
    std::vector<std::string> Warnings() const { return Messages(Engine::LogLevel::Warning); }
    bool Contains(Engine::LogLevel level, const std::string& message) const;
    void Clear() { m_entries.clear(); }

private:
    std::vector<Engine::LogEntry> m_entries;
    int m_sink = 0;
};

}  // namespace TestSupport
