#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaTime.h"
#include "framework/utils/ITimeText.h"

class MetaTimeManager;

// A text label that shows a point in time as a short duration ("1d 05h", "5m 07s"): either a
// duration handed over as a date-time (its ticks since the earliest date) or, as a countdown,
// the time left until that point on the trusted clock. Its pattern is the label's own text
// when the component starts, with {0} standing for the duration ("Next in {0}"). The text is
// recomputed in update steps only: a countdown every frame, otherwise after a change. A
// countdown's text shows whole seconds at the finest, so a frame in which they have not
// changed keeps the text it has instead of formatting the same one again.
class TimeText : public Engine::RichTextLabel, public VL::Utils::ITimeText {
public:
    using DateTime = VL::MetaSystem::DateTime;
    using TimeSpan = VL::MetaSystem::TimeSpan;

    static constexpr const char* leadingZeroFormat = "d2";
    static constexpr const char* defaultFormat = "d";

    // Unit positions, counted from the first unit above 0, that may be shown.
    int32_t maxParts = 2;
    // The first shown unit has at least two digits.
    bool leadingZero = false;
    // Every later shown unit has at least two digits.
    bool middleZero = true;
    // Later units whose value is 0 are left out (they still use up a position).
    bool skipZeroValues = true;
    std::string separator = " ";
    std::string daySymbol = "d";
    std::string hourSymbol = "h";
    std::string minuteSymbol = "m";
    std::string secondSymbol = "s";
    // Shown when no unit is above 0.
    std::string defaultValue = "0s";
    std::string formatText;

    const std::optional<DateTime>& time() const { return _time; }
    void SetTime(std::optional<DateTime> value);
    bool countdown() const { return _countdown; }
    void SetCountdown(bool value) override;
    // The interface helpers' form of the time (a point on the system clock).
    void SetTime(std::optional<TimePoint> value) override;

    // The duration to show: none without a time, and none for a countdown that has run out
    // (or that has no trusted clock to count against).
    std::optional<TimeSpan> currentTime();
    void UpdateText();
    std::string FormatTimeSpan(TimeSpan span) const;

    void Start() override;
    void Update() override;

private:
    bool _countdown = false;
    std::optional<DateTime> _time;
    Engine::Handle<MetaTimeManager> timeManager;
    bool dirty = false;
    // The whole seconds the text shows (none while it shows no time), as last formatted.
    std::optional<int64_t> m_shownSeconds;
    bool m_shown = false;
};
