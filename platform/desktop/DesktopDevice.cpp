/*
 * Describes the machine from system calls and small system files, whose text goes to parsers that
 * do no file access themselves. A source that cannot be read leaves its part of the description
 * empty or unset instead of failing the call. The sleep switch is stored first, then passed on
 * through a function pointer that may be null.
 */
#include "platform/desktop/DesktopDevice.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <thread>

#include "engine/io/AtomicFile.h"

namespace Desktop {
namespace {

constexpr std::uintmax_t kMaxSystemFileBytes = 1024 * 1024;

// A failed read becomes "", which the parsers treat as having no lines, so callers need no error
// path.
std::string ReadSystemFile(const char* path) {
    return Engine::ReadFile(path, kMaxSystemFileBytes).value_or(std::string());
}

// Returns a view into the caller's text, valid only as long as that text is.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Calls visit(line) for each line of text until it returns true.
template <class F>
void ForEachLine(std::string_view text, F&& visit) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a newline, end is npos and substr takes the rest, so an unterminated last line
        // is visited too.
        if (visit(text.substr(0, end))) return;
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

DesktopDevice::DesktopDevice(std::string appVersion) : m_appVersion(std::move(appVersion)) {}

void (*DesktopDevice::s_screenSaver)(bool neverSleep) = nullptr;

void DesktopDevice::SetScreenNeverSleep(bool neverSleep) {
    // Kept even while no switch is installed, so that a later ApplyScreenSleep can still apply it.
    m_neverSleep = neverSleep;
    ApplyScreenSleep();
}

void DesktopDevice::ApplyScreenSleep() {
    if (s_screenSaver) s_screenSaver(m_neverSleep);
}

std::string DesktopDevice::CpuModelFromCpuInfo(std::string_view cpuInfo) {
    std::string model;
    ForEachLine(cpuInfo, [&](std::string_view line) {
        const std::size_t colon = line.find(':');
        // The whole trimmed key must match, so "model" alone is passed over; splitting at the
        // first colon keeps later colons in the value.
        if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != "model name") return false;
        model = std::string(Trim(line.substr(colon + 1)));
        return true;
    });
    return model;
}

std::string DesktopDevice::PrettyNameFromOsRelease(std::string_view osRelease) {
    std::string name;
    ForEachLine(osRelease, [&](std::string_view line) {
        if (!line.starts_with("PRETTY_NAME=")) return false;
        std::string_view value = Trim(line.substr(12));
        // The length check stops a lone quote from counting as both the opening and the closing
        // one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        name = std::string(value);
        return true;
    });
    return name;
}

Engine::DeviceInfo DesktopDevice::Info() const {
    Engine::DeviceInfo info;
    utsname system{};
    if (uname(&system) == 0)
        info.operatingSystem = std::string(system.sysname) + " " + system.release + " " + system.machine;
    const std::string pretty = PrettyNameFromOsRelease(ReadSystemFile("/etc/os-release"));
    if (!pretty.empty()) info.operatingSystem += (info.operatingSystem.empty() ? "" : " ") + ("(" + pretty + ")");
    info.processorType = CpuModelFromCpuInfo(ReadSystemFile("/proc/cpuinfo"));
    info.processorCount = static_cast<int>(std::thread::hardware_concurrency());
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 for an unknown value, which leaves the size unset. The product is taken in
    // long long before dividing to MiB: 2097152 pages of 4096 bytes give 8192.
    if (pages > 0 && pageSize > 0)
        info.systemMemorySize = static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
    info.graphicsDeviceName = m_graphicsDeviceName;
    // The file's text is a temporary that lasts to the end of this statement, so the trimmed view
    // is copied in time.
    info.deviceModel = std::string(Trim(ReadSystemFile("/sys/devices/virtual/dmi/id/product_name")));
    info.deviceType = Engine::DeviceType::Desktop;
    info.appVersion = m_appVersion;
    info.installerName = "";
    info.systemLanguage = Engine::SystemLanguageFromEnvironment();
    return info;
}

}  // namespace Desktop
