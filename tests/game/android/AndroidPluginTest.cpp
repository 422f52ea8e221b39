#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "platform/android/AndroidPlugin.h"
#include "platform/android/DesktopAndroidSystem.h"
#include "platform/android/ScriptedAndroidSystem.h"
#include "support/EngineTest.h"

namespace {

using Permission = AndroidPlugin::Permission;
constexpr Permission kStorage = Permission::WRITE_EXTERNAL_STORAGE;

// Installs a fresh scripted system for each test and takes it out again afterwards.
class AndroidPluginTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        // The test keeps a share of the system, so it can change the script after the plugin has
        // been given it.
        android = std::make_shared<ScriptedAndroidSystem>();
        AndroidPlugin::SetSystem(android);
    }
    void TearDown() override { AndroidPlugin::SetSystem(nullptr); }

    std::shared_ptr<ScriptedAndroidSystem> android;
    // Every answer in order of arrival. It is a list because one callback can be called twice:
    // false at the time-out, then the late answer.
    std::vector<bool> answers;
    std::function<void(bool)> Record() {
        return [this](bool granted) { answers.push_back(granted); };
    }
};

// Spaces around the word are ignored too, but the whole word must match: "truely" is a refusal. A
// refusal still calls the callback.
TEST_F(AndroidPluginTest, AnswerTextsParseWithoutRegardToCaseAndAnythingElseIsARefusal) {
    struct Case {
        const char* text;
        bool granted;
    };
    const Case cases[] = {{"True", true}, {"true", true}, {"TRUE", true}, {" True ", true}, {"False", false},
                          {"FALSE", false}, {"", false},  {"yes", false}, {"1", false},     {"truely", false}};
    for (const Case& c : cases) {
        answers.clear();
        // Registers the callback at the receiver without asking the system, so the text sent next
        // is the only answer.
        AndroidPlugin::Receiver()->BeforeRequestPermission(Record());
        AndroidPlugin::SendReceiverMessage(c.text);
        ASSERT_EQ(answers.size(), 1u) << c.text;
        EXPECT_EQ(answers[0], c.granted) << c.text;
        // The slot must be free again, or the next round's registration would be refused.
        EXPECT_FALSE(AndroidPlugin::Receiver()->IsRequestPending());
    }
}

TEST_F(AndroidPluginTest, TheAnswerArrivesLaterAtTheReceiverObject) {
    // The answer is due on the third frame: two steps leave the list empty, one more fills it.
    android->answerFrames = 3;
    AndroidPlugin::RequestPremission(kStorage, Record());
    ASSERT_EQ(android->requested, std::vector<std::string>{"android.permission.WRITE_EXTERNAL_STORAGE"});
    EXPECT_NE(Engine::GameObject::Find(AndroidPlugin::ReceiverObjectName), nullptr);
    StepFrames(2);
    EXPECT_TRUE(answers.empty());
    Step();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(android->permitted);
}

// The slot holds a single callback, and an answer text does not say which request it belongs to,
// so a second request is refused instead of replacing the first.
TEST_F(AndroidPluginTest, ASecondRequestWhilePendingFailsAndKeepsTheFirstCallback) {
    AndroidPlugin::RequestPremission(kStorage, Record());
    bool secondCalled = false;
    try {
        AndroidPlugin::RequestPremission(kStorage, [&](bool) { secondCalled = true; });
        FAIL() << "the second request was accepted";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Callbacks already set");
    }
    // Still one: the refusal comes before the system is asked.
    EXPECT_EQ(android->requested.size(), 1u);
    StepFrames(3);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(secondCalled);

    // The slot is free once the first answer has been delivered, so the same call now succeeds.
    AndroidPlugin::RequestPremission(kStorage, Record());
    StepFrames(3);
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
}

// If the system call fails, no answer will ever arrive. The plugin therefore logs the error,
// answers false itself and frees the slot, all without a frame passing.
TEST_F(AndroidPluginTest, AFailedRequestAnswersFalseBeforeItReturns) {
    android->failRequest = true;
    AndroidPlugin::RequestPremission(kStorage, Record());
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_FALSE(AndroidPlugin::Receiver()->IsRequestPending());
}

// The exception goes through to the sender of the message. If the slot stayed taken because of it,
// the request at the end would fail with "Callbacks already set".
TEST_F(AndroidPluginTest, ACallbackThatThrowsStillFreesTheSlot) {
    AndroidPlugin::RequestPremission(kStorage, [](bool) { throw std::runtime_error("boom"); });
    EXPECT_THROW(AndroidPlugin::SendReceiverMessage("True"), std::runtime_error);
    EXPECT_FALSE(AndroidPlugin::Receiver()->IsRequestPending());
    EXPECT_NO_THROW(AndroidPlugin::RequestPremission(kStorage, Record()));
}

// The callback is checked first, so the system is never asked. The error text is the name of the
// argument.
TEST_F(AndroidPluginTest, AnEmptyCallbackIsAnArgumentError) {
    try {
        AndroidPlugin::RequestPremission(kStorage, nullptr);
        FAIL() << "accepted an empty callback";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "onCompleted");
    }
    EXPECT_TRUE(android->requested.empty());
}

// A lost answer would otherwise keep the slot taken, and every later request refused, for as
// long as the receiver lives.
TEST_F(AndroidPluginTest, ALostAnswerCountsAsARefusalAfterTheTimeoutAlsoAtTimeScaleZero) {
    // Without an answer text the scripted system stays silent.
    android->answer.reset();
    // A paused game must not stop the time-out, so it has to count real time and not scaled time.
    Engine::Time::SetTimeScale(0.0f);
    AndroidPlugin::RequestPremission(kStorage, Record());
    // One second short of the limit nothing may happen; the next 1.5 s ends half a second past it.
    StepSeconds(AndroidPlugin::AndroidPluginReceiver::PendingRequestTimeout - 1.0f);
    EXPECT_TRUE(answers.empty());
    StepSeconds(1.5f);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(log.Warnings().size(), 1u);

    // The next request's answer is about the same permission: the request that timed out
    // learns it too.
    android->answer = "True";
    AndroidPlugin::RequestPremission(kStorage, Record());
    StepFrames(3);
    // The first false is the time-out. The single "True" then counts twice, once for the timed-out
    // request and once for the new one.
    EXPECT_EQ(answers, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(AndroidPlugin::Receiver()->TimedOutRequests(), 0u);
    EXPECT_FALSE(AndroidPlugin::Receiver()->IsRequestPending());
    // The scale is set through a static call and not on this fixture, so the test puts it back
    // itself.
    Engine::Time::SetTimeScale(1.0f);
}

// A player who leaves the system's dialog open for more than the time-out and then grants the
// permission has granted it: the request's callback hears so.
TEST_F(AndroidPluginTest, AnAnswerAfterTheTimeoutIsStillDeliveredToItsRequest) {
    android->answer.reset();
    AndroidPlugin::RequestPremission(kStorage, Record());
    StepSeconds(AndroidPlugin::AndroidPluginReceiver::PendingRequestTimeout + 1.0f);
    ASSERT_EQ(answers, std::vector<bool>{false});
    // A timed-out request gives up the pending slot but is remembered until an answer comes.
    EXPECT_EQ(AndroidPlugin::Receiver()->TimedOutRequests(), 1u);

    AndroidPlugin::SendReceiverMessage("True");
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(log.Messages(Engine::LogLevel::Info), std::vector<std::string>{"AndroidPlugin: a late answer to the permission request: True"});
    EXPECT_EQ(AndroidPlugin::Receiver()->TimedOutRequests(), 0u);
    // The late answer has settled the request, so a further one finds nobody waiting and changes
    // nothing.
    AndroidPlugin::SendReceiverMessage("False");
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

// One text serves both the timed-out request and the pending one, and an exception from the first
// must not cost the second its answer.
TEST_F(AndroidPluginTest, ALateAnswerReachesTheTimedOutRequestAndTheNewOneEvenWhenOneThrows) {
    android->answer.reset();
    // This callback throws on both of its calls. The throw at the time-out must not take the
    // request off the timed-out list, or the late answer would not reach it.
    AndroidPlugin::RequestPremission(kStorage, [](bool) { throw std::runtime_error("first"); });
    StepSeconds(AndroidPlugin::AndroidPluginReceiver::PendingRequestTimeout + 1.0f);
    AndroidPlugin::RequestPremission(kStorage, Record());
    try {
        AndroidPlugin::SendReceiverMessage("true");
        FAIL() << "the callback's exception was swallowed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "first");
    }
    // The exception reaches the sender only after the new request has been answered and both lists
    // are empty.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(AndroidPlugin::Receiver()->IsRequestPending());
    EXPECT_EQ(AndroidPlugin::Receiver()->TimedOutRequests(), 0u);
}

// A failed system call says nothing about the permission itself, so it must not settle the earlier
// request. The two entries are the time-out and the failure; a third would mean that the failure
// had gone to both.
TEST_F(AndroidPluginTest, AFailedRequestAnswersOnlyItselfAndLeavesATimedOutOneWaiting) {
    android->answer.reset();
    AndroidPlugin::RequestPremission(kStorage, Record());
    StepSeconds(AndroidPlugin::AndroidPluginReceiver::PendingRequestTimeout + 1.0f);
    android->failRequest = true;
    AndroidPlugin::RequestPremission(kStorage, Record());
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_EQ(AndroidPlugin::Receiver()->TimedOutRequests(), 1u);
}

TEST_F(AndroidPluginTest, AnAnswerWithoutAPendingRequestIsDropped) {
    // Called for its side effect: the message needs a receiver object to arrive at.
    AndroidPlugin::Receiver();
    EXPECT_NO_THROW(AndroidPlugin::SendReceiverMessage("True"));
    EXPECT_TRUE(answers.empty());
}

// When the system cannot be asked, the plugin assumes the worse case: not permitted, and declined
// forever. Each failed call logs one error.
TEST_F(AndroidPluginTest, FailingPermissionCallsGiveTheFallbacks) {
    android->failPermissionCalls = true;
    // Set to true so that the false below can come only from the fallback.
    android->permitted = true;
    EXPECT_FALSE(AndroidPlugin::IsPermitted(kStorage));
    EXPECT_TRUE(AndroidPlugin::IsPermissionDeclinedForever(kStorage));
    EXPECT_EQ(log.Errors().size(), 2u);
}

// Both values are tried because the fallback after a failure is true as well; the true case alone
// would not show that the system was asked.
TEST_F(AndroidPluginTest, DeclinedForeverIsTheNegatedRationaleAnswer) {
    android->declinedForever = false;
    EXPECT_FALSE(AndroidPlugin::IsPermissionDeclinedForever(kStorage));
    android->declinedForever = true;
    EXPECT_TRUE(AndroidPlugin::IsPermissionDeclinedForever(kStorage));
}

// Being downloaded does not imply being mounted, and off Android both are false even if the file
// flags are set. The data path is an ordinary package in each row, so only the flags decide.
TEST_F(AndroidPluginTest, ExpansionFileTests) {
    struct Case {
        const char* name;
        bool downloaderOnAndroid, downloaded, mounted;
        const char* dataPath;
        bool expectDownloaded, expectMounted;
    };
    const Case cases[] = {
        {"absent", true, false, false, "/data/base.apk", false, false},
        {"downloaded elsewhere", true, true, false, "/data/base.apk", true, false},
        {"mounted", true, true, true, "/data/base.apk", true, true},
        {"off android", false, true, true, "/data/base.apk", false, false},
    };
    for (const Case& c : cases) {
        android->downloaderOnAndroid = c.downloaderOnAndroid;
        android->fileDownloaded = c.downloaded;
        android->fileMounted = c.mounted;
        android->dataPath = c.dataPath;
        EXPECT_EQ(AndroidPlugin::IsObbDownloaded(), c.expectDownloaded) << c.name;
        EXPECT_EQ(AndroidPlugin::IsObbFileMounted(), c.expectMounted) << c.name;
    }
}

TEST_F(AndroidPluginTest, TheMountTestIgnoresLetterCase) {
    android->fileDownloaded = true;
    // With this flag off, only the data path, which names the expansion file itself, can make the
    // check pass.
    android->fileMounted = false;
    android->dataPath = "/STORAGE/OBB/ARMORED.LANES/MAIN.ARMORED.LANES.OBB";
    EXPECT_TRUE(AndroidPlugin::IsObbFileMounted());
}

// An empty folder is reported as an exception and not as false, so a caller can tell "cannot know"
// from "not there". Both queries behave alike.
TEST_F(AndroidPluginTest, NoExpansionFolderIsAnError) {
    android->expansionFolder.clear();
    try {
        AndroidPlugin::IsObbDownloaded();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Expansion path not available");
    }
    EXPECT_THROW(AndroidPlugin::IsObbFileMounted(), std::runtime_error);
}

TEST_F(AndroidPluginTest, OffAndroidTheActivityToggleFails) {
    android->onAndroid = false;
    // Installed again after the change, so the plugin takes on the system with the new flag.
    AndroidPlugin::SetSystem(android);
    EXPECT_FALSE(AndroidPlugin::IsRunningOnAndroid());
    try {
        AndroidPlugin::ToggleActivity();
        FAIL() << "no error";
    } catch (const PlatformNotSupportedError& error) {
        EXPECT_STREQ(error.what(), "Only actual android");
    }
    // The platform check comes before the system is touched.
    EXPECT_EQ(android->toggles, 0);
}

TEST_F(AndroidPluginTest, SettingsOpenTheApplicationDetailsPage) {
    AndroidPlugin::OpenSettings();
    // An assertion that stops the test, because the next line takes a reference to the first
    // element.
    ASSERT_EQ(android->startedActivities.size(), 1u);
    const AndroidIntent& intent = android->startedActivities[0];
    EXPECT_EQ(intent.action, "android.settings.APPLICATION_DETAILS_SETTINGS");
    // Scheme and specific part together form the URI package:armored.lanes, which tells the
    // details page which application to show.
    EXPECT_EQ(intent.uriScheme, "package");
    EXPECT_EQ(intent.uriSchemeSpecificPart, "armored.lanes");
    EXPECT_EQ(intent.category, "android.intent.category.DEFAULT");
    EXPECT_EQ(intent.flags, 268435456);
}

TEST_F(AndroidPluginTest, PermissionNames) {
    // Pins the numeric value, so that adding or moving members before this one does not shift it
    // unnoticed.
    EXPECT_EQ(static_cast<int>(Permission::WRITE_EXTERNAL_STORAGE), 23);
    EXPECT_EQ(AndroidPlugin::PermissionToFullString(Permission::ACCESS_COARSE_LOCATION),
              "android.permission.ACCESS_COARSE_LOCATION");
    EXPECT_EQ(AndroidPlugin::PermissionToFullString(Permission::READ_EXTERNAL_STORAGE),
              "android.permission.READ_EXTERNAL_STORAGE");
}

TEST_F(AndroidPluginTest, TheDesktopStandInPassesEveryCheck) {
    AndroidPlugin::SetSystem(nullptr);
    EXPECT_FALSE(AndroidPlugin::IsRunningOnAndroid());
    EXPECT_TRUE(AndroidPlugin::IsObbDownloaded());
    EXPECT_TRUE(AndroidPlugin::IsObbFileMounted());
    EXPECT_TRUE(AndroidPlugin::IsPermitted(kStorage));
    EXPECT_FALSE(AndroidPlugin::IsPermissionDeclinedForever(kStorage));
    AndroidPlugin::RequestPremission(kStorage, Record());
    EXPECT_EQ(answers, std::vector<bool>{true});
}

}  // namespace
