#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

class Car;
class CarStatsOverride;

enum class CarContainerBehaviour { GAMEPLAY = 0, META = 1 };

// The root of a car template: it holds the car's scripts object (Car and its companions) and
// the visual model (animator, animation-event relay, box collider). The same template serves
// battles (gameplay mode) and the meta game's car views (meta mode).
class CarContainer : public Engine::Component {
public:
    CarContainer() = default;
    CarContainer(const CarContainer& other) = default;

    Engine::Handle<Car> m_car;
    Engine::Handle<Engine::Transform> m_model;
    Engine::Handle<Engine::BoxCollider> m_collider;
    std::vector<Engine::Handle<Engine::GameObject>> m_deactivateInMeta;
    std::vector<Engine::Handle<Engine::GameObject>> m_deactivateInGame;
    bool m_overrideLocalScaleInMeta = true;
    float m_localScaleInMeta = 1.0f;
    bool m_overrideLocalScaleInGame = false;
    float m_localScaleInGame = 1.0f;
    std::vector<std::string> m_triggersToPlayInMeta;
    std::shared_ptr<const CarStatsOverride> m_overrideStats;

    // m_car, or (on a template, whose creation step never runs) the first Car under the root.
    Car* GetCar() const;
    Engine::Transform* Model() const { return m_model.Get(); }
    Engine::BoxCollider* Collider() const { return m_collider.Get(); }
    CarStatsOverride* OverrideStats() const { return const_cast<CarStatsOverride*>(m_overrideStats.get()); }

    // A copy of the template in the given mode under parent (keeping its world placement), then
    // placed at position and turned to rotation when given. Null for a missing template.
    static CarContainer* Instantiate(const CarContainer* templateContainer, CarContainerBehaviour behaviour,
                                     std::optional<Engine::Vector3> position = std::nullopt,
                                     std::optional<Engine::Quaternion> rotation = std::nullopt,
                                     Engine::Transform* parent = nullptr);
    CarContainer* Instantiate(CarContainerBehaviour behaviour, std::optional<Engine::Vector3> position = std::nullopt,
                              std::optional<Engine::Quaternion> rotation = std::nullopt,
                              Engine::Transform* parent = nullptr) const {
        return Instantiate(this, behaviour, position, rotation, parent);
    }
    void ApplyGameplayBehaviour();
    void ApplyMetaBehaviour();
    // True once the meta mode was applied: the car stands in a meta screen, not in a battle.
    bool InMeta() const { return m_inMeta; }

    void Awake() override;
    void OnEnable() override;

private:
    bool m_inMeta = false;
};
