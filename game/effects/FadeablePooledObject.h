#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/utils/ObjectPool.h"
#include "framework/utils/PooledObject.h"
#include "game/effects/Fadeable.h"

class Car;

// The fading parts of a pooled object or projectile: the fade switches made for its renderers
// and its registration as a temporary fadeable with its owner car's material manager.
class FadeableParts {
public:
    // Gives every renderer under root that has none a fade switch (blank name: none at all).
    void Create(Engine::GameObject* root, const std::string& stencilParameterName);
    // Moves the registration of `self` from the previous owner to `car` (null: only leaves).
    void SetOwner(IFadeable* self, Engine::Object* selfObject, Car* car);
    Car* Owner() const;
    void SetFade(bool active);
    // Destroys the switches (the last first) and leaves the owner's list.
    void Release(IFadeable* self);
    const std::vector<Engine::Handle<FadeableRenderer>>& Children() const { return m_children; }

private:
    Engine::Handle<Car> m_owner;
    std::vector<Engine::Handle<FadeableRenderer>> m_children;
};

// A pooled effect or projectile that fades with the car that owns it. At creation every
// renderer in it (inactive ones included) that has no fade switch yet gets one; the object then
// registers as a temporary fadeable with its owner car's material manager, so that it is faded
// from its first frame when the owner is. Destroying it frees its fade switches, leaves its
// owner's list and its pool's, so that the pool never hands out a destroyed object.
class FadeablePooledObject : public VL::Utils::PooledObject, public IFadeable {
public:
    FadeablePooledObject() = default;
    FadeablePooledObject(const FadeablePooledObject& other)
        : VL::Utils::PooledObject(other), m_stencilParameterName(other.m_stencilParameterName) {}

    // Blank: no fade switches at all.
    std::string m_stencilParameterName = StencilReferenceProperty;

    // Moves the registration from the previous owner's material manager to the new one's; a
    // null car only leaves the previous one.
    void SetFadeableOwner(Car* car);
    Car* ObjectOwner() const;

    void SetFade(bool active) override;
    void Destroy() override;
    const std::vector<Engine::Handle<FadeableRenderer>>& FadeChildren() const { return m_parts.Children(); }

    void Awake() override;
    void OnDestroy() override;

private:
    FadeableParts m_parts;
};

// Makes a fade switch for every renderer under root (inactive ones included) that has none and
// returns the new ones.
std::vector<Engine::Handle<FadeableRenderer>> AddFadeableRenderers(Engine::GameObject* root,
                                                                   const std::string& stencilParameterName);
