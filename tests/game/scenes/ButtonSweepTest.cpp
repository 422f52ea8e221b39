#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "framework/audio_system/AudioButton.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Development.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenRewards.h"
#include "game/meta_ui/PartItemWindow.h"
#include "game/meta_views/MetaInteractiveView.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaStage.h"
#include "game/scenes/ScreenPictures.h"
#include "game/ui_kit/Kit.h"
#include "tests/game/tutorial/TutorialPlayer.h"
#include "ShellTestSupport.h"

namespace ShellTests {
namespace {

using VL::MetaSystem::Meta;

// The buttons that take a tap without the interface's click, each by the end of its path in the
// object tree, with why it stays silent. They are the tutorials' fades and overlays, whose taps
// go on with a conversation or a lesson rather than press a button, the meta tutorial's arrow,
// which presses the clicking button it points at, and the full-screen tap catchers.
struct Silent {
    const char* path;
    const char* why;
};
const Silent SilentButtons[] = {
    {"DialogueWindow(Clone)/Overlay", "the battle tutorial's tap anywhere that advances its conversation"},
    {"TutorialFadeCanvas", "the battle tutorial's full-screen story fade, a tap on it goes on with the story"},
    {"MetaTutorial/TutorialCanvas/Fade", "the meta tutorial's full-screen fade, its taps go on with the lesson"},
    {"MetaTutorial/TutorialCanvas/SpeechBox/DialogueCanvas/Box",
     "the meta tutorial's speech box, a tap on it advances the conversation as the fade does"},
    {"MetaTutorial/TutorialCanvas/Arrow", "the meta tutorial's arrow, a tap presses the button it points at, which clicks"},
    {"CanvasScreenRewards(Clone)/InputCatcher",
     "the rewards screen's invisible full-screen catcher, a tap ends the chest opening that leads to a level-up"},
};

// The path of an object in the tree, its names from the root down joined by '/'.
std::string PathOf(const Engine::GameObject* object) {
    std::string path = object->Name();
    for (const Engine::Transform* parent = object->GetTransform()->Parent(); parent; parent = parent->Parent())
        path = parent->GetGameObject()->Name() + "/" + path;
    return path;
}

// The path ends in the silent entry's whole names.
bool IsSilent(const std::string& path) {
    for (const Silent& silent : SilentButtons) {
        const std::string end = silent.path;
        if (path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0 &&
            (path.size() == end.size() || path[path.size() - end.size() - 1] == '/'))
            return true;
    }
    return false;
}

class ButtonSweepTest;

// A place of the game to look at: it brings the game there from the start and steps it on,
// calling `look` at the moments whose buttons count.
struct Place {
    std::string name;
    std::function<void(ButtonSweepTest&, const std::function<void()>& look)> reach;
};

void PrintTo(const Place& place, std::ostream* os) { *os << place.name; }

// Development mode while it stands, when asked; the mode before it after.
struct DevelopmentRun {
    explicit DevelopmentRun(bool on) : before(VL::Utils::Development::developmentMode()) {
        if (on) VL::Utils::Development::SetDevelopmentMode(true);
    }
    ~DevelopmentRun() { VL::Utils::Development::SetDevelopmentMode(before); }
    bool before;
};

class ButtonSweepTest : public ShellTest, public testing::WithParamInterface<Place> {
public:
    using ShellTest::ActiveScene;
    using ShellTest::Boot;
    using ShellTest::Loader;
    using ShellTest::Settle;
    using ShellTest::Step;
    bool& SkipTutorial() { return skipTutorial; }

    // Steps `seconds` of frames, looking every tenth frame and after the last.
    void Watch(float seconds, const std::function<void()>& look) {
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            if (i % 10 == 0) look();
            Step();
        }
        look();
    }

    // Boots into the meta scene with the named picture entry opened.
    void OpenEntry(const std::string& name) {
        ASSERT_TRUE(ScreenPictures::OpenWhenReady(name));
        Boot();
        for (int i = 0; i < 1200 && Engine::GameObject::Find("ScreenPictureOpener"); ++i) Step();
        ASSERT_EQ(Engine::GameObject::Find("ScreenPictureOpener"), nullptr) << "the entry was opened";
    }

protected:
    void SetUp() override {
        ShellTest::SetUp();
        VL::AudioSystem::AudioManager::ResetForTests();
    }
    void TearDown() override {
        ShellTest::TearDown();
        VL::AudioSystem::AudioManager::ResetForTests();
    }

    // Every button on an active object without the interface's click, by path, but the silent.
    static std::set<std::string> Mute() {
        std::set<std::string> mute;
        const VL::AudioSystem::AudioSamplePtr click = VL::AudioSystem::AudioSample::Load(Kit::ClickSample);
        for (Engine::Button* button : Engine::Runtime::Current()->FindObjectsOfType<Engine::Button>(false)) {
            Engine::GameObject* object = button->GetGameObject();
            const std::string path = PathOf(object);
            if (IsSilent(path)) continue;
            auto* audio = object->GetComponent<VL::AudioSystem::AudioButton>();
            if (!audio || !audio->Enabled() || audio->m_Sample != click) mute.insert(path);
        }
        return mute;
    }
};

// Every button a player can tap on the screens and windows of the game clicks as it is tapped,
// but for the named silent ones.
TEST_P(ButtonSweepTest, EveryActiveButtonClicks) {
    ASSERT_NE(VL::AudioSystem::AudioSample::Load(Kit::ClickSample), nullptr) << "the click is shipped";
    RegisterScenes();
    std::set<std::string> mute;
    int looks = 0;
    int buttons = 0;
    GetParam().reach(*this, [&] {
        ++looks;
        buttons += static_cast<int>(Engine::Runtime::Current()->FindObjectsOfType<Engine::Button>(false).size());
        for (const std::string& path : Mute()) mute.insert(path);
    });
    ASSERT_GT(looks, 0) << "the place was reached";
    EXPECT_GT(buttons, 0) << "buttons were seen";
    std::string list;
    for (const std::string& path : mute) list += "\n  " + path;
    EXPECT_TRUE(mute.empty()) << "buttons without the click:" << list;
}

// The picture entry of that name, opened over a new game and watched as its animations play.
Place Picture(const ScreenPictures::Entry& entry) {
    return {entry.name, [name = std::string(entry.name)](ButtonSweepTest& t, const std::function<void()>& look) {
                const DevelopmentRun development(name == "Cheats");
                t.OpenEntry(name);
                t.Watch(2.0f, look);
            }};
}

MetaCar* FirstUnlockedCar() {
    for (MetaCar* car : Meta::Instance()->FindObjects<MetaCar>())
        if (car->unlocked()) return car;
    return nullptr;
}

std::vector<Place> Places() {
    std::vector<Place> places;
    for (const ScreenPictures::Entry& entry : ScreenPictures::Entries()) places.push_back(Picture(entry));
    // The part window over a part made from others, its recipe out, then stepped into the first
    // ingredient through the ingredient's tile.
    places.push_back({"PartItemWindowRecipe", [](ButtonSweepTest& t, const std::function<void()>& look) {
                          t.OpenEntry("Meta");
                          MetaPartItem* part = nullptr;
                          for (MetaPartItem* item : Meta::Instance()->FindObjects<MetaPartItem>())
                              if (!part && item->craftable && !item->craftItems.empty()) part = item;
                          ASSERT_NE(part, nullptr) << "a part has a recipe";
                          PartItemWindow::Context context;
                          context.Item = Engine::Handle<MetaPartItem>(part);
                          context.UnitLevel = 1;
                          context.AllowInstall = false;
                          auto* window = VL::WindowSystem::WindowManager::Instance()->OpenWindow<PartItemWindow>(context, {}, {}, false);
                          ASSERT_NE(window, nullptr);
                          window->SetExpanded(true);
                          t.Watch(1.0f, look);
                          std::vector<MetaInteractiveView*> tiles;
                          for (MetaInteractiveView* tile : window->GetGameObject()->GetComponentsInChildren<MetaInteractiveView>())
                              if (tile->GetGameObject()->Name() == "Ingredient(Clone)") tiles.push_back(tile);
                          ASSERT_FALSE(tiles.empty()) << "the recipe shows its ingredients";
                          tiles.front()->m_InteractButton->OnClick().Invoke();
                          t.Watch(1.0f, look);
                      }});
    // A fight of the first stage: the battle, its win window, and the rewards screen the win leads
    // to, with every chest opened.
    places.push_back({"FightToTheRewards", [](ButtonSweepTest& t, const std::function<void()>& look) {
                          t.Boot();
                          t.Settle();
                          MetaStage* stage = nullptr;
                          for (MetaStage* each : Meta::Instance()->FindObjects<MetaStage>())
                              if (!stage && each->unlocked()) stage = each;
                          MetaCar* car = FirstUnlockedCar();
                          ASSERT_TRUE(stage && car);
                          MetaFight::Instance()->Run(stage, {car}, true);
                          t.Settle();
                          ASSERT_EQ(t.ActiveScene(), GameScenes::ArenaScene);
                          t.Watch(1.0f, look);
                          MetaFight::Instance()->Finish(true, 0, 0);
                          t.Watch(3.0f, look);
                          TutorialTests::TutorialPlayer player([&t] { t.Step(); });
                          for (int i = 0; i < 60 && t.ActiveScene() != GameScenes::MetaScene; ++i) player.TapCentre();
                          t.Settle();
                          ASSERT_TRUE(CanvasScreenManager::Initialized());
                          auto* rewards = CanvasScreenManager::Instance()->GetScreen<CanvasScreenRewards>();
                          ASSERT_TRUE(rewards && CanvasScreenManager::Instance()->IsScreenCurrent<CanvasScreenRewards>());
                          t.Watch(3.0f, look);
                          rewards->m_OpenAllButton->OnClick().Invoke();
                          t.Watch(4.0f, look);
                      }});
    // The battle tutorial of a fresh installation played through its taps: its dialogue, its
    // skill highlights and the battle under them.
    places.push_back({"BattleTutorial", [](ButtonSweepTest& t, const std::function<void()>& look) {
                          t.SkipTutorial() = false;
                          t.Boot();
                          t.Settle();
                          TutorialTests::TutorialPlayer player([&t] { t.Step(); });
                          for (int frame = 0; frame < 60 * 40 && t.ActiveScene() == GameScenes::TutorialScene; ++frame) {
                              if (frame % 10 == 0) look();
                              player.Play();
                          }
                          EXPECT_GT(player.dialogueTaps, 0);
                      }});
    return places;
}

INSTANTIATE_TEST_SUITE_P(EveryScreenAndWindow, ButtonSweepTest, testing::ValuesIn(Places()),
                         [](const testing::TestParamInfo<Place>& param) { return param.param.name; });

}  // namespace
}  // namespace ShellTests
