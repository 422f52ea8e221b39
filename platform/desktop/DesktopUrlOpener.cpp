/*
 * Opens a URL by running xdg-open as a child process, once its scheme has passed a check. Open
 * returns true as soon as the child has started; the request learns the outcome later, from the
 * exit status a detached thread waits for. A refusal or a failed start is reported before Open
 * returns.
 */
#include "platform/desktop/DesktopUrlOpener.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/OpenUrl.h"

extern char** environ;

namespace Desktop {
namespace {

std::string LowerScheme(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) return {};
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return scheme;
}

}  // namespace

DesktopUrlOpener::DesktopUrlOpener(Spawner spawner) : m_spawner(spawner ? std::move(spawner) : Spawner(&Spawn)) {}

bool DesktopUrlOpener::IsAllowed(std::string_view url) {
    // The cast keeps bytes from 0x80 up from turning negative and being taken for control
    // characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    const std::string scheme = LowerScheme(url);
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

bool DesktopUrlOpener::Open(const std::string& url, const std::shared_ptr<Engine::OpenUrlRequest>& request) const {
    const auto fail = [&request] {
        if (request) request->Report(false);
        return false;
    };
    if (!IsAllowed(url)) {
        Engine::Log::Warning("Refused to open a URL that is not http, https or mailto (scheme '" + LowerScheme(url) + "')");
        return fail();
    }
    // The request is shared with the reaper thread, which may outlive this call and the caller.
    if (m_spawner({"xdg-open", url}, [request](int status) {
            if (request) request->Report(status == 0);
        }))
        return true;
    Engine::Log::Warning("Could not start xdg-open to open a URL");
    return fail();
}

void DesktopUrlOpener::Install() const {
    // The handler holds its own copy of the opener, so this object need not outlive the call.
    Engine::Platform::SetOpenUrlHandler(
        [opener = *this](const std::string& url, const std::shared_ptr<Engine::OpenUrlRequest>& request) {
            opener.Open(url, request);
        });
}

bool DesktopUrlOpener::Spawn(const std::vector<std::string>& argv, ExitHandler onExit) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    // These pointers lead into argv's strings, which must stay unchanged until the spawn returns.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // Waiting here keeps the ended child from staying a zombie; pid and handler are captured by
    // value because Spawn has returned by then.
    std::thread([pid, onExit = std::move(onExit)] {
        int status = 0;
        pid_t reaped = 0;
        while ((reaped = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (!onExit) return;
        // A child killed by a signal, or a failed wait, gives -1, which Open reports as failure.
        onExit(reaped == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }).detach();
    return true;
}

}  // namespace Desktop
