#pragma once
#include <cstdint>

namespace VL::Utils {

// Something that reacts to the back key. Implemented by components (windows, screens, the
// pause button): InputManager holds them by handle, so one destroyed without unregistering is
// skipped rather than called.
class IInputCancelHandler {
public:
    virtual ~IInputCancelHandler() = default;
    // Handles one back-key press; true when the press was taken, which ends the offer.
    virtual bool OnCancel() = 0;
};

// A back handler with a priority of its own; a plain IInputCancelHandler has priority 0.
// Higher priorities are asked first.
class IInputCancelPriorityHandler : public IInputCancelHandler {
public:
    virtual int32_t GetCancelPriority() = 0;
};

}  // namespace VL::Utils
