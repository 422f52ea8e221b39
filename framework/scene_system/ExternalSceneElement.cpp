/*
 * Gives a scene opened by itself an input event system; elements a loader claimed before their
 * start step return early.
 */
#include "framework/scene_system/ExternalSceneElement.h"

#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"

namespace VL::SceneSystem {

void ExternalSceneElement::Start() {
    if (!standalone) return;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (runtime && !runtime->FindService<Engine::EventSystem>()) Engine::EventSystem::Current();
}

}  // namespace VL::SceneSystem
