/*
 * Exercises the hub's clock, which asks time servers over SNTP how far the device clock is off,
 * against a scripted network and a device time set by hand. A test scripts the hosts and the host
 * list first, then calls LoadHub, which already starts the first query, then steps frames and
 * compares the clock, the network's records and the log. The device time `now` stands still while
 * frames pass, so offsets and install times compare exactly. Which host is asked first is left
 * open: tests read it from network.resolved and derive the rest from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ProgressionTestSupport.h"
#include "engine/core/Time.h"
#include "framework/meta_system/MetaSaveFile.h"
#include "framework/utils/Development.h"
#include "support/FakeUdpNetwork.h"
#include "support/FakeWallClock.h"
#include "game/progression/SntpPacket.h"
#include "support/SntpReplies.h"

namespace ProgressionTests {
namespace {

using TestSupport::FakeUdpNetwork;
using TestSupport::SntpReplies;

// One hour in clock ticks, the unit of DateTime and TimeSpan; server offsets are written as
// multiples of it.
constexpr int64_t kHour = 3600 * TimeSpan::TicksPerSecond;
// Both forms of an entry are covered: b.test names its own port, the other two leave it to the
// default, 123. The .test domain is reserved for testing, so none of these names is a real server.
const std::vector<std::string> kHosts = {"a.test", "b.test:4123", "c.test"};

DateTime Plus(DateTime t, int64_t ticks) { return DateTime{t.ticks + ticks}; }

// The hub with the clock over a scripted network of three time servers.
class MetaTimeManagerTest : public ProgressionTest {
protected:
    void SetUp() override {
        // Set before any test loads the hub, because the hub reads the device time as it starts.
        // Tests that shift `now` later do so by assigning it again.
        ProgressionTest::SetUp();
        // A month after the build: replies are believed only in the era that starts there.
        now = Plus(SntpPacket::BuildDate(), 30 * 24 * kHour + 12 * kHour);
        WriteAsset("Network/TimeServers", {{"hosts", kHosts}});
        for (uint32_t i = 0; i < 3; ++i) Script(i, {});
    }

    // Cuts an entry at the colon: "b.test:4123" gives "b.test". Without a colon find returns npos
    // and the whole entry stays, as the network knows hosts by bare name only.
    static std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find(':')); }
    // Scripts host `index`: it resolves to 10.0.0.(index + 1) and answers as `host.answer` says.
    void Script(uint32_t index, FakeUdpNetwork::Host host) {
        // The address is what makes a host resolvable, so it is filled in here over whatever the
        // caller passed. The port stays 0, as a resolved name carries none; the request's port
        // comes from the host entry.
        host.address = Engine::UdpAddress{0x0A00'0001u + index, 0};
        network.SetHost(NameOf(kHosts[index]), std::move(host));
    }
    // Every host answers with the device time plus `offset` (read when the request arrives).
    void AllAnswer(int64_t offset, int resolvePolls = 0) {
        // All three hosts get the same answer, so the result does not depend on which is asked
        // first. The offset is copied into the answer, while `now` is read through the fixture, so
        // a later change of the device time shows in later replies.
        for (uint32_t i = 0; i < 3; ++i) {
            FakeUdpNetwork::Host host;
            host.resolvePolls = resolvePolls;
            host.answer = [this, offset](const std::vector<uint8_t>& request) {
                return std::vector<FakeUdpNetwork::Datagram>{{SntpReplies::ReplyTo(request, Plus(now, offset)), std::nullopt, 0}};
            };
            Script(i, std::move(host));
        }
    }
    void NoneResolves() {
        // Registers the hosts directly instead of through Script, which would give them an address
        // and so make them resolve.
        for (uint32_t i = 0; i < 3; ++i) network.SetHost(NameOf(kHosts[i]), FakeUdpNetwork::Host{});
    }
    // The host entry that follows `entry` in the list.
    static std::string After(const std::string& name) {
        // The list is a ring: after c.test comes a.test again, by the modulo. An unknown name
        // yields "?", which equals no host, so the comparison fails with a readable value.
        for (std::size_t i = 0; i < kHosts.size(); ++i)
            if (NameOf(kHosts[i]) == name) return NameOf(kHosts[(i + 1) % kHosts.size()]);
        return "?";
    }
    // The inverse of NameOf: the log names a host by its full entry, "b.test:4123", while the
    // network records "b.test".
    static std::string EntryOf(const std::string& name) {
        for (const std::string& entry : kHosts)
            if (NameOf(entry) == name) return entry;
        return "?";
    }
    // A second launch over the same save file and data folder.
    void Relaunch() {
        // The save comes first because the destroyed hub writes nothing more. The well-known
        // resources are cleared between the two hubs, so that the second launch looks them up
        // afresh; the network keeps its records over both.
        hub->ForceSave();
        Engine::Object::DestroyImmediate(hub->GetGameObject());
        MetaResource::ClearWellKnown();
        LoadHub();
    }
    // Asks `done` before each frame, so it stops on the first frame that meets the condition. The
    // limit in seconds ends the loop when that never happens, and the expectations after the call
    // then fail.
    void StepUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0; t < seconds && !done(); t += kFrame) Step();
    }

    // Its records (resolved, sent, opened, calls) add up over the whole test, relaunches included,
    // so a check of a later phase compares with a count taken before it.
    FakeUdpNetwork network;
};

TEST_F(MetaTimeManagerTest, AnAnswerCorrectsBothClocksByTheServersOffset) {
    AllAnswer(-kHour);  // the device clock is an hour ahead
    LoadHub();
    // The local clock is given its own source, two hours ahead of the device's UTC. The same
    // server offset must apply to it: two hours minus one leaves an hour ahead of `now`.
    clock->SetDeviceLocalClock([this] { return Plus(now, 2 * kHour); });
    Step();
    EXPECT_TRUE(clock->syncDone());
    EXPECT_FALSE(clock->syncing());
    EXPECT_EQ(clock->serverOffset(), TimeSpan{-kHour});
    EXPECT_EQ(clock->utcNow(), Plus(now, -kHour));
    EXPECT_EQ(clock->localNow(), Plus(now, kHour));
    // One request: a client packet with a random transmit stamp, to the resolved address.
    ASSERT_EQ(network.sent.size(), 1u);
    const FakeUdpNetwork::Sent& request = network.sent[0];
    EXPECT_EQ(network.resolved.size(), 1u);
    // The first host may be any of the three, so the expected port follows from its name.
    EXPECT_EQ(request.to.port, network.resolved[0] == "b.test" ? 4123 : 123);
    ASSERT_EQ(request.bytes.size(), 48u);
    // 0x23 is 00 100 011 in bits: leap indicator 0, version 4, mode 3, which marks a client's
    // request.
    EXPECT_EQ(request.bytes[0], 0x23);
    // Bytes 1 to 39 stay zero, so the request does not tell the device's own time. Only the
    // transmit stamp in bytes 40 to 47 is filled, and a genuine reply has to return it as its
    // origin stamp.
    EXPECT_TRUE(std::all_of(request.bytes.begin() + 1, request.bytes.begin() + 40, [](uint8_t b) { return b == 0; }));
    EXPECT_FALSE(std::all_of(request.bytes.begin() + 40, request.bytes.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(network.OpenSockets(), 0);
    EXPECT_TRUE(log.Warnings().empty());

    // The saved adjustment joins at the next per-frame step.
    clock->SetCheatOffset(TimeSpan{30 * TimeSpan::TicksPerSecond});
    // Still the old value, since the sum of device time and offsets is formed once a frame and not
    // when it is read.
    EXPECT_EQ(clock->utcNow(), Plus(now, -kHour));
    Step();
    EXPECT_EQ(clock->utcNow(), Plus(now, -kHour + 30 * TimeSpan::TicksPerSecond));
}

// One row of the table: a way to spoil a valid reply, and the text that the refusal must then
// contain. The name becomes the suffix of the test's name.
struct BadReplyCase {
    const char* name;
    // Turns the good answer into the bad one; `reply` starts as a valid reply to the request.
    std::function<void(FakeUdpNetwork::Datagram& reply, DateTime now)> damage;
    const char* cause;
};

// Joins the scripted network with the table's rows, so each row runs as a test with a hub and
// hosts of its own.
class BadReplyTest : public MetaTimeManagerTest, public ::testing::WithParamInterface<BadReplyCase> {};

// Every host spoils its reply while `bad` is set, as any of them may be asked first. Once the
// first warning is in the log the flag is cleared, and the next host, a second later, answers
// properly with an offset of one hour. A refused reply must leave the offset at zero until then.
TEST_P(BadReplyTest, FailsThatHostAndTheNextIsAsked) {
    const BadReplyCase& c = GetParam();
    bool bad = true;
    for (uint32_t i = 0; i < 3; ++i) {
        FakeUdpNetwork::Host host;
        host.answer = [this, &bad, &c](const std::vector<uint8_t>& request) {
            FakeUdpNetwork::Datagram reply{SntpReplies::ReplyTo(request, Plus(now, kHour)), std::nullopt, 0};
            if (bad) c.damage(reply, now);
            return std::vector<FakeUdpNetwork::Datagram>{reply};
        };
        Script(i, std::move(host));
    }
    LoadHub();
    // Eight seconds leave room for the slowest row, Late, which fails only when the five second
    // limit runs out.
    StepUntil([this] { return !log.Warnings().empty(); }, 8.0f);
    bad = false;
    ASSERT_EQ(network.resolved.size(), 1u);
    const std::string first = network.resolved[0];
    // The host resolved: the warning gives the refusal's own reason, not "Unable to resolve host".
    ASSERT_EQ(log.Warnings().size(), 1u);
    const std::string warning = log.Warnings()[0];
    // The position 0 given to rfind makes this a test of the beginning: the warning must start
    // with the clock's name and the full host entry.
    EXPECT_EQ(warning.rfind("MetaTimeManager: " + EntryOf(first) + ": ", 0), 0u) << warning;
    EXPECT_NE(warning.find(c.cause), std::string::npos) << warning;
    EXPECT_FALSE(clock->syncDone());
    EXPECT_EQ(clock->serverOffset(), TimeSpan{});

    // The wait after a first failure is one second; the extra tenth lets the frame that starts the
    // next try pass and its answer arrive.
    StepSeconds(1.1f);
    ASSERT_EQ(network.resolved.size(), 2u);
    EXPECT_EQ(network.resolved[1], After(first));
    EXPECT_TRUE(clock->syncDone());
    EXPECT_EQ(clock->serverOffset(), TimeSpan{kHour});
    EXPECT_EQ(network.OpenSockets(), 0);
}

// The rows spoil one part each of a 48 byte reply. Bytes 40 to 47 are the transmit stamp, and byte
// 24 is the first of the origin stamp, where one flipped bit breaks the match with the request. In
// byte 0 the lowest three bits are the mode and the highest two the leap indicator: 0x23 gives
// mode 3, and 0xE4 gives the proper mode 4 but leap indicator 3. Late comes after 330 polls, which
// at sixty polls a second is 5.5 seconds, past the limit of five.
const BadReplyCase kBadReplies[] = {
    {"Forged", [](FakeUdpNetwork::Datagram& r, DateTime) { r.from = Engine::UdpAddress{0x0A00'0063u, 123}; },
     "a reply came from 10.0.0.99:123"},
    {"WrongPort", [](FakeUdpNetwork::Datagram& r, DateTime) { r.from = Engine::UdpAddress{0x0A00'0001u, 124}; },
     "a reply came from 10.0.0.1:124"},
    {"Zero", [](FakeUdpNetwork::Datagram& r, DateTime) { std::fill(r.bytes.begin() + 40, r.bytes.end(), 0); },
     "the reply has no transmit timestamp"},
    {"Short", [](FakeUdpNetwork::Datagram& r, DateTime) { r.bytes.resize(44); }, "44 bytes long, not 48"},
    {"WrongMode", [](FakeUdpNetwork::Datagram& r, DateTime) { r.bytes[0] = 0x23; }, "of mode 3, not 4"},
    {"WrongOrigin", [](FakeUdpNetwork::Datagram& r, DateTime) { r.bytes[24] ^= 0x80; },
     "origin timestamp is not the one the request carried"},
    {"Late", [](FakeUdpNetwork::Datagram& r, DateTime) { r.afterPolls = 5 * 60 + 30; },
     "no answer from"},
    {"Unsynchronised", [](FakeUdpNetwork::Datagram& r, DateTime) { r.bytes[0] = 0xE4; },
     "is refused: the server's clock is not synchronised (leap indicator 3)"},
    {"BeforeTheBuild",
     [](FakeUdpNetwork::Datagram& r, DateTime) {
         // A stamp holds whole seconds in its upper 32 bits and the fraction in the lower 32. Only
         // the seconds are replaced, in bytes 40 to 43, which is enough to move the date.
         const uint64_t stamp = SntpReplies::Timestamp(*DateTime::FromParts(2000, 1, 1));
         SntpReplies::PutUint32(r.bytes, 40, static_cast<uint32_t>(stamp >> 32));
     },
     "is refused: its time 01/01/2000 00:00:00 lies outside"},
    {"FarFuture",
     [](FakeUdpNetwork::Datagram& r, DateTime) {
         // One hour past the end of the accepted range, the counterpart of the row above it, which
         // lies before the range.
         const uint64_t stamp = SntpReplies::Timestamp(DateTime{SntpPacket::EraEnd().ticks + kHour});
         SntpReplies::PutUint32(r.bytes, 40, static_cast<uint32_t>(stamp >> 32));
     },
     "lies outside"},
};

// GoogleTest needs these suffixes to be unique and made of letters, digits and underscores, so a
// new row's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Table, BadReplyTest, ::testing::ValuesIn(kBadReplies),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(MetaTimeManagerTest, AHostThatNeverResolvesFailsAfterTheConnectionTimeout) {
    FakeUdpNetwork::Host stuck;
    // Far more polls than the test has frames, so the name stays pending and only the time limit
    // can end the try.
    stuck.resolvePolls = 1'000'000;
    for (uint32_t i = 0; i < 3; ++i) Script(i, stuck);
    LoadHub();
    // The checks lie on both sides of the five seconds: nothing has failed at 4.8, and at 5.1 the
    // try has ended. The next try is a second away, so no socket is open at the second check.
    StepSeconds(4.8f);
    EXPECT_TRUE(log.Warnings().empty());
    EXPECT_EQ(network.OpenSockets(), 1);
    StepSeconds(0.3f);
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Messages(Engine::LogLevel::Info).back().find("within 5000 ms while resolving the name"),
              std::string::npos);
    EXPECT_EQ(network.OpenSockets(), 0);
}

// No step follows LoadHub: the send is tried, refused and logged while the hub loads.
TEST_F(MetaTimeManagerTest, ARefusedSendIsReportedWithItsOwnReason) {
    FakeUdpNetwork::Host refusing;
    refusing.sendError = "sendto: Network is unreachable";
    for (uint32_t i = 0; i < 3; ++i) Script(i, refusing);
    LoadHub();
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("Network is unreachable"), std::string::npos) << log.Warnings()[0];
    EXPECT_EQ(log.Warnings()[0].find("Unable to resolve host"), std::string::npos) << "the name resolved";
    EXPECT_EQ(network.OpenSockets(), 0);
}

// The reply is judged by the server's date alone. Had the device's date a say in it, a clock set
// back by decades would make every true answer look wrong.
TEST_F(MetaTimeManagerTest, ADeviceClockThatWasResetIsCorrectedByTheFirstAnswer) {
    // A dead clock battery: the device thinks it is 1970, the servers know the date.
    const DateTime serverNow = now;
    const std::vector<DateTime> resets = {*DateTime::FromParts(1970, 1, 1), *DateTime::FromParts(2000, 1, 1)};
    for (const DateTime& reset : resets) {
        for (uint32_t i = 0; i < 3; ++i) {
            FakeUdpNetwork::Host host;
            host.answer = [serverNow](const std::vector<uint8_t>& request) {
                return std::vector<FakeUdpNetwork::Datagram>{{SntpReplies::ReplyTo(request, serverNow), std::nullopt, 0}};
            };
            Script(i, std::move(host));
        }
        now = reset;
        LoadHub();
        StepFrames(3);
        EXPECT_TRUE(clock->syncDone()) << reset.ToText();
        EXPECT_EQ(clock->serverOffset(), TimeSpan{serverNow.ticks - reset.ticks}) << reset.ToText();
        EXPECT_EQ(clock->utcNow(), serverNow) << reset.ToText();
        EXPECT_TRUE(log.Warnings().empty()) << ::testing::PrintToString(log.Warnings());
        // Each round must be a new install: the hub goes, then the well-known resources, then the
        // save file, which would otherwise hand the first round's data to the second.
        Engine::Object::DestroyImmediate(hub->GetGameObject());
        MetaResource::ClearWellKnown();
        std::filesystem::remove(Meta::SaveFilePath());
    }
}

TEST_F(MetaTimeManagerTest, RetriesCycleTheHostsOnceAScaledSecondAndStandStillAtTimeScaleZero) {
    NoneResolves();
    LoadHub();
    ASSERT_EQ(network.resolved.size(), 1u);
    EXPECT_TRUE(clock->syncing());
    // The load has started the first try, and the wait of one second runs from its failure. At 0.8
    // seconds nothing new is asked; at 1.0 the second host is.
    StepSeconds(0.8f);
    EXPECT_EQ(network.resolved.size(), 1u);
    StepSeconds(0.2f);
    EXPECT_EQ(network.resolved.size(), 2u);
    StepSeconds(1.0f);
    ASSERT_EQ(network.resolved.size(), 3u);
    for (std::size_t i = 1; i < network.resolved.size(); ++i) EXPECT_EQ(network.resolved[i], After(network.resolved[i - 1]));
    // The streak's first failure is the one logged.
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"Unable to resolve host: " + EntryOf(network.resolved[0])});

    // With the wait now at two seconds and then four, ten seconds would hold two more tries. None
    // comes, so the wait counts scaled time and a game that stands still asks nobody.
    Engine::Time::SetTimeScale(0.0f);
    StepSeconds(10.0f);
    EXPECT_EQ(network.resolved.size(), 3u);
    Engine::Time::SetTimeScale(1.0f);
    // Every host has failed: the wait has doubled (the hub's load took a few of its frames).
    StepSeconds(1.7f);
    EXPECT_EQ(network.resolved.size(), 3u);
    StepSeconds(0.3f);
    EXPECT_EQ(network.resolved.size(), 4u);
    EXPECT_FALSE(clock->syncDone());
    EXPECT_EQ(clock->utcNow(), now);
    EXPECT_EQ(network.OpenSockets(), 0);
}

TEST_F(MetaTimeManagerTest, WithoutANetworkTheTriesBackOffToOnceAMinuteAndLogTheStreakOnce) {
    NoneResolves();
    LoadHub();
    // Nine minutes of play without a network, the time of every try noted.
    std::vector<float> tries = {0.0f};
    const float dt = 0.05f;
    for (float t = dt; t < 9 * 60.0f; t += dt) {
        // A step adds at most one time to the list, so the equal sizes checked after the loop also
        // show that no step held two tries.
        const std::size_t before = network.resolved.size();
        Step(dt);
        if (network.resolved.size() > before) tries.push_back(t);
    }
    ASSERT_EQ(tries.size(), network.resolved.size());
    // One second apart over the list, then 2, 4, 8, 16, 32 seconds, then a minute at most.
    const std::vector<float> waits = {1, 1, 2, 4, 8, 16, 32, 60, 60, 60, 60, 60, 60, 60};
    ASSERT_EQ(tries.size(), waits.size() + 1) << "tries: " << ::testing::PrintToString(tries);
    for (std::size_t i = 0; i < waits.size(); ++i) EXPECT_NEAR(tries[i + 1] - tries[i], waits[i], 2 * dt) << "try " << i + 1;
    EXPECT_EQ(log.Warnings().size(), 1u) << ::testing::PrintToString(log.Warnings());
    EXPECT_FALSE(clock->syncDone());

    // The network returns: the next try answers, and its line tells how many had failed.
    AllAnswer(kHour);
    // The longest wait is a minute, so 61 seconds are sure to contain a try wherever the last one
    // fell.
    StepSeconds(61.0f, dt);
    EXPECT_TRUE(clock->syncDone());
    EXPECT_FALSE(clock->syncing());
    EXPECT_EQ(clock->serverOffset(), TimeSpan{kHour});
    EXPECT_EQ(log.Warnings().size(), 1u);
    const std::vector<std::string> infos = log.Messages(Engine::LogLevel::Info);
    const std::string answered = " answered after " + std::to_string(tries.size()) + " failed tries";
    EXPECT_TRUE(std::any_of(infos.begin(), infos.end(), [&](const std::string& m) { return m.find(answered) != std::string::npos; }))
        << ::testing::PrintToString(infos);

    // A later query after a resume starts a streak of its own, at a second's wait again.
    NoneResolves();
    // Cleared so that the one warning counted below belongs to the new streak; the successful
    // answer has ended the old one, and logging starts over.
    log.Clear();
    runtime.SetPaused(true);
    runtime.SetPaused(false);
    const std::size_t asked = network.resolved.size();
    StepSeconds(1.0f + dt, dt);
    EXPECT_EQ(network.resolved.size(), asked + 1);
    EXPECT_EQ(log.Warnings().size(), 1u);
}

// The wait is one second while fewer tries have failed than there are hosts, and from then on 2 to
// the power of (failures - hosts + 1), at most 60. For nine hosts, 9 failures give 2, 10 give 4,
// and 14 give 64, which is cut to 60. The row with a million failures guards the cap against a
// power that overflows.
TEST(MetaTimeManagerRetryTest, TheWaitDoublesOnceEveryHostHasFailedAndStopsAtAMinute) {
    struct Case {
        int64_t failedTries;
        std::size_t hosts;
        float wait;
    };
    const Case cases[] = {
        {1, 9, 1}, {8, 9, 1}, {9, 9, 2}, {10, 9, 4}, {14, 9, 60}, {1000000, 9, 60},
        {1, 1, 2}, {2, 1, 4}, {6, 1, 60}, {1, 3, 1}, {3, 3, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MetaTimeManager::RetryWaitAfter(c.failedTries, c.hosts), c.wait)
            << c.failedTries << " failures over " << c.hosts << " hosts";
}

TEST_F(MetaTimeManagerTest, NoFrameDoesMoreThanOneStepOfOneExchangeWhileEveryHostFails) {
    // Every kind of failure in turn: no name, a silent server, a refused reply.
    Script(0, FakeUdpNetwork::Host{});
    // Leaves a.test without an address, so its name does not resolve.
    network.SetHost("a.test", FakeUdpNetwork::Host{});
    FakeUdpNetwork::Host silent;
    silent.answer = [](const std::vector<uint8_t>&) { return std::vector<FakeUdpNetwork::Datagram>{}; };
    Script(1, silent);
    FakeUdpNetwork::Host forging;
    forging.answer = [](const std::vector<uint8_t>&) {
        // The reply comes from the asked address after three polls, but its 48 zero bytes give
        // mode 0 instead of 4, so it is refused for its content.
        return std::vector<FakeUdpNetwork::Datagram>{{std::vector<uint8_t>(48, 0), std::nullopt, 3}};
    };
    Script(2, forging);
    LoadHub();
    int mostCalls = 0;
    int mostOpens = 0;
    // 2400 frames, or 40 seconds at sixty frames a second: long enough for the five second timeout
    // of the silent host and for a second round through the list.
    for (int frame = 0; frame < 40 * 60; ++frame) {
        const int calls = network.calls;
        const int opens = network.opened;
        Step();
        mostCalls = std::max(mostCalls, network.calls - calls);
        mostOpens = std::max(mostOpens, network.opened - opens);
    }
    // Open, begin and poll the name, send, and one look for a reply: the most one frame asks.
    EXPECT_LE(mostCalls, 5);
    // Exactly one: tries do start during these frames, but a failure and the start of the next try
    // never put two new sockets into one frame.
    EXPECT_EQ(mostOpens, 1);
    EXPECT_GE(network.resolved.size(), 6u);
    EXPECT_LE(network.OpenSockets(), 1);
    EXPECT_FALSE(clock->syncDone());
}

// The clock owns the socket of a running exchange, so destroying it in the middle must close the
// socket. The six seconds that follow outlast the five second limit and show that no timeout is
// reported and no retry starts for a clock that is gone.
TEST_F(MetaTimeManagerTest, AnAbandonedExchangeClosesItsSocket) {
    FakeUdpNetwork::Host silent;
    silent.answer = [](const std::vector<uint8_t>&) { return std::vector<FakeUdpNetwork::Datagram>{}; };
    for (uint32_t i = 0; i < 3; ++i) Script(i, silent);
    LoadHub();
    ASSERT_EQ(network.OpenSockets(), 1);
    ASSERT_EQ(network.sent.size(), 1u);
    Engine::Object::DestroyImmediate(clock);
    EXPECT_EQ(network.OpenSockets(), 0);
    StepSeconds(6.0f);
    EXPECT_EQ(network.opened, 1);
    EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(MetaTimeManagerTest, AResumeWhileAQueryRunsStartsNothing) {
    // The name takes 120 polls to resolve, which keeps the query running across the pause and the
    // resume.
    AllAnswer(kHour, 120);
    LoadHub();
    ASSERT_TRUE(clock->syncing());
    runtime.SetPaused(true);
    runtime.SetPaused(false);
    StepFrames(3);
    EXPECT_EQ(network.opened, 1);
    // Together with the three frames before, 133 frames pass, more than the 120 polls, so the one
    // query finishes here.
    StepFrames(130);
    EXPECT_FALSE(clock->syncing());
    EXPECT_EQ(network.opened, 1);
    // Once idle, a resume asks again; a pause does not.
    runtime.SetPaused(true);
    EXPECT_EQ(network.opened, 1);
    // The new query opens its socket within the resume itself, without a frame in between.
    runtime.SetPaused(false);
    EXPECT_TRUE(clock->syncing());
    EXPECT_EQ(network.opened, 2);
}

// The start message records the install time with no offset known yet, so it holds the device's
// time. The first answer then adds its offset of one hour to it. The corrected now and the
// corrected install time move together, which keeps the time since install at zero.
TEST_F(MetaTimeManagerTest, TheFirstAnswerAfterTheStartShiftsTheNewInstallTimeOnce) {
    AllAnswer(kHour, 30);  // the answer comes after the hub's start message
    LoadHub();
    ASSERT_TRUE(clock->installTime());
    EXPECT_EQ(*clock->installTime(), now);
    StepFrames(40);
    ASSERT_TRUE(clock->syncDone());
    EXPECT_EQ(*clock->installTime(), Plus(now, kHour));
    EXPECT_EQ(clock->realTimeSinceInstall(), TimeSpan{});

    // A later answer of the same run moves it no more.
    AllAnswer(2 * kHour);
    // The resume is what makes the idle clock ask again; no pause has to come before it.
    runtime.SetPaused(false);
    StepFrames(3);
    EXPECT_EQ(clock->serverOffset(), TimeSpan{2 * kHour});
    EXPECT_EQ(*clock->installTime(), Plus(now, kHour));
    // The clock now runs two hours ahead of the device while the install time stays at one, so the
    // difference is one hour.
    EXPECT_EQ(clock->realTimeSinceInstall(), TimeSpan{kHour});

    // Nor one of the next launch, which reads it from the save file.
    AllAnswer(3 * kHour, 30);
    Relaunch();
    StepFrames(40);
    EXPECT_EQ(clock->serverOffset(), TimeSpan{3 * kHour});
    ASSERT_TRUE(clock->installTime());
    EXPECT_EQ(*clock->installTime(), Plus(now, kHour));
}

// Here the offset is known when the install time is first recorded, so that time already includes
// the ten days. Adding the offset again at a later answer would count it twice.
TEST_F(MetaTimeManagerTest, AnAnswerBeforeTheStartSetsTheNewInstallTimeOnTheServersClock) {
    AllAnswer(10 * 24 * kHour);  // answered within the first frames, before the start message
    LoadHub();
    ASSERT_TRUE(clock->syncDone());
    ASSERT_TRUE(clock->installTime());
    EXPECT_EQ(*clock->installTime(), Plus(now, 10 * 24 * kHour));
    EXPECT_EQ(clock->realTimeSinceInstall(), TimeSpan{});
    // The next answer moves it no more.
    AllAnswer(11 * 24 * kHour);
    runtime.SetPaused(false);
    StepFrames(3);
    EXPECT_EQ(clock->serverOffset(), TimeSpan{11 * 24 * kHour});
    EXPECT_EQ(*clock->installTime(), Plus(now, 10 * 24 * kHour));
}

TEST_F(MetaTimeManagerTest, WithoutAnAnswerTheInstallTimeStaysOnTheDeviceClock) {
    NoneResolves();
    LoadHub();
    // The device time is moved by hand, so the install time must now lie two hours behind it.
    now = Plus(now, 2 * kHour);
    StepSeconds(3.0f);
    ASSERT_TRUE(clock->installTime());
    EXPECT_EQ(*clock->installTime(), Plus(now, -2 * kHour));
    EXPECT_EQ(clock->realTimeSinceInstall(), TimeSpan{2 * kHour});
}

TEST_F(MetaTimeManagerTest, RunningTimeContinuesFromTheSavedTotalAndTheResetClearsTheSavedFields) {
    NoneResolves();
    LoadHub();
    clock->_gameTimeSinceInstall = TimeSpan{kHour};
    clock->SetCheatOffset(TimeSpan{5});
    // The start message takes the saved total as its base, so it is sent again after the field has
    // been set to an hour. Each step then writes that base plus the engine's unscaled running
    // time.
    MetaReflection::InvokeMessage(MetaMessage::Start, *clock);
    Step();
    const int64_t running = static_cast<int64_t>(Engine::Time::UnscaledTimeAsDouble() * TimeSpan::TicksPerSecond);
    // Two ticks of tolerance cover the rounding between seconds held as a double and whole ticks.
    EXPECT_NEAR(static_cast<double>(clock->gameTimeSinceInstall().ticks), static_cast<double>(kHour + running), 2.0);
    StepSeconds(2.0f);
    EXPECT_GE(clock->gameTimeSinceInstall().ticks, kHour + running + 2 * TimeSpan::TicksPerSecond - 2);

    MetaReflection::InvokeMessage(MetaMessage::Reset, *clock);
    EXPECT_EQ(clock->cheatOffset(), TimeSpan{});
    EXPECT_FALSE(clock->installTime());
    // The running time is written again by the next step, from the total the start took.
    EXPECT_EQ(clock->_gameTimeSinceInstall, TimeSpan{});
}

TEST_F(MetaTimeManagerTest, TheSaveFileKeepsTheThreeSavedFields) {
    // Only a development run keeps a cheat offset.
    const bool development = VL::Utils::Development::developmentMode();
    VL::Utils::Development::SetDevelopmentMode(true);
    NoneResolves();
    LoadHub();
    clock->SetCheatOffset(TimeSpan{90 * TimeSpan::TicksPerSecond});
    StepSeconds(1.0f);
    const DateTime install = *clock->installTime();
    const TimeSpan played = clock->gameTimeSinceInstall();
    Relaunch();
    EXPECT_EQ(clock->cheatOffset(), TimeSpan{90 * TimeSpan::TicksPerSecond});
    ASSERT_TRUE(clock->installTime());
    // The file keeps the install time to the whole second, so the expected value drops the ticks
    // below one.
    EXPECT_EQ(*clock->installTime(), DateTime{install.ticks - install.ticks % TimeSpan::TicksPerSecond});
    // The total goes on growing from the saved value during the second launch, hence at least and
    // not equal.
    EXPECT_GE(clock->gameTimeSinceInstall(), played);
    EXPECT_EQ(clock->utcNow(), Plus(now, 90 * TimeSpan::TicksPerSecond));
    VL::Utils::Development::SetDevelopmentMode(development);
}

// The first answer's correction of a new install time is saved like any change: a run that is
// killed after it reads the corrected time at its next start.
TEST_F(MetaTimeManagerTest, TheCorrectedInstallTimeIsSavedWithoutAnyOtherChange) {
    AllAnswer(kHour, 30);
    LoadHub();
    StepFrames(40);
    ASSERT_TRUE(clock->syncDone());
    ASSERT_EQ(*clock->installTime(), Plus(now, kHour));
    // No ForceSave here: the changed install time alone must make the hub save within these
    // frames, and FinishSaves completes what was begun.
    StepFrames(2);
    hub->FinishSaves();
    // A kill: nothing more is written.
    Engine::Object::DestroyImmediate(hub->GetGameObject());
    MetaResource::ClearWellKnown();
    // With no server to answer, the second run cannot correct the time itself, so the extra hour
    // can only come from the file.
    NoneResolves();
    LoadHub();
    ASSERT_TRUE(clock->installTime());
    EXPECT_EQ(*clock->installTime(), Plus(now, kHour));
}

// The orderly quit saves the play time of the run up to the quit, even with nothing else to save.
TEST_F(MetaTimeManagerTest, TheOrderlyQuitSavesThePlayTimeUpToTheQuit) {
    NoneResolves();
    LoadHub();
    StepFrames(3);
    hub->FinishSaves();
    // Nothing is waiting to be saved at this point, so the 30 seconds played next reach the file
    // only if the quit itself saves them.
    ASSERT_FALSE(hub->SaveNeeded());
    StepSeconds(30.0f);
    const TimeSpan played = clock->gameTimeSinceInstall();
    ASSERT_GE(played.ticks, 30 * TimeSpan::TicksPerSecond);
    runtime.Quit();
    const std::string document = MetaSaveFile::Read(Meta::SaveFilePath()).document;
    const std::size_t field = document.find("<field id=\"_gameTimeSinceInstall\">");
    ASSERT_NE(field, std::string::npos) << document;
    // Seven is the length of "<value>", so the text starts right behind the tag and runs to the
    // next '<'.
    const std::size_t start = document.find("<value>", field) + 7;
    const std::optional<TimeSpan> saved = TimeSpan::Parse(document.substr(start, document.find('<', start) - start));
    ASSERT_TRUE(saved);
    // The saved total may fall short of the value read before the quit by up to one second.
    EXPECT_GE(saved->ticks, played.ticks - TimeSpan::TicksPerSecond);
}

TEST_F(MetaTimeManagerTest, DamagedHostEntriesAreReportedAndSkipped) {
    // Replaces the list from SetUp with one good entry and three bad ones: a name with a space, a
    // number instead of a string, and a port above 65535.
    WriteAsset("Network/TimeServers", {{"hosts", {"c.test", "bad host", 7, "a.test:99999"}}});
    NoneResolves();
    LoadHub();
    EXPECT_EQ(clock->hosts(), std::vector<std::string>{"c.test"});
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "Network/TimeServers: the entry \"bad host\" is not \"host\" or \"host:port\"; it is skipped",
                                "Network/TimeServers: the entry 7 is not \"host\" or \"host:port\"; it is skipped",
                                "Network/TimeServers: the entry \"a.test:99999\" is not \"host\" or \"host:port\"; it is skipped",
                            }));
    // One entry is left, so only its name is ever asked for.
    EXPECT_EQ(network.resolved, std::vector<std::string>{"c.test"});
}

TEST_F(MetaTimeManagerTest, WithoutTheHostListNoQueryRuns) {
    // SetUp has written this file, so it is removed before the hub loads and looks for it.
    std::filesystem::remove(dir.Path() / "assets" / "Resources" / "Network" / "TimeServers.json");
    LoadHub();
    EXPECT_EQ(log.Errors(), std::vector<std::string>{
                                "Network/TimeServers: is missing or damaged; the clock follows the device clock"});
    EXPECT_FALSE(clock->syncing());
    EXPECT_EQ(network.opened, 0);
}

TEST(MetaTimeManagerDeviceClockTest, TheDeviceClocksAreTheWallClocks) {
    TestSupport::FakeWallClock wall;
    // 1704067200 is midnight UTC on 1 January 2024. The 250 milliseconds show that fractions of a
    // second survive, and the two hours appear in the local time only.
    wall.SetUtc(TestSupport::FakeWallClock::FromUnixSeconds(1704067200) + std::chrono::milliseconds(250));
    wall.SetLocalOffset(std::chrono::hours(2));
    EXPECT_EQ(MetaTimeManager::DeviceUtc(), *DateTime::FromParts(2024, 1, 1, 0, 0, 0, 250));
    EXPECT_EQ(MetaTimeManager::DeviceLocal(), *DateTime::FromParts(2024, 1, 1, 2, 0, 0, 250));
}

// Derives from the plain progression fixture and creates no fake network, so the clock finds none
// to ask.
class MetaTimeManagerOfflineTest : public ProgressionTest {};

TEST_F(MetaTimeManagerOfflineTest, ADeviceWithoutNetworkRunsOnItsOwnClock) {
    LoadHub();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info,
                             "MetaTimeManager: this device has no network; the clock follows the device clock"));
    EXPECT_FALSE(clock->syncing());
    // Three seconds would be time for retries at the usual wait; none may run and nothing may be
    // warned about.
    StepSeconds(3.0f);
    EXPECT_TRUE(log.Warnings().empty());
    EXPECT_EQ(clock->utcNow(), now);
}

}  // namespace
}  // namespace ProgressionTests
