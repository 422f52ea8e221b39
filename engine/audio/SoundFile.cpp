/*
 * Keeps one process-wide opener that Open forwards to and SetOpener swaps, and gives every refused
 * open a reason, even when the opener left the error empty.
 */
#include "engine/audio/SoundFile.h"

#include <utility>

namespace Engine {
namespace {
SoundFiles::Opener& InstalledOpener() {
    // Built on the first call, so an opener can be installed even during static initialisation.
    static SoundFiles::Opener opener;
    return opener;
}
}  // namespace

std::unique_ptr<ISoundFile> SoundFiles::Open(const std::filesystem::path& file, std::string& error) {
    if (!InstalledOpener()) {
        error = "no sound-file reader is installed";
        return nullptr;
    }
    std::unique_ptr<ISoundFile> opened = InstalledOpener()(file, error);
    if (!opened && error.empty()) error = "the file cannot be opened";
    return opened;
}

SoundFiles::Opener SoundFiles::SetOpener(Opener opener) { return std::exchange(InstalledOpener(), std::move(opener)); }

}  // namespace Engine
