#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class MetaTutorial;

// A picture of the meta tutorial over the meta scene as it stands: the fade, the arrow bobbing
// over the hub's battle button (or the scene's first button) lifted above the fade, and the
// speech box with the commander's hint. It uses the meta scene's runner (built for it when the scene has none) once that has
// initialised; nothing is changed in the save.
class MetaTutorialPicture : public Engine::Component {
public:
    static void Show();
    void Update() override;

private:
    Engine::Handle<MetaTutorial> m_runner;
    bool m_shown = false;
};
