/*
 * Drives VelmoraProvider's chain of telemetry posts against a fake HTTP client and a clock under
 * the test's control. Each post sends a fixed form; its answer decides the wait before the next
 * one, 720 seconds after a success and 30 after a failure. A gain of focus posts at once and
 * restarts the chain instead of adding a second. The tests answer posts by index, step frames to
 * deliver the answers and count the requests. Screen values and clock are static, so the fixture
 * puts them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Screen.h"
#include "framework/analytics/VelmoraProvider.h"
#include "support/FakeHttpClient.h"
#include "AnalyticsTestSupport.h"

namespace AnalyticsTests {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Uses https, which the provider accepts from any host; the refusal test covers the addresses it
// turns down.
constexpr const char* kEndpoint = "https://telemetry.example.org/sync";

class VelmoraProviderTest : public AnalyticsTest {
protected:
    void SetUp() override {
        AnalyticsTest::SetUp();
        // The waits between posts count the engine's real time, which the test steps.
        VelmoraProvider::SetClock([] { return Engine::Time::RealtimeAsDouble(); });
        Engine::Screen::SetSize(1920, 1080);
        // A fraction above one half, so the form's "96" shows that the value is cut and not
        // rounded to 97.
        Engine::Screen::SetDpi(96.7f);
    }
    void TearDown() override {
        Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight);
        Engine::Screen::SetDpi(Engine::Screen::kDefaultDpi);
        // An empty function restores the system's steady clock. It also drops a clock that refers
        // to a test's local variable, which is gone by now.
        VelmoraProvider::SetClock({});
        AnalyticsTest::TearDown();
    }

    VelmoraProvider* Start(const std::string& endpoint = kEndpoint) {
        StartManager([&](Engine::GameObject* o) {
            telemetry = Engine::GameObject::Create("Telemetry", o->GetTransform())->AddComponent<VelmoraProvider>();
            telemetry->production.Allowed = true;
            telemetry->development.Allowed = true;
            telemetry->m_EndPointURL = endpoint;
        });
        return telemetry.Get();
    }
    // Counts every request made so far, answered or not, so the newest has index Posts() - 1.
    std::size_t Posts() const { return http.Requests().size(); }
    // Answers the last post and lets the answer arrive.
    void AnswerLast(long status) {
        // Needs at least one post: with none, the unsigned subtraction wraps round to a huge
        // index.
        http.Respond(Posts() - 1, status);
        Step(0.1f);
    }
    // Steps `seconds` of real time in quarter seconds.
    void Wait(float seconds) { StepSeconds(seconds, 0.25f); }

    TestSupport::FakeHttpClient http;
    Engine::Handle<VelmoraProvider> telemetry;
};

TEST_F(VelmoraProviderTest, StartUpPostsTheFormInItsFixedOrder) {
    device.Info().installerName = "";
    ASSERT_TRUE(Start());
    ASSERT_EQ(Posts(), 1u);
    const auto& sent = http.Requests()[0];
    EXPECT_EQ(sent.url, kEndpoint);
    EXPECT_FLOAT_EQ(sent.timeoutSeconds, 10.0f);
    // Names, values and order are compared together. An empty installer is still sent as a field,
    // and a missing referrer becomes "unknown".
    EXPECT_EQ(sent.fields, (Fields{{"native_id", kUserId},
                                   {"ver", "1.2.3"},
                                   {"referrer", "unknown"},
                                   {"valid", "1"},
                                   {"os_version", "Linux 6.1.0 x86_64 (Test OS)"},
                                   {"gpu", "Test GPU"},
                                   {"cpu", "Test CPU"},
                                   {"memory", "8192"},
                                   {"width", "1920"},
                                   {"height", "1080"},
                                   {"dpi", "96"},
                                   {"installer", ""},
                                   {"platform_id", "and"}}));
    EXPECT_TRUE(telemetry->IsInitialized());
}

TEST_F(VelmoraProviderTest, EachPostReadsTheDeviceAfresh) {
    Start();
    AnswerLast(200);
    device.Info().installerName = "org.store";
    device.Info().appVersion = "1.3.0";
    // A gain of focus brings the second post at once, without the 720-second wait, so the changed
    // device values can be seen.
    telemetry->OnApplicationFocus(true);
    ASSERT_EQ(Posts(), 2u);
    // Positions 1 and 11 rely on the fixed field order checked by the start-up test.
    EXPECT_EQ(http.Requests()[1].fields[1], (std::pair<std::string, std::string>{"ver", "1.3.0"}));
    EXPECT_EQ(http.Requests()[1].fields[11], (std::pair<std::string, std::string>{"installer", "org.store"}));
}

TEST_F(VelmoraProviderTest, AfterASuccessTheNextPostComesIn720SecondsOfRealTime) {
    Start();
    AnswerLast(200);
    // Stops scaled time, so posts that still arrive prove the wait runs on real time.
    Engine::Time::SetTimeScale(0.0f);
    // 719 seconds fall short of 720; the next 1.5 seconds pass it, with room for the
    // quarter-second steps.
    Wait(719.0f);
    EXPECT_EQ(Posts(), 1u);
    Wait(1.5f);
    EXPECT_EQ(Posts(), 2u);
    // 204 counts as a success like 200: the next wait is again 720 seconds, not 30.
    AnswerLast(204);
    Wait(720.5f);
    EXPECT_EQ(Posts(), 3u);
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(VelmoraProviderTest, AnErrorAnswerRetriesEvery30SecondsUntilASuccess) {
    Start();
    AnswerLast(500);
    Wait(29.5f);
    EXPECT_EQ(Posts(), 1u);
    Wait(1.0f);
    ASSERT_EQ(Posts(), 2u);
    // Index 1 is the second post. It gets no status at all, and the 30-second retry applies just
    // as after the 500.
    http.Fail(1, Engine::HttpError::Timeout, "timed out");
    Step(0.1f);
    Wait(30.5f);
    ASSERT_EQ(Posts(), 3u);
    AnswerLast(200);
    // Retrying must have stopped: 700 seconds would hold many 30-second waits. The further 21
    // seconds bring the total to 721 and so the regular post.
    Wait(700.0f);
    EXPECT_EQ(Posts(), 3u);
    Wait(21.0f);
    EXPECT_EQ(Posts(), 4u);
}

// The waits count time, not frames: frames stepped far faster than they say (an unpaced
// headless run) bring no retry before the clock has moved on 30 seconds.
TEST_F(VelmoraProviderTest, TheRetryWaitsForTheClockWhateverPaceTheFramesKeep) {
    double clockSeconds = 1000.0;
    // Replaces the fixture's clock by one that moves only when the test changes the variable; Step
    // no longer affects it.
    VelmoraProvider::SetClock([&clockSeconds] { return clockSeconds; });
    Start();
    AnswerLast(500);
    Wait(100.0f);
    EXPECT_EQ(Posts(), 1u) << "100 seconds of frames while the clock stood still";
    clockSeconds += 29.0;
    Step(0.1f);
    EXPECT_EQ(Posts(), 1u);
    // 29 + 1 makes exactly 30 seconds, and that is enough: the wait ends when the limit is
    // reached, not after it.
    clockSeconds += 1.0;
    Step(0.1f);
    EXPECT_EQ(Posts(), 2u);

    // Without a clock set, the system's steady clock: frames of 3 seconds each bring no retry.
    VelmoraProvider::SetClock({});
    // Posts at once, and its wait is then measured with the steady clock just restored.
    telemetry->SendHeartbeat();
    Step(0.1f);
    ASSERT_EQ(Posts(), 3u);
    AnswerLast(500);
    // 300 seconds of frame time pass in a tiny part of that in real time, so the 30-second retry
    // must not come.
    for (int i = 0; i < 100; ++i) Step(3.0f);
    EXPECT_EQ(Posts(), 3u);
}

// The wait starts with the answer, not with the post. 800 seconds exceed both waits, yet the first
// request stays the only one and is still pending.
TEST_F(VelmoraProviderTest, APostThatNeverAnswersHoldsTheChainWithoutMorePosts) {
    Start();
    Wait(800.0f);
    EXPECT_EQ(Posts(), 1u);
    EXPECT_EQ(http.PendingCount(), 1u);
}

TEST_F(VelmoraProviderTest, FocusGainsRestartTheOneChain) {
    Start();
    // Start-up followed by the first focus gain: two posts at once.
    telemetry->OnApplicationFocus(true);
    EXPECT_EQ(Posts(), 2u);
    // Nine more gains bring the count from 2 to 11; the loss of focus after them posts nothing.
    for (int i = 0; i < 9; ++i) telemetry->OnApplicationFocus(true);
    telemetry->OnApplicationFocus(false);
    ASSERT_EQ(Posts(), 11u);
    // All eleven are answered with success before the next frame. If each answer kept a chain of
    // its own, several posts would come together after 720 seconds.
    for (std::size_t i = 0; i < Posts(); ++i) http.Respond(i, 200);
    Step(0.1f);
    Wait(719.0f);
    EXPECT_EQ(Posts(), 11u);
    Wait(1.5f);
    EXPECT_EQ(Posts(), 12u) << "one chain, not ten";
    AnswerLast(200);
    Wait(721.0f);
    EXPECT_EQ(Posts(), 13u);
}

TEST_F(VelmoraProviderTest, RefusedProviderPostsNothing) {
    // A null `warning` means that the refusal must be silent.
    struct Case {
        const char* endpoint;
        bool allowed;
        const char* warning;
    };
    // An empty endpoint and a provider that isn't allowed are ordinary ways to be off and log
    // nothing; an address with an unacceptable scheme logs why.
    const Case cases[] = {
        {"", true, nullptr},
        {kEndpoint, false, nullptr},
        {"http://telemetry.example.org/sync", true, "Telemetry is off: plain http is accepted only for a loopback address"},
        {"ftp://example.org/sync", true, "Telemetry is off: only https addresses are used"},
    };
    for (const Case& c : cases) {
        // The log is shared by all rows, so an earlier row's warning would be counted again.
        log.Clear();
        Engine::GameObject* object = Engine::GameObject::Create("T");
        auto* provider = object->AddComponent<VelmoraProvider>();
        provider->m_EndPointURL = c.endpoint;
        provider->production.Allowed = provider->development.Allowed = c.allowed;
        AnalyticsSettings settings;
        EXPECT_FALSE(provider->Initialize(settings)) << c.endpoint;
        // Start-up and a gain of focus are what make an accepted provider post; after a refusal
        // both must do nothing.
        provider->OnUser();
        provider->OnApplicationFocus(true);
        EXPECT_FALSE(provider->IsInitialized());
        EXPECT_EQ(log.Warnings(), c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    }
    // Checked after the loop, so it covers all four rows at once.
    EXPECT_EQ(Posts(), 0u);
}

}  // namespace
}  // namespace AnalyticsTests
