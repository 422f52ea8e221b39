/*
 * Keeps one process-wide flag that starts from a compile-time answer.
 */
#include "framework/utils/Development.h"

#include <atomic>

namespace VL::Utils {
namespace {

// A function-local static is built on first use, so calls during static initialisation also find
// it ready.
std::atomic<bool>& Flag() {
    static std::atomic<bool> value{Development::IsDevelopmentMode()};
    return value;
}

}  // namespace

bool Development::IsDevelopmentMode() {
#if defined(AL_DEVELOPMENT_BUILD) || !defined(NDEBUG)
    return true;
#else
    return false;
#endif
}

bool Development::developmentMode() { return Flag().load(); }

void Development::SetDevelopmentMode(bool value) { Flag().store(value); }

}  // namespace VL::Utils
