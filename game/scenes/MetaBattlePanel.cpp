#include "game/scenes/MetaBattlePanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleSystem.h"
#include "framework/meta_system/Meta.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaStage.h"
#include "game/shell/UiBlocks.h"

using VL::MetaSystem::Meta;

namespace {

const Engine::Color PanelColor(0.12f, 0.14f, 0.18f, 0.92f);
const Engine::Color FightColor(0.95f, 0.62f, 0.15f, 1.0f);
const Engine::Color ArrowColor(0.3f, 0.34f, 0.42f, 1.0f);

std::string Resolve(const std::string& textOrKey) {
    if (!VL::LocaleSystem::LocaleSystem::Initialized()) return textOrKey;
    return VL::LocaleSystem::LocaleSystem::Instance()->Resolve(textOrKey);
}

std::string Substitute(std::string text, const std::string& value) {
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

}  // namespace

MetaBattlePanel* MetaBattlePanel::Build() {
    Engine::RectTransform* root = Engine::RectTransform::Create("MetaBattleCanvas");
    root->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    root->SetSizeDelta({0.0f, 0.0f});
    root->GetGameObject()->AddComponent<Engine::Canvas>();
    root->GetGameObject()->AddComponent<Engine::GraphicRaycaster>();
    auto* panel = root->GetGameObject()->AddComponent<MetaBattlePanel>();

    Engine::Transform* base = UiBlocks::Panel("Panel", root, {820.0f, 460.0f}, {0.0f, 0.0f}, PanelColor)->GetTransform();
    panel->m_title = UiBlocks::Label("Stage", base, {760.0f, 80.0f}, {0.0f, 160.0f}, 52.0f, "");
    panel->m_stars = UiBlocks::Label("Stars", base, {760.0f, 50.0f}, {0.0f, 90.0f}, 32.0f, "");
    panel->m_team = UiBlocks::Label("Team", base, {760.0f, 50.0f}, {0.0f, 30.0f}, 28.0f, "");
    Engine::Handle<MetaBattlePanel> self(panel);
    UiBlocks::Button("Previous", base, {-250.0f, -130.0f}, PreviousKey, ArrowColor)->OnClick().Add([self] {
        if (self) self->Move(-1);
    });
    UiBlocks::Button("Next", base, {250.0f, -130.0f}, NextKey, ArrowColor)->OnClick().Add([self] {
        if (self) self->Move(1);
    });
    Engine::Button* fight = UiBlocks::Button("Fight", base, {0.0f, -130.0f}, FightKey, FightColor);
    fight->GetTransform()->GetGameObject()->GetComponent<Engine::RectTransform>()->SetSizeDelta({180.0f, 80.0f});
    fight->OnClick().Add([self] {
        if (self) self->Fight();
    });
    return panel;
}

std::vector<MetaStage*> MetaBattlePanel::OpenStages() {
    std::vector<MetaStage*> open;
    for (StageDifficulty d : AllStageDifficulties)
        for (const auto& handle : MetaStage::globalStages(d))
            if (MetaStage* stage = handle.Get(); stage && stage->unlocked()) open.push_back(stage);
    return open;
}

std::vector<MetaCar*> MetaBattlePanel::Team() {
    std::vector<MetaCar*> team;
    if (!Meta::Initialized()) return team;
    for (MetaCar* car : Meta::Instance()->FindObjects<MetaCar>())
        if (car->inLastTeam() && team.size() < static_cast<std::size_t>(MetaCar::MaxSelectedCars)) team.push_back(car);
    return team;
}

void MetaBattlePanel::Update() {
    if (!m_shown && Meta::Initialized()) {
        m_shown = true;
        const std::vector<MetaStage*> open = OpenStages();
        const auto next = std::find_if(open.begin(), open.end(), [](MetaStage* s) { return s->stars() < 3; });
        m_current = next != open.end() ? *next : (open.empty() ? nullptr : open.back());
        Refresh();
    }
}

void MetaBattlePanel::Move(int by) {
    const std::vector<MetaStage*> open = OpenStages();
    if (open.empty()) return;
    const auto at = std::find(open.begin(), open.end(), m_current.Get());
    const int index = at == open.end() ? 0 : static_cast<int>(at - open.begin());
    m_current = open[static_cast<std::size_t>(std::clamp(index + by, 0, static_cast<int>(open.size()) - 1))];
    Refresh();
}

bool MetaBattlePanel::Fight() {
    MetaStage* stage = m_current.Get();
    const std::vector<MetaCar*> team = Team();
    if (m_fighting || !stage || team.empty() || !MetaFight::Initialized()) return false;
    m_fighting = true;
    MetaFight::Instance()->Run(stage, team, true);
    return true;
}

void MetaBattlePanel::Refresh() {
    MetaStage* stage = m_current.Get();
    if (m_title) {
        std::string title = stage ? Resolve(stage->displayName) : std::string();
        if (stage && stage->difficulty == StageDifficulty::Hard) title += " " + Resolve("$(" + std::string(HardKey) + ")");
        m_title->SetText(title);
    }
    if (m_stars)
        m_stars->SetText(stage ? Substitute(Resolve("$(" + std::string(StarsKey) + ")"), std::to_string(stage->stars())) : "");
    if (m_team) {
        std::string names;
        for (MetaCar* car : Team()) names += (names.empty() ? "" : ", ") + Resolve(car->displayName);
        m_team->SetText(Substitute(Resolve("$(" + std::string(TeamKey) + ")"), names));
    }
}
