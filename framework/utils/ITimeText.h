#pragma once
#include <chrono>
#include <optional>

namespace VL::Utils {

// What the interface helpers need of the time-text widget: a settable optional point in time
// shown by it (empty = no time) and the flag that selects its countdown display (the time left
// until that point). Setting either stores the value and marks the widget to be redrawn; neither
// fails. The widget component implements this.
class ITimeText {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    virtual ~ITimeText() = default;
    virtual void SetTime(std::optional<TimePoint> time) = 0;
    virtual void SetCountdown(bool countdown) = 0;
};

}  // namespace VL::Utils
