#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Desktop {

// Opens URLs on a Linux desktop with xdg-open. Only http, https and mailto URLs are opened
// (the scheme's case ignored); anything else, and a URL holding a control character, is
// refused with a warning. The URL goes to xdg-open as its single argument of a program
// started directly (posix_spawnp), never through a shell, so no character of it can change
// what runs. The call does not wait: xdg-open is reaped by a helper thread.
class DesktopUrlOpener {
public:
    // Starts argv[0] (found on PATH) with argv; false when it cannot be started.
    using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

    // Uses posix_spawnp unless a test gives its own spawner.
    explicit DesktopUrlOpener(Spawner spawner = {});

    // True when the URL was handed to xdg-open.
    bool Open(const std::string& url) const;
    // Whether Open accepts the URL.
    static bool IsAllowed(std::string_view url);
    // Installs this opener as the engine's open-URL handler (Engine::Platform).
    void Install() const;

    // Starts a program directly (no shell) and reaps it on a helper thread.
    static bool Spawn(const std::vector<std::string>& argv);

private:
    Spawner m_spawner;
};

}  // namespace Desktop
