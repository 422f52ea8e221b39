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
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    const std::string scheme = LowerScheme(url);
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

bool DesktopUrlOpener::Open(const std::string& url) const {
    if (!IsAllowed(url)) {
        Engine::Log::Warning("Refused to open a URL that is not http, https or mailto (scheme '" + LowerScheme(url) + "')");
        return false;
    }
    if (m_spawner({"xdg-open", url})) return true;
    Engine::Log::Warning("Could not start xdg-open to open a URL");
    return false;
}

void DesktopUrlOpener::Install() const {
    Engine::Platform::SetOpenUrlHandler([opener = *this](const std::string& url) { opener.Open(url); });
}

bool DesktopUrlOpener::Spawn(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace Desktop
