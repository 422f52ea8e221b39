/*
 * Exercises the team selection page from the roster of unlocked cars, through the slots, to the
 * start of a fight. The fixture writes the assets, builds the screen templates in code and lets
 * the screen manager show the page, then works on the live copy. Cars move either by calling
 * OnInteract and DropOn directly or by pointer presses and drags at screen positions. The line-up
 * is kept in the slots' meta objects; portraits, play button and fight team are checked against
 * it. Fields must be wired before components wake, and many changes need a Step before they can be
 * read.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Pointer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/meta_ui/CanvasScreenHUDConfig.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenStage.h"
#include "game/meta_views/MetaCarRosterView.h"
#include "game/meta_views/MetaCarSlotView.h"
#include "game/meta_views/TeamSelector.h"
#include "game/shell/UiBlocks.h"
#include "game/meta_views/MetaCarIcon.h"
#include "MetaViewsTestSupport.h"
#include "../../support/LogCapture.h"

namespace MetaViewsTests {
namespace {

using Role = CanvasScreenManager::ScreenRole;

// An empty screen for the hub role, giving Show somewhere to leave to before it enters the team
// screen again.
class FakeHub : public CanvasScreen {};

constexpr float SlotSize = 100.0f;
constexpr float RosterY = 100.0f;
constexpr float SlotsY = 400.0f;
// WriteAssets, TeamTemplate, Line and Fill all loop to this number, so the slot assets and the
// slot cards stay equal in count.
constexpr std::size_t SlotCount = 3;

// The team screen over the campaign with three slots (Slot_1 to Slot_3) and three unlocked cars
// (Car_Alpha, Car_Beta, Car_Gamma, each with an icon), reached from a hub through the screen
// manager on a stage. The slots stand in a row at y 400 (x 100, 300, 500, each 100 wide), the
// roster row at y 100 from x 0. Each roster entry carries its button and its portrait view on one
// object, so one tap reaches both.
class TeamSelectorTest : public MetaViewsTest {
protected:
    // Runs before the campaign is loaded, so these assets are part of the hub by the time the page
    // is built.
    void WriteAssets() override {
        for (std::size_t i = 1; i <= SlotCount; ++i)
            WriteMeta("Slot_" + std::to_string(i), "MetaCarSlot", {{"displayName", "Slot " + std::to_string(i)}});
        // Gamma is available at start and needs no unlock call; Delta lacks the flag and stays
        // locked until a test unlocks it.
        WriteMeta("Car_Gamma", "MetaCar", {{"firstStarLevel", 1}, {"availableAtStart", true}});
        WriteMeta("Car_Delta", "MetaCar", {{"firstStarLevel", 1}});
        for (const char* chunk : {"Chunk_A", "Chunk_B"}) WriteMeta(chunk, "MetaChunk", {{"sceneName", chunk}});
        // Stage_Ready has two chunks and a wave. Each of the other two stages falls short in one
        // respect, so a warning in a test has a single cause.
        WriteStage("Stage_Ready", "Chapter_Forest", 4, "Normal", {{"chunks", {"Chunk_A", "Chunk_B"}}, {"waves", {"Wave_One"}}});
        WriteStage("Stage_OneChunk", "Chapter_Forest", 5, "Normal", {{"chunks", {"Chunk_A"}}, {"waves", {"Wave_One"}}});
        // Data the start refuses; the page still guards against it.
        WriteStage("Stage_NoWave", "Chapter_Forest", 6, "Normal",
                   {{"chunks", {"Chunk_A", "Chunk_B"}}, {"waves", nlohmann::json::array()}});
    }

    void SetUp() override {
        MetaViewsTest::SetUp();
        // Registered before the screens are built, so the portraits find their sprites by name.
        for (const char* name : {"Icon_Alpha", "Icon_Beta", CarPortraitEmpty}) {
            Engine::Sprite sprite;
            sprite.name = name;
            sprite.size = {64.0f, 64.0f};
            Engine::SpriteRegistry::Register(sprite);
        }
        // Gamma gets no icon here, which makes it the car that shows CarPortraitEmpty.
        Car("Car_Alpha")->icon = "Icon_Alpha";
        Car("Car_Beta")->icon = "Icon_Beta";
        for (const char* name : {"Car_Alpha", "Car_Beta"}) Car(name)->SetUnlocked(true);
        BuildManager();
        // Gives the manager time to start; the check below stops the test if it has not.
        StepSeconds(1.0f);
        ASSERT_TRUE(CanvasScreenManager::Initialized());
        Show(Stage("Stage_Ready"));
        // Taken from the live screen, not from the template built earlier. A failed assertion here
        // ends SetUp, and the test body is then skipped.
        screen = CanvasScreenManager::Instance()->GetScreen<CanvasScreenSelectTeam>();
        ASSERT_NE(screen, nullptr);
        selector = screen->GetGameObject()->GetComponentInChildren<TeamSelector>();
        ASSERT_NE(selector, nullptr);
        ASSERT_EQ(selector->slots.size(), SlotCount);
    }
    // The screens go before the base fixture is torn down, as their views still refer to the
    // campaign's objects. The handles read null when the object is already gone, so nothing is
    // destroyed twice.
    void TearDown() override {
        if (CanvasScreenManager* live = managerHandle.Get()) Engine::Object::DestroyImmediate(live->GetGameObject());
        if (Engine::GameObject* entry = entryTemplate.Get()) Engine::Object::DestroyImmediate(entry);
        MetaViewsTest::TearDown();
    }

    template <class S>
    static S* ScreenTemplate(const std::string& name) {
        Engine::GameObject* object = UiBlocks::WindowObject(name.c_str());
        object->AddComponent<CanvasScreenHUDConfig>();
        return object->AddComponent<S>();
    }
    // A rect anchored at its parent's lower-left corner, its centre at (x, y).
    static Engine::RectTransform* Place(const std::string& name, Engine::Transform* parent, float x, float y) {
        Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
        // Both anchors sit on one corner, so the size delta is the real size and the position is a
        // plain offset from that corner.
        rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect->SetSizeDelta({SlotSize, SlotSize});
        rect->SetAnchoredPosition({x, y});
        return rect;
    }
    // A tappable card with a portrait child that takes no hits, as the line-up's templates are.
    static Engine::Image* Portrait(Engine::RectTransform* card) {
        card->GetGameObject()->AddComponent<Engine::Image>();
        card->GetGameObject()->AddComponent<Engine::Button>();
        Engine::RectTransform* picture = Engine::RectTransform::Create("Portrait", card);
        auto* image = picture->GetGameObject()->AddComponent<Engine::Image>();
        // The card holds the button and the view, so the picture must let the pointer through, or
        // it would be the topmost hit in the card's place.
        image->SetRaycastTarget(false);
        return image;
    }

    // Builds the page template and, as a side effect, a roster entry template that it stores in
    // entryTemplate. A second call overwrites that handle, so the caller has to keep the earlier
    // one if it still needs it.
    CanvasScreenSelectTeam* TeamTemplate() {
        auto* team = ScreenTemplate<CanvasScreenSelectTeam>("SelectTeam");
        Engine::GameObject* lineUp = Engine::RectTransform::Create("LineUp", team->GetTransform())->GetGameObject();
        // Stretched over the whole page with no size offset, so slot and roster positions count
        // from the page's lower-left corner.
        Engine::RectTransform::Of(lineUp)->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        Engine::RectTransform::Of(lineUp)->SetSizeDelta({0.0f, 0.0f});
        auto* teamSelector = lineUp->AddComponent<TeamSelector>();
        // Indexed up to SlotCount - 1 below, so the hub must hold at least that many car slots;
        // WriteAssets supplies them.
        const std::vector<MetaCarSlot*> carSlots = hub->FindObjects<MetaCarSlot>();
        for (std::size_t i = 0; i < SlotCount; ++i) {
            // The cards span x 50 to 150, 250 to 350 and 450 to 550, so the centre of one slot is
            // never inside another.
            Engine::RectTransform* card = Place("Slot" + std::to_string(i), lineUp->GetTransform(), 100.0f + 200.0f * i, SlotsY);
            Engine::Image* picture = Portrait(card);
            auto* context = card->GetGameObject()->AddComponent<MetaContext>();
            // Binds the card to its car slot once the page is live, so no test has to call
            // SetObject on a slot.
            context->m_InitialObject = Engine::Handle<MetaObject>(carSlots[i]);
            auto* slot = card->GetGameObject()->AddComponent<MetaCarSlotView>();
            slot->displayIcon = picture;
            slot->m_InteractButton = card->GetGameObject()->GetComponent<Engine::Button>();
            slot->m_draggable = true;
            teamSelector->slots.emplace_back(slot);
        }
        Engine::RectTransform* row = Engine::RectTransform::Create("RosterRow", lineUp->GetTransform());
        row->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        row->SetPivot({0.0f, 0.5f});
        row->SetSizeDelta({1000.0f, SlotSize});
        row->SetAnchoredPosition({0.0f, RosterY});
        auto* layout = row->GetGameObject()->AddComponent<Engine::HorizontalLayoutGroup>();
        // With size control and expansion off, the entries keep their own 100 by 100. The spacing
        // of 50 puts them 150 apart, and seven fit in the row: 7 * 100 + 6 * 50 = 1000.
        layout->SetChildControlWidth(false);
        layout->SetChildControlHeight(false);
        layout->SetChildForceExpandWidth(false);
        layout->SetSpacing(50.0f);
        teamSelector->roster = row;
        // Play gets no Image here; the fight test presses it through MetaViewsTest::Tap, which
        // calls the button directly.
        teamSelector->playButton = Engine::RectTransform::Create("Play", lineUp->GetTransform())->GetGameObject()->AddComponent<Engine::Button>();

        // The selector makes one roster entry from this template for each unlocked car. The size
        // is set here because the row's layout does not control it.
        Engine::GameObject* entry = Engine::GameObject::CreateTemplate("RosterEntry");
        auto* entryRect = entry->AddComponent<Engine::RectTransform>();
        entryRect->SetSizeDelta({SlotSize, SlotSize});
        Engine::Image* picture = Portrait(entryRect);
        entry->AddComponent<MetaContext>();
        auto* view = entry->AddComponent<MetaCarRosterView>();
        view->icon = picture;
        view->m_InteractButton = entry->GetComponent<Engine::Button>();
        // Kept in a handle because the entry is not a child of the page and has to be destroyed
        // separately in TearDown.
        entryTemplate = entry;
        teamSelector->viewTemplate = view;
        return team;
    }

    void BuildManager() {
        // Holds activation back until the function returns, so the manager wakes with its canvas,
        // raycaster and both screen templates in place.
        Engine::DeferActivation defer;
        Engine::GameObject* object = Engine::GameObject::Create("MetaScreens");
        object->AddComponent<Engine::RectTransform>();
        object->AddComponent<Engine::Canvas>();
        object->AddComponent<Engine::GraphicRaycaster>();
        auto* manager = object->AddComponent<CanvasScreenManager>();
        managerHandle = manager;
        manager->AddScreenTemplate(ScreenTemplate<FakeHub>("Hub"), Role::Hub);
        manager->AddScreenTemplate(TeamTemplate(), Role::SelectTeam);
    }

    // The team screen shown anew on `stage` (none: without a stage), from the hub.
    void Show(MetaStage* stage) {
        // Going by way of the hub means the page is entered again even when it is already showing.
        // The waits let each switch finish before the next one starts.
        CanvasScreenManager* manager = CanvasScreenManager::Instance();
        manager->SwitchScreen(Role::Hub, {}, false);
        StepSeconds(0.2f);
        // A std::any can be read back only as the exact type it holds, so passing a raw pointer
        // here would not equal passing a handle. Without a stage the any is empty.
        manager->SwitchScreen(Role::SelectTeam, stage ? std::any(Engine::Handle<MetaStage>(stage)) : std::any(), false);
        StepSeconds(0.2f);
    }

    MetaCarSlotView* Slot(std::size_t index) const { return selector->slots[index].Get(); }
    // Read from the hierarchy on each call, in child order, so entries made by a rebuild are seen.
    std::vector<MetaCarRosterView*> Entries() const {
        return selector->roster->GetGameObject()->GetComponentsInChildren<MetaCarRosterView>();
    }
    // Null when no entry shows the car. The tests use the result unchecked, so they must name a
    // car that is unlocked.
    MetaCarRosterView* Entry(const std::string& car) const {
        for (MetaCarRosterView* entry : Entries())
            if (entry->GetObject() == Car(car)) return entry;
        return nullptr;
    }
    // The slots' cars by asset name ("-" for an empty slot), in slot order.
    std::vector<std::string> Line() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < SlotCount; ++i) {
            const MetaCar* car = Slot(i)->GetSelectedCar();
            names.push_back(car ? car->metaID() : "-");
        }
        return names;
    }
    // The line-up set through the slots ("-" leaves a slot empty).
    void Fill(const std::array<const char*, SlotCount>& cars) {
        // Empties the whole line-up before setting any car. Going from Alpha, Beta to Beta, Alpha,
        // slot 0 would otherwise receive Beta while slot 1 still held it.
        for (std::size_t i = 0; i < SlotCount; ++i) Slot(i)->ReturnToRoster();
        // Just the first character is tested, so no car name may begin with a dash.
        for (std::size_t i = 0; i < SlotCount; ++i)
            if (cars[i][0] != '-') Slot(i)->SetCar(Car(cars[i]));
        Step();
    }
    // The portrait a slot holding `car` shows.
    static std::string PortraitFor(const char* car) {
        // The empty slot "-" and Car_Gamma both fall through to the empty portrait, so a portrait
        // alone cannot tell them apart; Line can.
        const std::string name = car;
        if (name == "Car_Alpha") return "Icon_Alpha";
        if (name == "Car_Beta") return "Icon_Beta";
        return CarPortraitEmpty;
    }
    bool PlayOn() const { return selector->playButton->Interactable(); }
    // Gives "none" for an image without a sprite, so a missing portrait fails the comparison
    // instead of dereferencing null.
    std::string PortraitOf(std::size_t slot) const {
        const Engine::Image* image = Slot(slot)->displayIcon.Get();
        return image->GetSprite() ? image->GetSprite()->name : "none";
    }
    // Fills in the game object alone, which lets DropOn be tested with a chosen order of hits and
    // no raycast.
    static Engine::RaycastResult HitOn(Engine::Component* component) {
        Engine::RaycastResult hit;
        hit.gameObject = component->GetGameObject();
        return hit;
    }
    // The centre of an element in screen pixels.
    static Engine::Vector2 CentreOf(Engine::Component* component) {
        // Corners 0 and 2 lie diagonally opposite: (50, 350) and (150, 450) average to (100, 400),
        // the centre of slot 0.
        const auto corners = Engine::RectTransform::Of(component->GetGameObject())->GetWorldCorners();
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
    // Moves in four equal parts with a step after each, so the drag is seen over several frames.
    // From x 300 to 500 the pointer passes 350, 400 and 450, and it is already at the target when
    // released.
    void Drag(Engine::Vector2 from, Engine::Vector2 to) {
        Engine::Pointer::Down(from);
        Step();
        for (int i = 1; i <= 4; ++i) {
            Engine::Pointer::Move(from + (to - from) * (static_cast<float>(i) / 4.0f));
            Step();
        }
        Engine::Pointer::Up(to);
        Step();
    }
    // Press and release at one point with no move between them, so it counts as a click and not a
    // drag. This overload hides the button version in MetaViewsTest, which then needs its
    // qualified name.
    void Tap(Engine::Vector2 at) {
        Engine::Pointer::Down(at);
        Engine::Pointer::Up(at);
        Step();
    }

    Engine::Handle<CanvasScreenManager> managerHandle;
    Engine::Handle<Engine::GameObject> entryTemplate;
    // Raw pointers into the live page, good until TearDown destroys the manager's object.
    CanvasScreenSelectTeam* screen = nullptr;
    TeamSelector* selector = nullptr;
};

// The starting order is Alpha, Beta, Gamma. After the unlock Delta stands at index 2, where Gamma
// was, so a new car is not simply added at the end.
TEST_F(TeamSelectorTest, TheRosterHoldsTheUnlockedCarsAndGainsACarOnTheUpdateAfterItsUnlock) {
    ASSERT_EQ(Entries().size(), 3u);
    EXPECT_EQ(Entries()[0]->GetObject(), Car("Car_Alpha"));
    EXPECT_EQ(Entries()[2]->GetObject(), Car("Car_Gamma"));
    EXPECT_EQ(Entry("Car_Alpha")->icon->GetSprite()->name, "Icon_Alpha");
    // A car without an icon shows the empty portrait.
    EXPECT_EQ(Entry("Car_Gamma")->icon->GetSprite()->name, CarPortraitEmpty);

    Car("Car_Delta")->SetUnlocked(true);
    // The unlock raises this flag at once, but the entries are rebuilt in a later update, hence
    // the steps before they are counted.
    EXPECT_TRUE(selector->_rebuildNeeded);
    Step();
    Step();
    ASSERT_EQ(Entries().size(), 4u);
    EXPECT_EQ(Entries()[2]->GetObject(), Car("Car_Delta"));
}

// The image stays enabled and is merely faded: alpha is below 0.5 without a car and back at 1 with
// one. Returning the car takes effect at once, while the refill is read after a step.
TEST_F(TeamSelectorTest, AnEmptySlotShowsTheEmptyPortraitFaintly) {
    Fill({"Car_Alpha", "-", "-"});
    EXPECT_EQ(Slot(0)->displayIcon->GetColor().a, 1.0f);
    Slot(0)->ReturnToRoster();
    EXPECT_EQ(PortraitOf(0), CarPortraitEmpty);
    EXPECT_TRUE(Slot(0)->displayIcon->Enabled());
    EXPECT_LT(Slot(0)->displayIcon->GetColor().a, 0.5f) << "an empty slot does not read as a car";
    Slot(0)->SetCar(Car("Car_Alpha"));
    Step();
    EXPECT_EQ(PortraitOf(0), "Icon_Alpha");
    EXPECT_EQ(Slot(0)->displayIcon->GetColor().a, 1.0f);
}

TEST_F(TeamSelectorTest, TheSetUpGapsAreRepairedWithAWarning) {
    TestSupport::LogCapture captured;
    Engine::GameObject* lineUp = Engine::RectTransform::Create("Bare")->GetGameObject();
    // The slot and the TeamRoster object have to exist before the selector is added, because it
    // looks for them as it wakes. The warnings are read with no step in between.
    Engine::RectTransform::Create("Slot", lineUp->GetTransform())->GetGameObject()->AddComponent<MetaCarSlotView>();
    Engine::RectTransform::Create("TeamRoster", lineUp->GetTransform());
    auto* bare = lineUp->AddComponent<TeamSelector>();
    EXPECT_EQ(captured.Warnings(), (std::vector<std::string>{"Slots not set in object Bare!", "Roster transform not set in object Bare!"}));
    EXPECT_EQ(bare->slots.size(), 1u);
    ASSERT_TRUE(bare->roster);
    EXPECT_EQ(bare->roster->GetGameObject()->Name(), "TeamRoster");
}

// A handler left on a surviving button would call into a destroyed line-up, so the counts must go
// from 1 to 0 for both the selector and the portrait view.
TEST_F(TeamSelectorTest, ButtonsThatOutliveTheLineUpStopCallingIt) {
    // The play button and a portrait's button on objects of their own, which stay.
    Engine::GameObject* buttons = Engine::RectTransform::Create("Buttons")->GetGameObject();
    auto* play = buttons->AddComponent<Engine::Button>();
    auto* interact = Engine::RectTransform::Create("Interact", buttons->GetTransform())->GetGameObject()->AddComponent<Engine::Button>();
    Engine::GameObject* lineUp = Engine::RectTransform::Create("LineUp")->GetGameObject();
    Engine::GameObject* roster = Engine::RectTransform::Create("Roster", lineUp->GetTransform())->GetGameObject();
    {
        // Keeps the new components asleep until the block ends, so both button fields are set
        // before the handlers are hooked up.
        Engine::DeferActivation defer;
        auto* bare = lineUp->AddComponent<TeamSelector>();
        bare->playButton = play;
        Engine::GameObject* portrait = Engine::RectTransform::Create("Portrait", roster->GetTransform())->GetGameObject();
        portrait->AddComponent<MetaContext>();
        portrait->AddComponent<MetaCarRosterView>()->m_InteractButton = interact;
    }
    Step();
    EXPECT_EQ(play->OnClick().Count(), 1u);
    EXPECT_EQ(interact->OnClick().Count(), 1u);
    // Destroys the selector and the portrait view under it, while both buttons live on under their
    // own parent.
    Engine::Object::DestroyImmediate(lineUp);
    EXPECT_EQ(play->OnClick().Count(), 0u);
    EXPECT_EQ(interact->OnClick().Count(), 0u);
    Engine::Object::DestroyImmediate(buttons);
}

TEST_F(TeamSelectorTest, ThePlayButtonFollowsTheSlotsAndTheStageTheScreenShows) {
    // One page opening. The warnings are compared as a whole list, so an extra message fails the
    // case just as a missing one does.
    struct Case {
        const char* stage;  // nullptr: shown without a stage
        bool carInSlot;
        bool playable;
        std::vector<std::string> warnings;
    };
    // The first row has a good stage but no car, the last has both, and the rows between have a
    // car but no usable stage. The last one is also what the check after the loop starts from.
    const Case cases[] = {
        {"Stage_Ready", false, false, {}},
        // A page shown without a stage is no error: the button is off without a word.
        {nullptr, true, false, {}},
        {"Stage_OneChunk", true, false, {TeamSelector::ChunksWarning}},
        {"Stage_NoWave", true, false, {TeamSelector::WavesWarning}},
        {"Stage_Ready", true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stage ? c.stage : "no stage") + (c.carInSlot ? " with a car" : " without a car"));
        // Filled before the capture starts, so anything logged against the stage left over from
        // the previous row is not counted.
        Fill({c.carInSlot ? "Car_Beta" : "-", "-", "-"});
        TestSupport::LogCapture captured;
        Show(c.stage ? Stage(c.stage) : nullptr);
        EXPECT_EQ(PlayOn(), c.playable);
        EXPECT_EQ(captured.Warnings(), c.warnings);
    }
    // The last car taken out turns the button off without a word.
    TestSupport::LogCapture captured;
    // Interacting with a filled slot sends its car back, and the button is already off when read,
    // with no step needed.
    Slot(0)->OnInteract();
    EXPECT_FALSE(PlayOn());
    EXPECT_TRUE(captured.Warnings().empty());
}

// Opening the page without a stage is silent; the warning comes when a car is placed and the
// missing stage is all that prevents a fight.
TEST_F(TeamSelectorTest, ACarPlacedOnAPageWithoutAStageTellsWhyThereIsNoFight) {
    Show(nullptr);
    TestSupport::LogCapture captured;
    Entry("Car_Alpha")->OnInteract();
    EXPECT_EQ(Line(), (std::vector<std::string>{"Car_Alpha", "-", "-"}));
    EXPECT_FALSE(PlayOn());
    EXPECT_EQ(captured.Warnings(), (std::vector<std::string>{TeamSelector::NullStageWarning}));
}

TEST_F(TeamSelectorTest, APageBuiltBeforeItHasAStageLogsNothing) {
    // The car is stored in the slot's meta object, which the second page is bound to as well. That
    // page therefore has a car from the start, and its silence is not due to an empty line-up.
    Fill({"Car_Beta", "-", "-"});
    // TeamTemplate is about to overwrite entryTemplate, so the handle of the entry in use is saved
    // here and put back at the end for TearDown.
    const Engine::Handle<Engine::GameObject> shownEntry = entryTemplate;
    CanvasScreenSelectTeam* page = TeamTemplate();
    TestSupport::LogCapture captured;
    // Made directly and not through the manager, so no stage is ever handed to this page.
    Engine::GameObject* built = Engine::GameObject::Instantiate(page->GetGameObject(), nullptr);
    built->SetActive(true);
    StepFrames(3);
    const auto* fresh = built->GetComponentInChildren<TeamSelector>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->playButton->Interactable());
    EXPECT_TRUE(captured.Warnings().empty());
    Engine::Object::DestroyImmediate(built);
    Engine::Object::DestroyImmediate(page->GetGameObject());
    // The second roster entry template belongs to this test alone, and TearDown would not reach it
    // once the handle is restored.
    if (Engine::GameObject* extra = entryTemplate.Get()) Engine::Object::DestroyImmediate(extra);
    entryTemplate = shownEntry;
}

// Drops are fed made-up hit lists, so the choice of slot is tested apart from raycasting.
TEST_F(TeamSelectorTest, DropsFollowTheTopmostSlotHit) {
    enum class From { Roster, Slot0, Slot1 };
    struct Case {
        const char* name;
        std::array<const char*, SlotCount> before;
        From from;
        const char* rosterCar;          // the portrait dragged when From::Roster
        std::vector<int> hits;          // slot indices, topmost first; -1 a screen element without a slot
        std::array<const char*, SlotCount> after;
    };
    // The first hit that belongs to a usable slot decides. With hits -1, 2, 1 the plain element is
    // passed over, Gamma lands in slot 2 and slot 1 stays empty. With hits 0, 1 from slot 0 its
    // own slot is skipped, and the two cars swap. A roster car replaces the one in the slot, or
    // leaves its old slot when it already sat in the line-up. With no slot hit, or an empty slot
    // dragged, the line-up stays as it was.
    const Case cases[] = {
        {"roster onto an occupied slot", {"Car_Beta", "-", "-"}, From::Roster, "Car_Alpha", {0}, {"Car_Alpha", "-", "-"}},
        {"roster onto the slot holding it", {"Car_Alpha", "-", "-"}, From::Roster, "Car_Alpha", {0}, {"Car_Alpha", "-", "-"}},
        {"roster car sitting elsewhere moves", {"Car_Beta", "Car_Alpha", "-"}, From::Roster, "Car_Alpha", {0},
         {"Car_Alpha", "-", "-"}},
        {"roster past a plain element", {"-", "-", "-"}, From::Roster, "Car_Gamma", {-1, 2, 1}, {"-", "-", "Car_Gamma"}},
        {"roster onto nothing", {"Car_Beta", "-", "-"}, From::Roster, "Car_Alpha", {-1}, {"Car_Beta", "-", "-"}},
        {"slot onto an occupied slot", {"Car_Alpha", "Car_Beta", "-"}, From::Slot0, nullptr, {1}, {"Car_Beta", "Car_Alpha", "-"}},
        {"slot onto an empty slot", {"Car_Alpha", "-", "-"}, From::Slot0, nullptr, {2}, {"-", "-", "Car_Alpha"}},
        {"slot onto itself then another", {"Car_Alpha", "Car_Beta", "-"}, From::Slot0, nullptr, {0, 1},
         {"Car_Beta", "Car_Alpha", "-"}},
        {"slot onto nothing", {"Car_Alpha", "-", "-"}, From::Slot0, nullptr, {}, {"Car_Alpha", "-", "-"}},
        {"empty slot onto a slot", {"-", "Car_Beta", "-"}, From::Slot0, nullptr, {1}, {"-", "Car_Beta", "-"}},
    };
    // The play button's object carries no slot, so it serves as the -1 entry in the hit lists.
    Engine::Component* plain = selector->playButton.Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.before);
        std::vector<Engine::RaycastResult> hits;
        for (int index : c.hits) hits.push_back(HitOn(index < 0 ? plain : Slot(static_cast<std::size_t>(index))));
        if (c.from == From::Roster) {
            Entry(c.rosterCar)->DropOn(hits);
        } else {
            Slot(c.from == From::Slot0 ? 0 : 1)->DropOn(hits);
        }
        Step();
        EXPECT_EQ(Line(), std::vector<std::string>(c.after.begin(), c.after.end()));
        for (std::size_t i = 0; i < SlotCount; ++i)
            EXPECT_EQ(PortraitOf(i), PortraitFor(c.after[i])) << "slot " << i;
        // The page still shows Stage_Ready from SetUp, so the button depends on the slots alone:
        // on as soon as one holds a car.
        EXPECT_EQ(PlayOn(), c.after[0][0] != '-' || c.after[1][0] != '-' || c.after[2][0] != '-');
    }
}

// Slot 1 is draggable but empty, and slot 0 has a car but its flag is off. The same slot drags
// once the flag is back, so the flag was what held it.
TEST_F(TeamSelectorTest, OnlyADraggableSlotWithACarIsDragged) {
    Fill({"Car_Alpha", "-", "-"});
    Engine::PointerEventData data;
    Slot(1)->OnBeginDrag(data);
    EXPECT_FALSE(Slot(1)->IsDragging());
    Slot(0)->m_draggable = false;
    Slot(0)->OnBeginDrag(data);
    EXPECT_FALSE(Slot(0)->IsDragging());
    Slot(0)->m_draggable = true;
    Slot(0)->OnBeginDrag(data);
    EXPECT_TRUE(Slot(0)->IsDragging());
}

TEST_F(TeamSelectorTest, TapsFillTheFirstFreeSlotOnceAndSendCarsBack) {
    Fill({"Car_Beta", "-", "-"});
    // Slot 0 is taken, so the car goes to slot 1, the first free one.
    Entry("Car_Alpha")->OnInteract();
    EXPECT_EQ(Line(), (std::vector<std::string>{"Car_Beta", "Car_Alpha", "-"}));
    // A car already in the line-up is not placed a second time.
    Entry("Car_Alpha")->OnInteract();
    EXPECT_EQ(Line(), (std::vector<std::string>{"Car_Beta", "Car_Alpha", "-"}));
    Entry("Car_Gamma")->OnInteract();
    Step();
    EXPECT_EQ(Line(), (std::vector<std::string>{"Car_Beta", "Car_Alpha", "Car_Gamma"}));
    EXPECT_EQ(PortraitOf(1), "Icon_Alpha");
    // Every slot taken: nothing changes.
    Fill({"Car_Beta", "Car_Alpha", "Car_Gamma"});
    // Written straight to the slot's object, past the view, to get Beta twice. It also takes Gamma
    // out of the line-up, so the next tap is turned down because the slots are full, not because
    // Gamma is already placed.
    Slot(2)->GetObject()->SetSelectedCar(Engine::Handle<MetaCar>(Car("Car_Beta")));
    Entry("Car_Gamma")->OnInteract();
    EXPECT_EQ(Line(), (std::vector<std::string>{"Car_Beta", "Car_Alpha", "Car_Beta"}));

    // A tap on a filled slot empties that slot alone; the others do not close up.
    Slot(1)->OnInteract();
    EXPECT_EQ(Line(), (std::vector<std::string>{"Car_Beta", "-", "Car_Beta"}));
    EXPECT_EQ(PortraitOf(1), CarPortraitEmpty);
    // A damaged save holding one car twice still fights it once.
    EXPECT_EQ(selector->Team(), (std::vector<MetaCar*>{Car("Car_Beta")}));
}

TEST_F(TeamSelectorTest, ARealTapOnAPortraitPlacesItsCarOnce) {
    // Lets the layout place the roster entries before their centres are read.
    Step();
    // Goes through the pointer and the raycaster, and reaches both the button and the portrait
    // view on the entry. The car must still be placed once, not once for each of them.
    Tap(CentreOf(Entry("Car_Beta")));
    EXPECT_EQ(Line(), (std::vector<std::string>{"Car_Beta", "-", "-"}));
    Tap(CentreOf(Entry("Car_Alpha")));
    EXPECT_EQ(Line(), (std::vector<std::string>{"Car_Beta", "Car_Alpha", "-"}));
    Tap(CentreOf(Slot(0)));
    EXPECT_EQ(Line(), (std::vector<std::string>{"-", "Car_Alpha", "-"}));
}

TEST_F(TeamSelectorTest, ARealDragPutsTheCarInTheSlotAndThePortraitBackInItsRow) {
    Step();
    MetaCarRosterView* gamma = Entry("Car_Gamma");
    // Position and sibling index are noted before the drag, to show later that the portrait
    // returned to the same place in its row.
    const Engine::Vector2 home = CentreOf(gamma);
    const int sibling = gamma->GetTransform()->GetSiblingIndex();
    Drag(home, CentreOf(Slot(1)));
    EXPECT_EQ(Line(), (std::vector<std::string>{"-", "Car_Gamma", "-"}));
    Step();
    EXPECT_FALSE(gamma->IsDragging());
    EXPECT_EQ(gamma->GetTransform()->GetSiblingIndex(), sibling);
    // The row needs its layout group enabled after the drag, or it would no longer arrange its
    // entries.
    EXPECT_TRUE(selector->roster->GetGameObject()->GetComponent<Engine::HorizontalLayoutGroup>()->Enabled());
    EXPECT_NEAR(CentreOf(gamma).x, home.x, 0.5f);
    EXPECT_NEAR(CentreOf(gamma).y, home.y, 0.5f);
    EXPECT_TRUE(PlayOn());

    // The slot's car dragged onto another slot moves there.
    Drag(CentreOf(Slot(1)), CentreOf(Slot(2)));
    // The car has left slot 1, so a drag between slots moves it and does not copy it.
    EXPECT_EQ(Line(), (std::vector<std::string>{"-", "-", "Car_Gamma"}));
}

TEST_F(TeamSelectorTest, TheTeamFoughtIsTheTeamShownOnTheStageShown) {
    // The gap in slot 1 is deliberate: the fight gets two cars with the gap closed, in slot order,
    // so Gamma comes before Alpha although the roster lists Alpha first.
    Fill({"Car_Gamma", "-", "Car_Alpha"});
    Show(Stage("Stage_Ready"));
    ASSERT_TRUE(PlayOn());
    // Qualified because the fixture's own Tap, which takes a position, hides the one that takes a
    // button.
    MetaViewsTest::Tap(selector->playButton.Get());
    EXPECT_EQ(fight->CurrentState(), MetaFight::State::Running);
    EXPECT_EQ(fight->Stage(), Stage("Stage_Ready"));
    ASSERT_EQ(fight->Team().size(), 2u);
    EXPECT_EQ(fight->Team()[0].Get(), Car("Car_Gamma"));
    EXPECT_EQ(fight->Team()[1].Get(), Car("Car_Alpha"));
    // A second tap before the arena opens starts nothing.
    EXPECT_FALSE(selector->Fight());
}

}  // namespace
}  // namespace MetaViewsTests
