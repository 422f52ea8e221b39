#pragma once

namespace VL::Utils {

// Whether this build is a development build: the analytics layer then picks its development
// targets, and the settings window's version text shows it.
class Development {
public:
    // The build's own flag: true in a debug build (one compiled without NDEBUG), or when the
    // build defines AL_DEVELOPMENT_BUILD.
    static bool IsDevelopmentMode();

    // The flag as taken at first use; the same for the whole run.
    static bool developmentMode();
};

}  // namespace VL::Utils
