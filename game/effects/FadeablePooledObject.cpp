/*
 * Lets a pooled effect fade together with the car that owns it. Awake puts a fade switch on the
 * renderers below the object, SetFadeableOwner registers the object with the car's material
 * manager, and that manager's SetFade then reaches the switches through FadeableParts. OnDestroy
 * takes the switches and the registration away again.
 */
#include "game/effects/FadeablePooledObject.h"

#include "engine/core/GameObject.h"
#include "framework/utils/Extensions.h"
#include "game/battle/Car.h"
#include "game/effects/CarMaterialManager.h"

std::vector<Engine::Handle<FadeableRenderer>> AddFadeableRenderers(Engine::GameObject* root,
                                                                   const std::string& stencilParameterName) {
    std::vector<Engine::Handle<FadeableRenderer>> made;
    if (!root || VL::Utils::Extensions::IsEmptyOrWhitespace(stencilParameterName)) return made;
    for (Engine::Renderer* r : root->GetComponentsInChildren<Engine::Renderer>(true)) {
        Engine::GameObject* go = r->GetGameObject();
        // Objects that already have a switch are skipped and not returned, so a caller holds, and
        // later destroys, only the switches it added itself.
        if (go->GetComponent<FadeableRenderer>()) continue;
        FadeableRenderer* f = go->AddComponent<FadeableRenderer>();
        f->m_stencilParameterName = stencilParameterName;
        f->Initialize();
        made.emplace_back(f);
    }
    return made;
}

void FadeableParts::Create(Engine::GameObject* root, const std::string& stencilParameterName) {
    m_children = AddFadeableRenderers(root, stencilParameterName);
}

Car* FadeableParts::Owner() const { return m_owner.Get(); }

void FadeableParts::SetOwner(IFadeable* self, Engine::Object* selfObject, Car* car) {
    // The old registration goes first, so changing cars does not leave the object fading with
    // both. A null car only ends the old one. The manager keeps self as a plain pointer and uses
    // selfObject to know whether it is still alive.
    if (CarMaterialManager* previous = CarMaterialManager::Of(m_owner.Get())) previous->RemoveTempFadeable(self);
    m_owner = car;
    if (CarMaterialManager* next = CarMaterialManager::Of(car)) next->AddTempFadeable(self, selfObject);
}

void FadeableParts::SetFade(bool active) {
    for (const auto& h : m_children)
        if (FadeableRenderer* f = h.Get()) f->SetFade(active);
}

void FadeableParts::Release(IFadeable* self) {
    // Destroying a switch gives its renderer the original materials back. Switches that are
    // already gone have empty handles and are skipped.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if (FadeableRenderer* f = it->Get()) f->Destroy();
    m_children.clear();
    if (CarMaterialManager* m = CarMaterialManager::Of(m_owner.Get())) m->RemoveTempFadeable(self);
}

void FadeablePooledObject::Awake() { m_parts.Create(GetGameObject(), m_stencilParameterName); }

Car* FadeablePooledObject::ObjectOwner() const { return m_parts.Owner(); }

void FadeablePooledObject::SetFadeableOwner(Car* car) { m_parts.SetOwner(this, this, car); }

void FadeablePooledObject::SetFade(bool active) { m_parts.SetFade(active); }

// Destroys this component, not its game object; the cleanup itself happens in OnDestroy.
void FadeablePooledObject::Destroy() { Engine::Object::Destroy(this); }

void FadeablePooledObject::OnDestroy() {
    m_parts.Release(this);
    // A destroyed object leaves its pool too, so the pool never hands it out.
    VL::Utils::PooledObject::OnDestroy();
}
