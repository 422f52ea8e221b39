#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "framework/meta_system/MetaObject.h"
#include "game/meta_views/MetaTypedViews.h"

// Fills a bar with one car view per car, in the order the cars were loaded, and builds it
// again in the update step after any property of any of those cars has changed (several
// changes in one frame cost one build). The cars are taken once, when the component starts; it
// listens to them from then until it is destroyed.
class CollectionCanvasManager : public Engine::Component {
public:
    CollectionCanvasManager() = default;
    CollectionCanvasManager(const CollectionCanvasManager&) = default;

    // Destroys the bar's children, then makes one view of the template per cached car and binds
    // the car; nothing without the bar or the template.
    void BuildCarCollection();
    // One listener per car, on any property.
    void SubscribeToCars(const std::vector<MetaCar*>& cars);
    void OnCarChanged(VL::MetaSystem::MetaObject& object, const std::string& property);

    int32_t BuildCount() const { return m_buildCount; }

    void Start() override;
    void Update() override;
    // The cars' listeners go with the component.
    void OnDestroy() override;

    Engine::Handle<Engine::RectTransform> collectionBarContent;
    Engine::Handle<MetaCarView> viewTemplate;
    bool _rebuildNeeded = false;
    std::vector<Engine::Handle<MetaCar>> _cachedCars;

private:
    void Unsubscribe();

    std::vector<Engine::Handle<MetaCar>> m_subscribed;
    int32_t m_buildCount = 0;
};
