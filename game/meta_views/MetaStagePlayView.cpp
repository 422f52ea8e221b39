/*
 * Keeps a stage's play button in step with the car selection and turns a click into a fight. A
 * listener on the selected property of all cars recounts the team, and the cached result decides
 * which group shows and whether a click may go on. The click then reads the team afresh and hands
 * it to the fight with the bound stage. The listener is added after the parent initialises and
 * removed before the parent finalises.
 */
#include "game/meta_views/MetaStagePlayView.h"

#include <typeindex>

#include "framework/audio_system/AudioManager.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Helpers.h"
#include "game/progression/MetaFight.h"

using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaAction;

std::vector<MetaCar*> MetaStagePlayView::SelectedTeam() {
    std::vector<MetaCar*> team;
    // Without the meta registry the team is empty, which callers treat like no car being selected.
    if (!Meta::Initialized()) return team;
    for (MetaCar* car : Meta::Instance()->FindObjects<MetaCar>())
        if (car->selected()) team.push_back(car);
    return team;
}

void MetaStagePlayView::OnInitialize() {
    MetaStageView::OnInitialize();
    // The click captures a handle instead of a bare pointer, so a click that outlives the view
    // finds null and does nothing.
    Utils::Helpers::AddListenerOnClick(m_PlayButton, [self = Engine::Handle<MetaStagePlayView>(this)] {
        if (MetaStagePlayView* view = self.Get()) view->OnClick();
    });
    ShowPlayPossible(!SelectedTeam().empty());
    Meta::AddTypePropertyListener(typeid(MetaCar), MetaCar::selectedProperty,
                                  MetaAction(this, &MetaStagePlayView::OnCarSelected));
    m_listening = true;
}

void MetaStagePlayView::OnFinalize() {
    // The flag ties removal to a registration that took place, so a second finalisation removes
    // nothing.
    if (m_listening)
        Meta::RemTypePropertyListener(typeid(MetaCar), MetaCar::selectedProperty,
                                      MetaAction(this, &MetaStagePlayView::OnCarSelected));
    m_listening = false;
    MetaStageView::OnFinalize();
}

void MetaStagePlayView::OnCarSelected(VL::MetaSystem::MetaObject&, const std::string&) {
    const bool possible = !SelectedTeam().empty();
    // The groups are touched only when the answer flips: going from one selected car to two
    // changes nothing, going from one to none does.
    if (possible != m_PlayPossibleState) ShowPlayPossible(possible);
}

void MetaStagePlayView::ShowPlayPossible(bool possible) {
    m_PlayPossibleState = possible;
    Utils::Helpers::SetActive(m_PlayPossible, possible);
    Utils::Helpers::SetActive(m_PlayImpossible, !possible);
}

void MetaStagePlayView::OnClick() {
    MetaStage* stage = GetObject();
    if (!stage || !stage->unlocked() || !m_PlayPossibleState || !MetaFight::Initialized()) return;
    MetaFight* fight = MetaFight::Instance();
    if (fight->CurrentState() == MetaFight::State::Running) return;
    const std::vector<MetaCar*> team = SelectedTeam();
    if (team.empty()) return;
    if (VL::AudioSystem::AudioManager::Initialized()) VL::AudioSystem::AudioManager::PlayOnce(m_playSample);
    fight->Run(stage, team, true);
    Utils::Helpers::SetActive(m_PlayPossible, false);
}
