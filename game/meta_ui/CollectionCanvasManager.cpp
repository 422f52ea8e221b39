/*
 * Keeps a bar of car cards in step with the cars' properties. Start caches the cars, builds the
 * bar once and then subscribes to each car. A change only raises a flag, which the next Update
 * turns into one full rebuild, and OnDestroy removes the listeners.
 */
#include "game/meta_ui/CollectionCanvasManager.h"

#include "engine/core/GameObject.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Helpers.h"

namespace {

using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaAction;

}  // namespace

void CollectionCanvasManager::Start() {
    std::vector<MetaCar*> cars;
    if (Meta::Initialized()) cars = Meta::Instance()->FindObjects<MetaCar>();
    _cachedCars.assign(cars.begin(), cars.end());
    BuildCarCollection();
    SubscribeToCars(cars);
}

void CollectionCanvasManager::BuildCarCollection() {
    Engine::RectTransform* content = collectionBarContent.Get();
    if (!content) return;
    // The old cards go before the template is checked, so without a template the bar ends up empty
    // and the build is not counted.
    VL::Utils::Helpers::DestroyChildren(Engine::Handle<Engine::Transform>(content));
    const MetaCarView* cardTemplate = viewTemplate.Get();
    if (!cardTemplate) return;
    for (const Engine::Handle<MetaCar>& car : _cachedCars) {
        if (!car) continue;
        Engine::GameObject* copy = Engine::GameObject::Instantiate(cardTemplate->GetGameObject(), content);
        // A card may carry several views on its root object; each is bound to the same car.
        for (VL::MetaSystem::MetaView* view : copy->GetComponents<VL::MetaSystem::MetaView>()) view->SetObject(car.Get());
    }
    ++m_buildCount;
}

void CollectionCanvasManager::SubscribeToCars(const std::vector<MetaCar*>& cars) {
    for (MetaCar* car : cars) {
        if (!car) continue;
        Meta::AddObjectListener(*car, MetaAction(this, &CollectionCanvasManager::OnCarChanged));
        // Remembered apart from _cachedCars, which is public, so that Unsubscribe visits exactly
        // the cars listened to.
        m_subscribed.emplace_back(car);
    }
}

void CollectionCanvasManager::OnCarChanged(VL::MetaSystem::MetaObject&, const std::string&) { _rebuildNeeded = true; }

void CollectionCanvasManager::Update() {
    if (!_rebuildNeeded) return;
    // Lowered before the build, so a change reported during it keeps its flag and causes another
    // build in a later update.
    _rebuildNeeded = false;
    BuildCarCollection();
}

void CollectionCanvasManager::OnDestroy() { Unsubscribe(); }

void CollectionCanvasManager::Unsubscribe() {
    // Without the registry its listeners have gone with it.
    if (!Meta::Instantiated()) {
        m_subscribed.clear();
        return;
    }
    // The action is made from the same object and method as in SubscribeToCars, so that it matches
    // the listener added there. Cars that no longer exist are skipped.
    for (const Engine::Handle<MetaCar>& car : m_subscribed)
        if (MetaCar* live = car.Get()) Meta::RemObjectListener(*live, MetaAction(this, &CollectionCanvasManager::OnCarChanged));
    m_subscribed.clear();
}
