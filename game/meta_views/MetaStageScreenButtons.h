#pragma once
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "game/meta_views/MetaTypedViews.h"

// Buttons that open a screen on the bound stage through the installed screen switch, animated,
// keeping the navigation history. A locked stage opens nothing, whatever the template shows.

// Opens the select-team screen.
class MetaStageSelectTeamView : public MetaStageView {
public:
    MetaStageSelectTeamView() = default;
    MetaStageSelectTeamView(const MetaStageSelectTeamView&) = default;

    Engine::Handle<Engine::Button> m_InteractButton;

    void OnClick();

protected:
    void OnInitialize() override;
};

// Opens the stage screen.
class MetaStageShowScreenView : public MetaStageView {
public:
    MetaStageShowScreenView() = default;
    MetaStageShowScreenView(const MetaStageShowScreenView&) = default;

    Engine::Handle<Engine::Button> m_InteractButton;

    void OnClick();

protected:
    void OnInitialize() override;
};

// In the lists of where an item or car is found: opens the stage screen and closes every open
// window. The button takes clicks only while the stage bound is unlocked (set at binding).
class MetaStageFindView : public MetaStageView {
public:
    MetaStageFindView() = default;
    MetaStageFindView(const MetaStageFindView&) = default;

    Engine::Handle<Engine::Button> m_FindButton;

    void OnClick();

protected:
    void OnInitialize() override;
    void OnObjectChanged() override;
};
