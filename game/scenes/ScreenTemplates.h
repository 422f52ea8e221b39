#pragma once
#include <optional>
#include <vector>

#include "game/meta_ui/CanvasScreenManager.h"

// The meta scene's screens: the templates its screen manager makes its pages from, each in the
// role the meta game knows it by, and the manager itself with the header bar and the switch fade.
// A screen's template is built in a file of its own (HubScreenTemplate.cpp, ...) by a function
// that returns the template's screen component; the screen joins the scene with one line in
// Entries(), {&HubScreenTemplate::Build, Role::Hub}. The first entry is the screen the scene
// falls back to.
//
// A template's root is a full-screen page: a layout rect stretched over its parent (anchors 0 to
// 1, size delta 0) with a Canvas and a GraphicRaycaster (UiBlocks::WindowObject makes one), and
// the screen's CanvasScreenHUDConfig. Its
// parts are anchored where they belong (the top edge, a corner, the centre): the copy the
// manager makes under the scene's canvas stretches over the whole window and they follow.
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
