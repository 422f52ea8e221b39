#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "framework/audio_system/AudioSample.h"
#include "game/meta_views/MetaTypedViews.h"

// The play button of a stage: starts a fight on the bound stage with every selected car. It
// follows the selection of every car from its initialisation to its finalisation and shows the
// possible group while at least one car is selected, the impossible group otherwise, switched
// as the selection changes rather than at the next redraw.
//
// A click starts one fight: it does nothing for a locked stage, without a selected car, and
// while a fight already runs (the arena is being loaded), so a second tap before the scene
// switch counts no second attempt.
class MetaStagePlayView : public MetaStageView {
public:
    MetaStagePlayView() = default;
    MetaStagePlayView(const MetaStagePlayView&) = default;

    // Set on the template; each may be absent.
    Engine::Handle<Engine::Button> m_PlayButton;
    VL::AudioSystem::AudioSamplePtr m_playSample;
    std::vector<Engine::Handle<Engine::GameObject>> m_PlayPossible;
    std::vector<Engine::Handle<Engine::GameObject>> m_PlayImpossible;

    bool PlayPossibleState() const { return m_PlayPossibleState; }
    // Every loaded car that is selected, in the order the meta registry lists them.
    static std::vector<MetaCar*> SelectedTeam();

    void OnClick();

protected:
    void OnInitialize() override;
    void OnFinalize() override;

private:
    void OnCarSelected(VL::MetaSystem::MetaObject& car, const std::string& property);
    void ShowPlayPossible(bool possible);

    bool m_PlayPossibleState = false;
    bool m_listening = false;
};
