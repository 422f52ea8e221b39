#pragma once
#include <string>
#include <string_view>

namespace Engine {

// The file in the persistent data folder that keeps the install id.
inline constexpr const char* kInstallIdFileName = "install_id";

// The id of this installation of the game: a random 128-bit value written as 32 lowercase
// hexadecimal digits, made the first time it is asked for and kept in the persistent data
// folder (kInstallIdFileName, written atomically), so that it stays the same from run to run
// until the data folder is removed. It never derives from the hardware. A file that does not
// hold a valid id is replaced by a new id with a warning; when the id cannot be written the
// warning says so and this run keeps the new id. Read once per run, then cached. Thread-safe.
const std::string& GetInstallId();

// True for 32 lowercase hexadecimal digits.
bool IsValidInstallId(std::string_view text);

// For tests: makes GetInstallId answer `id` without touching the disk; an empty id forgets the
// cached one, so that the next GetInstallId reads (or creates) the file of the current data
// folder again.
void SetInstallIdForTesting(std::string id);

}  // namespace Engine
