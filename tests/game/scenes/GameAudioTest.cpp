/*
 * Boots the game and checks which sounds it plays by reading the audio manager's sources: the meta
 * scene's music, the cancel sound of the back key and the click of interface buttons. The tests
 * register the scenes, boot, let the game settle, feed in a key or pointer event, step, and then
 * look at the playing clips. For the button families a table supplies functions that navigate to
 * one button each, and a shared test body taps it. The audio manager is static state, so the
 * fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/input/Pointer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Screen.h"
#include "framework/audio_system/AudioButton.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle_ui/PauseGameplayWindow.h"
#include "game/meta_ui/CanvasScreenHUD.h"
#include "game/meta_ui/ChooseAvatarWindow.h"
#include "game/meta_ui/PartItemWindow.h"
#include "game/meta_ui/PlayerInfoWindow.h"
#include "game/meta_views/MetaAvatarView.h"
#include "game/meta_views/MetaCarItemsSimpleView.h"
#include "game/meta_views/MetaCarRosterView.h"
#include "game/meta_views/TeamSelector.h"
#include "game/meta_views/MetaInteractiveView.h"
#include "game/meta_views/MetaResourceHUDView.h"
#include "game/meta_views/MetaStageScreenButtons.h"
#include "game/scenes/ArenaInterface.h"
#include "game/meta_ui/CanvasScreenHub.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/ui_kit/Kit.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/audio_system/InputManagerAudio.h"
#include "framework/utils/InputManager.h"
#include "game/scenes/SyncScene.h"
#include "ShellTestSupport.h"

namespace ShellTests {
namespace {

using VL::AudioSystem::AudioManager;

class GameAudioTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Reset here as well as in TearDown, so a manager left by a test outside this fixture
        // cannot supply the sounds.
        AudioManager::ResetForTests();
    }
    void TearDown() override {
        ShellTest::TearDown();
        AudioManager::ResetForTests();
    }
};

TEST_F(GameAudioTest, SyncSceneBringsTheAudioManagerAndTheMetaSceneItsMusic) {
    RegisterScenes();
    Boot();
    Settle();
    // Lets time pass after the boot before the source is read, as the last check wants the music
    // at full volume.
    StepSeconds(1.2f);
    ASSERT_EQ(ActiveScene(), GameScenes::MetaScene);
    // Asserted before Instance is used, so a missing manager fails the test instead of crashing
    // it.
    ASSERT_TRUE(AudioManager::Initialized());
    AudioManager* manager = AudioManager::Instance();
    ASSERT_TRUE(manager->DefaultSound());
    EXPECT_EQ(manager->DefaultSound()->Name(), "Click");
    // The manager's object must hang under the "Singletons" object, not somewhere in the meta
    // scene's own tree.
    EXPECT_EQ(manager->GetTransform()->Parent()->GetGameObject()->Name(), "Singletons");
    EXPECT_FALSE(AudioManager::HoldMusic());
    EXPECT_EQ(manager->CurrentMusicSample(), VL::AudioSystem::AudioSample::Load(GameScenes::MetaMusic));
    Engine::AudioSource* music = manager->CurrentMusicSource();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->Clip()->Name(), "MusicMeta");
    EXPECT_FLOAT_EQ(music->Volume(), 1.0f);
}

TEST_F(GameAudioTest, BackKeyInTheMetaScenePlaysTheCancelSound) {
    RegisterScenes();
    Boot();
    Settle();
    // The key goes in before the step, since it is during a step that the game reacts to it.
    Engine::Input::PressKey(Engine::KeyCode::Escape);
    Step();
    // Looks at the first sound source alone, so the test counts on no earlier sound of the boot
    // still holding that one.
    Engine::AudioSource* slot = AudioManager::Instance()->SoundSource(0);
    ASSERT_TRUE(slot->IsPlaying());
    EXPECT_EQ(slot->Clip()->Name(), "Cancel");
}

// The interface's buttons click: a tap on the hub's shop button, routed through the event
// system as a finger's would be, plays the click sample.
TEST_F(GameAudioTest, ATapOnAButtonOfTheInterfacePlaysTheClick) {
    RegisterScenes();
    Boot();
    Settle();
    ASSERT_EQ(ActiveScene(), GameScenes::MetaScene);
    auto* hub = CanvasScreenManager::Instance()->GetScreen<CanvasScreenHub>();
    ASSERT_NE(hub, nullptr);
    Engine::Button* shop = hub->m_ShopButton.Get();
    ASSERT_NE(shop, nullptr);
    auto* audio = shop->GetGameObject()->GetComponent<VL::AudioSystem::AudioButton>();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->m_Sample, VL::AudioSystem::AudioSample::Load(Kit::ClickSample));
    StepSeconds(1.0f);
    AudioManager* manager = AudioManager::Instance();
    // Counts the sources sounding the click at this moment, not the clicks since the boot: one
    // that has played out no longer shows. That makes both the wait before the zero check and the
    // prompt count after the tap necessary.
    const auto clicks = [manager] {
        int playing = 0;
        for (int32_t i = 0; i < manager->SoundSourceCount(); ++i)
            if (manager->SoundSource(i)->IsPlaying() && manager->SoundSource(i)->Clip()->Name() == "Click") ++playing;
        return playing;
    };
    ASSERT_EQ(clicks(), 0);
    const auto corners = Engine::RectTransform::Of(shop->GetGameObject())->GetWorldCorners();
    // Corners 0 and 2 lie diagonally opposite, so their mean is the middle: (100, 40) and (300,
    // 120) give (200, 80). The result is passed to the pointer as it is, which takes the
    // interface's world coordinates to be screen coordinates.
    const Engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    Engine::Pointer::Down({centre.x, centre.y});
    // Press and release need a frame between them; sent within one step, the event system would
    // not see a finger held and then lifted.
    Step();
    Engine::Pointer::Up({centre.x, centre.y});
    Step();
    EXPECT_EQ(clicks(), 1);
}

// Every kind of button the screens make clicks when a finger taps it: each case reaches one
// button of a template family in the booted game, and a tap routed through the event system (down,
// a frame, up) plays exactly one click on the null audio backend.
struct ClickCase {
    // Serves both as the end of the test's name and as the text PrintTo writes.
    const char* name;
    // Brings the game to the button and returns it (none when it cannot be reached).
    std::function<Engine::Button*(class ButtonClickTest&)> reach;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of ClickCase. Without
// it, failures would print the struct as raw bytes.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

// The helpers are public, and the inherited ones are re-exported with using declarations, because
// the functions in the case table are not members and reach the fixture through a reference.
class ButtonClickTest : public GameAudioTest, public testing::WithParamInterface<ClickCase> {
public:
    using Role = CanvasScreenManager::ScreenRole;
    using GameAudioTest::Loader;
    using GameAudioTest::Settle;
    using GameAudioTest::StepSeconds;

    // Switches the screen and then waits a second, so that the views are looked up and measured
    // after the change and not in the middle of it.
    void Show(Role role, std::any context = {}) {
        CanvasScreenManager::Instance()->SwitchScreen(role, std::move(context), false);
        StepSeconds(1.0f);
    }
    // The first button of the views of type V under `root`, active and with its centre on the
    // screen, that `button` gives.
    template <class V>
    static Engine::Button* First(Engine::GameObject* root, const std::function<Engine::Button*(V*)>& button) {
        // Accepts a null root, so callers can hand on a screen or window that was not found and
        // still get a plain null button.
        if (!root) return nullptr;
        // A view whose callback gives null, or whose button is hidden or off the screen, is passed
        // over and the search goes on. The button's own active state is tested because it may sit
        // on a different object from the view.
        for (V* view : root->GetComponentsInChildren<V>(false))
            if (Engine::Button* b = button(view); b && b->GetGameObject()->ActiveInHierarchy() && OnScreen(b)) return b;
        return nullptr;
    }
    // The button of the first view of type V on the screen in `role`, shown.
    template <class V>
    Engine::Button* Interact(Role role) {
        // Must come before the lookup, which reads the screen's object and positions. V needs an
        // m_InteractButton member, or the template does not compile.
        Show(role);
        return First<V>(ScreenObject(role), [](V* v) { return v->m_InteractButton.Get(); });
    }
    // The first part slot of the vehicle screen, reached as a player reaches it: a car's card in
    // the collection.
    Engine::Button* PartSlot() {
        Engine::Button* card = Interact<MetaInteractiveView>(Role::Collection);
        if (!card) return nullptr;
        // Invokes the handler directly instead of tapping, as this is just the way to the button
        // under test. It is the card's handler that has to bring up the vehicle screen; nothing
        // here calls Show for it.
        card->OnClick().Invoke();
        StepSeconds(1.0f);
        // A view without part buttons yields null, which makes First try the next view instead of
        // indexing an empty list.
        return First<MetaCarItemsSimpleView>(ScreenObject(Role::Vehicle), [](MetaCarItemsSimpleView* v) {
            return v->m_ItemsButton.empty() ? nullptr : v->m_ItemsButton[0].Get();
        });
    }
    static Engine::GameObject* ScreenObject(Role role) {
        CanvasScreen* screen = CanvasScreenManager::Instance()->GetScreen(role);
        return screen ? screen->GetGameObject() : nullptr;
    }
    // Null both when there is no HUD and when it is of another type, so callers check the result.
    static CanvasScreenHUD* Hud() { return dynamic_cast<CanvasScreenHUD*>(CanvasScreenManager::Instance()->HUD()); }
    static VL::WindowSystem::WindowManager* Windows() { return VL::WindowSystem::WindowManager::Instance(); }

    static Engine::Vector3 Centre(const Engine::Button* button) {
        const auto corners = Engine::RectTransform::Of(button->GetGameObject())->GetWorldCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    // Judges the centre alone, because that is where the tap lands: a button partly cut off still
    // passes. The edges are excluded, so on a screen 1080 wide a centre at x = 1080 is off it and
    // 1079 is on it.
    static bool OnScreen(const Engine::Button* button) {
        const Engine::Vector3 c = Centre(button);
        return c.x > 0.0f && c.y > 0.0f && c.x < static_cast<float>(Engine::Screen::Width()) &&
               c.y < static_cast<float>(Engine::Screen::Height());
    }
    // Same momentary count as in the hub test: a click adds to it for as long as its source is
    // playing.
    static int Clicks() {
        AudioManager* manager = AudioManager::Instance();
        int playing = 0;
        for (int32_t i = 0; i < manager->SoundSourceCount(); ++i)
            if (manager->SoundSource(i)->IsPlaying() && manager->SoundSource(i)->Clip()->Name() == "Click") ++playing;
        return playing;
    }
};

TEST_P(ButtonClickTest, ATapPlaysOneClick) {
    RegisterScenes();
    Boot();
    Settle();
    ASSERT_EQ(ActiveScene(), GameScenes::MetaScene);
    StepSeconds(1.0f);
    // Null means that a step of the way failed. The assertion reports it by name here, before the
    // button is dereferenced.
    Engine::Button* button = GetParam().reach(*this);
    ASSERT_NE(button, nullptr) << "the button was not reached";
    auto* audio = button->GetGameObject()->GetComponent<VL::AudioSystem::AudioButton>();
    ASSERT_NE(audio, nullptr) << button->GetGameObject()->Name() << " has no click";
    EXPECT_EQ(audio->m_Sample, VL::AudioSystem::AudioSample::Load(Kit::ClickSample));
    // What the way there clicked has played out.
    StepSeconds(1.0f);
    ASSERT_EQ(Clicks(), 0);
    // Checked again although First has done so, because some rows return a window's or the HUD's
    // button directly, and because time has passed since the search.
    ASSERT_TRUE(OnScreen(button));
    // Measured after the wait, so the tap goes to where the button stands now.
    const Engine::Vector3 centre = Centre(button);
    Engine::Pointer::Down({centre.x, centre.y});
    Step();
    Engine::Pointer::Up({centre.x, centre.y});
    Step();
    EXPECT_EQ(Clicks(), 1) << button->GetGameObject()->Name();
}

// The functions navigate by invoking handlers or switching screens and leave the tap to the test.
// They return null at the first thing not found, so that a broken path shows up as "not reached"
// and not as a missing click.
const ClickCase ClickCases[] = {
    {"MapStageSlot", [](ButtonClickTest& t) { return t.Interact<MetaStageShowScreenView>(ButtonClickTest::Role::MetaMap); }},
    {"CollectionCard", [](ButtonClickTest& t) { return t.Interact<MetaInteractiveView>(ButtonClickTest::Role::Collection); }},
    {"TeamRosterCard", [](ButtonClickTest& t) { return t.Interact<MetaCarRosterView>(ButtonClickTest::Role::SelectTeam); }},
    {"HeaderCounter",
     [](ButtonClickTest&) {
         // Needs no Show: the header is looked up through the screen manager's HUD, not through a
         // screen role.
         CanvasScreenHUD* hud = ButtonClickTest::Hud();
         return ButtonClickTest::First<MetaResourceHUDView>(hud ? hud->GetGameObject() : nullptr,
                                                            [](MetaResourceHUDView* v) { return v->m_InteractButton.Get(); });
     }},
    {"HeaderProfileBadge",
     [](ButtonClickTest&) {
         CanvasScreenHUD* hud = ButtonClickTest::Hud();
         return hud ? hud->m_ProfileButton.Get() : nullptr;
     }},
    {"VehiclePartSlot", [](ButtonClickTest& t) { return t.PartSlot(); }},
    {"PartWindowStageTile",
     [](ButtonClickTest& t) -> Engine::Button* {
         // The longest path of the table: collection card, vehicle screen, part slot, part window,
         // then its expanded state, where the stage tiles are searched for. Each press is followed
         // by a second of game time so the next object exists and has its place.
         Engine::Button* slot = t.PartSlot();
         if (!slot) return nullptr;
         slot->OnClick().Invoke();
         t.StepSeconds(1.0f);
         auto* window = ButtonClickTest::Windows()->GetOpenWindow<PartItemWindow>();
         if (!window || !window->m_ExpandButton) return nullptr;
         window->m_ExpandButton->OnClick().Invoke();
         t.StepSeconds(1.0f);
         // Searches under the window alone, so a view of the same type on the screen behind it
         // cannot be picked.
         return ButtonClickTest::First<MetaStageFindView>(window->GetGameObject(),
                                                          [](MetaStageFindView* v) { return v->m_FindButton.Get(); });
     }},
    {"ProfileAvatarTile",
     [](ButtonClickTest& t) -> Engine::Button* {
         CanvasScreenHUD* hud = ButtonClickTest::Hud();
         if (!hud || !hud->m_ProfileButton) return nullptr;
         hud->m_ProfileButton->OnClick().Invoke();
         t.StepSeconds(1.0f);
         auto* info = ButtonClickTest::Windows()->GetOpenWindow<PlayerInfoWindow>();
         if (!info || !info->m_SwitchAvatarButton) return nullptr;
         info->m_SwitchAvatarButton->OnClick().Invoke();
         t.StepSeconds(1.0f);
         auto* choose = ButtonClickTest::Windows()->GetOpenWindow<ChooseAvatarWindow>();
         // The window may be null here; First then returns null, so no separate check is needed.
         return ButtonClickTest::First<MetaAvatarView>(choose ? choose->GetGameObject() : nullptr,
                                                       [](MetaAvatarView* v) { return v->m_InteractButton.Get(); });
     }},
    {"BattlePauseWindowButton",
     [](ButtonClickTest& t) -> Engine::Button* {
         // The one row that changes scene. It settles after the switch, as the pause button is
         // looked up by name in the arena's interface and would not be found earlier.
         t.Loader()->SwitchToArena(SceneLoader::Priority::Fight);
         t.Settle();
         t.StepSeconds(1.0f);
         Engine::GameObject* pause = Engine::GameObject::Find(ArenaInterface::PauseButtonName);
         if (!pause) return nullptr;
         pause->GetComponent<Engine::Button>()->OnClick().Invoke();
         t.StepSeconds(1.0f);
         auto* window = ButtonClickTest::Windows()->GetOpenWindow<PauseGameplayWindow>();
         // Returned without passing through First, so its place on the screen is checked by the
         // test body alone.
         return window ? window->continueButton.Get() : nullptr;
     }},
};

INSTANTIATE_TEST_SUITE_P(EveryKindOfButton, ButtonClickTest, testing::ValuesIn(ClickCases),
                         [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ShellTests
