#pragma once
#include <string>

namespace Engine {

// The id of this installation: 32 lower-case hexadecimal digits (128 random bits), made on
// first use and kept in the persistent data folder ("install_id"), so that it stays the same
// from run to run and never reveals anything of the device. A damaged or missing file gets a
// new id; when it cannot be written the id still holds for this run. Cached per data folder.
const std::string& GetInstallId();

}  // namespace Engine
