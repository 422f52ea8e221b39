#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/DataFolder.h"
#include "game/progression/FightHooks.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaStage.h"
#include "support/FakeDevice.h"
#include "ShellTestSupport.h"

namespace ShellTests {

// Opens the result windows as a stand-in for the battle's window set: each open is counted and
// its closed callback kept, and nothing is granted.
class WindowHooks : public IFightHooks {
public:
    int opened = 0;
    ClosedCallback closed;

    bool OpenWinWindow(const FightWinContext&, ClosedCallback onClosed) override { return Keep(std::move(onClosed)); }
    bool OpenLoseWindow(ClosedCallback onClosed) override { return Keep(std::move(onClosed)); }

private:
    bool Keep(ClosedCallback onClosed) {
        ++opened;
        closed = std::move(onClosed);
        return true;
    }
};

// The game over a copy of the shipped assets plus the chapter "Chapter_Forest" and the car
// "Car_Scout"; a test adds its stage "Stage_Forest1" with WriteMeta in its SetUp.
class FightShellTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        std::filesystem::copy(Engine::DataFolder::AssetsPath(), assets.Path(), std::filesystem::copy_options::recursive);
        Engine::DataFolder::SetAssetsPath(assets.Path());
        WriteMeta("Chapter_Forest", "MetaLocation", {{"order", 1}});
        WriteMeta("Car_Scout", "MetaCar", {{"firstStarLevel", 1}});
        // The sync scene installs the game's result windows; these stand in for them.
        afterSync = [this](Engine::Scene&) { IFightHooks::Install(&windows); };
    }
    void TearDown() override {
        IFightHooks::Install(nullptr);
        ShellTest::TearDown();
        MetaResource::ClearWellKnown();
        Engine::DataFolder::SetAssetsPath({});
    }

    void WriteMeta(const std::string& name, const std::string& cls, const nlohmann::json& fields) {
        std::ofstream(assets.Path() / "Resources" / "Meta" / (name + ".json")) << nlohmann::json{{"class", cls}, {"fields", fields}}.dump();
    }

    MetaFight* Fight() { return MetaFight::Instance(); }
    MetaStage* Stage() { return dynamic_cast<MetaStage*>(VL::MetaSystem::Meta::Instance()->FindObject("Stage_Forest1")); }
    MetaCar* Scout() { return dynamic_cast<MetaCar*>(VL::MetaSystem::Meta::Instance()->FindObject("Car_Scout")); }

    TestSupport::TempDir assets;
    TestSupport::FakeDevice device;
    WindowHooks windows;
};

// The game booted into the meta scene with the sync scene's own result windows.
class GameInMetaTest : public FightShellTest {
protected:
    void SetUp() override {
        FightShellTest::SetUp();
        afterSync = nullptr;
        RegisterScenes();
        Boot();
        Settle();
        ASSERT_EQ(ActiveScene(), "Meta");
    }
};

}  // namespace ShellTests
