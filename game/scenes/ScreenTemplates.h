#pragma once
#include <optional>
#include <vector>

#include "game/meta_ui/CanvasScreenManager.h"

// The meta scene's screens: the templates its screen manager makes its pages from, each in the
// role the meta game knows it by, and the manager itself with the header bar and the switch fade.
// Each screen of the game adds the builder of its template to Entries() as it lands; the first
// entry is the screen the scene falls back to.
class ScreenTemplates {
public:
    struct Entry {
        // Makes one template (an object from Engine::GameObject::CreateTemplate, outside every
        // scene) and returns its screen component.
        CanvasScreen* (*build)();
        std::optional<CanvasScreenManager::ScreenRole> role;
    };

    static constexpr const char* ObjectName = "MetaScreens";
    static constexpr const char* ExitQuestionKey = "Meta.ExitQuestion";
    // Above the screens, beneath the header bar and the windows.
    static constexpr int32_t FadeSortingOrder = 90;

    static const std::vector<Entry>& Entries();
    // The screen manager of the scene being built: a full-screen canvas with the manager, the
    // header bar's template, the fade overlay and every entry's template.
    static CanvasScreenManager* BuildManager();
};
