/*
 * Keeps one renderer pointer in a tracked service: installing a renderer goes through Get,
 * removing or reading one only through Find.
 */
#include "engine/render/CameraTargetRenderer.h"

namespace Engine {

void CameraTargetRenderer::Install(ICameraTargetRenderer* renderer) {
    if (CameraTargetRenderer* service = renderer ? Get() : Find()) service->m_renderer = renderer;
}

ICameraTargetRenderer* CameraTargetRenderer::Current() {
    CameraTargetRenderer* service = Find();
    return service ? service->m_renderer : nullptr;
}

}  // namespace Engine
