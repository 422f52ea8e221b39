/*
 * Checks the part, reward, car token and car info windows, opened through a window manager from
 * bare templates that carry the controls the tests touch. A part window's install controls follow
 * the level, the stock and the slot, and its result comes back through the closing callback as a
 * string. A reward window grants its reward when it is claimed, by button, back key or fade, and
 * sends one resource event for it. For that the derived fixture adds an analytics provider that
 * records into its own list. Templates must be complete before the manager is made from them.
 */
#include <any>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/InstallId.h"
#include "engine/ui/RectTransform.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/meta_system/MetaLink.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/CarInfoWindow.h"
#include "game/meta_ui/CarTokenWindow.h"
#include "game/meta_ui/CloseTopWindow.h"
#include "game/meta_ui/ExpandableWindow.h"
#include "game/meta_ui/PartItemWindow.h"
#include "game/meta_ui/RewardCollectWindow.h"
#include "framework/analytics/AnalyticsTestSupport.h"
#include "../battle_ui/BattleUiTestSupport.h"
#include "../progression/CarTestSupport.h"

namespace MetaUiTests {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using VL::MetaSystem::MetaLink;
using VL::WindowSystem::Window;
using VL::WindowSystem::WindowManager;
template <class T>
using H = Engine::Handle<T>;

// A window template of class W on a rect with a canvas, and children made on it.
template <class W>
W* MakeTemplate(const std::string& name) {
    Engine::GameObject* object = Engine::GameObject::CreateTemplate(name);
    object->AddComponent<Engine::RectTransform>();
    object->AddComponent<Engine::Canvas>();
    return object->AddComponent<W>();
}
// Parents the new object to the owner, so it belongs to the owner's template.
inline Engine::GameObject* Child(Engine::Component* owner, const std::string& name) {
    return Engine::RectTransform::Create(name, owner->GetTransform())->GetGameObject();
}
inline H<Engine::Button> MakeButton(Engine::Component* owner, const std::string& name) {
    Engine::GameObject* object = Child(owner, name);
    object->AddComponent<Engine::Image>();
    return H<Engine::Button>(object->AddComponent<Engine::Button>());
}
// A missing component counts as not shown. Only the object's own flag is read, so a hidden parent
// makes no difference.
inline bool Shown(const Engine::Component* component) { return component && component->GetGameObject()->ActiveSelf(); }

// The token and info templates have no controls, since their tests look at the bound car alone.
class ItemWindowsTest : public ProgressionTests::CarTest {
protected:
    void SetUp() override {
        CarTest::SetUp();
        LoadHub();
        auto* part = MakeTemplate<PartItemWindow>("PartItemWindow");
        part->m_InstallButton = MakeButton(part, "Install");
        part->m_InstallInactiveButton = MakeButton(part, "InstallInactive");
        part->m_InstalledGroup = {H<Engine::GameObject>(Child(part, "Installed"))};
        Engine::GameObject* required = Child(part, "RequiredLevel");
        part->m_RequiredLevelText = H<Engine::RichTextLabel>(required->AddComponent<Engine::RichTextLabel>());
        part->m_ExpandButton = MakeButton(part, "Expand");
        part->m_ShrinkButton = MakeButton(part, "Shrink");
        part->m_MainPanel = H<Engine::RectTransform>(Engine::RectTransform::Create("Main", part->GetTransform()));
        part->m_EpandablePanel = H<Engine::RectTransform>(Engine::RectTransform::Create("Side", part->GetTransform()));
        // Starts hidden, to match a window that is not expanded.
        part->m_EpandablePanel->GetGameObject()->SetActive(false);
        auto* reward = MakeTemplate<RewardCollectWindow>("RewardCollectWindow");
        reward->claimButton = MakeButton(reward, "Claim");
        reward->countText = H<Engine::RichTextLabel>(Child(reward, "Count")->AddComponent<Engine::RichTextLabel>());
        reward->nameText = H<Engine::RichTextLabel>(Child(reward, "Name")->AddComponent<Engine::RichTextLabel>());
        auto* token = MakeTemplate<CarTokenWindow>("CarTokenWindow");
        auto* info = MakeTemplate<CarInfoWindow>("CarInfoWindow");
        // The templates are finished at this point; a control added to them later might not reach
        // the windows.
        manager = H<WindowManager>(BattleUiTests::MakeWindowManager({part, reward, token, info}));
        StepFrames(2);
        ASSERT_TRUE(WindowManager::Initialized());
    }
    void TearDown() override {
        // The manager goes before the base fixture takes down the hub; a handle that is already
        // empty is passed over.
        if (WindowManager* live = manager.Get()) Engine::Object::DestroyImmediate(live->GetGameObject());
        CarTest::TearDown();
    }
    PartItemWindow* OpenPart(int level, bool allow) {
        PartItemWindow::Context context;
        context.Item = H<MetaPartItem>(Part("Part_Plate"));  // required level 3
        context.UnitLevel = level;
        context.AllowInstall = allow;
        auto* window = manager->OpenWindow<PartItemWindow>(context, [this](Window*, const std::any& value) {
            // A window closed without a result is noted as "none". The result is expected to be a
            // string; std::any_cast throws on another type.
            closed.push_back(value.has_value() ? std::any_cast<std::string>(value) : std::string("none"));
        });
        // Half a second lets the opening pass before a test reads or clicks anything.
        StepSeconds(0.5f);
        return window;
    }
    // Install, inactive install, installed group, required-level label.
    static std::string Look(const PartItemWindow* window) {
        // Builds a four-digit picture in the order given above: "0101" means the inactive button
        // and the required level are shown, the other two are hidden.
        std::string look;
        look += Shown(window->m_InstallButton.Get()) ? '1' : '0';
        look += Shown(window->m_InstallInactiveButton.Get()) ? '1' : '0';
        look += window->m_InstalledGroup[0]->ActiveSelf() ? '1' : '0';
        look += Shown(window->m_RequiredLevelText.Get()) ? '1' : '0';
        return look;
    }

    H<WindowManager> manager;
    // The results of the part windows in the order they closed.
    std::vector<std::string> closed;
};

// The slot decides first: when installing is not allowed, the installed group shows alone,
// whatever the level and stock. Then a level under 3 shows the inactive button with the required
// level, and an empty stock shows the inactive button by itself.
TEST_F(ItemWindowsTest, TheInstallControlsFollowLevelStockAndTheSlot) {
    struct Case {
        int level;
        int count;
        bool allow;
        const char* look;
    };
    const Case cases[] = {{1, 2, true, "0101"}, {3, 0, true, "0100"}, {3, 1, true, "1000"},
                          {1, 0, true, "0101"}, {1, 0, false, "0010"}, {5, 5, false, "0010"}};
    for (const Case& c : cases) {
        // Set before opening, so this covers the first look; the next test changes the stock while
        // the window is open.
        Part("Part_Plate")->SetCount(c.count);
        PartItemWindow* window = OpenPart(c.level, c.allow);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Look(window), c.look) << "level " << c.level << " count " << c.count << " allow " << c.allow;
        // Each window is gone before the next case opens its own.
        window->CloseWindowInstant();
        StepFrames(2);
    }
}

TEST_F(ItemWindowsTest, AFoundPartMakesTheInstallButtonAppearAndInstallReturnsInstall) {
    Part("Part_Plate")->SetCount(0);
    PartItemWindow* window = OpenPart(3, true);
    EXPECT_EQ(Look(window), "0100");
    // The label holds its text even while it is hidden, as it is here at level 3.
    EXPECT_EQ(window->m_RequiredLevelText->Text(), "3");
    window->OnInstallClicked();  // nothing in stock: stays open
    StepSeconds(0.5f);
    EXPECT_TRUE(closed.empty());
    Part("Part_Plate")->SetCount(1);
    // No frame is stepped after the change, so the window must react to the stock at once and not
    // at its next update.
    EXPECT_EQ(Look(window), "1000");
    window->m_InstallButton->OnClick().Invoke();
    StepSeconds(0.5f);
    EXPECT_THAT(closed, ElementsAre("Install"));
    Part("Part_Plate")->SetCount(0);  // the listener went with the window
}

// The stock is ample in both halves, so the refusal comes from the level in the first and from the
// slot in the second.
TEST_F(ItemWindowsTest, InstallIsRefusedBelowTheLevelAndForAFilledSlot) {
    Part("Part_Plate")->SetCount(2);
    PartItemWindow* window = OpenPart(2, true);
    window->OnInstallClicked();
    window->CloseWindow();
    StepSeconds(0.5f);
    window = OpenPart(3, false);
    window->OnInstallClicked();
    window->CloseWindow();
    StepSeconds(0.5f);
    // An install that got through would have put "Install" in the list; "none" shows that the
    // plain close ended each window.
    EXPECT_THAT(closed, ElementsAre("none", "none"));
}

TEST_F(ItemWindowsTest, ExpandingTwiceMovesThePanelsOnceAndShrinkingMidwayReversesFromThere) {
    PartItemWindow* window = OpenPart(3, true);
    EXPECT_TRUE(Shown(window->m_ExpandButton.Get()));
    EXPECT_FALSE(Shown(window->m_ShrinkButton.Get()));
    window->m_ExpandButton->OnClick().Invoke();
    // A second expand while the first is still moving must add nothing: the panel ends at 100 and
    // not at 200.
    window->OnExpandClick();
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(window->m_MainPanel->LocalPosition().x, 100.0f);
    // The two panels move apart by the same distance, one to each side.
    EXPECT_FLOAT_EQ(window->m_EpandablePanel->LocalPosition().x, -100.0f);
    EXPECT_TRUE(window->m_EpandablePanel->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Shown(window->m_ShrinkButton.Get()));

    window->OnShrinkClick();
    // Short enough to stop the shrink on its way; the two bounds below make sure that it was
    // caught there.
    StepSeconds(0.1f);
    const float midway = window->m_MainPanel->LocalPosition().x;
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 100.0f);
    window->OnExpandClick();  // from where it is, back out
    StepSeconds(0.5f);
    // The target is a fixed place and not a distance from the current one, so turning back midway
    // still ends at exactly 100.
    EXPECT_FLOAT_EQ(window->m_MainPanel->LocalPosition().x, 100.0f);
    window->OnShrinkClick();
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(window->m_MainPanel->LocalPosition().x, 0.0f);
    // The side panel is switched off again once it is folded, as it was before the first expand.
    EXPECT_FALSE(window->m_EpandablePanel->GetGameObject()->ActiveSelf());
}

// The back key folds the open "How to get" panel first; the next press closes the window.
TEST_F(ItemWindowsTest, TheBackKeyShrinksAnExpandedWindowBeforeClosingIt) {
    PartItemWindow* window = OpenPart(3, true);
    // Tells afterwards whether the window outlived the first press, without touching a destroyed
    // object.
    const Engine::Handle<PartItemWindow> handle(window);
    window->OnExpandClick();
    StepSeconds(0.5f);
    ASSERT_TRUE(window->m_Expanded);
    // The press is reported as handled although the window stays open.
    EXPECT_TRUE(window->OnCancel());
    StepSeconds(0.5f);
    ASSERT_TRUE(handle);
    EXPECT_EQ(window->state(), VL::WindowSystem::Window::State::Opened);
    EXPECT_FALSE(window->m_Expanded);
    EXPECT_FLOAT_EQ(window->m_MainPanel->LocalPosition().x, 0.0f);
    EXPECT_FALSE(window->m_EpandablePanel->GetGameObject()->ActiveSelf());
    // With the panel folded, the same call closes the window. The manager's count is read
    // afterwards, since the window itself may be gone.
    EXPECT_TRUE(window->OnCancel());
    StepSeconds(0.5f);
    EXPECT_EQ(manager->OpenWindowCount(), 0);
}

TEST_F(ItemWindowsTest, CarWindowsBindTheirCar) {
    auto* token = manager->OpenWindow<CarTokenWindow>(H<MetaCar>(Alpha()));
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->GetContext(), Alpha());
    // Opened without a car, the window still comes up and has a null context.
    auto* info = manager->OpenWindow<CarInfoWindow>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetContext(), nullptr);
}

// Adds an analytics manager with a recording provider, and counts claims and closings apart from
// each other.
class RewardCollectWindowTest : public ItemWindowsTest {
protected:
    void SetUp() override {
        ItemWindowsTest::SetUp();
        Engine::SetInstallIdForTesting("0123456789abcdef0123456789abcdef");
        Engine::GameObject* analytics = Engine::GameObject::Create("Analytics");
        // The recorder is a child of the analytics object and is set up before the manager
        // component is added beside it, so it is there when the manager starts.
        auto* recorder = Engine::GameObject::Create("Recorder", analytics->GetTransform())
                             ->AddComponent<AnalyticsTests::RecordingProvider>();
        // The recorder writes into the fixture's own list, which therefore has to live longer than
        // the recorder.
        recorder->calls = &events;
        recorder->production.Allowed = recorder->development.Allowed = true;
        analytics->AddComponent<VL::Analytics::AnalyticsManager>();
        // Drops what was sent while starting up, so a test sees just the events it caused.
        events.clear();
    }
    void TearDown() override {
        Engine::SetInstallIdForTesting("");
        ItemWindowsTest::TearDown();
    }
    RewardCollectWindow* OpenReward(int gold) {
        RewardCollectWindow::Context context;
        context.reward = MetaLink(MetaResource::gold(), "count", gold);
        context.rewardCount = gold;
        // Called by the window when the reward is claimed, while the callback below belongs to
        // closing. Two counters can tell a double claim from a double close.
        context.onRewardClaimedCallback = [this] { ++claims; };
        context.analyticsSourceType = "Tutorial";
        context.analyticsSourceID = "Reward";
        auto* window = manager->OpenWindow<RewardCollectWindow>(context, [this](Window*, const std::any&) { ++windowsClosed; });
        StepSeconds(0.5f);
        return window;
    }
    // Keeps the order of the events and leaves out those of other kinds, which the tests do not
    // judge.
    std::vector<std::string> ResourceEvents() const {
        std::vector<std::string> found;
        for (const std::string& event : events)
            if (event.find("EventResource") != std::string::npos) found.push_back(event);
        return found;
    }

    std::vector<std::string> events;
    int claims = 0;
    int windowsClosed = 0;
};

TEST_F(RewardCollectWindowTest, ClaimingGrantsOnceWithOneSourceEvent) {
    // The gain is measured against the stock found here, so the test does not depend on the
    // starting gold.
    const int gold = MetaResource::gold()->count();
    RewardCollectWindow* window = OpenReward(50);
    EXPECT_EQ(window->countText->Text(), "x50");
    window->claimButton->OnClick().Invoke();
    // A second claim straight after the click, before a frame has passed. It calls the handler
    // directly, so a disabled button alone would not stop it.
    window->OnClaim();
    EXPECT_FALSE(window->claimButton->Interactable());
    // The save is asked for at once; the hub's next frame writes it.
    EXPECT_TRUE(hub->SaveNeeded());
    StepSeconds(0.5f);
    EXPECT_EQ(MetaResource::gold()->count(), gold + 50);
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(windowsClosed, 1);
    // Matches a list of exactly one, so a second grant would also show up as a second event.
    EXPECT_THAT(ResourceEvents(), ElementsAre(HasSubstr("EventResource Source Gold 50 Tutorial Reward")));
}

TEST_F(RewardCollectWindowTest, TheWindowNamesEachKindOfGiftWithItsCount) {
    struct Case {
        VL::MetaSystem::MetaObject* gift;
        std::string name;
        int count;
    };
    // The names are set on the metas directly, so the expected texts do not depend on the assets.
    MetaResource::gold()->displayName = "Gold";
    Part("Part_Plate")->displayName = "Plate";
    Alpha()->displayName = "Alpha";
    // A currency, a part and a car each take the same way through a link to their count. A single
    // gift still shows its number, as "x1".
    const Case cases[] = {{MetaResource::gold(), "Gold", 50}, {Part("Part_Plate"), "Plate", 1}, {Alpha(), "Alpha", 1}};
    for (const Case& c : cases) {
        RewardCollectWindow::Context context;
        context.reward = MetaLink(c.gift, "count", c.count);
        context.rewardCount = c.count;
        auto* window = manager->OpenWindow<RewardCollectWindow>(context);
        StepSeconds(0.5f);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->nameText->Text(), c.name);
        EXPECT_EQ(window->countText->Text(), "x" + std::to_string(c.count));
        window->CloseWindowInstant();
        StepFrames(1);
    }
}

TEST_F(RewardCollectWindowTest, TheBackKeyAndTheFadeClaimInsteadOfLosingTheReward) {
    const int gold = MetaResource::gold()->count();
    RewardCollectWindow* window = OpenReward(20);
    // Neither the back key nor the fade may throw the reward away: both claim it and then close
    // the window.
    EXPECT_TRUE(window->OnCancel());
    StepSeconds(0.5f);
    window = OpenReward(30);
    window->OnFadeClicked();
    StepSeconds(0.5f);
    // 20 from the first window and 30 from the second.
    EXPECT_EQ(MetaResource::gold()->count(), gold + 50);
    EXPECT_EQ(claims, 2);
    EXPECT_EQ(windowsClosed, 2);
}

TEST_F(RewardCollectWindowTest, WithoutAContextItLogsAnErrorAndGrantsNothing) {
    const int gold = MetaResource::gold()->count();
    // An empty std::any holds no reward, so the window logs the error and closes itself; nothing
    // in the test closes it.
    manager->OpenWindow<RewardCollectWindow>(std::any(), [this](Window*, const std::any&) { ++windowsClosed; });
    StepSeconds(0.5f);
    EXPECT_THAT(log.Errors(), ElementsAre("RewardCollectWindow was opened without a reward"));
    // The closing callback still runs, once, so whoever opened the window is not left waiting.
    EXPECT_EQ(windowsClosed, 1);
    EXPECT_EQ(manager->OpenWindowCount(), 0);
    EXPECT_EQ(MetaResource::gold()->count(), gold);
    EXPECT_TRUE(ResourceEvents().empty());
}

TEST_F(ItemWindowsTest, CloseTopWindowClosesOnlyTheUpperWindow) {
    // Opened first, so the token window lies on top of it and is the one expected to close.
    manager->OpenWindow<CarInfoWindow>(H<MetaCar>(Alpha()));
    manager->OpenWindow<CarTokenWindow>(H<MetaCar>(Alpha()));
    StepSeconds(0.5f);
    Engine::GameObject* catcher = Engine::RectTransform::Create("Catcher")->GetGameObject();
    Engine::PointerEventData tap;
    // The catcher is not part of a window and names none; the component finds the upper one by
    // itself.
    catcher->AddComponent<CloseTopWindow>()->OnPointerClick(tap);
    StepSeconds(0.5f);
    EXPECT_EQ(manager->OpenWindowCount(), 1);
    // The count alone could not tell which window is left, so the lower one is looked up by its
    // type.
    EXPECT_NE(manager->GetOpenWindow<CarInfoWindow>(), nullptr);
}

}  // namespace
}  // namespace MetaUiTests
