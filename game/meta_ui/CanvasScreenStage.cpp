/*
 * Takes a stage page through one show and hide. The stage in the screen's context is bound to the
 * view groups before the show; the background image is enabled one frame end later and disabled
 * again after the hide.
 */
#include "game/meta_ui/CanvasScreenStage.h"

#include "game/meta_ui/UIBackgroundImage.h"
#include "game/progression/MetaStage.h"

MetaStage* StagePageScreen::CurrentStage() const { return GetContext<MetaStage>(); }

void StagePageScreen::OnInitialize() {
    CanvasScreen::OnInitialize();
    SetBackgroundEnabled(false);
}

Engine::Routine StagePageScreen::ScreenBeforeShow() {
    if (MetaStage* stage = CurrentStage())
        for (const Engine::Handle<VL::MetaSystem::MetaContext>& handle : m_Contexts)
            if (VL::MetaSystem::MetaContext* context = handle.Get()) context->SetObject(stage);
    if (!m_BackgroundImage) return {};
    return EnableBackgroundAfterFrame();
}

Engine::Routine StagePageScreen::EnableBackgroundAfterFrame() {
    // The page may be destroyed during the wait, so it is reached through a handle afterwards.
    Engine::Handle<StagePageScreen> self(this);
    co_await Engine::WaitForEndOfFrame();
    if (StagePageScreen* screen = self.Get()) screen->SetBackgroundEnabled(true);
}

void StagePageScreen::OnScreenDidHide() {
    CanvasScreen::OnScreenDidHide();
    SetBackgroundEnabled(false);
}

void StagePageScreen::SetBackgroundEnabled(bool enabled) {
    if (UIBackgroundImage* image = m_BackgroundImage.Get()) image->SetEnabled(enabled);
}
