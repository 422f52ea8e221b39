/*
 * Adds keys as time passes and keeps the start time of the running interval. Each update hands the
 * clock's now to Regenerate, which starts an interval, waits, or adds the whole intervals that
 * have elapsed. Reaching the limit by any count change clears the start time, so the next interval
 * begins only after keys are missing again. The start message corrects a saved time that lies
 * ahead of the clock and takes the limit from the player's level.
 */
#include "game/progression/MetaKey.h"

#include <cmath>

#include "framework/meta_system/MetaSaveDocument.h"
#include "game/progression/MetaBalance.h"
#include "game/progression/MetaPlayer.h"
#include "game/progression/MetaTimeManager.h"
#include "game/progression/ProgressionHooks.h"

using namespace VL::MetaSystem;

namespace {

constexpr int64_t kTicksPerMinute = 60 * TimeSpan::TicksPerSecond;

// In minutes. The 0 returned without balance tables makes Regenerate add nothing.
int32_t KeyGenerationTime() {
    return MetaBalance::Initialized() ? MetaBalance::Instance()->keyGenerationTime : 0;
}

}  // namespace

void MetaKey::Describe(MetaClassBuilder<MetaKey>& c) {
    c.Base<MetaResource>()
        .Field("_lastKeyTime", &MetaKey::_lastKeyTime, MetaDataAttribute())
        .Field("_limit", &MetaKey::_limit, MetaDataAttribute().Range(kNotNegative))
        .Property("lastKeyTime", &MetaKey::lastKeyTime, &MetaKey::SetLastKeyTime)
        .Property("limit", &MetaKey::limit, &MetaKey::SetLimit)
        .Message(MetaMessage::Awake, &MetaKey::MetaAwake)
        .Message(MetaMessage::Start, &MetaKey::MetaStart)
        .Message(MetaMessage::Update, &MetaKey::MetaUpdate);
}

void MetaKey::MetaAwake() {
    MetaResource::MetaAwake();
    _limit = NewGameLimit;
}

void MetaKey::MetaStart() {
    // A saved key time after the trusted now would hold the next key back for as long as the
    // clock takes to reach it: the interval starts now instead.
    if (_lastKeyTime && MetaTimeManager::Initialized()) {
        const DateTime now = MetaTimeManager::Instance()->utcNow();
        if (_lastKeyTime->ticks > now.ticks) {
            MetaSaveDocument::WarnSavedField(*this, "_lastKeyTime",
                                             "holds " + _lastKeyTime->ToText() + ", later than the trusted clock's " +
                                                 now.ToText() + "; it is read as that");
            // Assigned directly rather than through SetLastKeyTime, so no property change is
            // raised for this correction.
            _lastKeyTime = now;
        }
    }
    const MetaPlayer* player = MetaPlayer::local();
    if (!player || !MetaBalance::Initialized()) return;
    if (const auto* row = MetaBalance::Instance()->GetPlayerLevelUpData(player->level())) _limit = row->maxKeyLimit;
}

void MetaKey::OnPropertyChanged(const std::string& propertyName, const MetaValue& before, const MetaValue& after) {
    MetaResource::OnPropertyChanged(propertyName, before, after);
    // Covers keys gained outside Regenerate too. A start time left on a full stock would count the
    // time spent full towards the next key.
    if (propertyName == countProperty && count() >= limit()) SetLastKeyTime(std::nullopt);
}

std::optional<DateTime> MetaKey::nextKeyTime() const {
    if (!_lastKeyTime) return std::nullopt;
    return DateTime{_lastKeyTime->ticks + static_cast<int64_t>(KeyGenerationTime()) * kTicksPerMinute};
}

TimeSpan MetaKey::nextKeyTimeSpan() const {
    const std::optional<DateTime> next = nextKeyTime();
    if (!next || !MetaTimeManager::Initialized()) return TimeSpan{-1};
    // Can be zero or negative as well, when a key is already due but Regenerate has not run yet.
    return TimeSpan{next->ticks - MetaTimeManager::Instance()->utcNow().ticks};
}

void MetaKey::MetaUpdate() {
    // Regenerate repeats the missing-keys test because it can be called directly.
    if (limit() - count() < 1 || !MetaTimeManager::Initialized()) return;
    Regenerate(MetaTimeManager::Instance()->utcNow());
}

void MetaKey::Regenerate(DateTime now) {
    const int32_t missing = limit() - count();
    if (missing < 1) return;
    // The first step below the limit only starts the interval; no key is due yet.
    if (!_lastKeyTime) {
        _lastKeyTime = now;
        return;
    }
    const int32_t interval = KeyGenerationTime();
    // The balance tables refuse an interval of 0 or less at load; without tables nothing regenerates.
    if (interval <= 0) return;
    // With limit 20, count 17, an interval of 10 and 25 minutes elapsed, n is 2 and 3 keys are
    // missing: the count becomes 19 and the start moves on by 20 minutes, leaving 5 counted
    // towards the next key. From 30 minutes on, the stock is filled and the start cleared.
    const float elapsed = static_cast<float>(static_cast<double>(now.ticks - _lastKeyTime->ticks) / kTicksPerMinute);
    const float n = std::floor(elapsed / static_cast<float>(interval));
    int32_t gained = 0;
    // Compared as floats before any cast, so a very long absence never converts an oversized n to
    // an int.
    if (n >= static_cast<float>(missing)) {
        const int32_t old = count();
        SetCount(limit());
        SetLastKeyTime(std::nullopt);
        gained = limit() - old;
    } else if (n < 1.0f) {
        // Also taken when now lies before the start, since n is then negative.
        return;
    } else {
        const int32_t whole = static_cast<int32_t>(n);
        // Copied before SetCount, so the new start does not depend on what a count change does to
        // _lastKeyTime.
        const DateTime start = *_lastKeyTime;
        SetCount(count() + whole);
        SetLastKeyTime(DateTime{start.ticks + static_cast<int64_t>(whole) * interval * kTicksPerMinute});
        gained = whole;
    }
    IProgressionHooks::Current().ResourceSource(analyticsID(), static_cast<float>(gained), "Meta", "Regenerate");
}
