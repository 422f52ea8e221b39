/*
 * Puts a yes/no question to the player in a question window and turns the value the window closes
 * with into a plain bool for the caller.
 */
#include "game/meta_ui/PurchaseQuestionWindow.h"

#include <any>

#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/QuestionWindow.h"

bool PurchaseQuestionWindow::Ask(std::optional<std::string> question, std::function<void(bool)> answered) {
    if (!VL::WindowSystem::WindowManager::Initialized()) return false;
    QuestionWindow::Context context;
    if (question) context.QuestionText = *question;
    context.Layout = QuestionWindow::LayoutType::PositiveDesired;
    auto* window = VL::WindowSystem::WindowManager::Instance()->OpenWindow<QuestionWindow>(
        context, [answered](VL::WindowSystem::Window*, const std::any& value) {
            // The pointer form of any_cast gives null for an empty or non-bool value, so closing
            // without a value is reported as false.
            const bool* yes = std::any_cast<bool>(&value);
            if (answered) answered(yes && *yes);
        });
    return window != nullptr;
}
