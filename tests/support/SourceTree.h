#pragma once
#include <filesystem>

namespace TestSupport {

// The root of the checkout the tests were built from, for reading shipped assets and golden
// files. Compiler caches may rewrite __FILE__ to a relative path, so tests never derive it.
std::filesystem::path SourceTree();

}  // namespace TestSupport
