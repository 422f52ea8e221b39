/*
 * Lays out a stage picker along the bottom of the screen and runs it from the meta game's objects.
 * Build makes the texts and buttons, Start wires the buttons, and the first Update that finds Meta
 * initialized chooses a stage, fills the texts and puts a car in the showroom. After that the
 * panel changes only through Move, which picks a neighbouring stage and calls Refresh, while Fight
 * hands the stage and team to MetaFight. Open stages and team are queried anew on each use; only
 * the current stage and two one-way flags are kept.
 */
#include "game/scenes/MetaBattlePanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleSystem.h"
#include "framework/meta_system/Meta.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaStage.h"
#include "game/scenes/MetaShowroom.h"
#include "game/shell/UiBlocks.h"
#include "game/ui_kit/Kit.h"

using VL::MetaSystem::Meta;

namespace {

// Falls back to the unresolved text while the locale system is not initialized, so callers need no
// check of their own.
std::string Resolve(const std::string& textOrKey) {
    if (!VL::LocaleSystem::LocaleSystem::Initialized()) return textOrKey;
    return VL::LocaleSystem::LocaleSystem::Instance()->Resolve(textOrKey);
}

// Replaces the first "{0}" only: "{0} of 3" with "2" gives "2 of 3". A text without the mark comes
// back unchanged and the value is dropped.
std::string Substitute(std::string text, const std::string& value) {
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

}  // namespace

MetaBattleScreen* MetaBattleScreen::BuildTemplate() {
    Engine::GameObject* object = UiBlocks::WindowObject("MetaBattleScreen");
    auto* root = Engine::RectTransform::Of(object);
    auto* config = object->AddComponent<CanvasScreenHUDConfig>();
    using Modes = CanvasScreenHUDModes::ResourcesPanelMode;
    config->m_BackPanelMode = CanvasScreenHUDConfig::BackPanelMode::Default;
    config->m_LeftPanelMode = CanvasScreenHUDConfig::LeftPanelMode::Profile;
    // No settings or hub button yet: there is nothing for them to open.
    config->m_RightPanelMode = CanvasScreenHUDConfig::RightPanelMode::Hidden;
    config->m_ResourcesPanelMode = Modes::Gold | Modes::Gems | Modes::Keys;
    MetaBattlePanel::Build(root);
    return object->AddComponent<MetaBattleScreen>();
}

MetaBattlePanel* MetaBattlePanel::Build(Engine::Transform* parent) {
    Engine::RectTransform* root = Engine::RectTransform::Create(CanvasName, parent);
    root->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    root->SetSizeDelta({0.0f, 0.0f});
    auto* panel = root->GetGameObject()->AddComponent<MetaBattlePanel>();

    using Kit::TextStyle;
    using Theme::ButtonKind;
    const Theme::Spacing& space = Theme::Space();
    const float buttonHeight = Theme::Sizes().buttonHeight;
    // Along the bottom of the screen, leaving the showroom's car in view above it.
    const Engine::Vector2 size{820.0f, 330.0f};
    Engine::RectTransform* base = Kit::Panel("Panel", root, size, {0.0f, 0.0f});
    base->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    // The anchor is the bottom edge, so half the height (165) lifts the whole panel onto the
    // screen and the medium space is its margin.
    base->SetAnchoredPosition({0.0f, size.y * 0.5f + space.medium});
    // The texts stacked from the top, each rect as high as its line.
    float top = size.y * 0.5f - space.large;
    // Each call uses up space from the top down, so the calls must follow the visual order. A 72
    // high line gets its centre 36 below the current top, and the next line starts 72 plus the
    // small gap lower.
    auto next = [&top, &space](float height) {
        const float centre = top - height * 0.5f;
        top -= height + space.small;
        return Engine::Vector2(0.0f, centre);
    };
    panel->m_title = Kit::Label("Stage", base, {760.0f, 72.0f}, next(72.0f), TextStyle::Title);
    panel->m_stars = Kit::Label("Stars", base, {760.0f, 40.0f}, next(40.0f), TextStyle::Body);
    panel->m_team = Kit::Label("Team", base, {760.0f, 34.0f}, next(34.0f), TextStyle::Small);
    // The button row is placed from the panel's bottom edge (-165), independent of how far the
    // texts above reach.
    const float y = -size.y * 0.5f + space.large + buttonHeight * 0.5f;
    panel->m_previous = Kit::Button("Previous", base, {220.0f, buttonHeight}, {-250.0f, y}, ButtonKind::Default, PreviousKey);
    panel->m_next = Kit::Button("Next", base, {220.0f, buttonHeight}, {250.0f, y}, ButtonKind::Default, NextKey);
    panel->m_fight = Kit::Button("Fight", base, {220.0f, buttonHeight}, {0.0f, y}, ButtonKind::Desired, FightKey);
    return panel;
}

// Stages that are locked or whose handle is empty are left out, so the result may be empty and its
// indices shift as stages open.
std::vector<MetaStage*> MetaBattlePanel::OpenStages() {
    std::vector<MetaStage*> open;
    for (StageDifficulty d : AllStageDifficulties)
        for (const auto& handle : MetaStage::globalStages(d))
            if (MetaStage* stage = handle.Get(); stage && stage->unlocked()) open.push_back(stage);
    return open;
}

// Cars come in the order FindObjects gives them, and those past MaxSelectedCars are dropped. The
// team is empty until Meta is initialized.
std::vector<MetaCar*> MetaBattlePanel::Team() {
    std::vector<MetaCar*> team;
    if (!Meta::Initialized()) return team;
    for (MetaCar* car : Meta::Instance()->FindObjects<MetaCar>())
        if (car->inLastTeam() && team.size() < static_cast<std::size_t>(MetaCar::MaxSelectedCars)) team.push_back(car);
    return team;
}

void MetaBattlePanel::Start() {
    // Wired here, not where the panel is laid out: a screen's copy of the panel has buttons of its own.
    Engine::Handle<MetaBattlePanel> self(this);
    // The callbacks hold a handle and test it, so a click that arrives after the panel is gone
    // does nothing.
    if (Engine::Button* previous = m_previous.Get()) previous->OnClick().Add([self] {
        if (self) self->Move(-1);
    });
    if (Engine::Button* next = m_next.Get()) next->OnClick().Add([self] {
        if (self) self->Move(1);
    });
    if (Engine::Button* fight = m_fight.Get()) fight->OnClick().Add([self] {
        if (self) self->Fight();
    });
}

void MetaBattlePanel::Update() {
    // Waits over as many frames as Meta needs, then runs once. A later change of stars or team
    // does not by itself redraw the panel.
    if (!m_shown && Meta::Initialized()) {
        m_shown = true;
        const std::vector<MetaStage*> open = OpenStages();
        const auto next = std::find_if(open.begin(), open.end(), [](MetaStage* s) { return s->stars() < 3; });
        // Stars of 3, 3, 1, 0 choose the third stage; 3, 3, 3 choose the last one; with no open
        // stage the current one is null, which Fight and Refresh both handle.
        m_current = next != open.end() ? *next : (open.empty() ? nullptr : open.back());
        Refresh();
        // The showroom shows the team's first car.
        const std::vector<MetaCar*> team = Team();
        if (auto* showroom = Engine::GameObject::Find(MetaShowroom::ObjectName))
            if (auto* room = showroom->GetComponent<MetaShowroom>()) room->ShowCar(team.empty() ? nullptr : team.front());
    }
}

// A current stage that is not in the list counts as index 0 before the step is added. The clamp
// stops at both ends without wrapping: with four open stages, +1 from index 3 stays at 3.
void MetaBattlePanel::Move(int by) {
    const std::vector<MetaStage*> open = OpenStages();
    if (open.empty()) return;
    const auto at = std::find(open.begin(), open.end(), m_current.Get());
    const int index = at == open.end() ? 0 : static_cast<int>(at - open.begin());
    m_current = open[static_cast<std::size_t>(std::clamp(index + by, 0, static_cast<int>(open.size()) - 1))];
    Refresh();
}

// The flag is set only once every check has passed, so a refused attempt leaves the button usable.
// Once set it stays set on this panel, so a second tap cannot start another run.
bool MetaBattlePanel::Fight() {
    MetaStage* stage = m_current.Get();
    const std::vector<MetaCar*> team = Team();
    if (m_fighting || !stage || team.empty() || !MetaFight::Initialized()) return false;
    m_fighting = true;
    MetaFight::Instance()->Run(stage, team, true);
    return true;
}

// Each label is skipped if its handle is empty. Without a stage the title and stars become empty,
// but the team is still written.
void MetaBattlePanel::Refresh() {
    MetaStage* stage = m_current.Get();
    if (Engine::RichTextLabel* title = m_title.Get()) {
        std::string text = stage ? Resolve(stage->displayName) : std::string();
        // The constants are bare keys, so they are wrapped as "$(key)" before Resolve; displayName
        // is passed on as it is stored.
        if (stage && stage->difficulty == StageDifficulty::Hard) text += " " + Resolve("$(" + std::string(HardKey) + ")");
        title->SetText(text);
    }
    if (Engine::RichTextLabel* stars = m_stars.Get())
        stars->SetText(stage ? Substitute(Resolve("$(" + std::string(StarsKey) + ")"), std::to_string(stage->stars())) : "");
    if (Engine::RichTextLabel* team = m_team.Get()) {
        std::string names;
        for (MetaCar* car : Team()) names += (names.empty() ? "" : ", ") + Resolve(car->displayName);
        team->SetText(Substitute(Resolve("$(" + std::string(TeamKey) + ")"), names));
    }
}
