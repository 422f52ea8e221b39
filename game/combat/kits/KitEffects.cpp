/*
 * Builds two visual pieces for car kits: a particle burst on a new template object, and a
 * one-colour box drawn on an object the caller already has. Neither keeps state between calls.
 */
#include "game/combat/kits/KitEffects.h"

#include "engine/core/GameObject.h"
#include "game/battle/Car.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/effects/StalwartParticleSystem.h"

StalwartParticleSystem* KitEffects::Burst(const std::string& name, float lifetime, Engine::Color color, int count) {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate(name);
    auto* particles = t->AddComponent<Engine::ParticleSystem>();
    particles->SetDuration(lifetime);
    particles->SetLoop(false);
    particles->SetStartLifetime(lifetime);
    particles->SetStartSpeed(4.0f);
    particles->SetStartSize(0.4f);
    particles->SetStartColor(color);
    // The zero rate stops continuous emission, so the particles come from the one burst set below.
    particles->SetRateOverTime(0.0f);
    Engine::ParticleBurst burst;
    burst.count = count;
    particles->SetBursts({burst});
    auto* effect = t->AddComponent<StalwartParticleSystem>();
    effect->m_mainParticleSystem = particles;
    // The lifetime that ends the particles also times the return to the pool.
    effect->m_disableDelayTime = lifetime;
    return effect;
}

void KitEffects::AddShotLook(Engine::GameObject* object, Engine::Vector3 size, Engine::Color color) {
    Engine::MeshBuilder builder;
    builder.SetColor(color);
    builder.AddBox(Engine::Vector3::Zero(), size);
    Engine::Material* material = Engine::Material::Create("Shot", "Standard");
    // White leaves the mesh's vertex colours unchanged, so the box shows the colour given to the
    // builder.
    material->SetMainColor(Engine::Color::White());
    auto* renderer = object->AddComponent<Engine::MeshRenderer>();
    renderer->SetMesh(builder.Build(object->Name() + " Mesh"));
    renderer->SetSharedMaterial(material);
}
