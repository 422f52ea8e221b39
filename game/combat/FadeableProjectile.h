#pragma once
#include <string>

#include "engine/core/Object.h"
#include "game/effects/FadeablePooledObject.h"

class Car;

// A projectile class that fades with its owner car: at creation every renderer in it gets a fade
// switch, and the projectile is a temporary fadeable of its owner car's material manager while
// it has one. Its creation step replaces the base class's. Destroying it frees the switches,
// leaves the owner's list and its pool's.
template <class Base>
class FadeableProjectile : public Base, public IFadeable {
public:
    FadeableProjectile() = default;
    FadeableProjectile(const FadeableProjectile& other) : Base(other), m_stencilParameterName(other.m_stencilParameterName) {}

    // Blank: no fade switches at all.
    std::string m_stencilParameterName = StencilReferenceProperty;

    void SetFade(bool active) override { m_parts.SetFade(active); }
    void Destroy() override { Engine::Object::Destroy(this); }
    const FadeableParts& Parts() const { return m_parts; }

    void Awake() override { m_parts.Create(this->GetGameObject(), m_stencilParameterName); }
    void OnDestroy() override {
        m_parts.Release(this);
        Base::OnDestroy();
    }

protected:
    // Moves the fading registration to the car (null: only leaves the previous one).
    void SetFadeOwner(Car* car) { m_parts.SetOwner(this, this, car); }

private:
    FadeableParts m_parts;
};
