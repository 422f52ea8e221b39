#pragma once

namespace Engine {

// Turns the signals that ask a program to end (SIGTERM, SIGINT and SIGHUP, a closed terminal)
// into an ordinary quit. The handler only sets a flag; Runtime::QuitRequested reads it, so the
// program's loop ends after the current frame and the program quits the usual way, through the
// engine's quit notifications (a pending save is written, the preferences are kept). A second
// such signal, while the quit is still under way, ends the process at once.
class QuitSignals {
public:
    // Installs the handlers; call once at program start, before any library installs its own.
    static void Install();
    // The first quit signal received since Install, or 0.
    static int Received();
    // Forgets a received signal; for tests.
    static void ResetForTests();
};

}  // namespace Engine
