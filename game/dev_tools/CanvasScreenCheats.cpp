/*
 * Fills a screen with cheat buttons when it is initialised in a development run. The Build methods
 * fetch lists of labelled actions from Cheats, and AddAll passes them to AddCheat, which turns
 * each into a copy of the template button.
 */
#include "game/dev_tools/CanvasScreenCheats.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleText.h"
#include "framework/utils/Development.h"
#include "game/dev_tools/Cheats.h"
#include "game/progression/MetaResource.h"

Engine::GameObject* CanvasScreenCheats::AddCheat(const std::string& label, std::function<void()> action) {
    Engine::Transform* root = m_Root.Get();
    const Engine::GameObject* original = m_Template.Get();
    if (!root || !original) return nullptr;
    Engine::GameObject* copy = Engine::GameObject::Instantiate(original, root);
    // The template may be kept inactive beside the buttons.
    copy->SetActive(true);
    // The search includes inactive children. An empty action adds no listener, so the button
    // appears but does nothing.
    if (auto* button = copy->GetComponentInChildren<Engine::Button>(true); button && action)
        button->OnClick().Add(std::move(action));
    // Switched off before the label is set, so that the localised text cannot write over it.
    if (auto* localized = copy->GetComponentInChildren<VL::LocaleSystem::LocaleText>(true)) localized->SetEnabled(false);
    if (auto* text = copy->GetComponentInChildren<Engine::RichTextLabel>(true)) text->SetText(label);
    return copy;
}

void CanvasScreenCheats::OnInitialize() {
    CanvasScreen::OnInitialize();
    // Without a root or a template no button could be made, so the lists are not even requested.
    if (!m_Root || !m_Template) return;
    if (!VL::Utils::Development::developmentMode()) return;
    BuildResourceCheats();
    BuildCarCheats();
    BuildProgressionCheats();
    BuildItemsCheats();
    BuildResetCheats();
}

void CanvasScreenCheats::AddAll(std::vector<Cheat> cheats) {
    // Each action is moved out of the list, which is this method's own copy.
    for (Cheat& cheat : cheats) AddCheat(cheat.label, std::move(cheat.action));
}

void CanvasScreenCheats::BuildResourceCheats() {
    std::vector<MetaResource*> resources;
    // Currencies whose handle is empty are dropped here.
    for (const auto& resource : m_Resources)
        if (MetaResource* live = resource.Get()) resources.push_back(live);
    AddAll(Cheats::ResourceCheats(resources, m_ResourceCounts));
}

void CanvasScreenCheats::BuildCarCheats() { AddAll(Cheats::CarCheats()); }

void CanvasScreenCheats::BuildProgressionCheats() { AddAll(Cheats::ProgressionCheats()); }

void CanvasScreenCheats::BuildItemsCheats() { AddAll(Cheats::ItemsCheats()); }

void CanvasScreenCheats::BuildResetCheats() { AddAll(Cheats::ResetCheats()); }
