#pragma once
#include <vector>

#include "framework/window_system/Window.h"

// The templates of the game's pop-up windows, one per window class, that the window manager of
// the sync scene opens its windows from. Each window of the game adds the builder of its
// template to Builders() as it lands.
class WindowTemplates {
public:
    // Makes one template (an object from Engine::GameObject::CreateTemplate, outside every
    // scene) and returns its window component.
    using Builder = VL::WindowSystem::Window* (*)();

    // The builders, in the order the manager is given the templates.
    static const std::vector<Builder>& Builders();
    // Runs every builder; a builder that gives no window is left out.
    static std::vector<VL::WindowSystem::Window*> Build();
};
