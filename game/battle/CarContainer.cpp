/*
 * Finds the parts of a car template and sets up copies of it for battle or for the meta game.
 * Instantiate copies, parents and places the container, then applies one of two modes, each with
 * its own list of objects to switch off and its own optional uniform scale. Awake finds the car,
 * model and collider, and OnEnable fires the configured animator triggers while the scene loader
 * reports the meta scene.
 */
#include "game/battle/CarContainer.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/shell/SceneLoader.h"

namespace {
// An empty string counts as blank too. The unsigned char parameter matters because isspace is
// undefined for negative char values.
bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}
}  // namespace

void CarContainer::Awake() {
    Engine::GameObject* root = GetGameObject();
    if (!m_car) m_car = root->GetComponentInChildren<Car>(true);
    // The model is taken to be the second child, so the order of the children matters when m_model
    // is not assigned.
    if (!m_model && GetTransform()->ChildCount() > 1) m_model = GetTransform()->GetChild(1);
    // With a model present, this replaces even a collider that was assigned beforehand.
    if (Engine::Transform* model = m_model.Get())
        m_collider = model->GetGameObject()->GetComponentInChildren<Engine::BoxCollider>(true);
    if (m_deactivateInMeta.empty())
        Engine::Log::Warning(
            "You have not declared any objects to deactivate in the meta scene. This is possibly wrong (you have to "
            "deactivate gameplay scripts).",
            root);
}

Car* CarContainer::GetCar() const {
    if (Car* car = m_car.Get()) return car;
    // The car found here is not stored, so the search repeats on each call until m_car is set.
    return GetGameObject()->GetComponentInChildren<Car>(true);
}

void CarContainer::OnEnable() {
    // Asks the scene loader and not m_inMeta, which Instantiate sets only after the copy exists.
    if (!SceneLoader::Instantiated() || !SceneLoader::EarlyInstance()->inMeta()) return;
    std::vector<std::string> triggers;
    for (const auto& t : m_triggersToPlayInMeta)
        if (!Blank(t)) triggers.push_back(t);
    // Leaving before the animator search keeps a container without triggers from logging the error
    // below.
    if (triggers.empty()) return;
    Engine::Animator* animator = nullptr;
    if (Car* car = GetCar())
        if (CarAnimation* a = car->Animation()) animator = a->CarAnimator();
    if (!animator && Model()) animator = Model()->GetGameObject()->GetComponentInChildren<Engine::Animator>(true);
    if (!animator) {
        Engine::Log::Error("Can't play animator triggers in meta - could not find Animator component.", GetGameObject());
        return;
    }
    for (const auto& t : triggers) animator->SetTrigger(t);
}

CarContainer* CarContainer::Instantiate(const CarContainer* templateContainer, CarContainerBehaviour behaviour,
                                        std::optional<Engine::Vector3> position, std::optional<Engine::Quaternion> rotation,
                                        Engine::Transform* parent) {
    if (!templateContainer) return nullptr;
    CarContainer* copy = Engine::GameObject::Instantiate(templateContainer);
    if (parent) copy->GetTransform()->SetParent(parent, true);
    if (position) copy->GetTransform()->SetPosition(*position);
    if (rotation) copy->GetTransform()->SetRotation(*rotation);
    // The mode comes after parenting, so its scale is the last one written and is relative to the
    // final parent.
    if (behaviour == CarContainerBehaviour::META)
        copy->ApplyMetaBehaviour();
    else
        copy->ApplyGameplayBehaviour();
    return copy;
}

void CarContainer::ApplyGameplayBehaviour() {
    m_inMeta = false;
    // Objects are only switched off. Nothing here reactivates the other mode's list, so a
    // container given both modes has both lists inactive.
    for (auto& o : m_deactivateInGame)
        if (o) o->SetActive(false);
    if (m_overrideLocalScaleInGame)
        GetTransform()->SetLocalScale(Engine::Vector3(m_localScaleInGame, m_localScaleInGame, m_localScaleInGame));
}

void CarContainer::ApplyMetaBehaviour() {
    m_inMeta = true;
    for (auto& o : m_deactivateInMeta)
        if (o) o->SetActive(false);
    // This override is on by default, so a meta copy gets scale 1 unless configured otherwise,
    // while a battle copy keeps the template's scale by default.
    if (m_overrideLocalScaleInMeta)
        GetTransform()->SetLocalScale(Engine::Vector3(m_localScaleInMeta, m_localScaleInMeta, m_localScaleInMeta));
}
