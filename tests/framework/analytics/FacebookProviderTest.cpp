/*
 * Checks how FacebookWrapper holds calls back until the social-network service is ready, and how
 * FacebookProvider turns analytics events into app events and purchases. The first wrapper call
 * starts the service; calls wait in a bounded queue until readiness is signalled, possibly on
 * another thread, and then run when the main-thread queue is drained. Wrapper and main-thread
 * queue are static state shared by the tests, so the fixture resets them. The mapping test starts
 * with a ready service and so needs no drain.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/MainThreadQueue.h"
#include "framework/analytics/FacebookProvider.h"
#include "AnalyticsTestSupport.h"

namespace AnalyticsTests {
namespace {

using Strings = std::vector<std::string>;

// A social-network service that is ready only once the test says so; records each call with the
// id of the thread that made it.
class RecordingSocialNetwork final : public ISocialNetworkService {
public:
    // Answers IsInitialized. Setting it before any call makes the wrapper skip its queue.
    bool ready = false;
    int initCalls = 0;
    // Empty until the wrapper has called Init. Signalling readiness before that would call an
    // empty std::function, which throws.
    std::function<void()> onInit;
    ThreadedCalls received;
    // An alias and not a copy: clearing it empties the very list that Add fills.
    Strings& calls = received.calls;

    bool IsInitialized() const override { return ready; }
    // Keeps the callback without running it, so the service stays in its starting phase until the
    // test ends it.
    void Init(std::function<void()> done) override {
        ++initCalls;
        onInit = std::move(done);
    }
    void ActivateApp() override { Add("ActivateApp"); }
    void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum, const EventData& parameters) override {
        // The value appears only when there is one: "b" with 2.5 gives "AppEvent b 2.5{}", "a"
        // without gives "AppEvent a{}".
        Add("AppEvent " + logEvent + (valueToSum ? " " + ValueText(*valueToSum) : "") + DebugProvider::DataText(&parameters));
    }
    void LogPurchase(float amount, const std::string& currency, const EventData& parameters) override {
        Add("Purchase " + ValueText(amount) + " " + currency + DebugProvider::DataText(&parameters));
    }
    // Becomes ready and signals from a thread of its own, as the real service may.
    void BecomeReadyOnAnotherThread() {
        RunOnAnotherThread([this] {
            // Set before the callback, so that whoever reacts to the signal already finds the
            // service initialized.
            ready = true;
            onInit();
        });
    }

private:
    void Add(const std::string& call) { received.Add(call); }
};

class FacebookTest : public AnalyticsTest {
protected:
    void SetUp() override {
        AnalyticsTest::SetUp();
        // The reset comes first, so the service is installed on a wrapper without calls or state
        // from an earlier test.
        FacebookWrapper::ResetForTests();
        FacebookWrapper::SetService(service);
    }
    void TearDown() override {
        FacebookWrapper::ResetForTests();
        // Work still posted to the static queue would otherwise run during a later test.
        Engine::MainThreadQueue::Clear();
        AnalyticsTest::TearDown();
    }
    std::shared_ptr<RecordingSocialNetwork> service = std::make_shared<RecordingSocialNetwork>();
};

TEST_F(FacebookTest, CallsBeforeTheServiceIsReadyRunInOrderOnTheMainThreadOnceItIs) {
    // This call triggers Init; all three wait, since `ready` is still false.
    FacebookWrapper::LogAppEvent("a", std::nullopt, {});
    FacebookWrapper::LogAppEvent("b", 2.5f, {});
    FacebookWrapper::LogPurchase(0.99f, "EUR", EventData{{"fb_content_id", std::string("Gems")}});
    EXPECT_EQ(service->initCalls, 1) << "the first call starts the service, later ones do not";
    EXPECT_EQ(FacebookWrapper::QueuedCount(), 3u);
    service->BecomeReadyOnAnotherThread();
    EXPECT_TRUE(service->calls.empty()) << "nothing runs on the service's thread";
    // The signal has only posted work; draining here runs the three calls on the test's own
    // thread, in the order they were made.
    Engine::MainThreadQueue::Drain();
    EXPECT_EQ(service->calls, (Strings{"AppEvent a{}", "AppEvent b 2.5{}", "Purchase 0.99 EUR{fb_content_id(Gems)}"}));
    EXPECT_TRUE(service->received.AllOnThisThread());
    FacebookWrapper::LogAppEvent("d", std::nullopt, {});
    EXPECT_EQ(service->calls.back(), "AppEvent d{}") << "a call once ready goes straight through";
    EXPECT_EQ(FacebookWrapper::QueuedCount(), 0u);
}

TEST_F(FacebookTest, TheWaitingQueueIsBoundedAndDropsItsOldestCallsWithAWarning) {
    // Three calls more than fit, so e0, e1 and e2 are pushed out and e3 becomes the oldest one
    // left.
    const std::size_t total = FacebookWrapper::MaxQueuedCalls + 3;
    for (std::size_t i = 0; i < total; ++i) FacebookWrapper::LogAppEvent("e" + std::to_string(i), std::nullopt, {});
    EXPECT_EQ(FacebookWrapper::QueuedCount(), FacebookWrapper::MaxQueuedCalls);
    // The count constructor, three copies of one text: each dropped call logs its own warning.
    EXPECT_EQ(log.Warnings(), Strings(3, FacebookWrapper::QueueFullWarning));
    service->BecomeReadyOnAnotherThread();
    Engine::MainThreadQueue::Drain();
    ASSERT_EQ(service->calls.size(), FacebookWrapper::MaxQueuedCalls);
    EXPECT_EQ(service->calls.front(), "AppEvent e3{}");
    // Numbering starts at 0, so the newest call is total - 1; it must survive, since the oldest
    // are the ones dropped.
    EXPECT_EQ(service->calls.back(), "AppEvent e" + std::to_string(total - 1) + "{}");
}

// `expected` lists all calls one event causes; there can be two, as for Involved, or none.
struct MappingCase {
    const char* description;
    std::function<void()> send;
    Strings expected;
};

TEST_F(FacebookTest, EventsMapToAppEventsAndPurchases) {
    // Must precede StartManager: the start-up events then go straight through and can be compared
    // without draining.
    service->ready = true;
    StartManager([&](Engine::GameObject* o) {
        auto* p = Engine::GameObject::Create("FB", o->GetTransform())->AddComponent<FacebookProvider>();
        p->production.Allowed = p->development.Allowed = true;
    });
    EXPECT_EQ(service->calls, (Strings{"ActivateApp", "AppEvent user{Valid(True), Version(1.2.3), VersionXY(1.2)}",
                                       "AppEvent user_install{Valid(True), Version(1.2.3), VersionXY(1.2)}"}));
    static const EventData data{{"Grinds", 4}};
    // Keys made from the event follow the caller's data: level 7 with Grinds gives Grinds(4),
    // fb_level(007). A design event is named by its first element, so path_1 is the second one,
    // while progressions and milestones have fixed names and number their path from the first
    // element.
    const MappingCase cases[] = {
        {"involved", [] { AnalyticsManager::Involved(""); },
         {"AppEvent user_involved{}", "AppEvent fb_mobile_tutorial_completion{}"}},
        {"involved with a name", [] { AnalyticsManager::Involved("Meta"); },
         {"AppEvent user_involved_Meta{}", "AppEvent fb_mobile_tutorial_completion{fb_content_id(Meta)}"}},
        {"level", [] { AnalyticsManager::LevelUp(7, &data); },
         {"AppEvent fb_mobile_level_achieved{Grinds(4), fb_level(007)}"}},
        {"level without data", [] { AnalyticsManager::LevelUp(12, nullptr); },
         {"AppEvent fb_mobile_level_achieved{fb_level(012)}"}},
        {"purchase", [] { AnalyticsManager::Business("Pack", "Gems", "Shop", StoreProduct("EUR", "0.99", "")); },
         {"Purchase 0.99 EUR{fb_content_id(Gems), fb_content_type(Pack), cart_type(Shop)}"}},
        {"progression with score", [] { AnalyticsManager::Progression(AnalyticsProgression::Complete, "C", "S", 3); },
         {"AppEvent progression{status(complete), score(3), path_1(C), path_2(S)}"}},
        {"progression of six sends five", [] {
             // Six elements go in and five path parameters come out; the "6" is dropped, the event
             // is still sent.
             AnalyticsManager::Progression(AnalyticsProgression::Fail, {"1", "2", "3", "4", "5", "6"}, std::nullopt);
         },
         {"AppEvent progression{status(fail), path_1(1), path_2(2), path_3(3), path_4(4), path_5(5)}"}},
        {"milestone", [] { AnalyticsManager::Milestone(AnalyticsMilestone::Beaten, "Stage", "2", &data); },
         {"AppEvent milestone_beaten{Grinds(4), path_1(Stage), path_2(2)}"}},
        {"design", [] { AnalyticsManager::Design({"Car", "Unlocked", "Tank"}, &data); },
         {"AppEvent Car{Grinds(4), path_1(Unlocked), path_2(Tank)}"}},
        {"resource sends nothing", [] { AnalyticsManager::ResourceSink("Gold", 1.0f, "a", "b"); }, {}},
    };
    for (const MappingCase& c : cases) {
        // The first round also has to get rid of the start-up lines compared above.
        service->calls.clear();
        c.send();
        EXPECT_EQ(service->calls, c.expected) << c.description;
    }
    // Several rows pass this same object, so a parameter such as fb_level added to it directly
    // would leak into the rows after it.
    EXPECT_EQ(data.Entries().size(), 1u) << "the caller's data is not changed";
}

}  // namespace
}  // namespace AnalyticsTests
