/*
 * Follows FirebaseProvider from its dependency check through an optional repair to its set-up,
 * then checks the events it sends. If the dependencies are unavailable the provider starts a
 * repair, whose end is signalled on another thread and acted on in the next Step; a second check
 * then decides between set-up and an error. Events go to the service whether or not the set-up is
 * done, but scene changes are reported only after it. The expected lines are therefore kept in two
 * lists, whose order depends on when the set-up happens.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/io/AtomicFile.h"
#include "engine/platform/MainThreadQueue.h"
#include "framework/analytics/FirebaseProvider.h"
#include "AnalyticsTestSupport.h"

namespace AnalyticsTests {
namespace {

using Strings = std::vector<std::string>;

// The log service's lines, recorded; its dependency answers come from `statuses` in turn (the
// last one repeats), and a repair ends only when the test ends it, from a thread of its own.
class RecordingAppAnalytics final : public AppAnalyticsLogService {
public:
    // The base class is constructed before `received`, so the sink must not run until construction
    // is over; capturing `this` alone touches no member.
    RecordingAppAnalytics() : AppAnalyticsLogService([this](const std::string& line) { received.Add(line); }) {}

    ThreadedCalls received;
    // The same list under a shorter name, so clearing it clears what the sink has recorded.
    Strings& calls = received.calls;
    // One Available by default, so tests that don't set this get a set-up without a repair. It
    // must not be empty, because CheckDependencies reads its front.
    std::deque<DependencyStatus> statuses{DependencyStatus::Available};
    std::function<void()> repairDone;
    int repairs = 0;

    DependencyStatus CheckDependencies() override {
        const DependencyStatus status = statuses.front();
        // The last entry is never removed. {UnavailableUpdating, Available} answers the first
        // check with the former and later checks with the latter; a single UnavailableMissing
        // answers every check.
        if (statuses.size() > 1) statuses.pop_front();
        return status;
    }
    // Returns at once and keeps the callback, which leaves the provider waiting for as long as the
    // test wants.
    void FixDependenciesAsync(std::function<void()> done) override {
        ++repairs;
        repairDone = std::move(done);
    }
    // Needs a repair that has been started: before that `repairDone` is empty and calling it
    // throws.
    void EndRepairOnAnotherThread() {
        RunOnAnotherThread([this] { repairDone(); });
    }
};

class FirebaseProviderTest : public AnalyticsTest {
protected:
    void SetUp() override {
        AnalyticsTest::SetUp();
        Engine::SceneManager::SetBuildList({{"Sync", [](Engine::Scene&) {}}, {"Meta", [](Engine::Scene&) {}}});
        // A scene has to be current before the provider starts, since the set-up reports its name.
        // The load is asynchronous and takes the Step below to finish.
        Engine::SceneManager::LoadSceneAsync("Sync");
        Step();
    }
    void TearDown() override {
        // A repair's end may have been posted but not yet run; clearing the static queue keeps it
        // out of the next test.
        Engine::MainThreadQueue::Clear();
        AnalyticsTest::TearDown();
    }
    // The returned pointer does not own the component, which belongs to its game object; it must
    // not be used once that object is destroyed.
    FirebaseProvider* Start() {
        FirebaseProvider* provider = nullptr;
        StartManager([&](Engine::GameObject* o) {
            provider = Engine::GameObject::Create("Firebase", o->GetTransform())->AddComponent<FirebaseProvider>();
            provider->production.Allowed = provider->development.Allowed = true;
            provider->service = service;
        });
        return provider;
    }
    void LoadMeta() {
        Engine::SceneManager::LoadSceneAsync("Meta");
        Step();
    }
    std::shared_ptr<RecordingAppAnalytics> service = std::make_shared<RecordingAppAnalytics>();
};

// What the set-up itself sends, in order. The last line names the scene current at that moment, so
// the list fits only while "Sync" is loaded.
const Strings kSetUp = {"CollectionEnabled True", "UserProperty valid true", std::string("UserId ") + kUserId,
                        "Screen Sync Scene"};
// What the manager's first start sends through the provider. These lines do not wait for the
// set-up.
const Strings kFirstStart = {"Event app_open", "UserProperty install_version 1.2.3",
                             "UserProperty install_version_xy 1.2", "Event user_install"};

// Takes `a` by value, so the shared constants passed in stay as they are.
Strings Concat(Strings a, const Strings& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(FirebaseProviderTest, WithItsDependenciesAvailableTheSetUpCompletesAtOnceAndFollowsTheScenes) {
    Start();
    // With the first check answered Available, the set-up is over before the manager sends its
    // first events.
    EXPECT_EQ(service->calls, Concat(kSetUp, kFirstStart));
    EXPECT_EQ(service->repairs, 0);
    service->calls.clear();
    LoadMeta();
    EXPECT_EQ(service->calls, Strings{"Screen Meta Scene"});
}

TEST_F(FirebaseProviderTest, ARepairEndingOnAnotherThreadCompletesTheSetUpOnTheMainThread) {
    // The first answer starts the repair, the second is for the check made after it.
    service->statuses = {DependencyStatus::UnavailableUpdating, DependencyStatus::Available};
    FirebaseProvider* provider = Start();
    ASSERT_EQ(service->repairs, 1);
    EXPECT_EQ(AnalyticsManager::Instance()->Providers().size(), 1u) << "accepted while the repair runs";
    // The reverse of the direct start: the first-start lines are already there, and none of the
    // set-up lines.
    EXPECT_EQ(service->calls, kFirstStart) << "events meanwhile go to the service as they come";
    service->calls.clear();

    service->EndRepairOnAnotherThread();
    EXPECT_TRUE(service->calls.empty()) << "nothing runs on the service's thread";
    EXPECT_FALSE(provider->IsSetUp());
    // Brings the posted end of the repair to the main thread, where the second check finds
    // Available and the set-up runs.
    Step();
    EXPECT_EQ(service->calls, kSetUp);
    EXPECT_TRUE(service->received.AllOnThisThread());
    service->calls.clear();
    // Proves that a late set-up starts following the scenes just as an immediate one does.
    LoadMeta();
    EXPECT_EQ(service->calls, Strings{"Screen Meta Scene"});
}

TEST_F(FirebaseProviderTest, ARepairThatFailsLogsTheStatusAndTheProviderStays) {
    // The one entry repeats, so the check after the repair fails as well, and its status is what
    // the error names.
    service->statuses = {DependencyStatus::UnavailableMissing};
    FirebaseProvider* provider = Start();
    service->calls.clear();
    service->EndRepairOnAnotherThread();
    Step();
    EXPECT_EQ(log.Errors(), Strings{"Could not resolve all Firebase dependencies: UnavailableMissing"});
    EXPECT_FALSE(provider->IsSetUp());
    EXPECT_TRUE(service->calls.empty());
    // The provider stays in the manager's list, so events still arrive although the set-up never
    // happened.
    AnalyticsManager::Involved("");
    EXPECT_EQ(service->calls, Strings{"Event user_involved"});
    service->calls.clear();
    LoadMeta();
    EXPECT_TRUE(service->calls.empty()) << "scene changes are followed only once set up";
}

TEST_F(FirebaseProviderTest, ARepairEndingAfterTheProviderIsGoneDoesNothing) {
    // The second answer is Available on purpose: a provider still reacting to the repair would
    // complete its set-up and leave lines behind, so an empty list shows that it did not react.
    service->statuses = {DependencyStatus::UnavailableOther, DependencyStatus::Available};
    FirebaseProvider* provider = Start();
    service->calls.clear();
    // The service still holds the callback after this, so the callback outlives the provider it
    // was made for.
    Engine::Object::DestroyImmediate(provider->GetGameObject());
    service->EndRepairOnAnotherThread();
    Step();
    LoadMeta();
    EXPECT_TRUE(service->calls.empty());
    EXPECT_TRUE(log.Errors().empty());
}

// `expected` is compared with everything the one call in `send` produced; an empty list stands for
// an event this provider ignores.
struct MappingCase {
    const char* description;
    std::function<void()> send;
    Strings expected;
};

TEST_F(FirebaseProviderTest, EventsMapToNamedEventsWithTypedParameters) {
    Start();
    // One entry for each kind of value. 5000000000 does not fit in 32 bits, so it shows that the
    // wide integer is not cut. The monostate entry has no value and is left out: seven entries
    // give six parameters.
    static const EventData data{{"Grinds", 4},          {"Big", int64_t{5000000000}}, {"Ratio", 0.5f},
                                {"Days", 2.25},         {"On", true},                 {"Model", std::string("Tank")},
                                {"Nothing", std::monostate{}}};
    // Passed by address to show that data without entries acts like no data: the line has no
    // braces.
    static const EventData empty;
    // A design event keeps an empty element as path_2(), so the elements behind it keep their
    // numbers: "3" remains path_3. Level numbers are padded to at least three digits, and 1234 is
    // not shortened.
    const MappingCase cases[] = {
        {"involved", [] { AnalyticsManager::Involved(""); }, {"Event user_involved"}},
        {"involved with a name", [] { AnalyticsManager::Involved("Meta"); }, {"Event user_involved_Meta"}},
        {"level with typed data", [] { AnalyticsManager::LevelUp(7, &data); },
         {"Event user_level_007{Grinds(4), Big(5000000000), Ratio(0.5), Days(2.25), On(True), Model(Tank)}"}},
        {"level with empty data", [] { AnalyticsManager::LevelUp(1234, &empty); }, {"Event user_level_1234"}},
        {"progression with score", [] { AnalyticsManager::Progression(AnalyticsProgression::Start, "C", "S", 3); },
         {"Event progression{status(start), score(3), path_1(C), path_2(S)}"}},
        {"progression of six sends five", [] {
             // Only path_1 to path_5 are sent; the sixth element is dropped without losing the
             // event.
             AnalyticsManager::Progression(AnalyticsProgression::Complete, {"1", "2", "3", "4", "5", "6"}, std::nullopt);
         },
         {"Event progression{status(complete), path_1(1), path_2(2), path_3(3), path_4(4), path_5(5)}"}},
        {"milestone started", [] { AnalyticsManager::Milestone(AnalyticsMilestone::Started, "Stage", "2", nullptr); },
         {"Event milestone_started{path_1(Stage), path_2(2)}"}},
        {"milestone beaten with data", [] { AnalyticsManager::Milestone(AnalyticsMilestone::Beaten, "Stage", &data); },
         {"Event milestone_beaten{Grinds(4), Big(5000000000), Ratio(0.5), Days(2.25), On(True), Model(Tank), "
          "path_1(Stage)}"}},
        {"design of one without data", [] { AnalyticsManager::Design({"Lonely"}, nullptr); }, {"Event Lonely"}},
        {"design names the event by its first element",
         [] { AnalyticsManager::Design({"TutorialMeta", "1", "", "3", "4"}, nullptr); },
         {"Event TutorialMeta{path_1(1), path_2(), path_3(3), path_4(4)}"}},
        {"business sends nothing", [] { AnalyticsManager::Business("Pack", "Gems", "Shop", StoreProduct("EUR", "0.99", "")); },
         {}},
        {"resource sends nothing", [] { AnalyticsManager::ResourceSink("Gold", 1.0f, "a", "b"); }, {}},
        {"flush sends nothing", [] { AnalyticsManager::FlushEvents(); }, {}},
    };
    for (const MappingCase& c : cases) {
        service->calls.clear();
        c.send();
        EXPECT_EQ(service->calls, c.expected) << c.description;
    }
    // The path and level parameters were added to many rows' events, yet the shared object must
    // still have just its own seven entries.
    EXPECT_EQ(data.Entries().size(), 7u) << "the caller's data is not changed";
}

// Neither Allowed flag is set, and the provider is refused with the defaults. Unlike a failed
// repair, a refusal keeps it out of the manager's list and sends nothing at all.
TEST_F(FirebaseProviderTest, ARefusedProviderTouchesNoService) {
    StartManager([&](Engine::GameObject* o) {
        auto* provider = Engine::GameObject::Create("Firebase", o->GetTransform())->AddComponent<FirebaseProvider>();
        provider->service = service;
    });
    EXPECT_TRUE(AnalyticsManager::Instance()->Providers().empty());
    EXPECT_TRUE(service->calls.empty());
    EXPECT_EQ(service->repairs, 0);
}

TEST_F(FirebaseProviderTest, WithoutAServiceTheCallsGoToALogInTheDataFolder) {
    StartManager([&](Engine::GameObject* o) {
        auto* provider = Engine::GameObject::Create("Firebase", o->GetTransform())->AddComponent<FirebaseProvider>();
        provider->production.Allowed = provider->development.Allowed = true;
    });
    // One event after start-up, to show that later calls are added to the same file.
    AnalyticsManager::Design({"Car", "Unlocked"}, nullptr);
    auto text = Engine::ReadFile(dir.Path() / AppAnalyticsLogService::FileName, 1 << 20);
    ASSERT_TRUE(text);
    std::string expected;
    // The file has the lines of a direct start, set-up before first-start events, followed by the
    // one design event; every line ends in a newline.
    for (const std::string& line : Concat(Concat(kSetUp, kFirstStart), {"Event Car{path_1(Unlocked)}"}))
        expected += line + "\n";
    EXPECT_EQ(*text, expected);
}

}  // namespace
}  // namespace AnalyticsTests
