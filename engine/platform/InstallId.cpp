#include "engine/platform/InstallId.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolder.h"

namespace Engine {

namespace {

constexpr std::size_t kDigits = 32;
constexpr const char* kFileName = "install_id";

bool IsInstallId(const std::string& text) {
    return text.size() == kDigits && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

std::string NewInstallId() {
    static const char* const kHex = "0123456789abcdef";
    std::random_device device;
    std::string id;
    id.reserve(kDigits);
    for (std::size_t i = 0; i < kDigits / 8; ++i) {
        uint32_t bits = device();
        for (int d = 0; d < 8; ++d, bits >>= 4) id.push_back(kHex[bits & 0xFu]);
    }
    return id;
}

std::string LoadOrCreate(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    if (std::optional<std::string> read = ReadFile(file, 256)) {
        std::string text = *read;
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        if (IsInstallId(text)) return text;
    }
    std::string id = NewInstallId();
    std::string error;
    if (!EnsureDirectory(folder, &error) || !WriteFileAtomically(file, id, &error))
        Log::Warning("Install id not kept: " + error);
    return id;
}

}  // namespace

const std::string& GetInstallId() {
    static std::filesystem::path cachedFolder;
    static std::string cachedId;
    const std::filesystem::path folder = DataFolder::PersistentDataPath();
    if (cachedId.empty() || folder != cachedFolder) {
        cachedFolder = folder;
        cachedId = LoadOrCreate(folder);
    }
    return cachedId;
}

}  // namespace Engine
