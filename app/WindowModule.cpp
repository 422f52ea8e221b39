#include "app/WindowModule.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace App {

int RunInWindowModule(Engine::Runtime& runtime, const Options& options) {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path module = ec ? std::filesystem::path(kWindowModuleFile) : program.parent_path() / kWindowModuleFile;
    // Every symbol bound now: a library or symbol it lacks is told here, not in the middle of a frame.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        std::fprintf(stderr, "armored-lanes: cannot open a window: its module %s could not be loaded (%s)\n", module.c_str(),
                     why ? why : "unknown error");
        return 1;
    }
    auto entry = reinterpret_cast<WindowModuleEntry>(dlsym(handle, kWindowModuleEntry));
    if (!entry) {
        std::fprintf(stderr, "armored-lanes: cannot open a window: its module %s has no %s\n", module.c_str(), kWindowModuleEntry);
        return 1;
    }
    return entry(&runtime, &options);
}

}  // namespace App
