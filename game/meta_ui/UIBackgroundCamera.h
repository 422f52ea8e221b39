#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Screen.h"
#include "framework/utils/Singleton.h"

class UIBackgroundImage;

// Freezes the 3D scene behind a full-screen interface. It sits on the scene camera's object;
// while at least one UIBackgroundImage is enabled, the camera renders once into a snapshot of
// the screen's size (24-bit RGB) that every image shows, and the camera is switched off; when
// the last image goes, the camera renders live again and the snapshot is destroyed. Images
// added or removed while others remain take a new snapshot (one render in the late step of
// that frame), and so does a change of the screen's size while the snapshot is shown, so it is
// never a stretched picture of the old window.
class UIBackgroundCamera : public VL::Utils::SceneSingleton<UIBackgroundCamera> {
public:
    UIBackgroundCamera() = default;
    UIBackgroundCamera(const UIBackgroundCamera& other) : VL::Utils::SceneSingleton<UIBackgroundCamera>(other) {}

    // While the scene's background camera exists: registers or withdraws the image and asks
    // for a snapshot (or the live camera) in the next late step. Otherwise nothing.
    static void Add(UIBackgroundImage* image);
    static void Remove(UIBackgroundImage* image);

    // Renders the camera once into the snapshot, of that size, and hands it to every image.
    void RenderToTexture(int width, int height);
    // Takes the snapshot from every image and destroys it.
    void Cleanup();

    Engine::Camera* camera() const { return m_Camera.Get(); }
    Engine::Texture2D* texture() const { return m_Texture.Get(); }
    std::vector<UIBackgroundImage*> images() const;

    void LateUpdate() override;
    void OnDestroy() override;

protected:
    void OnAfterInitialize() override;

private:
    Engine::Handle<Engine::Camera> m_Camera;
    Engine::Handle<Engine::Texture2D> m_Texture;
    bool m_Dirty = false;
    std::vector<Engine::Handle<UIBackgroundImage>> m_Images;
    // The screen the snapshot was taken for.
    Engine::Resolution m_TakenFor;
};
