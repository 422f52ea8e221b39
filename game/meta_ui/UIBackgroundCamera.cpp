/*
 * Keeps a still picture of the scene for the registered background images. Add and Remove only
 * change the list and set m_Dirty; LateUpdate does the work, so several changes in one frame cost
 * a single render. With images left it takes a snapshot and switches the camera off, otherwise it
 * switches the camera on and frees the snapshot.
 */
#include "game/meta_ui/UIBackgroundCamera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/RenderTexture.h"
#include "game/meta_ui/UIBackgroundImage.h"

void UIBackgroundCamera::OnAfterInitialize() { m_Camera = GetGameObject()->GetComponent<Engine::Camera>(); }

void UIBackgroundCamera::Add(UIBackgroundImage* image) {
    if (!image || !Initialized()) return;
    UIBackgroundCamera* self = Instance();
    self->m_Images.emplace_back(image);
    self->m_Dirty = true;
}

void UIBackgroundCamera::Remove(UIBackgroundImage* image) {
    if (!image || !Initialized()) return;
    UIBackgroundCamera* self = Instance();
    auto& list = self->m_Images;
    // Entries whose image no longer exists are dropped along with the requested one.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [image](const Engine::Handle<UIBackgroundImage>& h) { return !h || h.Get() == image; }),
               list.end());
    self->m_Dirty = true;
}

// Leaves out images that are gone, so LateUpdate returns to the live camera even if an entry
// remains for a destroyed image.
std::vector<UIBackgroundImage*> UIBackgroundCamera::images() const {
    std::vector<UIBackgroundImage*> out;
    for (const Engine::Handle<UIBackgroundImage>& h : m_Images)
        if (UIBackgroundImage* image = h.Get()) out.push_back(image);
    return out;
}

void UIBackgroundCamera::LateUpdate() {
    if (m_Texture && !(Engine::Resolution::Current() == m_TakenFor)) m_Dirty = true;
    if (!m_Dirty) return;
    m_Dirty = false;
    Engine::Camera* cam = m_Camera.Get();
    if (!images().empty()) {
        RenderToTexture(Engine::Screen::Width(), Engine::Screen::Height());
        // Switched off after the snapshot; a later snapshot relies on the explicit Render call, as
        // the camera is then already off.
        if (cam) cam->SetEnabled(false);
    } else {
        if (cam) cam->SetEnabled(true);
        Cleanup();
    }
}

void UIBackgroundCamera::RenderToTexture(int width, int height) {
    if (Engine::Texture2D* old = m_Texture.Get(); old && (old->Width() != width || old->Height() != height)) {
        // The images let go of the old texture before it is destroyed, so none is left showing it.
        // A texture of the right size is kept and refilled.
        for (UIBackgroundImage* image : images()) image->SetTexture(nullptr);
        Engine::Object::DestroyImmediate(old);
        m_Texture = nullptr;
    }
    if (!m_Texture) m_Texture = Engine::Texture2D::Create(width, height, Engine::TextureFormat::RGB24, false);
    Engine::Texture2D* snapshot = m_Texture.Get();
    m_TakenFor = Engine::Resolution{width, height, Engine::Screen::RefreshRate()};

    Engine::RenderTexture* target = Engine::RenderTexture::GetTemporary(width, height, 0);
    if (Engine::Camera* cam = m_Camera.Get()) {
        // The camera's own target is put back after the render, so that it draws to its usual
        // place once it is enabled again.
        Engine::RenderTexture* previous = cam->TargetTexture();
        cam->SetTargetTexture(target);
        cam->Render();
        cam->SetTargetTexture(previous);
    }
    // The temporary target is made active for ReadPixels to copy from, and is deactivated before
    // it is released.
    Engine::RenderTexture::SetActive(target);
    snapshot->ReadPixels(Engine::Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)), 0, 0);
    snapshot->Apply();
    Engine::RenderTexture::SetActive(nullptr);
    Engine::RenderTexture::ReleaseTemporary(target);

    for (UIBackgroundImage* image : images()) image->SetTexture(snapshot);
}

void UIBackgroundCamera::Cleanup() {
    for (UIBackgroundImage* image : images()) image->SetTexture(nullptr);
    if (Engine::Texture2D* snapshot = m_Texture.Get()) Engine::Object::DestroyImmediate(snapshot);
    m_Texture = nullptr;
}

void UIBackgroundCamera::OnDestroy() {
    if (Engine::Texture2D* snapshot = m_Texture.Get()) Engine::Object::DestroyImmediate(snapshot);
    m_Texture = nullptr;
}
