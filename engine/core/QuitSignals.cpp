#include "engine/core/QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace Engine {
namespace {

volatile std::sig_atomic_t g_received = 0;

extern "C" void OnQuitSignal(int signal) {
    if (g_received == 0) g_received = signal;
}

}  // namespace

void QuitSignals::Install() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // The handler runs once per signal; the next one of the same kind takes its default action.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int QuitSignals::Received() { return g_received; }

void QuitSignals::ResetForTests() { g_received = 0; }

}  // namespace Engine
