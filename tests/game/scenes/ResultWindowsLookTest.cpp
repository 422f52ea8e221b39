#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Pointer.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle_ui/BattleWindowTemplates.h"
#include "game/battle_ui/GameplayLoseWindow.h"
#include "game/battle_ui/GameplayWinWindow.h"
#include "game/battle_ui/PauseGameplayWindow.h"
#include "game/ui_kit/Kit.h"
#include "game/ui_kit/KitPictures.h"
#include "game/progression/MetaFight.h"
#include "FightShellSupport.h"

namespace ShellTests {
namespace {

using VL::WindowSystem::WindowManager;

// The game booted into the meta scene with its own result windows, opened as the fight record
// opens them.
class ResultWindowsLookTest : public GameInMetaTest {
protected:

    // The frame's draw commands of the window's objects named `name`, in drawing order.
    static std::vector<Engine::DrawCommand> Drawn(const std::string& name) {
        std::vector<Engine::DrawCommand> out;
        for (const Engine::DrawCommand& c : Engine::DrawList::Current().Commands())
            if (c.sourceName == name) out.push_back(c);
        return out;
    }
    static Engine::Rect Area(const Engine::GameObject* object) {
        const auto corners = static_cast<const Engine::RectTransform*>(object->GetTransform())->GetWorldCorners();
        return Engine::Rect(corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y);
    }
    // Every label under `root` whose text is wider or taller than its rect, or whose rect
    // leaves `panel`.
    static std::vector<std::string> Overflowing(const Engine::GameObject* root, const Engine::GameObject* panel) {
        std::vector<std::string> out;
        const Engine::Rect bounds = Area(panel);
        for (Engine::RichTextLabel* label : root->GetComponentsInChildren<Engine::RichTextLabel>(false)) {
            if (label->Text().empty()) continue;
            const Engine::Vector2 text = Engine::RichTextLabel::Measure(*label);
            const Engine::Rect area = Area(label->GetGameObject());
            if (text.x > area.width + 0.5f || text.y > area.height + 0.5f || area.x < bounds.x - 0.5f ||
                area.x + area.width > bounds.x + bounds.width + 0.5f)
                out.push_back(label->GetGameObject()->Name() + ": " + label->Text());
        }
        return out;
    }
};

TEST_F(ResultWindowsLookTest, TheWinWindowShowsEveryStarsPlaceAndSaysThatATapGoesOn) {
    FightWinContext context;
    context.Stars = 1;
    auto* window = WindowManager::Instance()->OpenWindow<GameplayWinWindow>(std::any(context));
    ASSERT_NE(window, nullptr);
    // While the panel pops in, its texts grow with it: a text whose rect is still shrunk to
    // nothing is not drawn, and every text drawn is as large as its label's scale makes it.
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        for (Engine::RichTextLabel* label : window->GetGameObject()->GetComponentsInChildren<Engine::RichTextLabel>(false)) {
            const float scale = label->GetTransform()->LossyScale().y;
            for (const Engine::DrawCommand& c : Drawn(label->GetGameObject()->Name())) {
                if (c.sourceId != label->GetGameObject()->InstanceId()) continue;
                EXPECT_GT(scale, 0.0f) << label->GetGameObject()->Name() << " drawn while shrunk away, frame " << frame;
                EXPECT_NEAR(c.fontSize, label->FontSize() * scale, 0.01f) << label->GetGameObject()->Name();
            }
        }
    }
    StepSeconds(3.0f);
    // Three empty slots, each drawn under its star at the star's place; only the earned star
    // shows over its slot.
    const std::vector<Engine::DrawCommand> slots = Drawn("StarSlot");
    ASSERT_EQ(slots.size(), 3u);
    ASSERT_EQ(window->m_Stars.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(slots[i].color.a, 0.0f);
        const Engine::Rect star = Area(window->m_Stars[i]->GetGameObject());
        EXPECT_NEAR(slots[i].Bounds().Center().x, star.Center().x, 0.5f);
        EXPECT_NEAR(slots[i].Bounds().Center().y, star.Center().y, 0.5f);
        EXPECT_FLOAT_EQ(window->m_Stars[i]->GetColor().a, i == 0 ? 1.0f : 0.0f);
    }
    const std::vector<Engine::DrawCommand> hint = Drawn(BattleWindowTemplates::TapHintName);
    ASSERT_EQ(hint.size(), 1u);
    ASSERT_FALSE(hint[0].runs.empty());
    EXPECT_EQ(hint[0].runs[0].text, "Tap anywhere to continue");
    EXPECT_EQ(Overflowing(window->GetGameObject(), window->m_BaseElement.Get()), std::vector<std::string>{});
}

// "Tap anywhere": a tap on the panel, not only on the backdrop around it, first completes the
// opening and then closes the window as the backdrop would.
TEST_F(ResultWindowsLookTest, ATapOnTheWinWindowsPanelGoesOnAsATapOnTheBackdrop) {
    FightWinContext context;
    context.Stars = 2;
    std::optional<std::any> closedWith;
    auto* window = WindowManager::Instance()->OpenWindow<GameplayWinWindow>(
        std::any(context), [&closedWith](VL::WindowSystem::Window*, const std::any& value) { closedWith = value; });
    ASSERT_NE(window, nullptr);
    Step();
    ASSERT_TRUE(window->IsOpeningAnimationRunning());
    const auto tapOn = [this](const Engine::GameObject* object) {
        const Engine::Vector2 at = Area(object).Center();
        Engine::Pointer::Down(at);
        Step();
        Engine::Pointer::Up(at);
        Step();
    };
    Engine::GameObject* hint = nullptr;
    for (Engine::RichTextLabel* label : window->GetGameObject()->GetComponentsInChildren<Engine::RichTextLabel>(false))
        if (label->GetGameObject()->Name() == BattleWindowTemplates::TapHintName) hint = label->GetGameObject();
    ASSERT_NE(hint, nullptr);

    tapOn(window->m_BaseElement.Get());
    EXPECT_FALSE(window->IsOpeningAnimationRunning()) << "the first tap completes the opening";
    StepFrames(3);
    ASSERT_EQ(WindowManager::Instance()->GetOpenWindow<GameplayWinWindow>(), window);
    EXPECT_FALSE(closedWith.has_value());

    tapOn(hint);
    StepSeconds(1.0f);
    EXPECT_EQ(WindowManager::Instance()->GetOpenWindow<GameplayWinWindow>(), nullptr);
    ASSERT_TRUE(closedWith.has_value());
    ASSERT_NE(std::any_cast<MetaFight::Action>(&*closedWith), nullptr);
    EXPECT_EQ(std::any_cast<MetaFight::Action>(*closedWith), MetaFight::Action::None);
}

// The loss and pause windows wear the interface kit's panel and buttons, as the win window does:
// the button the player is meant to press in the desired colour, quitting the fight in the
// warning colour.
TEST_F(ResultWindowsLookTest, TheLossAndPauseWindowsWearTheKitsPanelAndButtons) {
    const auto framed = [](const Engine::GameObject* base) {
        for (const Engine::Image* image : base->GetComponentsInChildren<Engine::Image>(true))
            if (image->GetSprite() && image->GetSprite()->name == KitPictures::Panel) return true;
        return false;
    };
    const auto kind = [](const Engine::Handle<Engine::Button>& button) {
        const KitButtonLook* look = button ? button->GetGameObject()->GetComponent<KitButtonLook>() : nullptr;
        return look ? static_cast<int>(look->Kind()) : -1;
    };
    // Opened with or without its opening animation, the message and the buttons end in the panel.
    for (const bool animate : {true, false}) {
        SCOPED_TRACE(animate ? "animated" : "at once");
        auto* lose = WindowManager::Instance()->OpenWindow<GameplayLoseWindow>(std::any(), {}, {}, animate);
        ASSERT_NE(lose, nullptr);
        StepSeconds(3.0f);
        EXPECT_TRUE(framed(lose->m_BaseElement.Get()));
        EXPECT_EQ(kind(lose->m_PlayAgainButton), static_cast<int>(Theme::ButtonKind::Desired));
        EXPECT_EQ(kind(lose->m_UpgradeUnitsButton), static_cast<int>(Theme::ButtonKind::Default));
        for (const Engine::Handle<ISlidePanel>* panel : {&lose->m_InfoPanel, &lose->m_ButtonsPanel}) {
            ASSERT_TRUE(*panel);
            const auto* component = dynamic_cast<const Engine::Component*>(panel->Get());
            ASSERT_NE(component, nullptr);
            const Engine::Rect area = Area(component->GetGameObject());
            const Engine::Rect bounds = Area(lose->m_BaseElement.Get());
            EXPECT_GE(area.x, bounds.x);
            EXPECT_LE(area.x + area.width, bounds.x + bounds.width);
            EXPECT_GE(area.y, bounds.y);
            EXPECT_LE(area.y + area.height, bounds.y + bounds.height);
        }
        WindowManager::Instance()->CloseWindow(lose, {}, false);
        StepFrames(2);
    }

    auto* pause = WindowManager::Instance()->OpenWindow<PauseGameplayWindow>(std::any());
    ASSERT_NE(pause, nullptr);
    StepSeconds(1.0f);
    Engine::GameObject* base = pause->GetGameObject()->GetTransform()->Find("Base")->GetGameObject();
    EXPECT_TRUE(framed(base));
    EXPECT_EQ(kind(pause->continueButton), static_cast<int>(Theme::ButtonKind::Desired));
    EXPECT_EQ(kind(pause->settingsButton), static_cast<int>(Theme::ButtonKind::Default));
    EXPECT_EQ(kind(pause->quitButton), static_cast<int>(Theme::ButtonKind::Warning));
    EXPECT_EQ(Overflowing(pause->GetGameObject(), base), std::vector<std::string>{});
}

TEST_F(ResultWindowsLookTest, TheLossWindowsMessageStaysInsideItsPanel) {
    auto* window = WindowManager::Instance()->OpenWindow<GameplayLoseWindow>(std::any());
    ASSERT_NE(window, nullptr);
    StepSeconds(3.0f);
    EXPECT_EQ(Overflowing(window->GetGameObject(), window->m_BaseElement.Get()), std::vector<std::string>{});
}

}  // namespace
}  // namespace ShellTests
