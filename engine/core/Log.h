#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
    // Name of the context object at the time of logging; empty when none was given.
    std::string context;
};

// The program-wide log. Sinks receive every entry in order; the default sink writes
// to standard error. Tests replace it with a capture (tests/support/LogCapture.h).
class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

    // Adds a sink and returns its id; RemoveSink takes it back.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Turns the standard-error sink on or off (tests turn it off while capturing).
    static void SetConsoleEnabled(bool enabled);
    // Entries below this level are not written to the console (sinks still see them).
    static void SetConsoleLevel(LogLevel level);
};

}  // namespace Engine
