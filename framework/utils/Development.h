#pragma once

namespace VL::Utils {

// Whether this run is a development run: the analytics layer then picks its development
// targets, the settings window's version text shows it, and the developer tools (the battle's
// debug panel, the cheat screen) are offered.
class Development {
public:
    // The build's own flag: true in a debug build (one compiled without NDEBUG), or when the
    // build defines AL_DEVELOPMENT_BUILD.
    static bool IsDevelopmentMode();

    // The run's flag: the build's own until SetDevelopmentMode changes it.
    static bool developmentMode();
    // Makes this run a development run or not (the command line's --dev); set it before the
    // services that read it start.
    static void SetDevelopmentMode(bool value);
};

}  // namespace VL::Utils
