/*
 * Keeps one random identifier in a file and serves it from memory after the first request.
 * GetInstallId locks the shared state and, while the cached string is empty, runs LoadOrCreate,
 * which takes the file's text if it validates and otherwise generates and writes a new one. The
 * empty string is the sole mark of "not loaded", which is how SetInstallIdForTesting can force
 * another load.
 */
#include "engine/platform/InstallId.h"

#include <cstdint>
#include <mutex>
#include <random>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolder.h"

namespace Engine {
namespace {

struct InstallIdState {
    std::mutex mutex;
    std::string id;
};

InstallIdState& State() {
    static InstallIdState state;
    return state;
}

// 128 bits from the operating system's random source.
std::string NewInstallId() {
    std::random_device source;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(32);
    for (int word = 0; word < 4; ++word) {
        uint32_t bits = source();
        // Takes the low four bits first, so a word of 0x1A comes out as "a1000000"; the digit
        // order is irrelevant for random bits.
        for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4) id.push_back(kHex[bits & 0xF]);
    }
    return id;
}

// The stored id, without the line end it is written with.
std::string_view StoredText(const std::string& bytes) {
    std::string_view text(bytes);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

std::string LoadOrCreate() {
    const std::filesystem::path path = DataFolder::PersistentDataPath() / kInstallIdFileName;
    const ReadOutcome read = ReadFileBounded(path, 64);
    if (read.status == ReadStatus::Ok && IsValidInstallId(StoredText(read.bytes))) return std::string(StoredText(read.bytes));
    // A missing file is the normal first run, so it draws no warning.
    if (read.status != ReadStatus::NotFound)
        Log::Warning("The install id file '" + path.string() + "' is damaged; a new install id replaces it");
    std::string id = NewInstallId();
    std::string error;
    if (!WriteFileAtomically(path, id + "\n", &error))
        Log::Warning("Could not keep the install id: " + error + "; this run uses a new id that is not stored");
    return id;
}

}  // namespace

bool IsValidInstallId(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

const std::string& GetInstallId() {
    InstallIdState& state = State();
    // Held through the file work too, so that two threads asking first at once cannot each create
    // a different id.
    std::lock_guard lock(state.mutex);
    if (state.id.empty()) state.id = LoadOrCreate();
    return state.id;
}

void SetInstallIdForTesting(std::string id) {
    InstallIdState& state = State();
    std::lock_guard lock(state.mutex);
    state.id = std::move(id);
}

}  // namespace Engine
