#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaComponent.h"
#include "framework/meta_system/MetaTime.h"

// The progression's trusted clock, a meta component on the hub's object: the device's time
// corrected by the offset measured against public network time servers (one SNTP request and
// reply over UDP), plus a saved adjustment, so that progress timers do not follow changes of
// the device clock. It also keeps the install time (taken at the first start from the device's
// time and the server offset, which a start before the first answer adds when it comes), the
// real time since then and the running time of the game over all launches, which stops at
// MaxSavedSpan.
//
// The servers are asked in turn, one exchange at a time, until one answers; a failure waits one
// second of scaled time before the next, until every server has failed once in a row: from then
// on each further failure doubles the wait, up to a minute, so a device that lost its network is
// not made to ask the whole list once a second for as long as it plays. The exchange never blocks
// a frame: every socket step
// is polled once per frame. On a device without network (no UDP transport installed) no query
// runs and the clock follows the device clock plus the adjustment.
class MetaTimeManager : public VL::MetaSystem::MetaComponent<MetaTimeManager> {
public:
    using DateTime = VL::MetaSystem::DateTime;
    using TimeSpan = VL::MetaSystem::TimeSpan;
    using Clock = std::function<DateTime()>;

    // Seconds of scaled time between a failed exchange and the next host, until every host of
    // the list has failed in a row.
    static constexpr float RetryWaitTime = 1.0f;
    // The longest wait between two tries of a streak in which every host failed.
    static constexpr float MaxRetryWaitTime = 60.0f;
    // Real milliseconds each step of an exchange (resolution, send, receive) may take.
    static constexpr int32_t ConnectionTimeout = 5000;
    // The port of an entry that names none.
    static constexpr uint16_t DefaultPort = 123;
    // The asset listing the time servers as "host" or "host:port" entries, asked in its order.
    static constexpr const char* HostsAssetPath = "Network/TimeServers";
    // The largest span a saved offset or play time may hold, either way: the span of the whole
    // calendar, so that the clock's sums of spans and dates never leave 64 bits. Outside a
    // development run a saved cheat offset is read as none (and so written as none).
    static constexpr int64_t MaxSavedSpan = DateTime::MaxTicks;

    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaTimeManager>& c);

    // The trusted UTC time, as computed at the last per-frame step (or at initialisation).
    DateTime utcNow() const { return m_utcNow; }
    // The device's local time plus both offsets, computed with utcNow.
    DateTime localNow() const { return m_localNow; }
    bool syncing() const { return m_syncing; }
    bool syncDone() const { return m_syncDone; }
    // Server time minus device UTC time, measured by the last completed query.
    TimeSpan serverOffset() const { return m_serverOffset; }
    TimeSpan realTimeSinceInstall() const { return m_realTimeSinceInstall; }
    TimeSpan gameTimeSinceInstall() const { return _gameTimeSinceInstall; }
    // The saved adjustment added to both clocks; a change takes effect at the next per-frame step.
    TimeSpan cheatOffset() const { return _cheatOffset; }
    void SetCheatOffset(TimeSpan value) { _cheatOffset = value; }
    std::optional<DateTime> installTime() const { return _installTime; }

    // Starts a query of the servers unless one is running (or the device has no network).
    void UpdateTime();
    // The entry after the one asked last, in a cycle over the list.
    std::string GetNextHost();
    // The host entries, as read from the asset at initialisation.
    const std::vector<std::string>& hosts() const { return m_hosts; }

    // The failure of an exchange whose host name gave no address (or is not a host entry).
    class ResolveError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // One SNTP exchange with `host` ("name" or "name:port"); resumed once per frame while a
    // step is under way. It ends by yielding the server's time (a DateTime) or the error that
    // stopped it (a std::exception_ptr; a ResolveError when the name gave no address). A reply
    // is believed as SntpPacket::ReadReply says, whatever the device clock shows, so that a
    // device whose clock was reset is corrected. Its socket closes whenever it ends or is
    // abandoned.
    Engine::Routine GetTimeFromHostRoutine(std::string host);
    // Asks the hosts in turn until one answers, then applies the measured offset. The first
    // failure of a streak logs one warning: "Unable to resolve host: <host>" for a name that gave
    // no address, else "MetaTimeManager: <host>: <reason>" (a refused reply names what refused
    // it); the tries after it are silent until one answers, which logs how many had failed.
    Engine::Routine UpdateTimeRoutine();
    // Seconds of scaled time to wait after the `failedTries`-th failure in a row (counted from
    // 1) over a list of `hostCount` hosts: RetryWaitTime while some host has not been asked in
    // the streak, then doubling with each failure up to MaxRetryWaitTime.
    static float RetryWaitAfter(int64_t failedTries, std::size_t hostCount);

    // Splits a host entry; false for an empty name or a port that is not 1 to 65535.
    static bool ParseHostEntry(const std::string& entry, std::string& name, uint16_t& port);

    // The device's clocks (Engine::WallClock).
    static DateTime DeviceUtc();
    static DateTime DeviceLocal();
    // Replace the device's UTC and local clocks for this manager (tests wind their own); an
    // empty function returns to the device's. The trusted clock is recomputed at once.
    void SetDeviceClock(Clock clock);
    void SetDeviceLocalClock(Clock clock);

    // The saved fields, under these names in the save file.
    TimeSpan _cheatOffset{};
    TimeSpan _gameTimeSinceInstall{};
    std::optional<DateTime> _installTime;

    // The per-frame step: both clocks, the real time since installation and, once the start
    // message has run, the running time of the game.
    void Update() override;
    // A resume starts a query (none while one runs); a pause does nothing.
    void OnApplicationPause(bool paused) override;
    // The orderly quit: the play time runs up to now and the hub is asked to save it.
    void OnApplicationQuit() override;

protected:
    Engine::Routine OnInitialize() override;

private:
    void MetaStart();
    void MetaReset();
    // Steps 1 and 2 of the clock update: both clocks from the device's plus the offsets.
    void UpdateClocks();
    void LoadHosts();
    DateTime DeviceUtcNow() const { return m_deviceClock ? m_deviceClock() : DeviceUtc(); }
    DateTime DeviceLocalNow() const { return m_deviceLocalClock ? m_deviceLocalClock() : DeviceLocal(); }

    bool m_syncing = false;
    bool m_syncDone = false;
    TimeSpan m_serverOffset{};
    TimeSpan m_realTimeSinceInstall{};
    DateTime m_utcNow{};
    DateTime m_localNow{};
    // The install time was taken from the device clock in this run and waits for the first
    // measured offset.
    bool offsetInstallTime = false;
    TimeSpan _gameTimeSinceStart{};
    bool m_startedThisRun = false;
    std::vector<std::string> m_hosts;
    int32_t hostIndex = 0;
    Clock m_deviceClock;
    Clock m_deviceLocalClock;
};
