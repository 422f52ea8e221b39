/*
 * Hands the context ability, which may be null, to the window's views.
 */
#include "game/meta_ui/AbilityWindow.h"

void AbilityWindow::OnWindowOpening() {
    WindowScreen::OnWindowOpening();
    MetaAbility* ability = GetContext();
    for (const auto& view : m_Views)
        if (view) view->SetObject(ability);
}
