#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class MetaTutorial;

// A picture of the meta tutorial over the meta scene as it stands: the fade, the arrow bobbing
// over the scene's first button lifted above the fade, and the speech box with a line of the
// commander. A runner without sequences is built for it; nothing is changed in the save.
class MetaTutorialPicture : public Engine::Component {
public:
    static void Show();
    void Update() override;

private:
    Engine::Handle<MetaTutorial> m_runner;
    bool m_shown = false;
};
