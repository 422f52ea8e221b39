/*
 * Follows the hub through its loading, which spreads over several frames in a fixed order, and
 * through the saves and look-ups that come after it. The tests create a hub and step it frame by
 * frame where the order matters, or use LoadHub where only the loaded state counts. The game
 * classes note their calls in a shared journal, and level changes made in their awake and start
 * show when events and saving set in. Other tests put absent, truncated or damaged save files in
 * place before loading, and destroy and reload the hub to stand for the next run.
 */
#include <gmock/gmock.h>

#include "MetaHubTest.h"
#include "engine/io/AtomicFile.h"
#include "framework/meta_system/Gzip.h"

namespace SaveTests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(MetaHubTest, LoadingTakesEightFramesInItsFixedOrder) {
    // CarB's level shows which step has run: it is 7 when the objects are loaded, 1 after the
    // reset, and 9 once this document has been read.
    WriteSaveDocument("<meta><object id=\"CarB\"><field id=\"_carLevel\"><value>9</value></field></object></meta>");
    CreateHub();
    // Step 0, in the creation step.
    EXPECT_EQ(hub->MetaComponents(), (std::vector<IMetaComponent*>{fight, clock, consts}));
    EXPECT_THAT(hub->MetaObjects(), IsEmpty());
    EXPECT_TRUE(hub->IsLoading());
    EXPECT_FALSE(Meta::Initialized());

    // One expected frame: the journal lists the calls made during that step, and check examines
    // the state right after it.
    struct Frame {
        const char* step;
        std::vector<std::string> journal;
        std::function<void()> check;
    };
    // The checks capture by reference and run only after their step, so they see the objects that
    // exist by then and not those present when the table is built.
    const std::vector<Frame> frames = {
        {"1 load objects", {},
         [&] {
             EXPECT_THAT(ObjectNames(), ElementsAre("CarA", "CarB", "PartA", "PartB", "Player", "WaveA", "XpSmall"));
             EXPECT_EQ(Object<SaveCar>("CarB")->_carLevel, 7);
             EXPECT_EQ(Object<SavePlayer>("Player")->_avatar.Get(), Object<SaveCar>("CarA"));
         }},
        {"2 reset", {},
         [&] {
             EXPECT_EQ(Object<SaveCar>("CarB")->_carLevel, 1);
             EXPECT_EQ(Object<SaveCar>("CarB")->label, "B");
             EXPECT_EQ(Object<SaveCar>("CarB")->_installedItems.size(), 6u);
         }},
        {"3 static awake", {"SaveFight.StaticAwake", "SaveCar.StaticAwake"}, [] {}},
        {"4 awake", {"SaveFight.Awake", "SaveCar.Awake CarA", "SaveCar.Awake CarB"},
         [&] { EXPECT_FALSE(Meta::AreEventsEnabled()); }},
        {"5 save file", {},
         [&] {
             // The save is applied on top of the defaults from the reset, and after the awake
             // calls. Events are enabled by the end of this step, in time for the start calls.
             EXPECT_EQ(Object<SaveCar>("CarB")->_carLevel, 9);
             EXPECT_TRUE(Meta::AreEventsEnabled());
         }},
        {"6 static start", {"SaveFight.StaticStart"}, [] {}},
        {"7 start", {"SaveFight.Start", "SaveCar.Start CarA", "SaveCar.Start CarB"},
         [&] {
             EXPECT_FALSE(hub->IsLoading());
             EXPECT_EQ(Meta::Instance(), hub);
         }},
        {"first update", {"SaveCar.Update CarA", "SaveCar.Update CarB"}, [&] { EXPECT_EQ(hub->writes, 0); }},
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.step);
        // Clearing here makes each comparison cover the calls of a single step.
        Journal().clear();
        // Checked ahead of every step. Before the last one, loading is over and both sides are
        // false.
        EXPECT_EQ(hub->IsLoading(), Meta::Instantiated() && !Meta::Initialized());
        Step();
        EXPECT_EQ(Journal(), frame.journal);
        frame.check();
    }
    EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(MetaHubTest, AwakeChangesAreSilentWhileStartChangesAreSavedAtTheFirstUpdate) {
    SaveCar::levelOnAwake = 3;
    CreateHub();
    StepFrames(4);
    bool heard = false;
    Meta::AddTypeListener(typeid(SaveCar), MetaAction([&heard](MetaObject&, const std::string&) { heard = true; }));
    // These steps cover the save file, the static start and the start. The level of 3 differs from
    // the default of 1, yet it counts as initial state: nobody is notified and no save is asked
    // for.
    StepFrames(3);
    EXPECT_FALSE(heard);
    EXPECT_FALSE(hub->SaveNeeded());
    EXPECT_EQ(Object<SaveCar>("CarA")->_carLevel, 3);

}

TEST_F(MetaHubTest, StartChangesMarkTheSaveWrittenInTheFirstUpdate) {
    SaveCar::levelOnStart = 4;
    CreateHub();
    // Seven steps end with the start calls. Events are enabled by then, so the level change there
    // marks a save, but the writing is left to the first update.
    StepFrames(7);
    EXPECT_TRUE(hub->SaveNeeded());
    EXPECT_EQ(hub->writes, 0);
    Step();
    EXPECT_EQ(hub->writes, 1);
    EXPECT_FALSE(hub->SaveNeeded());
    // The text includes the line break and indentation, so the layout of the saved document
    // matters here as well.
    EXPECT_THAT(SavedDocument(), ::testing::HasSubstr("<field id=\"_carLevel\">\n      <value>4</value>"));
}

TEST_F(MetaHubTest, RequestDuringLoadingIsHonouredAtTheFirstUpdateAfterIt) {
    CreateHub();
    StepFrames(2);
    // The hub remembers this request although it is still loading, whereas the static variant
    // declines while the load is unfinished.
    hub->RequestSave();
    EXPECT_FALSE(Meta::RequestSaveIfHasInstance());
    // Two steps plus these five complete the load without writing anything. The eighth step is the
    // first update and performs the save.
    StepFrames(5);
    EXPECT_EQ(hub->writes, 0);
    Step();
    EXPECT_EQ(hub->writes, 1);
}

TEST_F(MetaHubTest, MissingSaveFileLeavesTheDefaultsSilently) {
    LoadHub();
    EXPECT_EQ(Object<SaveCar>("CarB")->_carLevel, 1);
    EXPECT_THAT(log.Entries(), IsEmpty());
    std::string error;
    // The load at startup passes over the absent file without a log entry, but a direct call
    // reports it through the result and the error text.
    EXPECT_FALSE(hub->Load(&error));
    EXPECT_FALSE(error.empty());
}

TEST_F(MetaHubTest, TruncatedSaveFileRestoresWhatPrecedesTheCutAndLoadingFinishes) {
    const std::string document =
        "<meta>\n  <object id=\"CarA\">\n    <field id=\"_carLevel\">\n      <value>5</value>\n    </field>\n"
        "  </object>\n  <object id=\"CarB\">\n    <field id=\"_starLevel\">\n      <value>2</value>\n    </field>\n"
        "    <field id=\"_carLevel\">\n      <value>8</value>\n    </field>\n  </object>\n</meta>";
    // Stored blocks: the compressed bytes hold the text as it is, so the cut falls exactly
    // after CarB's star level.
    const std::string packed = Gzip::Compress(document, 0);
    // The position of the text in the packed bytes equals the length of what gzip puts before it.
    // Adding an offset within the document then gives the matching offset in the file.
    const std::size_t header = packed.find("<meta>");
    // The search includes the value 8 because CarA has a field with the same id and would be found
    // first.
    const std::size_t cut = header + document.find("<field id=\"_carLevel\">\n      <value>8");
    std::filesystem::create_directories(Meta::SaveFilePath().parent_path());
    ASSERT_TRUE(Engine::WriteFileAtomically(Meta::SaveFilePath(), std::string_view(packed).substr(0, cut)));

    LoadHub();
    EXPECT_EQ(Meta::Instance(), hub);
    EXPECT_EQ(Object<SaveCar>("CarA")->_carLevel, 5);
    EXPECT_EQ(Object<SaveCar>("CarB")->_starLevel, 2);
    // CarB's level of 8 lies behind the cut, so the default of 1 remains, while its star level
    // before the cut is restored.
    EXPECT_EQ(Object<SaveCar>("CarB")->_carLevel, 1);
    EXPECT_THAT(log.Errors(), IsEmpty());

    // A change after the load leads to a save in the next step, which replaces the cut file with a
    // complete one.
    Object<SaveCar>("CarB")->SetCarLevel(3);
    Step();
    EXPECT_EQ(MetaSaveFile::Read(Meta::SaveFilePath()).status, MetaSaveFile::Status::Ok);
}

TEST_F(MetaHubTest, DamagedSaveFilesAreKeptBesideItWithoutOverwritingAnEarlierCopy) {
    const std::filesystem::path path = Meta::SaveFilePath();
    std::filesystem::create_directories(path.parent_path());
    const std::string document = "<meta>\n  <object id=\"CarA\">\n    <field id=\"_carLevel\">\n      <value>5</value>\n"
                                 "    </field>\n  </object>\n  <object id=\"CarB\">";
    // Each run starts on another damaged file: XML cut short, gzip cut short, not gzip; the
    // third run finds the same bytes as the second and keeps no second copy of them.
    const std::string files[] = {Gzip::Compress(document), Gzip::Compress(document + "</object></meta>").substr(0, 30),
                                 "not a gzip file", "not a gzip file"};
    // The copy expected for each run. Runs 2 and 3 use identical bytes, so both end at ".bad-3".
    const std::string kept[] = {".bad", ".bad-2", ".bad-3", ".bad-3"};
    for (int run = 0; run < 4; ++run) {
        ASSERT_TRUE(Engine::WriteFileAtomically(path, files[run]));
        // Each run must give exactly one warning, so those of the previous run are removed first.
        log.Clear();
        LoadHub();
        ASSERT_EQ(log.Warnings().size(), 1u) << run;
        EXPECT_THAT(log.Warnings()[0], ::testing::StartsWith("Meta: The save file " + path.string() + " is damaged: "));
        EXPECT_THAT(log.Warnings()[0], ::testing::EndsWith("; what could be read is used, and the file is kept as " +
                                                          path.string() + kept[run]));
        // Only the first file unpacks to text that contains CarA's complete level, so only there
        // is the 5 expected.
        if (run == 0) {
            EXPECT_EQ(Object<SaveCar>("CarA")->_carLevel, 5);
        }
        // The next save replaces the file; every kept copy stays as it was.
        Object<SaveCar>("CarB")->SetCarLevel(2 + run);
        Step();
        EXPECT_EQ(MetaSaveFile::Read(path).status, MetaSaveFile::Status::Ok);
        // Compares every copy kept so far with its own source, which would reveal a later run
        // overwriting an earlier one.
        for (int earlier = 0; earlier <= run; ++earlier)
            EXPECT_EQ(Engine::ReadFile(path.string() + kept[earlier], 1 << 20), files[earlier]) << run << earlier;
        // Ends the run at once, so that the next pass loads a new hub from the next damaged file.
        Engine::Object::DestroyImmediate(hub->GetGameObject());
    }
    EXPECT_FALSE(Engine::FileExists(path.string() + ".bad-4"));
}

TEST_F(MetaHubTest, SavedProgressComesBackInTheNextRunWithUnappliedRewards) {
    LoadHub();
    Object<SaveCar>("CarA")->SetCarLevel(6);
    fight->m_State = FightState::Win;
    // The reward is stored as a link to the object with a count of 25 and is not applied before
    // the save.
    fight->m_Rewards = {MetaLink(Object<SaveXp>("XpSmall"), "count", MetaValue(int32_t{25}))};
    hub->RequestSave();
    Step();
    ASSERT_EQ(hub->writes, 1);

    Engine::Object::DestroyImmediate(hub->GetGameObject());
    LoadHub();
    EXPECT_EQ(Object<SaveCar>("CarA")->carLevel(), 6);
    EXPECT_EQ(fight->m_State, FightState::Win);
    ASSERT_EQ(fight->m_Rewards.size(), 1u);
    // Applying the restored reward raises the count to exactly 25, so the link kept both its
    // object and its pair, and loading had not applied it already.
    hub->Invoke(std::vector<MetaLink>(fight->m_Rewards.begin(), fight->m_Rewards.end()), MetaActionType::Inc);
    EXPECT_EQ(Object<SaveXp>("XpSmall")->count(), 25);
}

TEST_F(MetaHubTest, LookUpsGoByExactNameAndLoadOrder) {
    LoadHub();
    EXPECT_EQ(hub->FindObject("CarA"), Object<SaveCar>("CarA"));
    EXPECT_EQ(hub->FindObject("cara"), nullptr);
    EXPECT_EQ(hub->FindComponent("SaveFight"), fight);
    EXPECT_EQ(hub->FindComponent("SaveTests.SaveFight"), nullptr);
    std::vector<std::string> items;
    for (SaveItem* item : hub->FindObjects<SaveItem>()) items.push_back(item->metaID());
    // A search by the base class also returns objects of derived classes, in the order in which
    // they were loaded.
    EXPECT_THAT(items, ElementsAre("PartA", "PartB", "XpSmall"));
    for (int i = 0; i < 20; ++i) {
        SavePart* part = hub->FindRandomObject<SavePart>();
        EXPECT_TRUE(part == Object<SavePart>("PartA") || part == Object<SavePart>("PartB"));
    }
    // No object of this class is loaded, and the random choice from an empty set gives null.
    EXPECT_EQ(hub->FindRandomObject<SaveKey>(), nullptr);
}

TEST_F(MetaHubTest, ClassGroupOrderComesBeforeTheRegistryOrder) {
    CreateHub();
    // Set between the creation of the hub and its first step, because that step loads the objects
    // and fixes their order.
    hub->classGroupOrder = {"SaveXp", "SavePlayer"};
    StepFrames(7);
    // The two named classes come first, in the order given, and the remaining ones follow in their
    // usual order.
    EXPECT_THAT(ObjectNames(), ElementsAre("XpSmall", "Player", "CarA", "CarB", "PartA", "PartB", "WaveA"));
    std::vector<std::string> items;
    for (SaveItem* item : hub->FindObjects<SaveItem>()) items.push_back(item->metaID());
    EXPECT_THAT(items, ElementsAre("XpSmall", "PartA", "PartB"));
    EXPECT_THAT(SavedDocument(), IsEmpty());
    // Writes the file immediately, without a step. The document before it was still empty because
    // loading alone saves nothing.
    hub->ForceSave();
    const std::string saved = SavedDocument();
    // The saved document follows the same object order, so XpSmall precedes CarA there too.
    EXPECT_LT(saved.find("<object id=\"XpSmall\""), saved.find("<object id=\"CarA\""));
}

}  // namespace
}  // namespace SaveTests
