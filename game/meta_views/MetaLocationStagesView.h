#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_views/MetaTypedViews.h"

// A chapter's page on the map: hands the chapter's stages of the chosen difficulty, in play
// order, to the stage slots beneath it, so that one page layout serves both difficulties.
// Slot i shows stage i; slots beyond the stages are cleared, stages beyond the slots are not
// shown. The slots are looked for anew at every refresh, so slots added or switched on later
// take part from the next one.
class MetaLocationStagesView : public MetaLocationView {
public:
    MetaLocationStagesView() = default;
    MetaLocationStagesView(const MetaLocationStagesView&) = default;

    // Set on the template. With a deep search every stage view beneath the root on an active
    // object counts (in hierarchy order); without, the first stage view of each direct child.
    bool m_DeepSearch = false;
    // Where the slots lie; absent: the page itself.
    Engine::Handle<Engine::Transform> m_StagesRoot;

    StageDifficulty Difficulty() const { return m_Difficulty; }
    // A different value is stored and the slots refreshed at once (when a chapter is bound);
    // the same value changes nothing.
    void SetDifficulty(StageDifficulty value);

    // The slots' contexts as the next refresh finds them, without repeats.
    std::vector<VL::MetaSystem::MetaContext*> FindSlots() const;
    void RefreshStages();

protected:
    void OnObjectChanged() override;

private:
    StageDifficulty m_Difficulty = StageDifficulty::Normal;
};
