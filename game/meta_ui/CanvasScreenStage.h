#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_ui/CanvasScreen.h"

class MetaStage;
class UIBackgroundImage;

// A page about one stage, shown with the stage as its context: before it shows, the stage is
// bound to every view group of its template, and a still of the 3D scene behind it appears
// once the frame has been drawn without it (the snapshot is taken of the scene, not of the
// page). The still is off whenever the page is hidden. Shown without a stage, the page binds
// nothing and its views show their empty state.
class StagePageScreen : public CanvasScreen {
public:
    // The view groups that show the stage; missing entries are skipped.
    std::vector<Engine::Handle<VL::MetaSystem::MetaContext>> m_Contexts;
    // Optional.
    Engine::Handle<UIBackgroundImage> m_BackgroundImage;

    // The screen's context as a stage, or null.
    MetaStage* CurrentStage() const;

    void OnInitialize() override;
    Engine::Routine ScreenBeforeShow() override;
    void OnScreenDidHide() override;

protected:
    StagePageScreen() = default;
    StagePageScreen(const StagePageScreen&) = default;

private:
    void SetBackgroundEnabled(bool enabled);
    Engine::Routine EnableBackgroundAfterFrame();
};

// The details of a stage: its card, enemies and rewards, with the ways to fight it.
class CanvasScreenStage : public StagePageScreen {
public:
    CanvasScreenStage() = default;
    CanvasScreenStage(const CanvasScreenStage&) = default;
};

// The choice of the team for a stage (the line-up of TeamSelector).
class CanvasScreenSelectTeam : public StagePageScreen {
public:
    CanvasScreenSelectTeam() = default;
    CanvasScreenSelectTeam(const CanvasScreenSelectTeam&) = default;
};
