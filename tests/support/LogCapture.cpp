/*
 * Gathers log entries through a sink registered for the object's lifetime; queries scan what it
 * gathered.
 */
#include "support/LogCapture.h"

#include <algorithm>

namespace TestSupport {

LogCapture::LogCapture() {
    Engine::Log::SetConsoleEnabled(false);
    // The sink holds this, so it must be removed before the object dies.
    m_sink = Engine::Log::AddSink([this](const Engine::LogEntry& e) { m_entries.push_back(e); });
}

LogCapture::~LogCapture() {
    Engine::Log::RemoveSink(m_sink);
    Engine::Log::SetConsoleEnabled(true);
}

std::vector<std::string> LogCapture::Messages(Engine::LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& e : m_entries)
        if (e.level == level) out.push_back(e.message);
    return out;
}

// The whole message must match; a substring does not count.
bool LogCapture::Contains(Engine::LogLevel level, const std::string& message) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Engine::LogEntry& e) { return e.level == level && e.message == message; });
}

}  // namespace TestSupport
