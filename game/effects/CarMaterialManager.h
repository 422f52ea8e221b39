#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/battle/CarMaterialFade.h"
#include "game/battle/IPausable.h"
#include "game/effects/Fadeable.h"
#include "game/effects/TimeScaleParticles.h"

class Car;
class CarContainer;

// The fading side of one car, on the car's own object (its parent carries the CarContainer).
// At its first frame it gives every renderer of the car a fade switch and every particle system
// a clock switch; the battle's time-scale manager then fades or highlights the car (SetFade) and
// runs the preparing car's particles in real time (SetTimeScale). Effects and projectiles the
// car owns join as temporary fadeables while they live. A complete pause puts real-time
// particles on scaled time, so that nothing moves at time scale 0, and gives them back after.
class CarMaterialManager : public Engine::Component, public ICarMaterialFade, public IPausable {
public:
    CarMaterialManager() = default;
    CarMaterialManager(const CarMaterialManager& other)
        : Engine::Component(other), m_stencilParameterName(other.m_stencilParameterName), m_alsoFadeFX(other.m_alsoFadeFX) {}

    std::string m_stencilParameterName = StencilReferenceProperty;
    bool m_alsoFadeFX = true;

    // The manager on the car's own object; null for no car or none there.
    static CarMaterialManager* Of(const Car* car);

    // The time-scale manager's calls (ICarMaterialFade).
    void SetFade(bool faded) override;
    void SetTimeScale(bool unscaled) override;
    // A fadeable already registered is ignored; one added while the car is faded is faded at
    // once. `owner` is the engine object whose destruction ends the registration.
    void AddTempFadeable(IFadeable* fadeable, Engine::Object* owner);
    void RemoveTempFadeable(IFadeable* fadeable);
    bool HasTempFadeable(const IFadeable* fadeable) const;
    std::size_t TempFadeableCount() const;
    std::size_t PersistentFadeableCount() const { return m_persistentFadeables.size(); }
    std::size_t TimeManagedCount() const { return m_timeManagedPS.size(); }
    bool IsFadeActive() const { return m_isFadeActive; }

    bool Pause(bool isComplete) override;
    void Unpause() override;
    bool IsPaused() const override { return m_isPaused; }

    void Start() override;

private:
    struct Temp {
        IFadeable* fadeable = nullptr;
        Engine::Handle<Engine::Object> alive;
    };
    struct Managed {
        ITimeManaged* system = nullptr;
        Engine::Handle<Engine::Object> alive;
        ITimeManaged* Get() const { return alive ? system : nullptr; }
    };

    std::vector<Engine::Handle<FadeableRenderer>> m_persistentFadeables;
    std::vector<Temp> m_tempFadeables;
    std::vector<Managed> m_timeManagedPS;
    Engine::Handle<CarContainer> m_carContainer;
    bool m_isFadeActive = false;
    bool m_isPaused = false;
    std::vector<Managed> m_timeManagedPSToSetUnscaled;
};
