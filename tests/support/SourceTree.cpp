/*
 * Converts AL_SOURCE_DIR into a path anew on each call.
 */
#include "SourceTree.h"

namespace TestSupport {

std::filesystem::path SourceTree() { return AL_SOURCE_DIR; }

}  // namespace TestSupport
