#pragma once
#include <any>
#include <string>
#include <vector>

#include "engine/io/Preferences.h"
#include "framework/locale_system/Platform.h"
#include "framework/window_system/WindowManager.h"
#include "framework/window_system/WindowManagerFade.h"
#include "game/meta_ui/MissingResourcesWindow.h"
#include "game/meta_ui/QuestionWindow.h"
#include "CanvasScreenTestSupport.h"
#include "../../framework/locale_system/LocaleTestSupport.h"

namespace MetaScreenTests {

// "true", "false", "none" or "?" for a window's return value.
inline std::string AnswerText(const std::any& value) {
    if (!value.has_value()) return "none";
    if (const bool* b = std::any_cast<bool>(&value)) return *b ? "true" : "false";
    return "?";
}

// The meta screens of CanvasScreenTest with the window manager (with a fade) over the game's
// templates of the question and missing-resource windows, and an English table for their texts.
class MetaWindowTest : public CanvasScreenTest {
protected:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        Engine::Preferences::ResetForTests(prefs.Path());
        previousProvider = VL::Utils::Platform::SetLanguageProvider(
            [] { return std::optional<Engine::LocaleCodes>(Engine::LocaleCodes{"en", "EN", ""}); });
        {
            Engine::DeferActivation defer;
            auto* locale = Engine::GameObject::Create("LocaleSystem")->AddComponent<VL::LocaleSystem::LocaleSystem>();
            locale->SetLocales({LocaleTestSupport::MakeLocale("en", "", 0,
                                                              {{QuestionWindow::YesKey, "Yes"},
                                                               {QuestionWindow::NoKey, "No"},
                                                               {"Exit", "Leave the game?"},
                                                               {MissingResourcesWindow::MessageKey, "You need $(missingcount) more."},
                                                               {"Missing.Named", "Short of $(MissingCount) $(MissingName) $(MissingIcon)."}})});
            Engine::GameObject* object = Engine::RectTransform::Create("WindowManager")->GetGameObject();
            object->AddComponent<Engine::Canvas>();
            windows = object->AddComponent<VL::WindowSystem::WindowManager>();
            fade = VL::WindowSystem::WindowManagerFade::Create(object->GetTransform());
            windows->SetWindowTemplates({QuestionWindow::BuildTemplate(), MissingResourcesWindow::BuildTemplate()});
        }
        LoadData();
    }
    // The campaign's data; a fixture with more data of its own loads it here.
    virtual void LoadData() { LoadCampaign(); }
    void TearDown() override {
        VL::Utils::Platform::SetLanguageProvider(std::move(previousProvider));
        CanvasScreenTest::TearDown();
    }

    // A closed callback that records the answer.
    VL::WindowSystem::Window::ClosedCallback Record() {
        return [this](VL::WindowSystem::Window*, const std::any& value) { answers.push_back(AnswerText(value)); };
    }
    // Lets windows open or close.
    void Wait() { StepSeconds(0.5f); }

    VL::WindowSystem::WindowManager* windows = nullptr;
    VL::WindowSystem::WindowManagerFade* fade = nullptr;
    std::vector<std::string> answers;
    TestSupport::TempDir prefs;
    VL::Utils::Platform::LanguageProvider previousProvider;
};

}  // namespace MetaScreenTests
