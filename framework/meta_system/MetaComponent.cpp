#include "framework/meta_system/MetaComponent.h"

namespace VL::MetaSystem {

std::string SimpleClassName(std::string_view fullName) {
    // The last '.' outside template arguments ends the namespace part.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < fullName.size(); ++i) {
        const char c = fullName[i];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (c == '.' && depth == 0) start = i + 1;
    }
    return std::string(fullName.substr(start));
}

}  // namespace VL::MetaSystem
