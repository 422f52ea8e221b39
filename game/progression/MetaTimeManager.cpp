/*
 * Keeps a corrected clock by adding a measured server offset and a saved adjustment to the
 * device's UTC and local clocks. Initialisation reads the host list and starts a query, which runs
 * one UDP exchange after another until one yields a DateTime; the difference from the device clock
 * becomes the offset that the next clock update applies. An exchange reports failure by yielding
 * an exception_ptr in place of a time, and the query then waits and moves on to the next host. The
 * start message must run before play time is counted, because it fixes the saved total to which
 * each frame adds the running time.
 */
#include "game/progression/MetaTimeManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <random>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Resources.h"
#include "engine/platform/UdpSocket.h"
#include "engine/platform/WallClock.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Development.h"
#include "framework/utils/RoutineWithResult.h"
#include "game/progression/SntpPacket.h"

using VL::MetaSystem::DateTime;
using VL::MetaSystem::MetaDataAttribute;
using VL::MetaSystem::MetaMessage;
using VL::MetaSystem::TimeSpan;

namespace {

// Wraps the reason without throwing it, so that an exchange can yield it through the same std::any
// that carries a DateTime on success.
std::exception_ptr Failure(const std::string& cause) { return std::make_exception_ptr(std::runtime_error(cause)); }

// A host whose name gave no address: the one failure logged as "Unable to resolve host".
std::exception_ptr ResolveFailure(const std::string& cause) {
    return std::make_exception_ptr(MetaTimeManager::ResolveError(cause));
}

// Why an exchange ended without a time; `unresolved` tells whether its host gave no address.
std::string CauseOf(const std::any& result, bool& unresolved) {
    unresolved = false;
    // The pointer form of any_cast gives null for another type instead of throwing, and the second
    // test keeps a null exception_ptr from rethrow_exception, which must not be given one.
    if (const auto* error = std::any_cast<std::exception_ptr>(&result); error && *error) {
        try {
            // Rethrowing recovers the type of the error. The ResolveError handler has to stay
            // ahead of the std::exception one, its base, or `unresolved` would never be set.
            std::rethrow_exception(*error);
        } catch (const MetaTimeManager::ResolveError& e) {
            unresolved = true;
            return e.what();
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
            return "an unknown error";
        }
    }
    return "the exchange ended without a time";
}

// A random transmit timestamp for the request; never zero, which a server could echo by chance.
uint64_t NewNonce() {
    std::random_device device;
    // Zero makes the loop draw at least once. Each draw fills one half, and the first is widened
    // to 64 bits before the shift, since shifting a 32-bit value by 32 is undefined.
    uint64_t nonce = 0;
    while (nonce == 0) nonce = uint64_t{device()} << 32 | device();
    return nonce;
}

// Ticks of 100 ns from 01/01/0001 to the Unix epoch, where the wall clock counts from.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

DateTime FromWallTime(Engine::WallTime time) {
    // A tick is 100 ns, so one second, 1,000,000,000 ns, becomes 10,000,000 ticks; the division
    // drops what is smaller than a tick.
    const int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count() / 100;
    return DateTime{kUnixEpochTicks + ticks};
}

double RealNow() { return Engine::Time::RealtimeAsDouble(); }

// One frame's look at a pending step of the exchange: Failed once its time is up, else what
// `poll` reports.
template <class Poll>
Engine::UdpStatus PollUntil(double deadline, const char* step, const std::string& host, std::string& error, Poll poll) {
    // The deadline is tested before the poll, so once it has passed the step fails without another
    // look, even if an answer has just arrived.
    if (RealNow() >= deadline) {
        error = std::string("no answer from ") + host + " within " +
                std::to_string(MetaTimeManager::ConnectionTimeout) + " ms while " + step;
        return Engine::UdpStatus::Failed;
    }
    return poll();
}

// A saved span within [least, MaxSavedSpan]: past it the clock's sums would leave the 64 bits of
// a tick count.
std::optional<VL::MetaSystem::MetaValue> SpanWithin(const VL::MetaSystem::MetaValue& saved, int64_t least,
                                                    std::string& why) {
    const TimeSpan* span = saved.Span();
    // Both bounds are inclusive, and nullopt means no replacement: a value that is not a span, or
    // one in range, is left alone.
    if (!span || (span->ticks >= least && span->ticks <= MetaTimeManager::MaxSavedSpan)) return std::nullopt;
    // The span is known to be outside the range here, so one comparison tells which bound it
    // crossed.
    const TimeSpan bound{span->ticks < least ? least : MetaTimeManager::MaxSavedSpan};
    why = "holds " + saved.ToText() + ", outside " + VL::MetaSystem::MetaValue(TimeSpan{least}).ToText() + " to " +
          VL::MetaSystem::MetaValue(TimeSpan{MetaTimeManager::MaxSavedSpan}).ToText() + "; it is read as " +
          VL::MetaSystem::MetaValue(bound).ToText();
    return VL::MetaSystem::MetaValue(bound);
}

// Only a development run moves its clock: another run reads a saved offset as none.
std::optional<VL::MetaSystem::MetaValue> CheatOffsetRule(const VL::MetaSystem::IMetaTarget&,
                                                         const VL::MetaSystem::MetaValue& saved, std::string& why) {
    // A saved offset of zero passes in every run; a development run goes on to the range check
    // below.
    const TimeSpan* span = saved.Span();
    if (span && span->ticks != 0 && !VL::Utils::Development::developmentMode()) {
        why = "holds " + saved.ToText() + ", an offset only a development run keeps; it is read as " +
              VL::MetaSystem::MetaValue(TimeSpan{}).ToText();
        return VL::MetaSystem::MetaValue(TimeSpan{});
    }
    // The lower bound is negative because an adjustment may also turn the clock back.
    return SpanWithin(saved, -MetaTimeManager::MaxSavedSpan, why);
}

std::optional<VL::MetaSystem::MetaValue> PlayTimeRule(const VL::MetaSystem::IMetaTarget&,
                                                      const VL::MetaSystem::MetaValue& saved, std::string& why) {
    // Play time has no negative values: a saved -5 ticks is read as 0.
    return SpanWithin(saved, 0, why);
}

}  // namespace

// The two saved spans carry rules that correct them when read, while the install time has none.
// Among the properties only cheatOffset is registered with a setter.
void MetaTimeManager::Describe(VL::MetaSystem::MetaClassBuilder<MetaTimeManager>& c) {
    c.Field("_cheatOffset", &MetaTimeManager::_cheatOffset, MetaDataAttribute().Rule(CheatOffsetRule))
        .Field("_gameTimeSinceInstall", &MetaTimeManager::_gameTimeSinceInstall, MetaDataAttribute().Rule(PlayTimeRule))
        .Field("_installTime", &MetaTimeManager::_installTime, MetaDataAttribute())
        .Property("syncing", &MetaTimeManager::syncing)
        .Property("syncDone", &MetaTimeManager::syncDone)
        .Property("serverOffset", &MetaTimeManager::serverOffset)
        .Property("realTimeSinceInstall", &MetaTimeManager::realTimeSinceInstall)
        .Property("utcNow", &MetaTimeManager::utcNow)
        .Property("localNow", &MetaTimeManager::localNow)
        .Property("cheatOffset", &MetaTimeManager::cheatOffset, &MetaTimeManager::SetCheatOffset)
        .Property("gameTimeSinceInstall", &MetaTimeManager::gameTimeSinceInstall)
        .Message(MetaMessage::Start, &MetaTimeManager::MetaStart)
        .Message(MetaMessage::Reset, &MetaTimeManager::MetaReset);
}

DateTime MetaTimeManager::DeviceUtc() { return FromWallTime(Engine::WallClock::UtcNow()); }

DateTime MetaTimeManager::DeviceLocal() { return FromWallTime(Engine::WallClock::LocalNow()); }

void MetaTimeManager::SetDeviceClock(Clock clock) {
    m_deviceClock = std::move(clock);
    UpdateClocks();
}

void MetaTimeManager::SetDeviceLocalClock(Clock clock) {
    m_deviceLocalClock = std::move(clock);
    UpdateClocks();
}

void MetaTimeManager::UpdateClocks() {
    // The server offset is measured against UTC yet corrects local time too, which keeps the
    // distance between the two clocks. With a server offset of 90 s and an adjustment of one hour,
    // both clocks move by 3,690 s.
    const int64_t offset = m_serverOffset.ticks + _cheatOffset.ticks;
    m_localNow = DateTime{DeviceLocalNow().ticks + offset};
    m_utcNow = DateTime{DeviceUtcNow().ticks + offset};
}

Engine::Routine MetaTimeManager::OnInitialize() {
    // Without a network the host list stays empty, and that alone is what makes UpdateTime start
    // nothing.
    if (Engine::UdpNetwork::Available()) {
        LoadHosts();
    } else {
        Engine::Log::Info("MetaTimeManager: this device has no network; the clock follows the device clock", this);
    }
    // GetNextHost steps forward before it reads, so the first host asked is the one after this
    // index. The empty list is handled apart because it has no range to draw from.
    hostIndex = m_hosts.empty() ? 0 : Engine::Random::Range(0, static_cast<int32_t>(m_hosts.size()));
    UpdateClocks();
    // The query runs as a routine of its own, so initialisation does not wait for a server.
    UpdateTime();
    return {};
}

void MetaTimeManager::LoadHosts() {
    m_hosts.clear();
    nlohmann::json json;
    const Engine::ResourceStatus status = Engine::Resources::TryLoadJson(HostsAssetPath, json);
    const std::string prefix = std::string(HostsAssetPath) + ": ";
    // The checks run in this order because "hosts" may be looked up only in an object that
    // contains it. A failure leaves the list empty, so no query starts.
    if (status != Engine::ResourceStatus::Loaded || !json.is_object() || !json.contains("hosts") ||
        !json["hosts"].is_array()) {
        Engine::Log::Error(prefix + "is missing or damaged; the clock follows the device clock", this);
        return;
    }
    for (const nlohmann::json& entry : json["hosts"]) {
        std::string name;
        uint16_t port = DefaultPort;
        // A bad entry costs only itself. The name and port parsed here serve the check alone: the
        // whole text is stored, and the exchange splits it again.
        if (!entry.is_string() || !ParseHostEntry(entry.get<std::string>(), name, port)) {
            Engine::Log::Error(prefix + "the entry " + entry.dump() + " is not \"host\" or \"host:port\"; it is skipped",
                               this);
            continue;
        }
        m_hosts.push_back(entry.get<std::string>());
    }
    if (m_hosts.empty()) Engine::Log::Error(prefix + "lists no time server; the clock follows the device clock", this);
}

bool MetaTimeManager::ParseHostEntry(const std::string& entry, std::string& name, uint16_t& port) {
    // Without a colon, substr takes the whole entry as the name. Splitting at the last colon
    // leaves any earlier one in the name, where it is refused: "a:b:1" gives the name "a:b" and
    // fails.
    const std::size_t colon = entry.rfind(':');
    name = entry.substr(0, colon);
    port = DefaultPort;
    if (name.empty() || name.find_first_of(" \t\r\n:") != std::string::npos) return false;
    if (colon == std::string::npos) return true;
    const std::string digits = entry.substr(colon + 1);
    // At most five digits reach stoi, so the value is 99999 or less and cannot overflow. The digit
    // test also refuses signs and spaces that stoi would accept, and "host:" fails for having no
    // digits.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const int value = std::stoi(digits);
    if (value < 1 || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

void MetaTimeManager::Update() {
    UpdateClocks();
    if (_installTime) m_realTimeSinceInstall = TimeSpan{m_utcNow.ticks - _installTime->ticks};
    // Before the start message the base total is not yet taken, and writing here would replace the
    // loaded play time with this run's alone.
    if (m_startedThisRun) {
        // Unscaled seconds become ticks: 1.5 s gives 15,000,000. The bound is then tested by
        // subtracting the base from MaxSavedSpan, so the sum is formed only when it fits.
        const auto running = static_cast<int64_t>(std::llround(Engine::Time::UnscaledTimeAsDouble() * TimeSpan::TicksPerSecond));
        // A total read at its bound stays there: past it the next start would clamp it again.
        _gameTimeSinceInstall = TimeSpan{running > MaxSavedSpan - _gameTimeSinceStart.ticks
                                             ? MaxSavedSpan
                                             : _gameTimeSinceStart.ticks + running};
    }
}

void MetaTimeManager::OnApplicationQuit() {
    // The play time of this run up to the quit goes into the save the hub writes as it goes.
    if (m_startedThisRun) {
        // Brings the totals up to this moment before the save is asked for; otherwise it would
        // hold those of the last frame.
        Update();
        VL::MetaSystem::Meta::RequestSaveIfHasInstance();
    }
    MetaComponent<MetaTimeManager>::OnApplicationQuit();
}

void MetaTimeManager::OnApplicationPause(bool paused) {
    // The device clock may have been changed while the game was away, so the offset is measured
    // again.
    if (!paused) UpdateTime();
}

void MetaTimeManager::MetaStart() {
    // The saved adjustment is read by now: the trusted clock of the start messages includes it.
    UpdateClocks();
    if (!_installTime) {
        // An offset measured before the start applies at once; else the first one applies later.
        offsetInstallTime = !m_syncDone;
        // If no server has answered, the bare device time is stored and corrected later: 12:00:00
        // becomes 12:01:30 when the first offset is 90 s. The saved adjustment is left out here,
        // although utcNow includes it.
        _installTime = DateTime{DeviceUtcNow().ticks + (m_syncDone ? m_serverOffset.ticks : 0)};
    }
    m_realTimeSinceInstall = TimeSpan{m_utcNow.ticks - _installTime->ticks};
    // Taken before the flag below lets Update write the total. With 100 s saved and 30 s running,
    // Update then gives 130 s.
    _gameTimeSinceStart = _gameTimeSinceInstall;
    m_startedThisRun = true;
}

// Clears only the saved fields. The measured server offset stays, since it describes the device's
// clock and not the player's progress.
void MetaTimeManager::MetaReset() {
    _cheatOffset = TimeSpan{};
    _gameTimeSinceInstall = TimeSpan{};
    _installTime.reset();
}

void MetaTimeManager::UpdateTime() {
    // The flag stays set through the whole retry loop, so a resume during a streak of failures
    // does not add a second loop.
    if (m_syncing || m_hosts.empty()) return;
    StartRoutine(UpdateTimeRoutine());
}

std::string MetaTimeManager::GetNextHost() {
    if (m_hosts.empty()) return {};
    // The index wraps around: with three hosts, 2 is followed by 0.
    hostIndex = (hostIndex + 1) % static_cast<int32_t>(m_hosts.size());
    return m_hosts[static_cast<std::size_t>(hostIndex)];
}

Engine::Routine MetaTimeManager::UpdateTimeRoutine() {
    m_syncing = true;
    int64_t failedTries = 0;
    // An answer is the only way out of this loop; each failure ends in a wait and another host.
    for (;;) {
        const std::string host = GetNextHost();
        const VL::Utils::RoutineWithResult exchange =
            VL::Utils::ScriptComponentExtensions::StartRoutineWithResult(this, GetTimeFromHostRoutine(host));
        co_await exchange.routine();
        if (const DateTime* serverTime = std::any_cast<DateTime>(&exchange.result())) {
            // Measured against the raw device clock, so a new answer replaces the old offset and
            // does not add to it. A server at 12:00:30 and a device at 11:59:00 give +90 s; a
            // device that runs ahead gives a negative offset.
            m_serverOffset = TimeSpan{serverTime->ticks - DeviceUtcNow().ticks};
            m_syncDone = true;
            if (failedTries > 0)
                Engine::Log::Info("MetaTimeManager: " + host + " answered after " + std::to_string(failedTries) +
                                      (failedTries == 1 ? " failed try" : " failed tries"),
                                  this);
            if (offsetInstallTime) {
                // Cleared before the shift, so later answers never move the install time a second
                // time. The install time itself may be gone by now, as a reset clears it.
                offsetInstallTime = false;
                if (_installTime) {
                    _installTime = DateTime{_installTime->ticks + m_serverOffset.ticks};
                    VL::MetaSystem::Meta::RequestSaveIfHasInstance();
                }
            }
            // A frame passes before syncing turns false, which leaves the per-frame step time to
            // recompute the clocks with the new offset.
            co_await Engine::NextFrame();
            m_syncing = false;
            co_return;
        }
        // Only a streak's first failure is logged: without a network every host fails, and the
        // log would otherwise fill with one line per try. A name that gave no address keeps the
        // fixed text, its cause traced; any other failure (a refused reply, a silent server) says
        // its own reason.
        if (++failedTries == 1) {
            bool unresolved = false;
            const std::string cause = CauseOf(exchange.result(), unresolved);
            if (unresolved) {
                Engine::Log::Warning("Unable to resolve host: " + host, this);
                Engine::Log::Info("MetaTimeManager: " + host + ": " + cause, this);
            } else {
                Engine::Log::Warning("MetaTimeManager: " + host + ": " + cause, this);
            }
        }
        co_await Engine::WaitForSeconds(RetryWaitAfter(failedTries, m_hosts.size()));
    }
}

float MetaTimeManager::RetryWaitAfter(int64_t failedTries, std::size_t hostCount) {
    // With three hosts, failures 1 and 2 wait 1 s, failure 3 waits 2 s, failure 4 waits 4 s, and
    // so on to 32 s at failure 7; failure 8 would give 64 s and is held at 60 s. Limiting the
    // shift keeps it in range however long the streak grows.
    const int64_t beyondTheList = failedTries - static_cast<int64_t>(hostCount);
    if (beyondTheList < 0) return RetryWaitTime;
    // Doubling from the try that completes the list; past 2^6 the cap holds anyway.
    const float wait = RetryWaitTime * static_cast<float>(int64_t{2} << std::min<int64_t>(beyondTheList, 6));
    return std::min(wait, MaxRetryWaitTime);
}

// The host is taken by value so that the coroutine's frame owns the text while it is suspended
// between frames; a reference could outlive the caller's string.
Engine::Routine MetaTimeManager::GetTimeFromHostRoutine(std::string host) {
    std::string name;
    uint16_t port = DefaultPort;
    std::string error;
    if (!ParseHostEntry(host, name, port)) {
        co_yield ResolveFailure("'" + host + "' is not \"host\" or \"host:port\"");
        co_return;
    }
    // Closed when this routine ends or is abandoned: the frame owns it.
    std::unique_ptr<Engine::IUdpSocket> socket = Engine::UdpNetwork::Open(error);
    if (!socket) {
        co_yield Failure(error);
        co_return;
    }
    const double timeout = ConnectionTimeout / 1000.0;

    Engine::UdpAddress server;
    Engine::UdpStatus status = socket->BeginResolve(name, port, error);
    // If BeginResolve has failed already, the loop is skipped and its error is reported below.
    // Each of the three steps sets a deadline of its own, so an exchange may last about three
    // timeouts, 15 s in all.
    for (const double deadline = RealNow() + timeout; status != Engine::UdpStatus::Failed;) {
        status = PollUntil(deadline, "resolving the name", host, error, [&] { return socket->PollResolve(server, error); });
        if (status != Engine::UdpStatus::Pending) break;
        co_await Engine::NextFrame();
    }
    if (status == Engine::UdpStatus::Failed) {
        co_yield ResolveFailure("resolving " + name + ": " + error);
        co_return;
    }

    // Drawn anew for each exchange and handed to ReadReply later, so that the reply can be matched
    // with this request.
    const uint64_t nonce = NewNonce();
    const SntpPacket::Bytes request = SntpPacket::Request(nonce);
    for (const double deadline = RealNow() + timeout;;) {
        // A pending send is tried again next frame with the same bytes, so the nonce stays the
        // same.
        status = PollUntil(deadline, "sending", host, error, [&] { return socket->SendTo(server, request, error); });
        if (status != Engine::UdpStatus::Pending) break;
        co_await Engine::NextFrame();
    }
    if (status == Engine::UdpStatus::Failed) {
        co_yield Failure("sending to " + server.ToText() + ": " + error);
        co_return;
    }

    std::vector<uint8_t> reply;
    Engine::UdpAddress from;
    for (const double deadline = RealNow() + timeout;;) {
        status = PollUntil(deadline, "waiting for the reply", host, error,
                           [&] { return socket->ReceiveFrom(reply, from, error); });
        if (status != Engine::UdpStatus::Pending) break;
        co_await Engine::NextFrame();
    }
    // One datagram is all the exchange reads, so the socket can close before the reply is judged.
    socket.reset();
    if (status == Engine::UdpStatus::Failed) {
        co_yield Failure("receiving from " + server.ToText() + ": " + error);
        co_return;
    }
    // A datagram from another address ends the exchange as a failure; no second one is awaited.
    if (from != server) {
        co_yield Failure("a reply came from " + from.ToText() + ", not from " + server.ToText());
        co_return;
    }
    const std::optional<DateTime> serverTime = SntpPacket::ReadReply(reply, nonce, error);
    if (!serverTime) {
        co_yield Failure("the reply of " + server.ToText() + " is refused: " + error);
        co_return;
    }
    // UpdateTimeRoutine recognises success by the exact type DateTime, so the value itself must be
    // yielded, not the optional around it.
    co_yield *serverTime;
}
