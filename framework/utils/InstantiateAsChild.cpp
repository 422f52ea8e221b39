/*
 * Copies a template under this component's transform on Awake, keeps the copy by handle and
 * optionally gives it the template's local placement.
 */
#include "framework/utils/InstantiateAsChild.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace VL::Utils {

void InstantiateAsChild::Awake() {
    Engine::GameObject* original = m_template.Get();
    if (!original) {
        Engine::Log::Error("No template", GetGameObject());
        Engine::Object::Destroy(this);
        return;
    }
    Engine::GameObject* copy = nullptr;
    // The template is switched off before copying so that the copy starts inactive, then switched
    // on again. A template that was already inactive takes the other branch, so it is not
    // activated by mistake.
    if (m_instantiateDeactivated && original->ActiveSelf()) {
        original->SetActive(false);
        copy = Engine::GameObject::Instantiate(original, GetTransform());
        original->SetActive(true);
    } else {
        copy = Engine::GameObject::Instantiate(original, GetTransform());
    }
    m_instance = copy;
    if (copy && m_keepTransform) {
        const Engine::Transform* from = original->GetTransform();
        Engine::Transform* to = copy->GetTransform();
        to->SetLocalPosition(from->LocalPosition());
        to->SetLocalScale(from->LocalScale());
        to->SetLocalRotation(from->LocalRotation());
    }
}

}  // namespace VL::Utils
