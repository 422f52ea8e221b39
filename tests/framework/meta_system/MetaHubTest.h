#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SaveTestClasses.h"
#include "engine/core/GameObject.h"
#include "engine/io/DataFolder.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/ManagerTestSupport.h"
#include "support/TempDir.h"

namespace SaveTests {

// A hub that counts its writes and fails the next `failuresToCome` of them half way through.
class TestHub : public Meta {
public:
    int writes = 0;
    int failuresToCome = 0;
    // Counts past a hub's end (the writes of quitting).
    static inline int writesOfAllHubs = 0;

protected:
    bool WriteSaveFile(std::string_view document, std::string& error) override {
        ++writes;
        ++writesOfAllHubs;
        if (failuresToCome > 0) {
            --failuresToCome;
            return MetaSaveFile::Write(SaveFilePath(), document, &error, FailAfter(40));
        }
        return Meta::WriteSaveFile(document, error);
    }
};

// An engine with assets of every test class under Resources/Meta and its own data folder.
// Load order with the default class groups: CarA, CarB, PartA, PartB, Player, WaveA, XpSmall.
class MetaHubTest : public TestSupport::ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        MetaReflection::SetRegistration(RegisterSaveClasses);
        Journal().clear();
        TestHub::writesOfAllHubs = 0;
        SaveCar::levelOnAwake = 0;
        SaveCar::levelOnStart = 0;
        Engine::DataFolder::SetAssetsPath(dir.Path() / "assets");
        Engine::DataFolder::SetPersistentDataPath(dir.Path() / "data");
        // Paths sort differently from names: the hub orders by name.
        WriteAsset("A/CarB", {{"class", "SaveTests.SaveCar"}, {"fields", {{"_carLevel", 7}, {"label", "B"}}}});
        WriteAsset("B/CarA", {{"class", "SaveTests.SaveCar"}, {"fields", {{"label", "A"}}}});
        WriteAsset("XpSmall", {{"class", "SaveTests.SaveXp"}});
        WriteAsset("PartB", {{"class", "SaveTests.SavePart"}});
        WriteAsset("PartA", {{"class", "SaveTests.SavePart"}});
        WriteAsset("Player", {{"class", "SaveTests.SavePlayer"}, {"fields", {{"_avatar", "CarA"}}}});
        WriteAsset("WaveA", {{"class", "SaveTests.SaveWave"}});
    }

    void TearDown() override {
        Engine::DataFolder::SetAssetsPath({});
        Engine::DataFolder::SetPersistentDataPath({});
        SaveCar::levelOnAwake = 0;
        SaveCar::levelOnStart = 0;
        ManagerTest::TearDown();
    }

    void WriteAsset(const std::string& path, const nlohmann::json& asset) {
        const std::filesystem::path file = dir.Path() / "assets" / "Resources" / "Meta" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << asset.dump();
    }

    // The hub's scene object: the three components, then the hub (step 0 runs here).
    TestHub* CreateHub() {
        Engine::GameObject* object = Engine::GameObject::Create("Meta");
        fight = object->AddComponent<SaveFight>();
        clock = object->AddComponent<SaveClock>();
        consts = object->AddComponent<SaveConsts>();
        hub = object->AddComponent<TestHub>();
        return hub;
    }

    // Frames, each followed by the end of the saves it handed to the worker, so that what a
    // frame wrote (or failed to write) can be seen as soon as it returns.
    void Step() {
        ManagerTest::Step();
        if (Meta::Instantiated()) Meta::EarlyInstance()->FinishSaves();
    }
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }

    // Creates the hub and steps through the seven frames of loading.
    TestHub* LoadHub() {
        CreateHub();
        StepFrames(7);
        EXPECT_FALSE(hub->IsLoading());
        return hub;
    }

    template <class T>
    T* Object(const std::string& name) const {
        return dynamic_cast<T*>(hub->FindObject(name));
    }

    std::vector<std::string> ObjectNames() const {
        std::vector<std::string> names;
        for (const auto& object : hub->MetaObjects()) names.push_back(object->metaID());
        return names;
    }

    // The document of the save file on disk, empty when there is none.
    static std::string SavedDocument() { return MetaSaveFile::Read(Meta::SaveFilePath()).document; }
    static void WriteSaveDocument(const std::string& document) {
        std::filesystem::create_directories(Meta::SaveFilePath().parent_path());
        ASSERT_TRUE(MetaSaveFile::Write(Meta::SaveFilePath(), document));
    }

    TestSupport::TempDir dir;
    TestHub* hub = nullptr;
    SaveFight* fight = nullptr;
    SaveClock* clock = nullptr;
    SaveConsts* consts = nullptr;
};

}  // namespace SaveTests
