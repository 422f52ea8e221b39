/*
 * Measures the z distance to the output once at start and adds it to the position of each object
 * that enters on a masked layer. Without an output, m_offset keeps the value it had.
 */
#include "game/effects/EnviroObjTeleporter.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"

void EnviroObjTeleporter::Start() {
    if (const Engine::Transform* output = m_teleporterOutput.Get())
        m_offset = Engine::Vector3(0.0f, 0.0f, output->Position().z - GetTransform()->Position().z);
}

void EnviroObjTeleporter::OnTriggerEnter(Engine::Collider* other) {
    if (!other) return;
    Engine::GameObject* object = other->GetGameObject();
    if (!Engine::LayerMask::Contains(m_teleportMask, object->Layer())) return;
    Engine::Transform* transform = object->GetTransform();
    // Adding an offset keeps any overshoot: with the trigger at z 200 and the output at -50 the
    // offset is -250, so an object entering at 203 lands at -47.
    transform->SetPosition(transform->Position() + m_offset);
}
