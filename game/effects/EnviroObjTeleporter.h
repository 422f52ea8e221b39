#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ITriggerHandler.h"

// Placed with a trigger at the far end of a scrolling strip of scenery, with its output at the
// strip's start: an object on a layer of m_teleportMask that reaches the trigger moves back by
// the distance along z from here to the output, so a short strip repeats forever.
class EnviroObjTeleporter : public Engine::Component, public Engine::ITriggerHandler {
public:
    void Start() override;
    void OnTriggerEnter(Engine::Collider* other) override;

    Engine::Handle<Engine::Transform> m_teleporterOutput;
    // No layer by default.
    int32_t m_teleportMask = 0;
    Engine::Vector3 m_offset;
};
