#include "framework/utils/Development.h"

namespace VL::Utils {

bool Development::IsDevelopmentMode() {
#if defined(AL_DEVELOPMENT_BUILD) || !defined(NDEBUG)
    return true;
#else
    return false;
#endif
}

bool Development::developmentMode() {
    static const bool value = IsDevelopmentMode();
    return value;
}

}  // namespace VL::Utils
