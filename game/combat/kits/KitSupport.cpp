#include "game/combat/kits/KitSupport.h"

#include <algorithm>

#include "game/battle/BattleServices.h"
#include "game/battle/Car.h"
#include "game/battle/MatchManager.h"
#include "game/combat/CombatServices.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/effects/StalwartParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace KitMatch {

int CurrentWaveNumber() {
    const ICombatMatch* match = CombatServices::Match();
    return match ? match->CurrentWaveNumber() : 0;
}

std::vector<Car*> AllCars() {
    IMatchDirector* director = BattleServices::Director();
    if (!director) return {};
    if (auto* match = dynamic_cast<MatchManager*>(director)) return match->AllCars();
    std::vector<Car*> all = director->AllyCars();
    all.insert(all.end(), director->EnemyCars().begin(), director->EnemyCars().end());
    std::stable_sort(all.begin(), all.end(), [](const Car* a, const Car* b) {
        return (a ? a->CarID() : -1) < (b ? b->CarID() : -1);
    });
    return all;
}

std::vector<Car*> SideOf(const Car* car) {
    IMatchDirector* director = BattleServices::Director();
    if (!director || !car) return {};
    return car->IsAlly() ? director->AllyCars() : director->EnemyCars();
}

}  // namespace KitMatch

namespace KitContent {

StalwartParticleSystem* Effect(const std::string& name, float seconds, bool activateOnEnable) {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate(name);
    t->AddComponent<Engine::ParticleSystem>();
    auto* effect = t->AddComponent<StalwartParticleSystem>();
    effect->m_disableDelayTime = seconds;
    effect->m_onEnableActivateDelayedDestroy = activateOnEnable;
    return effect;
}

StalwartParticleSystem* Burst(const std::string& name, float lifetime, Engine::Color color, int count) {
    StalwartParticleSystem* effect = Effect(name, lifetime);
    auto* particles = effect->GetGameObject()->GetComponent<Engine::ParticleSystem>();
    particles->SetDuration(lifetime);
    particles->SetLoop(false);
    particles->SetStartLifetime(lifetime);
    particles->SetStartSpeed(4.0f);
    particles->SetStartSize(0.4f);
    particles->SetStartColor(color);
    particles->SetRateOverTime(0.0f);
    Engine::ParticleBurst burst;
    burst.count = count;
    particles->SetBursts({burst});
    effect->m_mainParticleSystem = particles;
    return effect;
}

void AttachSpecial(Car& car, const std::string& specialName) {
    if (Engine::GameObject* special = CarTemplateLibrary::AbilityTemplate(specialName))
        car.SetCarSkills({Engine::Handle<Engine::GameObject>(special)});
}

CarBodyParts CarWithSpecial(const CarBody& body, int range, const std::string& specialName) {
    CarBodyParts parts = BuildCarBody(body);
    parts.car->SetRange(range);
    AttachSpecial(*parts.car, specialName);
    return parts;
}

void Draw(Engine::GameObject* object, Engine::Mesh* mesh) {
    Engine::Material* paint = Engine::Material::Create(object->Name() + " Paint", "Standard");
    paint->SetMainColor(Engine::Color::White());
    auto* renderer = object->AddComponent<Engine::MeshRenderer>();
    renderer->SetMesh(mesh);
    renderer->SetSharedMaterial(paint);
}

void DrawBox(Engine::GameObject* object, Engine::Vector3 size, Engine::Color color) {
    Engine::MeshBuilder builder;
    builder.SetColor(color);
    builder.AddBox(Engine::Vector3::Zero(), size);
    Draw(object, builder.Build(object->Name() + " Mesh"));
}

SoundSample Sound(const char* path) {
    IBattleAudio* audio = BattleServices::Audio();
    return audio ? audio->LoadSample(path) : nullptr;
}

}  // namespace KitContent
