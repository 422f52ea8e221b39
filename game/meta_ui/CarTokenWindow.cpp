/*
 * Binds the window's car to its views, touching none without a car.
 */
#include "game/meta_ui/CarTokenWindow.h"

void CarTokenWindow::OnWindowOpening() {
    ExpandableWindow::OnWindowOpening();
    MetaCar* car = GetContext();
    if (!car) return;
    for (const auto& context : m_Contexts)
        if (context) context->SetObject(car);
}
