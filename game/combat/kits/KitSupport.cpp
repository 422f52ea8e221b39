/*
 * Gives the car kits two sets of helpers: queries about the running match, and builders for
 * effects, drawn shapes, trails and sounds. The queries go through the battle and combat services
 * and give an empty or zero result when these are absent. Among the builders, Burst fills in an
 * effect made by Effect, which draws its particles through DrawParticles, and DrawBox hands its
 * mesh to Draw. The one thing kept between calls is the particle material, held by a service of
 * the current runtime.
 */
#include "game/combat/kits/KitSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextureImages.h"
#include "framework/trails/SimpleTrail.h"
#include "framework/trails/SmoothTrail.h"

#include <algorithm>

#include "game/battle/BattleServices.h"
#include "game/battle/Car.h"
#include "game/battle/MatchManager.h"
#include "game/combat/CombatServices.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/effects/Fadeable.h"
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
    // A MatchManager supplies its own full list; for other directors the two side lists are joined
    // and sorted here.
    if (auto* match = dynamic_cast<MatchManager*>(director)) return match->AllCars();
    // This is a copy, so the sort below leaves the director's own list in its order.
    std::vector<Car*> all = director->AllyCars();
    all.insert(all.end(), director->EnemyCars().begin(), director->EnemyCars().end());
    // A stable sort keeps allies ahead of enemies with the same id: allies 3, 1 and enemies 1, 2
    // become ally 1, enemy 1, enemy 2, ally 3. A null entry counts as id -1 instead of being
    // dereferenced.
    std::stable_sort(all.begin(), all.end(), [](const Car* a, const Car* b) {
        return (a ? a->CarID() : -1) < (b ? b->CarID() : -1);
    });
    return all;
}

std::vector<Car*> SideOf(const Car* car) {
    IMatchDirector* director = BattleServices::Director();
    if (!director || !car) return {};
    // The side is read from the car itself; the car need not be in the list that is returned.
    return car->IsAlly() ? director->AllyCars() : director->EnemyCars();
}

}  // namespace KitMatch

namespace KitContent {

namespace {

// The soft round puff every particle of the battle is drawn with, and its material: made once
// per engine.
class ParticleLook : public Engine::RuntimeService {
public:
    static constexpr const char* kTexture = "SoftPuff";
    // The first call paints the image and makes the material, and later calls return the same one.
    // Should the handle become empty, the next call builds both again.
    Engine::Material* Get() {
        if (!m_material) {
            constexpr int kSize = 32;
            Engine::TextureImage image;
            image.width = image.height = kSize;
            image.rgba.resize(kSize * kSize * 4);
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    // Measures from the pixel's centre and maps the image to -1..1, so the puff is
                    // symmetrical: x = 0 gives -0.96875 and x = 31 gives 0.96875.
                    const float dx = (x + 0.5f) / kSize * 2.0f - 1.0f, dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
                    // Corner pixels lie about 1.37 from the centre; the clamp gives them alpha 0,
                    // where a negative value would not fit the byte.
                    const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                    uint8_t* px = &image.rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
                    px[0] = px[1] = px[2] = 255;
                    // Opacity falls with the square of the distance: 255 at the very centre, 191
                    // at half the radius, 0 at the rim. The colour stays white so that the
                    // particle's own colour tints it.
                    px[3] = static_cast<uint8_t>(std::lround(255.0f * (1.0f - d * d)));
                }
            // The pixels are moved away here; from now on the material finds the texture by its
            // name.
            Engine::TextureImages::Register(kTexture, std::move(image));
            m_material = Engine::Material::Create("Particles", "Particles/Alpha Blended");
            m_material->SetMainColor(Engine::Color::White());
            m_material->SetMainTexture(kTexture);
            m_material->SetRenderQueue(Engine::Material::kTransparentQueue);
            // The effects fade with their owner car: under the dark plane, or over it for the
            // car that prepares its special.
            m_material->SetInt(StencilReferenceProperty, 0);
        }
        return m_material.Get();
    }

private:
    Engine::Handle<Engine::Material> m_material;
};

}  // namespace

// Needs a current runtime, because the shared material belongs to one of its services.
void DrawParticles(Engine::GameObject* object) {
    object->AddComponent<Engine::ParticleSystemRenderer>()->SetSharedMaterial(
        Engine::Runtime::Current()->GetService<ParticleLook>().Get());
}

// Leaves the particle system's own settings alone, for the caller to fill in through the returned
// effect's object.
StalwartParticleSystem* Effect(const std::string& name, float seconds, bool activateOnEnable) {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate(name);
    t->AddComponent<Engine::ParticleSystem>();
    DrawParticles(t);
    auto* effect = t->AddComponent<StalwartParticleSystem>();
    effect->m_disableDelayTime = seconds;
    effect->m_onEnableActivateDelayedDestroy = activateOnEnable;
    return effect;
}

// One lifetime sets the system's duration, the life of its particles and the delay before pooling.
// The effect is made without activateOnEnable, so that delay waits for Activate.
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

// When the library has no such template, SetCarSkills is not called and the car keeps the skills
// it had.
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

// Each call makes a separate material named after the object, so repainting one object leaves the
// others as they are.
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

VL::Trails::TrailBase* AddTrail(Engine::GameObject* object, Engine::Color color, float width, float lifetime, bool smooth) {
    VL::Trails::TrailBase* trail = nullptr;
    if (smooth)
        trail = object->AddComponent<VL::Trails::SmoothTrail>();
    else
        trail = object->AddComponent<VL::Trails::SimpleTrail>();
    // The settings come after Reset, so nothing it does can undo them.
    trail->Reset();
    Engine::Material* material = Engine::Material::Create(object->Name() + " Trail", "Standard");
    material->SetMainColor(Engine::Color::White());
    material->SetRenderQueue(Engine::Material::kTransparentQueue);
    trail->TrailData.TrailMaterial = material;
    trail->TrailData.Lifetime = lifetime;
    // The size is half the width, measured from the ribbon's middle: a width of 2 gives 1 at t =
    // 0, 0.5 at t = 0.5 and 0 at t = 1. The width is captured by value because the function
    // outlives this call.
    trail->TrailData.SizeOverLife = [width](float t) { return width * 0.5f * (1.0f - t); };
    // Scales the colour's own alpha instead of replacing it: an alpha of 0.8 is 0.6 at t = 0.25.
    trail->TrailData.ColorOverLife = [color](float t) { return color.WithAlpha(color.a * (1.0f - t)); };
    trail->Emit = true;
    return trail;
}

SoundSample Sound(const char* path) {
    IBattleAudio* audio = BattleServices::Audio();
    return audio ? audio->LoadSample(path) : nullptr;
}

}  // namespace KitContent
