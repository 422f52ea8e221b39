/*
 * Turns a point in time or a countdown into label text. The setters only mark the text dirty;
 * Update then calls UpdateText, which gets the span from currentTime, formats it with
 * FormatTimeSpan and puts it into the pattern. Start must read the pattern before the first
 * update, because SetText replaces the label's own text.
 */
#include "game/meta_ui/TimeText.h"

#include <array>
#include <chrono>

#include <fmt/format.h>

#include "game/progression/MetaTimeManager.h"

namespace {
// Ticks of the first moment of 1970 (the system clock's epoch) since the earliest date.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
constexpr int64_t kTicksPerSecond = VL::MetaSystem::TimeSpan::TicksPerSecond;
constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr int64_t kTicksPerDay = VL::MetaSystem::TimeSpan::TicksPerDay;
}  // namespace

void TimeText::SetTime(std::optional<DateTime> value) {
    _time = value;
    dirty = true;
}

void TimeText::SetTime(std::optional<TimePoint> value) {
    if (!value) {
        // The empty optional is typed so that the DateTime overload is chosen.
        SetTime(std::optional<DateTime>());
        return;
    }
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    // The clock's value is converted to ticks of 100 ns and moved to the earlier epoch: one second
    // into 1970 becomes 621,355,968,010,000,000.
    const int64_t ticks = std::chrono::duration_cast<Ticks>(value->time_since_epoch()).count() + kUnixEpochTicks;
    SetTime(std::optional<DateTime>(DateTime{ticks}));
}

void TimeText::SetCountdown(bool value) {
    _countdown = value;
    dirty = true;
}

void TimeText::Start() {
    formatText = Text();
    if (MetaTimeManager::Initialized()) timeManager = MetaTimeManager::Instance();
    dirty = true;
    m_shown = false;
}

void TimeText::Update() {
    if (_countdown) dirty = true;
    if (dirty) UpdateText();
}

namespace {
// Drops the fraction, so 2.9 seconds gives 2; no span stays distinct from 0 seconds.
std::optional<int64_t> WholeSeconds(const std::optional<VL::MetaSystem::TimeSpan>& span) {
    if (!span) return std::nullopt;
    return span->ticks / kTicksPerSecond;
}
}  // namespace

std::optional<TimeText::TimeSpan> TimeText::currentTime() {
    if (!_time) return std::nullopt;
    if (!_countdown) return TimeSpan{_time->ticks};
    // A clock that was not up when the label started is taken once it is.
    if (!timeManager && MetaTimeManager::Initialized()) timeManager = MetaTimeManager::Instance();
    const MetaTimeManager* clock = timeManager.Get();
    if (!clock) return std::nullopt;
    const DateTime now = clock->utcNow();
    // Reaching the target already counts as run out, so the label goes empty and a countdown never
    // yields a span of zero or less.
    if (now >= *_time) return std::nullopt;
    return TimeSpan{_time->ticks - now.ticks};
}

void TimeText::UpdateText() {
    dirty = false;
    const std::optional<TimeSpan> span = currentTime();
    // The formatted text depends on the pattern, the settings and the whole seconds alone; a
    // countdown's pattern and settings do not change between its frames.
    const std::optional<int64_t> seconds = WholeSeconds(span);
    // Only a countdown sets m_shown, so a fixed time is formatted on each change, and so is the
    // first pass after Start or after switching to a countdown.
    if (_countdown && m_shown && seconds == m_shownSeconds) return;
    m_shown = _countdown;
    m_shownSeconds = seconds;
    if (!span) {
        SetText(std::string());
        return;
    }
    const std::string value = FormatTimeSpan(*span);
    std::string text;
    const std::string& pattern = formatText;
    for (std::size_t i = 0; i < pattern.size();) {
        // Every {0} is replaced. Near the end compare sees fewer than three characters and cannot
        // match, so a cut-off "{0" is copied as it stands.
        if (pattern.compare(i, 3, "{0}") == 0) {
            text += value;
            i += 3;
        } else {
            text += pattern[i++];
        }
    }
    SetText(std::move(text));
}

// Splits the span into days, hours, minutes and seconds and starts at the first unit above 0. With
// the defaults, 1 day 5 hours 7 minutes gives "1d 05h", while 1 day 0 hours 7 minutes gives just
// "1d", because the skipped hours use up the second position. Spans below one second, negative
// ones included, give defaultValue.
std::string TimeText::FormatTimeSpan(TimeSpan span) const {
    const int64_t ticks = span.ticks;
    const std::array<int64_t, 4> values{ticks / kTicksPerDay, (ticks / kTicksPerHour) % 24,
                                        (ticks / kTicksPerMinute) % 60, (ticks / kTicksPerSecond) % 60};
    const std::array<const std::string*, 4> symbols{&daySymbol, &hourSymbol, &minuteSymbol, &secondSymbol};
    int first = 0;
    while (first < 4 && values[static_cast<std::size_t>(first)] <= 0) ++first;
    if (first == 4) return defaultValue;
    auto number = [](int64_t value, bool twoDigits) { return twoDigits ? fmt::format("{:02}", value) : fmt::format("{}", value); };
    std::string text = number(values[static_cast<std::size_t>(first)], leadingZero) + *symbols[static_cast<std::size_t>(first)];
    for (int i = first + 1; i < 4 && i < first + maxParts; ++i) {
        const int64_t value = values[static_cast<std::size_t>(i)];
        if (skipZeroValues && value <= 0) continue;
        text += separator + number(value, middleZero) + *symbols[static_cast<std::size_t>(i)];
    }
    return text;
}
