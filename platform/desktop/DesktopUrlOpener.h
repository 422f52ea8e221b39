#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class OpenUrlRequest;
}

namespace Desktop {

// Opens URLs on a Linux desktop with xdg-open. Only http, https and mailto URLs are opened
// (the scheme's case ignored); anything else, and a URL holding a control character, is
// refused with a warning. The URL goes to xdg-open as its single argument of a program
// started directly (posix_spawnp), never through a shell, so no character of it can change
// what runs. The call does not wait: xdg-open is reaped by a helper thread, which reports on the
// request whether it opened the URL (xdg-open exits with 0 only when a program took it).
class DesktopUrlOpener {
public:
    // Called once with the exit status of the started program (0 = success), on any thread.
    using ExitHandler = std::function<void(int status)>;
    // Starts argv[0] (found on PATH) with argv, calling onExit when it ends; false when it
    // cannot be started (onExit is then not called).
    using Spawner = std::function<bool(const std::vector<std::string>& argv, ExitHandler onExit)>;

    // Uses posix_spawnp unless a test gives its own spawner.
    explicit DesktopUrlOpener(Spawner spawner = {});

    // True when the URL was handed to xdg-open. The request, when given, is reported failed at
    // once for a refused URL or a failed start, and else when xdg-open exits.
    bool Open(const std::string& url, const std::shared_ptr<Engine::OpenUrlRequest>& request = {}) const;
    // Whether Open accepts the URL.
    static bool IsAllowed(std::string_view url);
    // Installs this opener as the engine's open-URL handler (Engine::Platform).
    void Install() const;

    // Starts a program directly (no shell) and reaps it on a helper thread.
    static bool Spawn(const std::vector<std::string>& argv, ExitHandler onExit);

private:
    Spawner m_spawner;
};

}  // namespace Desktop
