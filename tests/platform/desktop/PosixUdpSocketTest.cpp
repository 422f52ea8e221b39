/*
 * Runs MetaTimeManager and Desktop::PosixUdpSocket against two local helpers: a UDP responder
 * answering on loopback from its own thread, and a name resolver that blocks until it is released.
 * The clock tests write a host list into a temporary asset folder, install a socket opener, and
 * only then create the clock and step its frames. The socket tests call the lookup, send and
 * receive methods directly, polling again while the status is Pending. What the helper threads
 * share with a test goes through a mutex, atomics or a shared state object.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/DataFolder.h"
#include "engine/platform/UdpSocket.h"
#include "framework/utils/Singleton.h"
#include "game/progression/MetaTimeManager.h"
#include "game/progression/SntpPacket.h"
#include "platform/desktop/PosixUdpSocket.h"
#include "support/EngineTest.h"
#include "support/SntpReplies.h"
#include "support/TempDir.h"

namespace {

using VL::MetaSystem::DateTime;

// A small SNTP server on 127.0.0.1, on a port of the system's choosing, answering every request
// with a fixed time from its own thread.
class LocalSntpResponder {
public:
    // The address keeps port 0, so the system picks a free port, which getsockname then reads
    // back. If the socket or the bind fails, no thread starts and Port() stays 0, which a test can
    // assert on.
    explicit LocalSntpResponder(DateTime time) : m_time(time) {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LocalSntpResponder() {
        // The order matters: the flag ends Serve, the join waits for it, and only then is the
        // descriptor closed, so the thread never polls a closed one. After a failed set-up there
        // is no thread to join.
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_fd >= 0) ::close(m_fd);
    }
    uint16_t Port() const { return m_port; }
    std::vector<std::vector<uint8_t>> Requests() {
        // Returns a copy made under the lock, because the serving thread may be appending
        // meanwhile.
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void Serve() {
        while (!m_stop) {
            pollfd waiting{m_fd, POLLIN, 0};
            // The 20 ms limit bounds how long a quiet server takes to notice m_stop. A time-out
            // (0) and an error (-1) both go back to that check.
            if (::poll(&waiting, 1, 20) <= 0) continue;
            uint8_t buffer[512];
            sockaddr_in client{};
            socklen_t length = sizeof client;
            const ssize_t size = ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&client), &length);
            if (size <= 0) continue;
            std::vector<uint8_t> request(buffer, buffer + size);
            {
                std::lock_guard lock(m_mutex);
                // Recorded before the reply is sent, so a client that has its reply will find its
                // request in Requests().
                m_requests.push_back(request);
            }
            const std::vector<uint8_t> reply = TestSupport::SntpReplies::ReplyTo(request, m_time);
            ::sendto(m_fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&client), length);
        }
    }

    DateTime m_time;
    int m_fd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::vector<uint8_t>> m_requests;
    std::thread m_thread;
};

// A resolver that blocks until the test lets it go, as a slow name server would.
class HeldResolver {
public:
    Desktop::PosixUdpSocket::Resolver Get() {
        // Captures the shared state by value rather than this object, so a lookup thread still
        // finishing its call keeps the state alive after the HeldResolver is gone.
        return [state = m_state](const std::string&, uint32_t& ipv4, std::string&) {
            state->entered.store(true);
            state->release.wait();
            ipv4 = 0x7F00'0001u;
            // Set just before the return, so a caller of Release() may still have to poll for the
            // answer.
            state->left.store(true);
            return true;
        };
    }
    // Waits until a lookup has called the resolver.
    void WaitUntilEntered() const {
        while (!m_state->entered.load()) std::this_thread::yield();
    }
    // Lets every lookup go and waits until one has returned.
    void Release() {
        // Makes a second call do nothing: the destructor calls Release() again after a test has,
        // and setting the promise twice would throw.
        if (std::exchange(m_released, true)) return;
        m_promise.set_value();
        // Needs a lookup to have been started, since this spins until one has entered the
        // resolver.
        WaitUntilEntered();
        while (!m_state->left.load()) std::this_thread::yield();
    }
    ~HeldResolver() { Release(); }

private:
    bool m_released = false;
    std::promise<void> m_promise;
    struct State {
        std::shared_future<void> release;
        std::atomic<bool> entered{false};
        std::atomic<bool> left{false};
    };
    // Takes its future from m_promise, so it must be declared after it: members are initialised in
    // declaration order.
    std::shared_ptr<State> m_state = [this] {
        auto state = std::make_shared<State>();
        state->release = m_promise.get_future().share();
        return state;
    }();
};

// The trusted clock over the desktop's sockets, asking the hosts of a temporary asset.
class DesktopClockTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        // Resets the singletons both before and after each test, so that no clock state passes
        // from one test to another.
        VL::Utils::Singleton<>::ResetForTests();
        Engine::DataFolder::SetAssetsPath(dir.Path());
    }
    void TearDown() override {
        Engine::UdpNetwork::SetOpener(std::move(previous));
        Engine::DataFolder::SetAssetsPath({});
        VL::Utils::Singleton<>::ResetForTests();
    }
    // Writes the names as a JSON array, for example {"hosts": ["a","b"]}. They are not escaped, so
    // they must hold no quotes or backslashes.
    void WriteHosts(const std::vector<std::string>& hosts) {
        std::filesystem::create_directories(dir.Path() / "Resources" / "Network");
        std::ofstream file(dir.Path() / "Resources" / "Network" / "TimeServers.json");
        file << "{\"hosts\": [";
        for (std::size_t i = 0; i < hosts.size(); ++i) file << (i ? "," : "") << '"' << hosts[i] << '"';
        file << "]}";
    }
    // Keeps the opener it replaces for TearDown to put back. Call it once a test: a second call
    // would overwrite the original with the test's own.
    void UseOpener(Engine::UdpNetwork::Opener opener) { previous = Engine::UdpNetwork::SetOpener(std::move(opener)); }
    // Write the hosts and set the opener first: the clock begins its lookup without a frame being
    // stepped, as the slow name server test relies on.
    MetaTimeManager* StartClock() { return Engine::GameObject::Create("Meta")->AddComponent<MetaTimeManager>(); }

    TestSupport::TempDir dir;
    Engine::UdpNetwork::Opener previous;
};

// The server's time is 1500 days and a quarter of a second past the build date, at 10,000,000
// ticks a second, so the fraction of a second must survive the exchange as well.
TEST_F(DesktopClockTest, RoundTripWithALocalServer) {
    // Inside the era the clock believes, a few years after the build.
    const DateTime serverTime{SntpPacket::BuildDate().ticks + int64_t{1500} * 86'400 * 10'000'000 + 2'500'000};
    LocalSntpResponder responder(serverTime);
    ASSERT_NE(responder.Port(), 0);
    WriteHosts({"127.0.0.1:" + std::to_string(responder.Port())});
    UseOpener(&Desktop::PosixUdpSocket::Open);
    MetaTimeManager* clock = StartClock();
    clock->SetDeviceClock([] { return *DateTime::FromParts(2026, 12, 18, 17, 0, 0); });
    // Frames as long as the real time they take, so the clock's time-out means real seconds.
    auto last = std::chrono::steady_clock::now();
    // Each frame sleeps at least 2 ms, so the loop allows at least 10 seconds before giving up.
    for (int frame = 0; frame < 5000 && !clock->syncDone(); ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto now = std::chrono::steady_clock::now();
        Step(std::chrono::duration<float>(now - last).count());
        last = now;
    }
    ASSERT_TRUE(clock->syncDone()) << (log.Messages(Engine::LogLevel::Info).empty() ? std::string("no log")
                                                                                   : log.Messages(Engine::LogLevel::Info).back());
    Step();
    EXPECT_EQ(clock->utcNow(), serverTime);
    const std::vector<std::vector<uint8_t>> requests = responder.Requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].size(), 48u);
    // 0x23 is 00 100 011 in bits: no leap warning, version 4, client mode.
    EXPECT_EQ(requests[0][0], 0x23);
    EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(DesktopClockTest, ASlowNameServerNeverHoldsAFrame) {
    HeldResolver resolver;
    WriteHosts({"slow.test", "slower.test"});
    int opened = 0;
    UseOpener([&](std::string& error) -> std::unique_ptr<Engine::IUdpSocket> {
        ++opened;
        // Both hosts' sockets get the same held resolver, so one Release() frees both lookups.
        return Desktop::PosixUdpSocket::OpenWith(resolver.Get(), error);
    });
    MetaTimeManager* clock = StartClock();
    resolver.WaitUntilEntered();
    // Every frame returns while the lookup is held; the host fails on the clock's time-out.
    StepSeconds(5.2f);
    // 5.2 seconds is just past the 5000 ms limit, so exactly one host has failed, and the clock
    // goes on to the second.
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Messages(Engine::LogLevel::Info).back().find("within 5000 ms while resolving the name"),
              std::string::npos);
    EXPECT_TRUE(clock->syncing());
    EXPECT_EQ(opened, 1);
    // The next host's lookup starts a second thread; the first one is still held.
    StepSeconds(1.1f);
    EXPECT_EQ(opened, 2);
    // The clock goes while both lookups are held, and before the locals its opener captured by
    // reference go out of scope.
    Engine::Object::DestroyImmediate(clock);
    resolver.Release();
}

TEST(PosixUdpSocketTest, ClosingDuringALookupReturnsAtOnceAndALaterAnswerIsDropped) {
    HeldResolver resolver;
    std::string error;
    std::unique_ptr<Desktop::PosixUdpSocket> socket = Desktop::PosixUdpSocket::OpenWith(resolver.Get(), error);
    ASSERT_TRUE(socket) << error;
    EXPECT_EQ(socket->BeginResolve("held.test", 123, error), Engine::UdpStatus::Pending);
    Engine::UdpAddress address;
    EXPECT_EQ(socket->PollResolve(address, error), Engine::UdpStatus::Pending);
    // The lookup is let go only on the next line, so a destructor that joined its thread would
    // hang here.
    socket.reset();
    resolver.Release();
}

TEST(PosixUdpSocketTest, ALookupFoundIsTheAddressWithThePortAsked) {
    HeldResolver resolver;
    std::string error;
    std::unique_ptr<Desktop::PosixUdpSocket> socket = Desktop::PosixUdpSocket::OpenWith(resolver.Get(), error);
    ASSERT_TRUE(socket) << error;
    ASSERT_EQ(socket->BeginResolve("held.test", 4123, error), Engine::UdpStatus::Pending);
    resolver.Release();
    Engine::UdpAddress address;
    // The lookup's thread hands its answer over just after the resolver returns.
    Engine::UdpStatus status = Engine::UdpStatus::Pending;
    // Bounded to 5000 polls, so an answer that never comes fails the check below instead of
    // hanging.
    for (int i = 0; i < 5000 && status == Engine::UdpStatus::Pending; ++i) {
        status = socket->PollResolve(address, error);
        if (status == Engine::UdpStatus::Pending) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(status, Engine::UdpStatus::Done);
    EXPECT_EQ(address.ToText(), "127.0.0.1:4123");
    // A dotted address needs no lookup at all.
    ASSERT_EQ(socket->BeginResolve("10.1.2.3", 99, error), Engine::UdpStatus::Pending);
    EXPECT_EQ(socket->PollResolve(address, error), Engine::UdpStatus::Done);
    EXPECT_EQ(address, (Engine::UdpAddress{0x0A01'0203u, 99}));
}

TEST(PosixUdpSocketTest, ANameTheSystemCannotFindFails) {
    std::string error;
    uint32_t ipv4 = 0;
    // The reserved top-level name never resolves.
    EXPECT_FALSE(Desktop::PosixUdpSocket::ResolveWithSystem("no-such-host.invalid", ipv4, error));
    // A failed lookup must also say why.
    EXPECT_FALSE(error.empty());
}

TEST(PosixUdpSocketTest, NothingReceivedIsPendingAndADatagramComesWithItsSender) {
    std::string error;
    std::unique_ptr<Engine::IUdpSocket> socket = Desktop::PosixUdpSocket::Open(error);
    ASSERT_TRUE(socket) << error;
    std::vector<uint8_t> datagram;
    Engine::UdpAddress from;
    // Nothing has been sent yet, so a receive that blocked would hang the test here.
    EXPECT_EQ(socket->ReceiveFrom(datagram, from, error), Engine::UdpStatus::Pending);

    const DateTime serverTime = *DateTime::FromParts(2030, 1, 1);
    LocalSntpResponder responder(serverTime);
    const Engine::UdpAddress server{0x7F00'0001u, responder.Port()};
    // The smallest SNTP request: a 48-byte header, all zero but for its first byte.
    std::vector<uint8_t> request(48, 0);
    request[0] = 0x23;
    ASSERT_EQ(socket->SendTo(server, request, error), Engine::UdpStatus::Done) << error;
    Engine::UdpStatus status = Engine::UdpStatus::Pending;
    for (int i = 0; i < 5000 && status == Engine::UdpStatus::Pending; ++i) {
        status = socket->ReceiveFrom(datagram, from, error);
        if (status == Engine::UdpStatus::Pending) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(status, Engine::UdpStatus::Done) << error;
    EXPECT_EQ(datagram.size(), 48u);
    // Compares address and port, so both must come back in the form SendTo was given them.
    EXPECT_EQ(from, server);
}

}  // namespace
