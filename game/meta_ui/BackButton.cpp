/*
 * Connects a button to the screen manager's GoBack. StartUp waits for the manager, then listens
 * for screen switches and clicks. A switch refreshes whether the button can be pressed, and
 * OnClick checks timing and screen state before stepping back.
 */
#include "game/meta_ui/BackButton.h"

#include "engine/core/Time.h"
#include "game/meta_ui/CanvasScreenManager.h"

void BackButton::Start() { StartRoutine(StartUp()); }

Engine::Routine BackButton::StartUp() {
    if (!m_button) m_button = GetComponent<Engine::Button>();
    if (!m_button) co_return;
    // The manager is waited for, never created: the bar lives under it.
    while (!CanvasScreenManager::Initialized()) co_await Engine::NextFrame();
    CanvasScreenManager::Instance()->ScreenSwitched().Add(this, &BackButton::OnScreenSwitched);
    m_subscribed = true;
    Engine::Handle<BackButton> self(this);
    if (Engine::Button* button = m_button.Get())
        button->OnClick().Add([self] {
            if (BackButton* back = self.Get()) back->OnClick();
        });
    // Switches made before the subscription were not seen, so the state is read once here.
    RefreshInteractable();
}

void BackButton::OnDestroy() {
    // Skipped when StartUp never subscribed or the manager is already gone.
    if (m_subscribed && CanvasScreenManager::Initialized())
        CanvasScreenManager::Instance()->ScreenSwitched().Remove(this, &BackButton::OnScreenSwitched);
    m_subscribed = false;
}

void BackButton::OnScreenSwitched(VL::ScreenSystem::Screen*, VL::ScreenSystem::Screen*) { RefreshInteractable(); }

void BackButton::RefreshInteractable() {
    if (Engine::Button* button = m_button.Get(); button && CanvasScreenManager::Initialized())
        button->SetInteractable(CanvasScreenManager::Instance()->CanGoBack());
}

void BackButton::OnClick() {
    if (!CanvasScreenManager::Initialized()) return;
    CanvasScreenManager* manager = CanvasScreenManager::Instance();
    const float now = Engine::Time::ScaledTime();
    if (manager->IsScreenCurrent(CanvasScreenManager::ScreenRole::Vehicle) &&
        now - m_lastBackTime < MIN_TIME_BETWEEN_BACK_CLICKS)
        return;
    VL::ScreenSystem::Screen* current = manager->Current();
    if (!current || current->state() != VL::ScreenSystem::Screen::State::Shown) return;
    manager->GoBack(true);
    // Dropped clicks do not move this time: after a click accepted at 10.0, one at 10.4 is ignored
    // and one at 10.5 passes the time check.
    m_lastBackTime = now;
}
