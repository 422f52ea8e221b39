/*
 * Binds the window's car, or null, to its set contexts on opening.
 */
#include "game/meta_ui/CarInfoWindow.h"

void CarInfoWindow::OnWindowOpening() {
    WindowScreen::OnWindowOpening();
    MetaCar* car = GetContext();
    for (const auto& context : m_Contexts)
        if (context) context->SetObject(car);
}
