/*
 * Both components add a turn scaled by frame time to the transform's present rotation, so they
 * combine with rotation set elsewhere.
 */
#include "framework/utils/RotateObject.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace VL::Utils {

void RotateObject::Update() {
    GetTransform()->Rotate(Axis * Engine::Time::DeltaTime() * Speed, Engine::Space::World);
}

void Rotate::Update() { GetTransform()->Rotate(angle * Engine::Time::DeltaTime(), Engine::Space::Self); }

}  // namespace VL::Utils
