#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

// The rewards screen's chest as the interface draws it: the chest model's picture, driven by the
// chest's animator (the chest model's controller, with its triggers "Open", "OpenImmediately"
// and "OpenInstantly"). Closed it shows the shut chest; opening it rattles, then shows the open
// chest with its glow rising behind; open it stays so.
class RewardsChestPicture : public Engine::Component {
public:
    RewardsChestPicture() = default;
    RewardsChestPicture(const RewardsChestPicture&) = default;

    Engine::Handle<Engine::Image> m_Picture;
    Engine::Handle<Engine::Image> m_Glow;

    // Whether the picture shows the open chest.
    bool ShowsOpen() const { return m_open; }
    void LateUpdate() override;

    // A chest template (outside every scene) of `size` canvas units.
    static Engine::GameObject* BuildTemplate(float size);

private:
    bool m_open = false;
};
