/*
 * Runs the telemetry provider through the real curl client against a local server and checks what
 * it posts and when it posts again. Two clocks are involved: sockets need wall time, while the
 * provider's waits count engine time, which moves only as Frame steps the runtime. FramesUntil
 * therefore sleeps between frames to let the network progress, and Advance covers minutes of
 * engine time without sleeping.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LocalHttpServer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/InstallId.h"
#include "framework/analytics/VelmoraProvider.h"
#include "platform/desktop/CurlHttpClient.h"
#include "support/FakeDevice.h"
#include "support/LogCapture.h"

using DesktopTest::LocalHttpServer;
using VL::Analytics::VelmoraProvider;

namespace {

// Passes every request to the real client and counts them.
class CountingClient final : public Engine::IHttpClient {
public:
    // The inner client is shared with the fixture, which polls it directly; this wrapper only sees
    // the posts.
    explicit CountingClient(std::shared_ptr<Desktop::CurlHttpClient> inner) : m_inner(std::move(inner)) {}
    std::shared_ptr<Engine::HttpRequest> PostForm(const std::string& url, const Engine::HttpForm& form,
                                                  float timeoutSeconds,
                                                  Engine::HttpRequest::Completion completion) override {
        ++posts;
        lastTimeout = timeoutSeconds;
        return m_inner->PostForm(url, form, timeoutSeconds, std::move(completion));
    }
    int posts = 0;
    float lastTimeout = 0.0f;

private:
    std::shared_ptr<Desktop::CurlHttpClient> m_inner;
};

// The telemetry provider over the real desktop client, against a sink on 127.0.0.1. The
// engine's clock is stepped by hand while the client is polled each frame, as the loop does.
class VelmoraTelemetryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SetInstallIdForTesting("00112233445566778899aabbccddeeff");
        previous = Engine::Http::SetClient(counter);
        // The waits between posts count the engine's real time, which the test steps.
        VelmoraProvider::SetClock([] { return Engine::Time::RealtimeAsDouble(); });
    }
    // The clock, client and install id are set outside the fixture and would outlast it, so each
    // is put back before the members are destroyed.
    void TearDown() override {
        VelmoraProvider::SetClock({});
        Engine::Http::SetClient(previous);
        Engine::SetInstallIdForTesting("");
    }

    // Access and address are set before Initialize. The first post goes out within this call,
    // before a frame has run, so the server's answer must be chosen beforehand.
    VelmoraProvider* Start(const std::string& url) {
        auto* provider = Engine::GameObject::Create("Telemetry")->AddComponent<VelmoraProvider>();
        provider->production.Allowed = provider->development.Allowed = true;
        provider->m_EndPointURL = url;
        EXPECT_TRUE(provider->Initialize(VL::Analytics::AnalyticsSettings{}));
        provider->OnUser();
        return provider;
    }
    // One frame: the client's poll, then the engine's step of `dt` seconds.
    void Frame(float dt = 0.01f) {
        client->Poll();
        runtime.Step(dt);
    }
    // Runs frames a few milliseconds apart until `done`, at most a bounded number.
    bool FramesUntil(const std::function<bool()>& done) {
        // The bound is 2000 frames of 0.01 s, at most 20 seconds of engine time but at least 6 of
        // wall time, so a condition that never comes fails instead of hanging.
        for (int i = 0; i < 2000 && !done(); ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return done();
    }
    // Steps `seconds` of the engine's real time quickly, polling on the way.
    void Advance(float seconds) {
        // A step of 0.25 is exact in binary, so the sum does not drift: 1.5 seconds are exactly 6
        // frames. Other lengths round up to the next quarter.
        for (float t = 0.0f; t < seconds; t += 0.25f) Frame(0.25f);
    }

    TestSupport::LogCapture log;
    TestSupport::FakeDevice device;
    Engine::Runtime runtime;
    std::shared_ptr<Desktop::CurlHttpClient> client = std::make_shared<Desktop::CurlHttpClient>();
    // Built from client, so it must be declared after it.
    std::shared_ptr<CountingClient> counter = std::make_shared<CountingClient>(client);
    std::shared_ptr<Engine::IHttpClient> previous;
};

// The names of an urlencoded body, in order.
std::vector<std::string> FieldNames(const std::string& body) {
    std::vector<std::string> names;
    std::size_t at = 0;
    // With <=, a trailing '&' still yields a last, empty name, and an empty body yields one empty
    // name. "a=1&b=2" gives a, then b from position 4.
    while (at <= body.size()) {
        const std::size_t end = body.find('&', at);
        const std::string pair = body.substr(at, end == std::string::npos ? std::string::npos : end - at);
        names.push_back(pair.substr(0, pair.find('=')));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return names;
}

TEST_F(VelmoraTelemetryTest, PostsTheHeartbeatFormToTheSinkThenWaits720Seconds) {
    LocalHttpServer server;
    server.Answer(200, "ok");
    Start(server.Url());
    // The server counts a request before the client has its answer, so both conditions are needed
    // before the wait is measured.
    ASSERT_TRUE(FramesUntil([&] { return server.RequestCount() == 1 && client->PendingCount() == 0; }));
    const auto received = server.Requests()[0];
    EXPECT_EQ(received.head.rfind("POST /sync HTTP/1.1\r\n", 0), 0u) << received.head;
    EXPECT_NE(received.head.find("application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_EQ(FieldNames(received.body),
              (std::vector<std::string>{"native_id", "ver", "referrer", "valid", "os_version", "gpu", "cpu", "memory",
                                        "width", "height", "dpi", "installer", "platform_id"}));
    EXPECT_EQ(received.body.rfind("native_id=00112233445566778899aabbccddeeff&ver=1.2.3&referrer=unknown&valid=1&", 0), 0u)
        << received.body;
    // 700 seconds stay short of the 720, and the 21 below pass it. The gap leaves room for the
    // frames already run while waiting.
    Advance(700.0f);
    EXPECT_EQ(server.RequestCount(), 1u);
    Advance(21.0f);
    EXPECT_TRUE(FramesUntil([&] { return server.RequestCount() == 2; }));
}

TEST_F(VelmoraTelemetryTest, AnErrorAnswerRetriesAfter30Seconds) {
    LocalHttpServer server;
    server.Answer(503, "busy");
    Start(server.Url());
    ASSERT_TRUE(FramesUntil([&] { return server.RequestCount() == 1 && client->PendingCount() == 0; }));
    Advance(29.0f);
    EXPECT_EQ(server.RequestCount(), 1u);
    // Changed before the 30 seconds are up, so the retry is the request that succeeds.
    server.Answer(200, "ok");
    Advance(1.5f);
    ASSERT_TRUE(FramesUntil([&] { return server.RequestCount() == 2 && client->PendingCount() == 0; }));
    // Twice the retry wait: a provider still on the short interval would have posted again.
    Advance(60.0f);
    EXPECT_EQ(server.RequestCount(), 2u) << "a success waits the long interval";
}

TEST_F(VelmoraTelemetryTest, ASinkThatNeverAnswersLeavesTheFramesRunning) {
    LocalHttpServer server;
    server.Hold();
    Start(server.Url());
    ASSERT_TRUE(FramesUntil([&] { return server.RequestCount() == 1; }));
    const int64_t before = Engine::Time::FrameCount();
    // No sleeping here: an open request must not stop polling or stepping.
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(Engine::Time::FrameCount(), before + 100);
    EXPECT_EQ(client->PendingCount(), 1u);
    Advance(60.0f);
    EXPECT_EQ(server.RequestCount(), 1u) << "no second post while the first is open";
    server.Release();
}

TEST_F(VelmoraTelemetryTest, ARefusedConnectionRetriesAfter30Seconds) {
    // A port that was just free: bound, then closed, so connecting to it is refused.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the system to pick a free one, and getsockname below reads back which
    // it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    close(probe);

    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/sync";
    Start(url);
    // No server is there to count requests, so the wrapper's count stands in.
    ASSERT_EQ(counter->posts, 1);
    EXPECT_FLOAT_EQ(counter->lastTimeout, 10.0f);
    ASSERT_TRUE(FramesUntil([&] { return client->PendingCount() == 0; }));
    Advance(29.0f);
    EXPECT_EQ(counter->posts, 1);
    // 29 + 1.5 passes the 30 seconds. The count rises as the post is made, so no further frames
    // are needed before checking it.
    Advance(1.5f);
    EXPECT_EQ(counter->posts, 2) << "the retry went out";
}

}  // namespace
