#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/meta_system/MetaContainer.h"
#include "framework/meta_system/MetaObject.h"
#include "game/meta_ui/CanvasScreen.h"
#include "game/meta_views/MetaTypedViews.h"

// Every collectible car, the unlocked ones first and each group by name; a tap on a car opens
// the vehicle screen on it. The list is built whenever the screen is about to show and emptied
// when it has hidden; while it is shown, a car unlocked or locked again moves to its group at the
// next update (several changes in one frame cost one rebuild).
class CanvasScreenCollection : public CanvasScreen {
public:
    CanvasScreenCollection() = default;
    CanvasScreenCollection(const CanvasScreenCollection&) = default;

    // Shows one card of the template per collectible car (see the class comment) and gives
    // each card's interactive view its tap; nothing without the template or the container.
    void BuildCarCollection();
    // The cars listed, in the list's order.
    static std::vector<MetaCar*> CollectibleCars();
    void OnAnyCarChanged(VL::MetaSystem::MetaObject& object, const std::string& property);
    // Opens the vehicle screen on the car (animated, keeping the way back).
    static void OnCarClicked(MetaCar* car);

    Engine::Handle<MetaCarView> m_CarTemplate;
    Engine::Handle<VL::MetaSystem::MetaContainer> m_CarContainer;
    bool m_CarContainerDirty = false;

    // How many times the list has been built (a development and test aid).
    int32_t BuildCount() const { return m_buildCount; }

    void Update() override;
    // A collection that goes while shown stops listening.
    void OnDestroy() override;

protected:
    void OnScreenWillShow() override;
    void OnScreenDidHide() override;

private:
    void StopListening();

    bool m_listening = false;
    int32_t m_buildCount = 0;
};
