/*
 * Provides the fixture for tests of the hub and the meta map, from campaign data on disk to live
 * screens. Setting up writes the extra chapters and loads the campaign; a test may then open
 * chapters, and after that builds the screens. The helpers further down read the map through the
 * manager, so they need the screens built first.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/meta_ui/CanvasScreenHub.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenMetaMap.h"
#include "game/meta_ui/MetaScreenSwitchOverManager.h"
#include "game/progression/MetaData.h"
#include "game/scenes/HubScreenTemplate.h"
#include "game/scenes/MetaMapScreenTemplate.h"
#include "CanvasScreenTestSupport.h"

namespace MetaScreenTests {

// The campaign with four chapters (Forest, Desert, Swamp, Peak) and the meta screen manager
// with the game's hub and map templates and stand-ins for the other screens.
class MetaMapScreensTest : public CanvasScreenTest {
protected:
    // The base set-up comes first, and LoadCampaign comes last so that it finds the files written
    // here. Swamp and Peak each get two normal stages and one hard stage, and take places 3 and 4
    // in the chapter order.
    void SetUp() override {
        CanvasScreenTest::SetUp();
        WriteMeta("Chapter_Swamp", "MetaLocation", {{"order", 3}});
        WriteMeta("Chapter_Peak", "MetaLocation", {{"order", 4}});
        for (int i = 1; i <= 2; ++i) {
            WriteStage("Stage_Swamp" + std::to_string(i), "Chapter_Swamp", i, "Normal", {});
            WriteStage("Stage_Peak" + std::to_string(i), "Chapter_Peak", i, "Normal", {});
        }
        WriteStage("Stage_SwampHard1", "Chapter_Swamp", 1, "Hard", {});
        WriteStage("Stage_PeakHard1", "Chapter_Peak", 1, "Hard", {});
        LoadCampaign();
    }

    // Opens chapters as the test needs them, before the map is built.
    void Open(const std::vector<std::optional<StageDifficulty>>& difficulties) {
        // Entry i goes to chapter i. Chapters past the end of a shorter list are left as they are,
        // and a list longer than the campaign throws from at().
        for (std::size_t i = 0; i < difficulties.size(); ++i) Chapter(i)->SetUnlockedDifficulty(difficulties[i]);
    }
    MetaLocation* Chapter(std::size_t index) const { return MetaLocation::globalLocations().at(index).Get(); }

    // The manager with the game's screens, initialised, the hub shown. With `stageScreen` the
    // map's slots open the stage screen, else they fight.
    void BuildScreens(bool stageScreen = true) {
        {
            // The inner block ends this deferral before Settle runs, so the manager wakes with its
            // templates already added.
            Engine::DeferActivation defer;
            Engine::GameObject* object = Engine::GameObject::Create("MetaScreens");
            object->AddComponent<Engine::RectTransform>();
            object->AddComponent<Engine::Canvas>();
            manager = object->AddComponent<CanvasScreenManager>();
            managerHandle = manager;
            object->AddComponent<MetaScreenSwitchOverManager>();
            manager->AddScreenTemplate(HubScreenTemplate::Build(), Role::Hub);
            manager->AddScreenTemplate(MetaMapScreenTemplate::Build(stageScreen), Role::MetaMap);
            // Without the stage screen the role has no template at all, in line with map slots
            // that fight instead.
            if (stageScreen) manager->AddScreenTemplate(ScreenTemplate<FakeStage>("Stage"), Role::Stage);
            manager->AddScreenTemplate(ScreenTemplate<FakeCollection>("Collection"), Role::Collection);
            manager->AddScreenTemplate(ScreenTemplate<FakeShop>("Shop"), Role::Shop);
            manager->AddScreenTemplate(ScreenTemplate<FakeRewards>("Rewards"), Role::Rewards);
        }
        Settle();
    }
    CanvasScreenHub* Hub() const { return manager->GetScreen<CanvasScreenHub>(); }
    CanvasScreenMetaMap* Map() const { return manager->GetScreen<CanvasScreenMetaMap>(); }
    // The context is handed on to the switch, and settling lets the map finish opening before the
    // test reads it.
    void ShowMap(std::any context = {}) {
        manager->SwitchScreen(Role::MetaMap, std::move(context));
        Settle();
    }
    // Asks whether there is an instance first, so a test can check for its absence by a null
    // result.
    MetaData* Data() const { return MetaData::Initialized() ? MetaData::Instance() : nullptr; }
    // Goes through the live map's scroll rect, so it reflects where the view is now and not a
    // stored value.
    float Position() const { return Map()->m_ScrollRect->HorizontalNormalizedPosition(); }
    std::vector<float> Snaps() const { return Map()->Snapper()->HorizontalSnaps(); }
    float ContentWidth() const { return Map()->m_ScrollRect->Content()->SizeDelta().x; }
    // A map without a current location gives "none", which lets tests compare text without a null
    // check.
    std::string CurrentChapter() const { return Map()->CurrentLocation() ? Map()->CurrentLocation()->metaID() : "none"; }
    // An index past the last button throws instead of giving null.
    CanvasScreenMetaMapChapterElement* Element(std::size_t index) const { return Map()->m_ChapterElements.at(index).Get(); }
    // The chapter buttons' difficulties as "NNHH".
    std::string ElementDifficulties() const {
        // Letter i belongs to Element(i). Whatever is not Normal is written as H, so the text
        // cannot tell other values apart.
        std::string text;
        for (const auto& element : Map()->m_ChapterElements)
            text += element->CurrentDifficulty() == StageDifficulty::Normal ? "N" : "H";
        return text;
    }
};

}  // namespace MetaScreenTests
