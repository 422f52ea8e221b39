/*
 * Three stage buttons share one path. Each hooks up its click at initialisation through
 * ListenToClicks, and its OnClick passes the bound stage to OpenWithStage, which makes the checks
 * and asks for the switch. The find button alone uses the result, to decide whether to close the
 * windows.
 */
#include "game/meta_views/MetaStageScreenButtons.h"

#include "framework/utils/Helpers.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_views/MetaScreenSwitch.h"

namespace {

// Switches to `screen` with the stage as context; false when the stage is locked or nothing
// switches screens.
bool OpenWithStage(MetaScreenTarget screen, MetaStage* stage) {
    IMetaScreenSwitch* screens = IMetaScreenSwitch::Installed();
    // A null stage is refused before its lock is read, so the click handlers can pass GetObject()
    // on unchecked.
    if (!stage || !stage->unlocked() || !screens) return false;
    screens->SwitchScreen(screen, Engine::Handle<MetaStage>(stage), true, std::nullopt);
    return true;
}

// A template, because OnClick is not virtual and belongs to each concrete view: the handle has to
// keep the view's own type to reach it.
template <class View>
void ListenToClicks(View* view, const Engine::Handle<Engine::Button>& button) {
    Utils::Helpers::AddListenerOnClick(button, [self = Engine::Handle<View>(view)] {
        if (View* present = self.Get()) present->OnClick();
    });
}

}  // namespace

void MetaStageSelectTeamView::OnInitialize() {
    MetaStageView::OnInitialize();
    ListenToClicks(this, m_InteractButton);
}

void MetaStageSelectTeamView::OnClick() { OpenWithStage(MetaScreenTarget::SelectTeam, GetObject()); }

void MetaStageShowScreenView::OnInitialize() {
    MetaStageView::OnInitialize();
    ListenToClicks(this, m_InteractButton);
}

void MetaStageShowScreenView::OnClick() { OpenWithStage(MetaScreenTarget::Stage, GetObject()); }

void MetaStageFindView::OnInitialize() {
    MetaStageView::OnInitialize();
    ListenToClicks(this, m_FindButton);
}

void MetaStageFindView::OnObjectChanged() {
    MetaStageView::OnObjectChanged();
    if (const MetaStage* stage = GetObject()) Utils::Helpers::SetEnabled(m_FindButton, stage->unlocked());
}

void MetaStageFindView::OnClick() {
    // When no switch was made the windows stay open, so the player keeps the list the button sits
    // in.
    if (!OpenWithStage(MetaScreenTarget::Stage, GetObject())) return;
    if (VL::WindowSystem::WindowManager::Initialized())
        VL::WindowSystem::WindowManager::Instance()->CloseAllWindows(true);
}
