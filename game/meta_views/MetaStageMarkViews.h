#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/meta_views/MetaTypedViews.h"

// Two markers of a stage set once per binding: a stage that earns its first star while shown
// keeps its look until it is bound again.

// Completed (at least one star) or not.
class MetaStageCompletedView : public MetaStageView {
public:
    MetaStageCompletedView() = default;
    MetaStageCompletedView(const MetaStageCompletedView&) = default;

    std::vector<Engine::Handle<Engine::GameObject>> m_CompletedGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_NotCompletedGroup;

protected:
    void OnObjectChanged() override;
};

// Normal or hard.
class MetaStageDifficultyView : public MetaStageView {
public:
    MetaStageDifficultyView() = default;
    MetaStageDifficultyView(const MetaStageDifficultyView&) = default;

    std::vector<Engine::Handle<Engine::GameObject>> m_NormalGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_HardGroup;

protected:
    void OnObjectChanged() override;
};
