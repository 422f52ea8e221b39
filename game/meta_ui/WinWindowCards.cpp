#include "game/meta_ui/WinWindowCards.h"

#include "engine/core/GameObject.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/meta_system/MetaContainer.h"
#include "framework/meta_system/MetaContext.h"
#include "game/battle_ui/BattleWindowTemplates.h"
#include "game/progression/MetaCar.h"
#include "game/battle_ui/GameplayWinWindow.h"
#include "game/meta_ui/SlidePanel.h"
#include "game/meta_views/MetaCarAnimatedExpView.h"
#include "game/meta_views/MetaCarWinView.h"
#include "game/ui_kit/Kit.h"
#include "game/ui_kit/Theme.h"

using Kit::TextStyle;

namespace {

constexpr Engine::Vector2 CardSize{150.0f, 200.0f};
constexpr float CardSpacing = 12.0f;
// The row holds the cards of a full team.
constexpr int FullTeam = MetaCar::MaxSelectedCars;
static_assert(FullTeam * CardSize.x + (FullTeam - 1) * CardSpacing <= BattleWindowTemplates::CardRowWidth,
              "a full team's cards fit the win window's row");

}  // namespace

MetaCarAnimatedExpView* WinWindowCards::BuildCardTemplate() {
    Engine::GameObject* object = Engine::GameObject::CreateTemplate("WinCard");
    auto* rect = object->AddComponent<Engine::RectTransform>();
    rect->SetSizeDelta(CardSize);
    Engine::Image* card = Kit::Card("Body", rect, CardSize, {0.0f, 0.0f});
    Engine::Transform* body = card->GetTransform();
    object->AddComponent<VL::MetaSystem::MetaContext>();
    // The portrait comes from the plain win card's view, which shares the context.
    auto* portrait = object->AddComponent<MetaCarWinView>();
    // From the top: the level over the portrait's corner, the portrait, the level-up badge
    // under it (never over the car), the experience bar and the gain.
    portrait->m_portrait = Kit::Icon("Portrait", body, "", 84.0f, {0.0f, 42.0f});
    auto* view = object->AddComponent<MetaCarAnimatedExpView>();
    view->m_LevelText = Kit::Label("Level", body, {60.0f, 44.0f}, {-42.0f, 72.0f}, TextStyle::Number);
    Engine::Image* track = Kit::BarTrack("Track", body, {130.0f, 16.0f}, {0.0f, -40.0f});
    Engine::RectTransform* fillRect = Kit::Rect("Fill", track->GetTransform(), {126.0f, 12.0f}, {0.0f, 0.0f});
    auto* fill = fillRect->GetGameObject()->AddComponent<Engine::Image>();
    fill->SetColor(Theme::Colors().barFill);
    fill->SetType(Engine::Image::Type::Filled);
    fill->SetFillMethod(Engine::Image::FillMethod::Horizontal);
    view->m_ExpBar = fill;
    // The gain ("+30 XP") or, for a car at its level cap, the text that says so: both fit the card.
    view->m_ExpGainText = Kit::Label("Gain", body, {144.0f, 40.0f}, {0.0f, -74.0f}, TextStyle::Number);
    view->m_ExpGainText->SetFontSize(Kit::FontSizeOf(TextStyle::Number) - 4.0f);
    view->m_ExpGainText->SetColor(Theme::Colors().positive);
    view->m_ExpGainTextFormat.SetKey(ExpGainKey);
    view->m_ExpMaxTextFormat.SetKey(ExpMaxKey);
    Engine::RichTextLabel* badge = Kit::Label("LevelUp", body, {140.0f, 28.0f}, {0.0f, -16.0f}, TextStyle::Small, LevelUpKey);
    badge->SetColor(Theme::Colors().positive);
    view->m_LevelUpElement = badge;
    view->m_LevelUpSound = VL::AudioSystem::AudioSample::Load(LevelUpSample);
    return view;
}

VL::WindowSystem::Window* WinWindowCards::BuildWinWindow() {
    auto* window = static_cast<GameplayWinWindow*>(BattleWindowTemplates::BuildWinWindow());
    if (!window) return nullptr;
    window->m_CardTemplate = BuildCardTemplate();
    if (VL::MetaSystem::MetaContainer* container = window->m_CardContainer.Get()) {
        container->scaleToFit = true;
        auto* layout = container->GetGameObject()->AddComponent<Engine::HorizontalLayoutGroup>();
        layout->SetSpacing(CardSpacing);
        layout->SetChildAlignment(Engine::TextAnchor::MiddleCenter);
        layout->SetChildControlHeight(false);
        layout->SetChildControlWidth(false);
        // The row slides up into place once the rewards above it have popped in.
        auto* panel = container->GetGameObject()->AddComponent<SlidePanel>();
        panel->m_HidePosition = Engine::Vector2(0.0f, -600.0f);
        window->m_CardPanel = panel;
    }
    return window;
}
