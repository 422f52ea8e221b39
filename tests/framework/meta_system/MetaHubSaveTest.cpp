/*
 * Checks when a hub writes its save file: after changes and requests, after failures, on quitting,
 * and around removal, stopping and reset. Further tests cover the order of listeners and changes
 * to their lists. Most tests load the hub first, then act on it and compare its write count and
 * the file on disk. The fixture's Step ends each frame with FinishSaves, so a frame's write can be
 * checked at once; the tests at the end hand a write over with ManagerTest::Step to leave it in
 * flight. After Quit the static writesOfAllHubs is read instead of the hub's own count.
 */
#include <gmock/gmock.h>

#include "MetaHubTest.h"
#include "engine/core/Runtime.h"

namespace SaveTests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(MetaHubTest, ChangesAndRequestsOfOneFrameGiveOneWrite) {
    LoadHub();
    Step();
    ASSERT_EQ(hub->writes, 0);
    Object<SaveCar>("CarA")->SetCarLevel(2);
    Object<SaveItem>("PartA")->SetCount(3);
    hub->RequestSave();
    EXPECT_TRUE(Meta::RequestSaveIfHasInstance());
    Step();
    EXPECT_EQ(hub->writes, 1);
    StepFrames(3);
    EXPECT_EQ(hub->writes, 1);
    // Unchanged values mark nothing.
    Object<SaveCar>("CarA")->SetCarLevel(2);
    Step();
    EXPECT_EQ(hub->writes, 1);
}

// The count runs 1 for ForceSave, 2 to 4 for the three failing frames and 5 for the frame that
// succeeds. A failed write leaves the save needed, which is what makes the next frame try again.
TEST_F(MetaHubTest, FailedWriteIsRetriedEveryFrameAndWarnedOnceUntilOneSucceeds) {
    LoadHub();
    hub->ForceSave();
    const std::string before = SavedDocument();
    ASSERT_FALSE(before.empty());

    hub->failuresToCome = 3;
    Object<SaveCar>("CarA")->SetCarLevel(2);
    for (int frame = 1; frame <= 3; ++frame) {
        Step();
        EXPECT_EQ(hub->writes, 1 + frame);
        EXPECT_TRUE(hub->SaveNeeded());
        EXPECT_EQ(SavedDocument(), before);  // the old file stays whole
    }
    EXPECT_EQ(log.Warnings().size(), 1u);
    EXPECT_THAT(log.Warnings().front(), ::testing::StartsWith("Meta: the progress could not be saved"));
    Step();
    EXPECT_EQ(hub->writes, 5);
    EXPECT_FALSE(hub->SaveNeeded());
    EXPECT_NE(SavedDocument(), before);
    Step();
    EXPECT_EQ(hub->writes, 5);

    // After a success, the next failure is told again.
    hub->failuresToCome = 1;
    hub->RequestSave();
    Step();
    EXPECT_EQ(log.Warnings().size(), 2u);
    // A single entry in the folder: the write that just failed left no partial file beside the
    // save.
    EXPECT_THAT(std::distance(std::filesystem::directory_iterator(Meta::SaveFilePath().parent_path()), {}), 1);
}

// ForceSave writes within the call, without a frame. The second one also settles the request
// before it, so Step keeps the count at 2. The failing one is write 3; it leaves the save needed,
// and the next frame makes write 4.
TEST_F(MetaHubTest, ForceSaveWritesAtOnceAndSettlesTheRequest) {
    LoadHub();
    hub->ForceSave();
    EXPECT_EQ(hub->writes, 1);
    EXPECT_FALSE(SavedDocument().empty());

    hub->RequestSave();
    hub->ForceSave();
    EXPECT_FALSE(hub->SaveNeeded());
    Step();
    EXPECT_EQ(hub->writes, 2);

    hub->failuresToCome = 1;
    hub->ForceSave();
    EXPECT_TRUE(hub->SaveNeeded());
    Step();
    EXPECT_EQ(hub->writes, 4);
}

TEST_F(MetaHubTest, QuittingWritesAPendingSaveOnce) {
    LoadHub();
    Object<SaveCar>("CarA")->SetCarLevel(6);
    runtime.Quit();
    EXPECT_EQ(TestHub::writesOfAllHubs, 1);
    EXPECT_THAT(SavedDocument(), ::testing::HasSubstr("<value>6</value>"));
}

// Three of the seven loading frames leave the hub still loading, and then even a requested save
// must not be written on quitting.
TEST_F(MetaHubTest, QuittingWithNothingPendingOrBeforeLoadingWritesNothing) {
    CreateHub();
    StepFrames(3);
    hub->RequestSave();
    runtime.Quit();
    EXPECT_EQ(TestHub::writesOfAllHubs, 0);
    EXPECT_FALSE(Engine::FileExists(Meta::SaveFilePath()));
}

TEST_F(MetaHubTest, RemoveSaveDeletesTheFileUntilTheNextWrite) {
    EXPECT_TRUE(Meta::RemoveSave());  // no file
    LoadHub();
    hub->ForceSave();
    ASSERT_TRUE(Engine::FileExists(Meta::SaveFilePath()));
    // The request outlives RemoveSave, so the next frame creates the file again. To keep it gone,
    // StopSaving has to come first, as in the next test.
    hub->RequestSave();
    EXPECT_TRUE(Meta::RemoveSave());
    EXPECT_FALSE(Engine::FileExists(Meta::SaveFilePath()));
    EXPECT_TRUE(hub->SaveNeeded());
    Step();
    EXPECT_TRUE(Engine::FileExists(Meta::SaveFilePath()));
}

TEST_F(MetaHubTest, AfterStopSavingNeitherFramesNorSavesNorQuittingWriteAgain) {
    LoadHub();
    hub->ForceSave();
    ASSERT_EQ(hub->writes, 1);
    Object<SaveCar>("CarA")->SetCarLevel(4);
    ASSERT_TRUE(hub->SaveNeeded());

    hub->StopSaving();
    EXPECT_TRUE(hub->SavingStopped());
    EXPECT_FALSE(hub->SaveNeeded()) << "the pending save is dropped";
    EXPECT_TRUE(Meta::RemoveSave());
    Object<SaveCar>("CarA")->SetCarLevel(5);
    StepFrames(3);
    EXPECT_FALSE(hub->Save());
    hub->ForceSave();
    runtime.Quit();
    EXPECT_EQ(TestHub::writesOfAllHubs, 1);
    EXPECT_FALSE(Engine::FileExists(Meta::SaveFilePath()));
}

// One change calls the narrowest group first: object and property, then object, type and property,
// then type. Registration here runs nearly the other way round, so the groups decide. The
// MetaObject listener stays silent for a SaveCar, as does "CarLevel", which differs from the
// property in case.
TEST_F(MetaHubTest, ListenersRunInTheirGroupsAndRegistrationOrder) {
    LoadHub();
    SaveCar& car = *Object<SaveCar>("CarA");
    std::vector<std::string> calls;
    const auto record = [&calls](const char* name) {
        return MetaAction([&calls, name](MetaObject& object, const std::string& property) {
            calls.push_back(std::string(name) + " " + object.metaID() + "." + property);
        });
    };
    const MetaAction twice = record("twice");
    Meta::AddTypeListener(typeid(SaveCar), record("type"));
    Meta::AddTypePropertyListener(typeid(SaveCar), "carLevel", record("type.carLevel"));
    Meta::AddTypeListener(typeid(MetaObject), record("base type"));
    Meta::AddObjectListener(car, record("object"));
    Meta::AddObjectPropertyListener(car, "carLevel", twice);
    Meta::AddObjectPropertyListener(car, "carLevel", twice);
    Meta::AddObjectPropertyListener(car, "CarLevel", record("other case"));

    car.SetCarLevel(2);
    EXPECT_THAT(calls, ElementsAre("twice CarA.carLevel", "twice CarA.carLevel", "object CarA.carLevel",
                                   "type.carLevel CarA.carLevel", "type CarA.carLevel"));
    calls.clear();
    // Added twice, the action ran twice; one removal takes away just one of the two registrations.
    Meta::RemObjectPropertyListener(car, "carLevel", twice);
    car.SetCarLevel(3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "twice CarA.carLevel"), 1);
}

// A dispatch keeps to the list as it stood at its start: the 64 additions wait for the next
// change, and the removed listener still runs this once.
TEST_F(MetaHubTest, ListenersMayChangeTheListOfTheKeyBeingDispatched) {
    LoadHub();
    SaveCar& car = *Object<SaveCar>("CarA");
    std::vector<std::string> calls;
    std::vector<MetaAction> added;
    std::unique_ptr<MetaAction> self;
    const MetaAction later([&calls](MetaObject&, const std::string&) { calls.push_back("later"); });
    const MetaAction removed([&calls](MetaObject&, const std::string&) { calls.push_back("removed"); });
    self = std::make_unique<MetaAction>([&](MetaObject& object, const std::string&) {
        calls.push_back("self");
        // Adds many (the list grows past its room), removes itself and the next one.
        for (int i = 0; i < 64; ++i) Meta::AddObjectListener(object, later);
        Meta::RemObjectListener(object, *self);
        Meta::RemObjectListener(object, removed);
    });
    Meta::AddObjectListener(car, *self);
    Meta::AddObjectListener(car, removed);

    car.SetCarLevel(2);
    EXPECT_THAT(calls, ElementsAre("self", "removed"));  // the list as it stood when called
    calls.clear();
    car.SetCarLevel(3);
    EXPECT_EQ(calls.size(), 64u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "later"), 64);
}

TEST_F(MetaHubTest, ListenerCallsWhileQuittingDoNothing) {
    LoadHub();
    runtime.Quit();
    log.Clear();
    SaveCar loose;
    loose.SetName("Loose");
    const MetaAction action([](MetaObject&, const std::string&) {});
    EXPECT_NO_THROW({
        Meta::AddObjectListener(loose, action);
        Meta::RemObjectListener(loose, action);
        Meta::AddTypePropertyListener(typeid(SaveCar), "carLevel", action);
        Meta::RemTypePropertyListener(typeid(SaveCar), "carLevel", action);
    });
    EXPECT_FALSE(Meta::Instantiated());
    EXPECT_THAT(log.Entries(), IsEmpty());
}

TEST_F(MetaHubTest, ResetReturnsToTheDefaultsDeletesTheSaveAndQuits) {
    Engine::SceneManager::SetBuildList({{"Start", [](Engine::Scene&) {}}});
    LoadHub();
    Object<SaveCar>("CarA")->SetCarLevel(4);
    Step();
    ASSERT_TRUE(Engine::FileExists(Meta::SaveFilePath()));
    // Set straight on the component: Reset must put component fields back too, while the component
    // itself lives on.
    fight->m_ChestSeed = 7;

    hub->Reset();
    StepFrames(2);
    EXPECT_FALSE(Engine::FileExists(Meta::SaveFilePath()));
    EXPECT_EQ(fight->m_ChestSeed, 0);
    EXPECT_THAT(hub->MetaObjects(), IsEmpty());
    EXPECT_TRUE(hub->IsLoading());
    EXPECT_FALSE(hub->SaveNeeded());
    EXPECT_TRUE(runtime.QuitRequested());
}

}  // namespace
}  // namespace SaveTests

namespace SaveTests {
namespace {

// SaveNeeded turns false at the hand-over, not when the file is complete, so Quit has to wait for
// the worker rather than rely on that flag.
TEST_F(MetaHubTest, QuittingWaitsForTheWriteHandedToTheWorker) {
    LoadHub();
    Object<SaveCar>("CarA")->SetCarLevel(6);
    // A frame that hands the document over, without waiting for the worker.
    ManagerTest::Step();
    EXPECT_FALSE(hub->SaveNeeded());
    runtime.Quit();
    EXPECT_EQ(TestHub::writesOfAllHubs, 1);
    EXPECT_THAT(SavedDocument(), ::testing::HasSubstr("<value>6</value>"));
}

// Eight changes in eight frames give 1 to 8 writes, depending on how fast the worker is. Fixed is
// only that the last state, level 9, ends up in the file.
TEST_F(MetaHubTest, FramesGoOnWhileTheWorkerWritesAndTheNewestStateIsWhatStays) {
    LoadHub();
    for (int level = 2; level <= 9; ++level) {
        Object<SaveCar>("CarA")->SetCarLevel(level);
        ManagerTest::Step();
    }
    hub->FinishSaves();
    EXPECT_FALSE(hub->SaveNeeded());
    EXPECT_GE(hub->writes, 1);
    EXPECT_LE(hub->writes, 8);
    EXPECT_THAT(SavedDocument(), ::testing::HasSubstr("<field id=\"_carLevel\">\n      <value>9</value>"));
    EXPECT_THAT(log.Warnings(), IsEmpty());
}

// Without the wait, a write in flight could finish after the deletion and bring the file back. The
// hand-over has already settled the request, so the later Step writes nothing.
TEST_F(MetaHubTest, RemoveSaveWaitsForTheWriteInFlightSoThatTheFileStaysGone) {
    LoadHub();
    Object<SaveCar>("CarA")->SetCarLevel(4);
    ManagerTest::Step();
    EXPECT_TRUE(Meta::RemoveSave());
    EXPECT_FALSE(Engine::FileExists(Meta::SaveFilePath()));
    Step();
    EXPECT_FALSE(Engine::FileExists(Meta::SaveFilePath()));
}

}  // namespace
}  // namespace SaveTests
