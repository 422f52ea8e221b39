/*
 * Makes a folder with mkdtemp and deletes it recursively on destruction.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace TestSupport {

TempDir::TempDir() {
    // mkdtemp replaces the X's in place, hence a mutable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "al-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // With ec, a failed removal does not throw.
    std::filesystem::remove_all(m_path, ec);
}

}  // namespace TestSupport
