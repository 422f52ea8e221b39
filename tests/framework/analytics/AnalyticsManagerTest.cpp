/*
 * Drives the AnalyticsManager facade and compares what its providers received with literal
 * expected lines. StartManager hangs RecordingProvider children under a game object and then adds
 * the manager, whose start-up collects and initialises them; facade calls then travel through the
 * manager to each accepted recorder. The recorders of a test share the list `calls`, so its order
 * also shows the order between providers, and tests interested only in later events clear it once
 * start-up has written its own lines. Preferences and the one-time file lie in a temporary folder,
 * so state that must exist at start-up has to be written before StartManager. The remaining tests
 * call static helpers directly, without a manager.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/io/AtomicFile.h"
#include "framework/utils/Development.h"
#include "support/LogCapture.h"
#include "AnalyticsTestSupport.h"

namespace AnalyticsTests {
namespace {

using Strings = std::vector<std::string>;

// Both providers are initialised before either hears of the user; after that each gets user,
// install and flush as one block, A's complete before B's begins.
TEST_F(AnalyticsTest, FirstStartGivesEachAcceptedProviderUserInstallAndFlushInOrder) {
    RecordingProvider* a = nullptr;
    AnalyticsManager* manager = StartManager([&](Engine::GameObject* o) {
        a = AddRecorder(o, "A");
        AddRecorder(o, "B");
    });
    ASSERT_TRUE(AnalyticsManager::Initialized());
    EXPECT_EQ(calls, (Strings{"A Initialize", "B Initialize", "A OnUser", "A OnInstall", "A FlushEvents", "B OnUser",
                              "B OnInstall", "B FlushEvents"}));
    // Production is the opposite of development mode, so this check holds in both kinds of build.
    EXPECT_EQ(a->received.production(), !VL::Utils::Development::developmentMode());
    EXPECT_EQ(a->received.userID(), kUserId);
    EXPECT_EQ(a->received.appVersion(), "1.2.3");
    EXPECT_EQ(a->received.appVersionXY(), "1.2");
    EXPECT_EQ(manager->Providers().size(), 2u);
    // The marker was written and saved: a fresh store over the folder sees it.
    Engine::PreferenceStore reread(dir.Path());
    // The marker holds the install id, although LaterStartOmitsInstall shows that other text there
    // also counts as installed.
    EXPECT_EQ(reread.GetString(AnalyticsManager::InstalledPrefKey), kUserId);
}

TEST_F(AnalyticsTest, LaterStartOmitsInstall) {
    // Must come before StartManager, because start-up itself decides whether to send OnInstall.
    // User and flush are still sent on a later start.
    Engine::Preferences::SetString(AnalyticsManager::InstalledPrefKey, "anything");
    StartManager([&](Engine::GameObject* o) { AddRecorder(o, "A"); });
    EXPECT_EQ(calls, (Strings{"A Initialize", "A OnUser", "A FlushEvents"}));
}

TEST_F(AnalyticsTest, RefusingProviderIsDestroyedAndReceivesNothing) {
    // A handle rather than a raw pointer: the manager destroys the refusing provider during
    // start-up, and the handle then tests false where a pointer would dangle.
    Engine::Handle<RecordingProvider> refused;
    AnalyticsManager* manager = StartManager([&](Engine::GameObject* o) {
        refused = AddRecorder(o, "R", false);
        AddRecorder(o, "A");
    });
    EXPECT_FALSE(refused);
    ASSERT_EQ(manager->Providers().size(), 1u);
    // Sent after the refusal to show that R is also out of the forwarding list: its one line stays
    // the Initialize it answered with false.
    AnalyticsManager::Involved("x");
    EXPECT_EQ(calls, (Strings{"R Initialize", "A Initialize", "A OnUser", "A OnInstall", "A FlushEvents",
                              "A OnInvolved x"}));
}

TEST_F(AnalyticsTest, InactiveProviderIsNotCollected) {
    StartManager([&](Engine::GameObject* o) {
        // Only this provider's own child object is switched off, and before the manager wakes. It
        // is not even initialised, unlike a provider that refuses.
        AddRecorder(o, "Off")->GetGameObject()->SetActive(false);
        AddRecorder(o, "A");
    });
    EXPECT_EQ(calls, (Strings{"A Initialize", "A OnUser", "A OnInstall", "A FlushEvents"}));
}

// Each facade call and the line the recorder must see for it.
struct ForwardCase {
    const char* expected;
    std::function<void()> send;
};

// The same table is sent twice: first with no manager, where nothing may be recorded, created or
// logged as an error, then with two providers, where each must get the identical line.
TEST_F(AnalyticsTest, FacadeForwardsEveryOperationToEachProviderAndDropsEventsBeforeStart) {
    // Static, so that the lambdas below can use it without a capture and the pointer they pass
    // stays valid for every send.
    static const EventData data{{"Grinds", 4}, {"Model", std::string("Tank")}};
    struct Item final : IAnalyticsItem {
        std::string analyticsID() const override { return "Main"; }
        std::string analyticsType() const override { return "Gold"; }
    };
    static const Item item;
    const VL::PurchaseSystem::Product product = StoreProduct("EUR", "0.99", "");
    // Some rows pin more than plain forwarding. Six design names arrive as the first five, an
    // IAnalyticsItem is passed as type and then id ("Gold Main"), and a score of -1 is passed on
    // unchanged.
    const ForwardCase cases[] = {
        {"EventProgression Start [S1]", [] { AnalyticsManager::Progression(AnalyticsProgression::Start, "S1"); }},
        {"EventProgression Complete [S1,L2]",
         [] { AnalyticsManager::Progression(AnalyticsProgression::Complete, "S1", "L2"); }},
        {"EventProgression Fail [a,b,c]", [] { AnalyticsManager::Progression(AnalyticsProgression::Fail, "a", "b", "c"); }},
        {"EventProgression Start [a] score 7", [] { AnalyticsManager::Progression(AnalyticsProgression::Start, "a", 7); }},
        {"EventProgression Start [a,b] score 8",
         [] { AnalyticsManager::Progression(AnalyticsProgression::Start, "a", "b", 8); }},
        {"EventProgression Complete [a,b,c] score -1",
         [] { AnalyticsManager::Progression(AnalyticsProgression::Complete, "a", "b", "c", -1); }},
        {"EventMilestone Started [m]{Grinds(4), Model(Tank)}",
         [] { AnalyticsManager::Milestone(AnalyticsMilestone::Started, "m", &data); }},
        {"EventMilestone Beaten [m,n]", [] { AnalyticsManager::Milestone(AnalyticsMilestone::Beaten, "m", "n", nullptr); }},
        {"EventMilestone Beaten [m,n,o]{}",
         [] {
             // A pointer to empty data is not the same as null: this case ends in {}, while the
             // null one above it shows nothing after the path.
             static const EventData empty;
             AnalyticsManager::Milestone(AnalyticsMilestone::Beaten, "m", "n", "o", &empty);
         }},
        {"EventDesign [Car,Unlocked]{Grinds(4), Model(Tank)}", [] { AnalyticsManager::Design({"Car", "Unlocked"}, &data); }},
        {"EventDesign [1,2,3,4,5]", [] { AnalyticsManager::Design({"1", "2", "3", "4", "5", "6"}, nullptr); }},
        {"EventResource Sink Gold 5 Car Tank", [] { AnalyticsManager::ResourceSink("Gold", 5.0f, "Car", "Tank"); }},
        {"EventResource Sink Gems 2.5 Gold Main", [] { AnalyticsManager::ResourceSink("Gems", 2.5f, item); }},
        {"EventResource Source Gold 10 Chest Big", [] { AnalyticsManager::ResourceSource("Gold", 10.0f, "Chest", "Big"); }},
        {"EventResource Source Keys 1 Gold Main", [] { AnalyticsManager::ResourceSource("Keys", 1.0f, item); }},
        {"EventBusiness EUR 0.99 Gold Main Shop <none> <none>",
         [product] { AnalyticsManager::Business(item, "Shop", product); }},
        {"EventBusiness EUR 0.99 Pack P1 Offer <none> <none>",
         [product] { AnalyticsManager::Business("Pack", "P1", "Offer", product); }},
        {"OnLevelUp 7{Grinds(4), Model(Tank)}", [] { AnalyticsManager::LevelUp(7, &data); }},
        {"OnInvolved Tutorial", [] { AnalyticsManager::Involved("Tutorial"); }},
        {"FlushEvents", [] { AnalyticsManager::FlushEvents(); }},
    };
    for (const ForwardCase& c : cases) c.send();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(AnalyticsManager::Instantiated()) << "an event must not create the manager";

    StartManager([&](Engine::GameObject* o) {
        AddRecorder(o, "A");
        AddRecorder(o, "B");
    });
    for (const ForwardCase& c : cases) {
        // Emptied for each case, so the comparison demands exactly one line from A followed by one
        // from B, and a surplus or missing call is pinned to its own case.
        calls.clear();
        c.send();
        EXPECT_EQ(calls, (Strings{std::string("A ") + c.expected, std::string("B ") + c.expected}));
    }
    EXPECT_TRUE(log.Errors().empty());
}

// The first name alone decides: {"", "b"} is rejected although a later name is filled, and an
// empty list counts like an empty first name. Here `expected` holds the error text, not a recorder
// line.
TEST_F(AnalyticsTest, EmptyFirstNameIsLoggedAndDroppedBeforeAndAfterStart) {
    const ForwardCase cases[] = {
        {AnalyticsManager::ProgressionNameError, [] { AnalyticsManager::Progression(AnalyticsProgression::Start, ""); }},
        {AnalyticsManager::ProgressionNameError,
         [] { AnalyticsManager::Progression(AnalyticsProgression::Fail, "", "b", 3); }},
        {AnalyticsManager::MilestoneNameError,
         [] { AnalyticsManager::Milestone(AnalyticsMilestone::Started, "", nullptr); }},
        {AnalyticsManager::DesignNameError, [] { AnalyticsManager::Design({""}, nullptr); }},
        {AnalyticsManager::DesignNameError, [] { AnalyticsManager::Design({}, nullptr); }},
        {AnalyticsManager::DesignNameError, [] { AnalyticsManager::DesignOnce({"", "b"}, nullptr); }},
    };
    // The loop compares the log with these same constants, so a changed wording would pass there;
    // the literals here pin the text itself.
    EXPECT_STREQ(AnalyticsManager::DesignNameError, "Design event first name must be not null or empty");
    EXPECT_STREQ(AnalyticsManager::ProgressionNameError, "Progression event first name must be not null or empty");
    EXPECT_STREQ(AnalyticsManager::MilestoneNameError, "Milestone event first name must be not null or empty");
    // Round 0 runs without a manager and round 1 with one. The error must be logged in both, so
    // the name check cannot depend on a running manager.
    for (int started = 0; started < 2; ++started) {
        if (started) StartManager([&](Engine::GameObject* o) { AddRecorder(o, "A"); });
        calls.clear();
        for (const ForwardCase& c : cases) {
            // Cleared per case because each call must log exactly one error.
            log.Clear();
            EXPECT_NO_THROW(c.send());
            EXPECT_EQ(log.Errors(), Strings{c.expected}) << started;
        }
        EXPECT_TRUE(calls.empty());
    }
}

// Once-only is judged by the joined key, not by the path. {"a", "", "b"} and {"a", "b"} both give
// "a:b", so the second call is dropped, yet the first event still reaches the provider with its
// empty name in place.
TEST_F(AnalyticsTest, DesignOnceSendsEachKeyOnceAndJoinsNonEmptyNames) {
    AnalyticsManager* manager = StartManager([&](Engine::GameObject* o) { AddRecorder(o, "A"); });
    calls.clear();
    AnalyticsManager::DesignOnce({"a", "", "b"}, nullptr);
    AnalyticsManager::DesignOnce({"a", "b"}, nullptr);
    AnalyticsManager::DesignOnce({"a", "", "b"}, nullptr);
    AnalyticsManager::DesignOnce({"TutorialMeta", "Step10"}, nullptr);
    EXPECT_EQ(calls, (Strings{"A EventDesign [a,,b]", "A EventDesign [TutorialMeta,Step10]"}));
    // Kept in byte order, not in order of sending: capital T sorts before a small a.
    EXPECT_EQ(manager->OneTimeEvents(), (Strings{"TutorialMeta:Step10", "a:b"}));
    EXPECT_EQ(AnalyticsManager::OneTimeKey({"x", "", "", "y", "z"}), "x:y:z");
    // Read as raw bytes instead of through LoadOneTimeEvents, so that the layout is pinned: a
    // header line, then one key per line, each ended by a newline.
    auto bytes = Engine::ReadFile(AnalyticsManager::OneTimeEventsFilePath(), 1 << 20);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, "armored-lanes analytics one-time events\nTutorialMeta:Step10\na:b\n");
    EXPECT_EQ(AnalyticsManager::OneTimeEventsFilePath(), dir.Path() / "AnalyticsOneTime.dat");
}

// Runs one manager lifetime in its own engine over `folder`: sends `path` once-only and returns
// the design events the recorder saw.
Strings OneLifetime(const std::filesystem::path& folder, const AnalyticsPath& path) {
    TestSupport::LogCapture log;
    Strings calls;
    {
        // Reset before and after the run, so that one lifetime cannot find the manager of another;
        // only the files in `folder` carry over.
        VL::Utils::Singleton<>::ResetForTests();
        Engine::Runtime runtime;
        Engine::DataFolder::SetPersistentDataPath(folder);
        Engine::Preferences::ResetForTests(folder);
        Engine::SetInstallIdForTesting(kUserId);
        Engine::GameObject* object = Engine::GameObject::Create("Analytics");
        auto* provider = Engine::GameObject::Create("A", object->GetTransform())->AddComponent<RecordingProvider>();
        // Set before the manager is added, since adding it already makes the provider record. The
        // name stays the default, which is why the expected lines begin with "P".
        provider->calls = &calls;
        object->AddComponent<AnalyticsManager>();
        // Removes the start-up lines, which differ between a first and a later start, so the
        // result holds only what DesignOnce caused.
        calls.clear();
        AnalyticsManager::DesignOnce(path, nullptr);
        runtime.Quit();
    }
    VL::Utils::Singleton<>::ResetForTests();
    Engine::DataFolder::SetPersistentDataPath({});
    Engine::SetInstallIdForTesting("");
    return calls;
}

// A plain TEST, because each lifetime builds its own engine. The first run sends and saves the
// key, the second finds it and sends nothing, and once the file is gone the event goes out again.
TEST(AnalyticsLifetimes, DesignOnceIsKeptOverRestartsUntilTheFileIsLost) {
    TestSupport::TempDir dir;
    TestSupport::FakeDevice device;
    const Strings sent{"P EventDesign [TutorialGameplay,Step1]"};
    EXPECT_EQ(OneLifetime(dir.Path(), {"TutorialGameplay", "Step1"}), sent);
    EXPECT_EQ(OneLifetime(dir.Path(), {"TutorialGameplay", "Step1"}), Strings{});
    // The path is built from `dir` because OneLifetime has already reset the persistent data path.
    ASSERT_TRUE(Engine::RemoveFile(dir.Path() / AnalyticsManager::OneTimeEventsFile));
    EXPECT_EQ(OneLifetime(dir.Path(), {"TutorialGameplay", "Step1"}), sent);
}

// An event dropped for want of a manager must not use up its key, or the same event would be held
// back after start-up although no provider ever saw it.
TEST_F(AnalyticsTest, DesignOnceBeforeStartIsNeitherSentNorRecorded) {
    AnalyticsManager::DesignOnce({"a"}, nullptr);
    AnalyticsManager* manager = StartManager([&](Engine::GameObject* o) { AddRecorder(o, "A"); });
    calls.clear();
    EXPECT_TRUE(manager->OneTimeEvents().empty());
    AnalyticsManager::DesignOnce({"a"}, nullptr);
    EXPECT_EQ(calls, Strings{"A EventDesign [a]"});
}

// Contents of a one-time file and what loading must give.
struct FileCase {
    const char* description;
    std::string bytes;
    Strings expected;
    bool warns;
};

// GoogleTest finds this overload by argument type and shows the description in place of a dump of
// the struct's bytes.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.description; }

// The fixture supplies the temporary folder and the log, the interface supplies GetParam.
class OneTimeFileTest : public AnalyticsTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(OneTimeFileTest, LoadsOnlyOurOwnFormat) {
    const FileCase& c = GetParam();
    ASSERT_TRUE(Engine::WriteFileAtomically(AnalyticsManager::OneTimeEventsFilePath(), c.bytes));
    EXPECT_EQ(AnalyticsManager::LoadOneTimeEvents(), c.expected);
    const Strings warnings = log.Warnings();
    if (c.warns) {
        // ASSERT rather than EXPECT, because the next check reads warnings[0].
        ASSERT_EQ(warnings.size(), 1u);
        // rfind with position 0 returns 0 only if the text starts with the prefix. The reason
        // after the colon is left open.
        EXPECT_EQ(warnings[0].rfind("Ignoring the one-time analytics events file " +
                                        AnalyticsManager::OneTimeEventsFilePath().string() + ": ",
                                    0),
                  0u)
            << warnings[0];
    } else {
        EXPECT_TRUE(warnings.empty());
    }
}

// Spelled out by hand, so a changed header in the manager fails here instead of silently orphaning
// files already saved.
const std::string kHeader = "armored-lanes analytics one-time events\n";

// Loading is all or nothing: "a\nb" without a final newline gives no keys, not even the complete
// "a", and one unknown escape discards the whole file. The binary case passes its length
// explicitly because it contains zero bytes, at which a C string would end.
INSTANTIATE_TEST_SUITE_P(
    Formats, OneTimeFileTest,
    ::testing::Values(
        FileCase{"keys are read and sorted", kHeader + "b\na:c\na\n", {"a", "a:c", "b"}, false},
        FileCase{"a header alone is an empty list", kHeader, {}, false},
        FileCase{"escapes are read back", kHeader + "x\\ny\nback\\\\slash\n", {"back\\slash", "x\ny"}, false},
        FileCase{"a file of another format is ignored",
                 std::string("\0\1\0\0\0\xff\xff\xff\xff\1\0\0\0\0\0\0\0\x0c\2\0\0\0", 23) + "System.String", {}, true},
        FileCase{"another header is ignored", "version 2\nTutorialMeta:1\n", {}, true},
        FileCase{"an empty file is ignored", "", {}, true},
        FileCase{"a cut last line is ignored", kHeader + "a\nb", {}, true},
        FileCase{"an unknown escape is ignored", kHeader + "a\\t\n", {}, true}));

// A missing file is the normal first start and gives no warning, whereas an existing but empty
// file does.
TEST_F(AnalyticsTest, OneTimeFileRoundTripsAndAMissingFileIsQuietlyEmpty) {
    EXPECT_TRUE(AnalyticsManager::LoadOneTimeEvents().empty());
    EXPECT_TRUE(log.Warnings().empty());
    // Backslash, newline and carriage return would break a format of one key per line if they were
    // not escaped.
    const Strings keys{"a", "b\\c", "d\ne", "f\rg", "TutorialMeta:Step 3"};
    ASSERT_TRUE(AnalyticsManager::SaveOneTimeEvents(keys));
    // Loading returns sorted keys, so "TutorialMeta:Step 3" moves from last to first.
    Strings sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(AnalyticsManager::LoadOneTimeEvents(), sorted);
}

TEST_F(AnalyticsTest, FailedWriteKeepsTheKeyForTheRun) {
    AnalyticsManager* manager = StartManager([&](Engine::GameObject* o) { AddRecorder(o, "A"); });
    calls.clear();
    // A folder in the file's place makes every write fail.
    ASSERT_TRUE(Engine::EnsureDirectory(AnalyticsManager::OneTimeEventsFilePath()));
    AnalyticsManager::DesignOnce({"a"}, nullptr);
    AnalyticsManager::DesignOnce({"a"}, nullptr);
    EXPECT_EQ(calls, Strings{"A EventDesign [a]"});
    EXPECT_EQ(manager->OneTimeEvents(), Strings{"a"});
    // One warning for two calls: the second stops at the key held in memory and does not report
    // another failed write.
    EXPECT_EQ(log.Warnings().size(), 1u);
}

// Without an underscore both halves are "Unknown", but an underscore at either end gives an empty
// half: "_x" becomes "" and "x".
TEST(AnalyticsNames, ResolveSplitsAtTheFirstUnderscoreAndVersionsKeepTwoParts) {
    const std::pair<const char*, std::pair<const char*, const char*>> names[] = {
        {"Car_Tank", {"Car", "Tank"}},   {"Car_Big_Tank", {"Car", "Big_Tank"}}, {"Gold", {"Unknown", "Unknown"}},
        {"_x", {"", "x"}},               {"x_", {"x", ""}},                      {"", {"Unknown", "Unknown"}},
    };
    for (const auto& [name, parts] : names) {
        EXPECT_EQ(AnalyticsManager::ResolveType(name), parts.first) << name;
        EXPECT_EQ(AnalyticsManager::ResolveID(name), parts.second) << name;
    }
    const std::pair<const char*, const char*> versions[] = {
        {"1.4.2", "1.4"}, {"1.4", "1.4"}, {"2", "2"}, {"1.10.3.7", "1.10"}, {"", ""}, {"1..2", "1."}};
    for (const auto& [version, xy] : versions) EXPECT_EQ(AnalyticsManager::StripVersion(version), xy) << version;
}

// A receipt and the outputs expected of it (none: empty optional).
struct ReceiptCase {
    const char* description;
    std::string receipt;
    std::optional<std::string> json;
    std::optional<std::string> signature;
};

// The payload is JSON stored as a string inside JSON, so it is unescaped twice: \\/ in the receipt
// becomes \/ in the payload and / in the signature. Both outputs are set or neither is; an empty
// json fails even beside a signature.
TEST(AnalyticsReceipts, ParseGooglePlayReceiptReadsThePayloadsJsonAndSignature) {
    const ReceiptCase cases[] = {
        {"a full receipt",
         R"({"Store":"GooglePlay","Payload":"{\"json\":\"{\\\"orderId\\\":\\\"GPA.1\\\"}\",\"signature\":\"c2ln\\/bmF0dXJl\"}"})",
         R"({"orderId":"GPA.1"})", "c2ln/bmF0dXJl"},
        {"no receipt", "", std::nullopt, std::nullopt},
        {"not JSON", "{oops", std::nullopt, std::nullopt},
        {"no payload", R"({"Store":"GooglePlay"})", std::nullopt, std::nullopt},
        {"a payload that is not JSON", R"({"Payload":"nope"})", std::nullopt, std::nullopt},
        {"no signature", R"({"Payload":"{\"json\":\"x\"}"})", std::nullopt, std::nullopt},
        {"an empty json", R"({"Payload":"{\"json\":\"\",\"signature\":\"s\"}"})", std::nullopt, std::nullopt},
        {"a payload of another type", R"({"Payload":5})", std::nullopt, std::nullopt},
        {"a receipt that is an array", R"([1,2])", std::nullopt, std::nullopt},
    };
    for (const ReceiptCase& c : cases) {
        // Filled beforehand so that a failed parse must clear both outputs, not merely leave them
        // alone.
        std::optional<std::string> json = "stale";
        std::optional<std::string> signature = "stale";
        const bool ok = AnalyticsManager::ParseGooglePlayReceipt(StoreProduct("EUR", "1.0", c.receipt), json, signature);
        EXPECT_EQ(ok, c.json.has_value()) << c.description;
        EXPECT_EQ(json, c.json) << c.description;
        EXPECT_EQ(signature, c.signature) << c.description;
    }
    // One pass from left to right: in \\\" the first pair gives a backslash and the second a
    // quote. Replacing quotes and backslashes in separate passes could pair them wrongly.
    EXPECT_EQ(AnalyticsManager::UnescapeJSON(R"(a\"b\/c\\d\\\"e)"), R"(a"b/c\d\"e)");
}

// Joins the two halves tested apart above: the json and signature taken from the receipt reach the
// provider as its last two arguments. The price keeps its final zero, which a floating-point
// number would lose.
TEST_F(AnalyticsTest, BusinessPassesTheParsedReceiptOn) {
    StartManager([&](Engine::GameObject* o) { AddRecorder(o, "A"); });
    calls.clear();
    const VL::PurchaseSystem::Product product =
        StoreProduct("USD", "4.990", R"({"Payload":"{\"json\":\"data\",\"signature\":\"sig\"}"})");
    AnalyticsManager::Business("Pack", "Gems", "Shop", product);
    EXPECT_EQ(calls, Strings{"A EventBusiness USD 4.990 Pack Gems Shop data sig"}) << "the exact price, as the store gives it";
}

}  // namespace
}  // namespace AnalyticsTests
