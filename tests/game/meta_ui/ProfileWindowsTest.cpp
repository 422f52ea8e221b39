/*
 * Drives the three profile windows (info, rename and avatar choice) through their own buttons,
 * keys and text field, then checks both the windows and the player model behind them. The fixture
 * adds avatars to the data before loading it, registers two pictures and builds a manager with the
 * three templates. Tests open the info window first, and the rename and avatar windows are reached
 * by its buttons, so that wiring is exercised as well. Frames are stepped after each action so
 * that a change has time to reach the windows. Two plain tests check the name cleaning and the
 * experience text without any window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "framework/locale_system/LocaleSystem.h"
#include "framework/utils/InputManager.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/ChangeNameWindow.h"
#include "game/meta_ui/ChooseAvatarWindow.h"
#include "game/meta_ui/PlayerInfoWindow.h"
#include "game/meta_views/MetaAvatarView.h"
#include "game/meta_views/MetaPlayerView.h"
#include "game/progression/MetaPlayer.h"
#include "../battle_ui/BattleUiTestSupport.h"
#include "../progression/ProgressionTestSupport.h"
#include "../../framework/locale_system/LocaleTestSupport.h"
#include "WideTextMeasure.h"

namespace MetaUiTests {
namespace {

using VL::WindowSystem::WindowManager;

// Repeats whole strings, which lets a character of several bytes be repeated; std::string's fill
// constructor takes a single char.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Cleaning drops control characters and broken bytes, trims blanks and cuts to twenty characters,
// trimming again after the cut. The markup case has 22 characters and loses the last two, "r>". 25
// two-byte letters are cut to 20 letters, which is 40 bytes. 19 letters followed by "  yz" are cut
// to 19 letters and one blank, and that blank then goes too.
TEST(PlayerNameCleaning, KeepsPlainTextOfAtMostTwentyCharacters) {
    struct Case {
        const char* description;
        std::string typed;
        std::string kept;
    };
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // "\x01c" would be one character, not a control character followed by c.
    const Case cases[] = {
        {"a plain name", "Ace", "Ace"},
        {"blanks at both ends", "  Ace Pilot  ", "Ace Pilot"},
        {"only blanks", "    ", ""},
        {"empty", "", ""},
        {"control characters", "A\x01" "c\te\nR\x7F", "AceR"},
        {"a C1 control character", "A\xC2\x85" "ce", "Ace"},
        {"bytes that are not UTF-8", "A\xFF\xC3" "ce", "Ace"},
        {"markup is kept as text", "<color=red>Ace</color>", "<color=red>Ace</colo"},
        {"a long name is cut", std::string(30, 'x'), std::string(20, 'x')},
        {"the limit counts characters, not bytes", Repeat("\xC3\xA9", 25), Repeat("\xC3\xA9", 20)},
        {"a cut that ends in a blank is trimmed", std::string(19, 'x') + "  yz", std::string(19, 'x')},
    };
    for (const Case& c : cases) EXPECT_EQ(ChangeNameWindow::CleanName(c.typed), c.kept) << c.description;
}

// The arguments are level, experience, limit and top level. Level 3 of 10 shows the numbers; level
// 10 and even 12 show MAX, whatever experience and limit hold.
TEST(PlayerInfoExperience, ShowsMaxAtTheCap) {
    EXPECT_EQ(PlayerInfoWindow::ExperienceText(3, 40, 120, 10), "40 / 120");
    EXPECT_EQ(PlayerInfoWindow::ExperienceText(10, 0, 0, 10), "MAX");
    EXPECT_EQ(PlayerInfoWindow::ExperienceText(12, 5, 9, 10), "MAX");
}

// The progression's player and avatars with the window manager holding the three profile
// windows, and the back key's manager.
class ProfileWindowsTest : public ProgressionTests::ProgressionTest {
protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        // Avatar_Basic (order 0) and Avatar_Tank (locked: its car is below tier 4) come with the
        // fixture.
        WriteMeta("Avatar_BasicFirst", "MetaAvatar", {{"order", -1}, {"sprite", "Avatars/TestFirst"}});
        // Tier 0 leaves this avatar unlocked while tier 9 locks the next one. Its order, -5, is
        // the lowest here, so a list sorted by order alone would put it first.
        WriteMeta("Avatar_UnitOpen", "MetaAvatar", {{"unlockCar", "Car_Test"}, {"unlockTier", 0}, {"order", -5}});
        WriteMeta("Avatar_UnitLater", "MetaAvatar", {{"unlockCar", "Car_Test"}, {"unlockTier", 9}, {"order", 3}});
        // The data must be written before this call, which loads it; the local player is looked up
        // afterwards.
        LoadHub();
        player = MetaPlayer::local();
        ASSERT_NE(player, nullptr);

        // The profile's default picture, as the game's interface kit registers it, and the
        // picture of one avatar.
        defaultAvatar = Engine::SpriteRegistry::Register({"Icons/Star", {64.0f, 64.0f}});
        // The same name as the sprite of Avatar_BasicFirst above, which is how that avatar finds
        // its picture. Avatar_UnitOpen names no sprite.
        firstPicture = Engine::SpriteRegistry::Register({"Avatars/TestFirst", {64.0f, 64.0f}});
        // The guard lasts to the end of SetUp, so the input manager and the window manager are
        // both created under it.
        Engine::DeferActivation defer;
        Engine::GameObject::Create("InputManager")->AddComponent<VL::Utils::InputManager>();
        windows = BattleUiTests::MakeWindowManager(
            {PlayerInfoWindow::BuildTemplate(), ChangeNameWindow::BuildTemplate(), ChooseAvatarWindow::BuildTemplate()});
    }

    PlayerInfoWindow* OpenInfo() {
        auto* window = windows->OpenWindow<PlayerInfoWindow>(Engine::Handle<MetaPlayer>(player));
        StepFrames(30);
        return window;
    }
    // Clicks the info window's first rename button instead of opening the window directly, so the
    // result is null if that button opens nothing.
    ChangeNameWindow* OpenRename(PlayerInfoWindow* info) {
        info->m_ChangeNameButtons[0]->OnClick().Invoke();
        StepFrames(30);
        return windows->GetOpenWindow<ChangeNameWindow>();
    }
    ChooseAvatarWindow* OpenAvatars(PlayerInfoWindow* info) {
        info->m_SwitchAvatarButton->OnClick().Invoke();
        StepFrames(30);
        return windows->GetOpenWindow<ChooseAvatarWindow>();
    }
    // Names come back in the container's own order, which is what the sorting test compares.
    static std::vector<std::string> Names(VL::MetaSystem::MetaContainer* container) {
        std::vector<std::string> names;
        for (const auto& view : container->contents()) names.push_back(view->GetObject()->Name());
        return names;
    }
    void Press(Engine::KeyCode key) {
        Engine::Input::PressKey(key);
        StepFrames(30);
    }

    // Looks in the basic container, then in the unit one. The result is null when neither holds
    // the name or the view found is not an avatar view.
    static MetaAvatarView* TileOf(ChooseAvatarWindow* avatars, const std::string& name) {
        for (auto* container : {avatars->m_BasicContainer.Get(), avatars->m_UnitContainer.Get()})
            for (const auto& view : container->contents())
                if (view->GetObject()->Name() == name) return dynamic_cast<MetaAvatarView*>(view.Get());
        return nullptr;
    }
    void Tap(MetaAvatarView* tile) {
        // A failed assertion leaves just this helper, not the test that called it, so the caller's
        // later checks still run.
        ASSERT_NE(tile, nullptr);
        tile->m_InteractButton->OnClick().Invoke();
        StepFrames(30);
    }

    MetaPlayer* player = nullptr;
    WindowManager* windows = nullptr;
    const Engine::Sprite* defaultAvatar = nullptr;
    const Engine::Sprite* firstPicture = nullptr;
};

TEST_F(ProfileWindowsTest, InfoShowsThePlayerAndItsNameAsPlainText) {
    // Set directly on the player, past the rename window's cleaning, so all 22 characters must
    // reach the label. With rich text off, the tags show as text.
    player->SetPlayerName("<color=red>Ace</color>");
    PlayerInfoWindow* info = OpenInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_NameText->Text(), "<color=red>Ace</color>");
    EXPECT_FALSE(info->m_NameText->RichText());
    EXPECT_EQ(info->m_LevelText->Text(), std::to_string(player->level()));
    // The expected text is built from the player's own values, so the check holds whatever level
    // the fixture's player starts at.
    EXPECT_EQ(info->m_XPText->Text(), PlayerInfoWindow::ExperienceText(player->level(), player->levelExp(),
                                                                       player->levelExpLimit(), MetaPlayer::MaxLevel()));
    EXPECT_EQ(info->m_ServerText->Text(), "Europe#11");
    EXPECT_EQ(info->m_IDText->Text(), MetaPlayer::id());
    EXPECT_TRUE(info->m_SwitchAvatarButton->GetGameObject()->ActiveInHierarchy());
}

// A typed name of twenty wide letters is shrunk and cut with an ellipsis to stay inside its
// row; a short name afterwards shows whole at the row's own size.
TEST_F(ProfileWindowsTest, ANameTooWideForItsRowShrinksThenEndsInAnEllipsisAndAShortOneShowsWhole) {
    const WideTextMeasure wideFace;
    const std::string wide(20, 'W');
    player->SetPlayerName(wide);
    PlayerInfoWindow* info = OpenInfo();
    ASSERT_NE(info, nullptr);
    Engine::RichTextLabel* name = info->m_NameText.Get();
    const float room = name->GetRectTransform()->GetRect().width;
    // The size the row starts from, kept by the name line. The label's own size is already reduced
    // by now and could not serve as the reference.
    const float ownSize = info->m_NameLine.fontSize;
    ASSERT_GT(ownSize, 0.0f);
    EXPECT_LE(name->PreferredWidth(), room);
    // Shrinking stops at kSmallestShare of the row's size, and what is still too wide after that
    // is cut. The 0.01 allows for float rounding.
    EXPECT_GE(name->FontSize(), ownSize * PlayerNameLine::kSmallestShare - 0.01f);
    EXPECT_LT(name->FontSize(), ownSize);
    // This has to stop the test on failure: the next line takes three bytes off the text, which
    // would wrap around on a shorter one.
    ASSERT_TRUE(name->Text().ends_with("\u2026")) << name->Text();
    // The ellipsis is three bytes in UTF-8. What stands before it must be the beginning of the
    // typed name.
    EXPECT_TRUE(wide.starts_with(name->Text().substr(0, name->Text().size() - 3)));
    windows->CloseAllWindows(false);
    StepFrames(5);

    player->SetPlayerName("Ace");
    info = OpenInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_NameText->Text(), "Ace");
    // The size must be back at the row's own value, so shrinking for one name leaves nothing
    // behind for the next.
    EXPECT_EQ(info->m_NameText->FontSize(), ownSize);
}

// Only the local player chooses an avatar: another player's profile hides the switch.
TEST_F(ProfileWindowsTest, AnotherPlayersProfileHidesTheAvatarSwitch) {
    // A player built here is not the one MetaPlayer::local() returns, and that difference is what
    // hides the switch.
    MetaPlayer other;
    other.SetPlayerName("Rival");
    auto* info = windows->OpenWindow<PlayerInfoWindow>(Engine::Handle<MetaPlayer>(&other));
    StepFrames(30);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_NameText->Text(), "Rival");
    EXPECT_FALSE(info->m_SwitchAvatarButton->GetGameObject()->ActiveInHierarchy());
    // The window was opened with a handle to a player that lives on this test's stack, so it is
    // closed, and frames are run, before that player goes out of scope.
    windows->CloseAllWindows(false);
    StepFrames(5);
}

// A new player's name is the data's initial name, a locale reference: the info window and the
// rename field show it as the player reads it. A name the player typed is never expanded.
TEST_F(ProfileWindowsTest, TheInitialNameReadsThroughTheLocaleATypedNameAsTyped) {
    {
        // The inner block ends the guard before the frames below are stepped, so the locale system
        // is up before the profile is opened.
        Engine::DeferActivation defer;
        auto* locale = Engine::GameObject::Create("LocaleSystem")->AddComponent<VL::LocaleSystem::LocaleSystem>();
        locale->SetLocales({LocaleTestSupport::MakeLocale("en", "", 0, {{"Player.InitialName", "Driver"}, {"Other", "Boss"}})});
    }
    StepFrames(2);
    player->initialName = "$(Player.InitialName)";
    // The current name is made equal to the data's initial name, the state of a player who has not
    // yet chosen one.
    player->SetPlayerName(player->initialName);
    PlayerInfoWindow* info = OpenInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_NameText->Text(), "Driver");
    ChangeNameWindow* rename = OpenRename(info);
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->m_inputField->Text(), "Driver");

    // The locale does have an entry for Other, so a typed name that was expanded by mistake would
    // read "Boss".
    rename->SetName("$(Other)");
    StepFrames(30);
    EXPECT_EQ(player->playerName(), "$(Other)");
    EXPECT_EQ(info->m_NameText->Text(), "$(Other)");
    EXPECT_EQ(MetaPlayerView::DisplayName(*player), "$(Other)");
}

// Runs the whole table twice, once with the save button and once with Enter, as both must clean
// and refuse alike. An empty expected name means a refusal: the player stays "Before" and the
// rename window stays open.
TEST_F(ProfileWindowsTest, SaveAndEnterKeepTheCleanedNameAndBlanksAreRefused) {
    struct Case {
        const char* description;
        std::string typed;
        // "" when the name is refused and the window stays open.
        std::string kept;
    };
    const Case cases[] = {
        {"blanks around", "  Ace  ", "Ace"},
        {"markup", "<b>Ace</b>", "<b>Ace</b>"},
        {"control characters", "A\x02" "c\ne", "Ace"},
        {"a long name", std::string(40, 'z'), std::string(20, 'z')},
        {"only blanks", "     ", ""},
        {"empty", "", ""},
    };
    for (bool enter : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(enter ? "Enter: " : "save: ") + c.description);
            // Every round starts from the same name, so a refused case cannot pass on what an
            // earlier one left behind.
            player->SetPlayerName("Before");
            PlayerInfoWindow* info = OpenInfo();
            ChangeNameWindow* rename = OpenRename(info);
            ASSERT_NE(rename, nullptr);
            EXPECT_EQ(rename->m_inputField->Text(), "Before");
            // The typed text goes in whole: the field's own limit is not what is tested here.
            rename->m_inputField->SetCharacterLimit(0);
            rename->m_inputField->SetText(c.typed);
            // Read before any frame is stepped, so the button has to follow the text at once. It
            // is disabled when cleaning would leave nothing, as with five blanks.
            EXPECT_EQ(rename->m_saveButton->IsInteractable(), !c.kept.empty());
            if (enter) {
                // Enter is sent as a key press and not to the field directly, so the field must
                // hold the focus for the press to mean anything.
                ASSERT_TRUE(rename->m_inputField->IsFocused());
                Press(Engine::KeyCode::Return);
            } else {
                rename->m_saveButton->OnClick().Invoke();
                StepFrames(30);
            }
            EXPECT_EQ(player->playerName(), c.kept.empty() ? "Before" : c.kept);
            EXPECT_EQ(windows->GetOpenWindow<ChangeNameWindow>() != nullptr, c.kept.empty());
            // The info window shows the new name once the rename window has closed.
            if (!c.kept.empty()) {
                EXPECT_EQ(info->m_NameText->Text(), c.kept);
            }
            // A refused case leaves both windows open and an accepted one leaves the info window.
            // Closing them gives the next round fresh ones.
            windows->CloseAllWindows(false);
            StepFrames(5);
        }
    }
}

// The two presses have different owners. The first is used up by the focused field, which restores
// its text and gives up the focus; the second finds no focused field and closes the rename window,
// leaving the info window on top and the name unchanged.
TEST_F(ProfileWindowsTest, EscapeFirstRevertsTheFieldThenClosesTheRenameWindowOnly) {
    player->SetPlayerName("Before");
    PlayerInfoWindow* info = OpenInfo();
    ChangeNameWindow* rename = OpenRename(info);
    ASSERT_TRUE(rename->m_inputField->IsFocused());
    // The letters land after the existing text, so the field opens with its caret at the end.
    Engine::Input::TypeText("XY");
    StepFrames(2);
    EXPECT_EQ(rename->m_inputField->Text(), "BeforeXY");

    Press(Engine::KeyCode::Escape);
    EXPECT_EQ(windows->GetOpenWindow<ChangeNameWindow>(), rename);
    EXPECT_EQ(rename->m_inputField->Text(), "Before");
    EXPECT_FALSE(rename->m_inputField->IsFocused());

    Press(Engine::KeyCode::Escape);
    EXPECT_EQ(windows->GetOpenWindow<ChangeNameWindow>(), nullptr);
    EXPECT_EQ(windows->GetTopWindow(), info);
    EXPECT_EQ(player->playerName(), "Before");
}

TEST_F(ProfileWindowsTest, AvatarsAreListedLockedFirstThenByOrder) {
    ChooseAvatarWindow* avatars = OpenAvatars(OpenInfo());
    ASSERT_NE(avatars, nullptr);
    // Neither of these is locked, so order decides: -1 comes before 0.
    EXPECT_EQ(Names(avatars->m_BasicContainer.Get()), (std::vector<std::string>{"Avatar_BasicFirst", "Avatar_Basic"}));
    // Avatar_UnitOpen comes last in spite of its order of -5, because being locked counts before
    // order.
    EXPECT_EQ(Names(avatars->m_UnitContainer.Get()),
              (std::vector<std::string>{"Avatar_Tank", "Avatar_UnitLater", "Avatar_UnitOpen"}));
}

// The chooser's tiles are the avatar views: each shows its avatar's picture, a locked one grey
// and dark.
TEST_F(ProfileWindowsTest, TheTilesShowThePicturesALockedOneGreyAndDark) {
    ChooseAvatarWindow* avatars = OpenAvatars(OpenInfo());
    ASSERT_NE(avatars, nullptr);
    MetaAvatarView* first = TileOf(avatars, "Avatar_BasicFirst");
    MetaAvatarView* locked = TileOf(avatars, "Avatar_Tank");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(first->m_AvatarImage->GetSprite(), firstPicture);
    EXPECT_FLOAT_EQ(first->m_AvatarImage->Grayscale(), 0.0f);
    // White is the neutral tint, so an unlocked picture keeps its own colours.
    EXPECT_EQ(first->m_AvatarImage->MaterialTint(), Engine::Color::White());
    EXPECT_FLOAT_EQ(locked->m_AvatarImage->Grayscale(), 1.0f);
    EXPECT_LT(locked->m_AvatarImage->MaterialTint().r, 0.7f);
    // With one shared material, greying the locked tile would grey the unlocked one as well.
    EXPECT_NE(VL::Utils::GraphicMaterials::GetMaterial(first->m_AvatarImage.Get()),
              VL::Utils::GraphicMaterials::GetMaterial(locked->m_AvatarImage.Get()))
        << "each tile greys its own material";
}

TEST_F(ProfileWindowsTest, ALockedAvatarIgnoresTheTapAnUnlockedOneBecomesThePlayers) {
    PlayerInfoWindow* info = OpenInfo();
    // The default picture has a colour of its own. It is remembered here to check below that
    // choosing an avatar without a picture leaves it alone.
    const Engine::Color starColor = info->m_AvatarImage->GetColor();
    ChooseAvatarWindow* avatars = OpenAvatars(info);
    Tap(TileOf(avatars, "Avatar_Tank"));
    // The locked tile does nothing at all: the chooser stays open and the player still has no
    // avatar.
    EXPECT_EQ(windows->GetOpenWindow<ChooseAvatarWindow>(), avatars);
    EXPECT_FALSE(player->avatar());

    auto* open = Object<MetaAvatar>("Avatar_UnitOpen");
    Tap(TileOf(avatars, "Avatar_UnitOpen"));
    // A valid choice closes the chooser by itself and returns to the same info window, which must
    // already show the result.
    EXPECT_EQ(windows->GetOpenWindow<ChooseAvatarWindow>(), nullptr);
    EXPECT_EQ(player->avatar().Get(), open);
    EXPECT_EQ(windows->GetTopWindow(), info);
    // That avatar has no picture: the profile keeps its default picture, never a blank square.
    EXPECT_EQ(info->m_AvatarImage->GetSprite(), defaultAvatar);
    EXPECT_EQ(info->m_AvatarImage->GetColor(), starColor);

    // One with a picture shows it, untinted.
    avatars = OpenAvatars(info);
    ASSERT_NE(avatars, nullptr);
    Tap(TileOf(avatars, "Avatar_BasicFirst"));
    EXPECT_EQ(player->avatar().Get(), Object<MetaAvatar>("Avatar_BasicFirst"));
    EXPECT_EQ(info->m_AvatarImage->GetSprite(), firstPicture);
    // The default picture's colour must not carry over to a real picture.
    EXPECT_EQ(info->m_AvatarImage->GetColor(), Engine::Color::White());
}

TEST_F(ProfileWindowsTest, TheAvatarWindowDismissedLeavesTheAvatar) {
    ChooseAvatarWindow* avatars = OpenAvatars(OpenInfo());
    avatars->CloseWindow();
    StepFrames(30);
    EXPECT_FALSE(player->avatar());
}

}  // namespace
}  // namespace MetaUiTests
