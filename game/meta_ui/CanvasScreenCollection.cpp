/*
 * Keeps a container of car cards in step with the cars' unlocked property while the screen is
 * shown. Showing registers a listener and builds the list; a change only marks the list dirty, and
 * Update does the rebuild; hiding removes the listener and empties the container. A tap goes from
 * a card's interactive view to OnCarClicked, which asks the screen manager to switch.
 */
#include "game/meta_ui/CanvasScreenCollection.h"

#include <algorithm>
#include <typeindex>

#include "framework/meta_system/Meta.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_views/MetaInteractiveView.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/progression/MetaCar.h"

namespace {

using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaAction;

}  // namespace

void CanvasScreenCollection::OnDestroy() { StopListening(); }

void CanvasScreenCollection::OnScreenWillShow() {
    CanvasScreen::OnScreenWillShow();
    // A second show without a hide in between must not register twice, since StopListening asks
    // for a single removal.
    if (!m_listening) {
        Meta::AddTypePropertyListener(std::type_index(typeid(MetaCar)), MetaCar::unlockedProperty,
                                      MetaAction(this, &CanvasScreenCollection::OnAnyCarChanged));
        m_listening = true;
    }
    BuildCarCollection();
}

void CanvasScreenCollection::OnScreenDidHide() {
    StopListening();
    if (VL::MetaSystem::MetaContainer* container = m_CarContainer.Get()) container->Clear();
    // A flag left set would let a later Update refill the container just emptied. Dropping it
    // loses nothing, as the next show builds afresh.
    m_CarContainerDirty = false;
    CanvasScreen::OnScreenDidHide();
}

void CanvasScreenCollection::StopListening() {
    if (!m_listening) return;
    // Cleared before the registry check, so a destroy after a hide returns early on either path.
    m_listening = false;
    // Without the registry its listeners have gone with it.
    if (!Meta::Instantiated()) return;
    Meta::RemTypePropertyListener(std::type_index(typeid(MetaCar)), MetaCar::unlockedProperty,
                                  MetaAction(this, &CanvasScreenCollection::OnAnyCarChanged));
}

std::vector<MetaCar*> CanvasScreenCollection::CollectibleCars() {
    std::vector<MetaCar*> cars;
    if (!Meta::Initialized()) return cars;
    for (MetaCar* car : Meta::Instance()->FindObjects<MetaCar>())
        if (car->collectible) cars.push_back(car);
    // The flags are compared first, so names decide only between two unlocked or two locked cars.
    // Cars that tie on both keep the order FindObjects gave them.
    std::stable_sort(cars.begin(), cars.end(), [](const MetaCar* a, const MetaCar* b) {
        if (a->unlocked() != b->unlocked()) return a->unlocked();
        return MetaViewTexts::ShownNameBefore(a->displayName, b->displayName);
    });
    return cars;
}

void CanvasScreenCollection::BuildCarCollection() {
    VL::MetaSystem::MetaContainer* container = m_CarContainer.Get();
    const MetaCarView* cardTemplate = m_CarTemplate.Get();
    // Leaves the dirty flag as it is, so a rebuild started by Update is tried again at each update
    // until both the container and the template exist.
    if (!container || !cardTemplate) return;
    container->Assign(CollectibleCars(), cardTemplate);
    m_CarContainerDirty = false;
    ++m_buildCount;
    for (const Engine::Handle<VL::MetaSystem::MetaView>& view : container->contents()) {
        VL::MetaSystem::MetaContext* context = view ? view->Context() : nullptr;
        MetaInteractiveView* button = context ? context->GetView<MetaInteractiveView>() : nullptr;
        if (!button) continue;
        // The callback keeps a handle to the card and asks for its object at the tap, so it opens
        // the car the card holds then. A card that has gone gives null and the tap does nothing.
        Engine::Handle<VL::MetaSystem::MetaView> shown = view;
        button->OnClick().Add([shown] {
            if (VL::MetaSystem::MetaView* card = shown.Get()) OnCarClicked(dynamic_cast<MetaCar*>(card->GetObject()));
        });
    }
}

void CanvasScreenCollection::OnAnyCarChanged(VL::MetaSystem::MetaObject&, const std::string&) { m_CarContainerDirty = true; }

void CanvasScreenCollection::Update() {
    CanvasScreen::Update();
    if (m_CarContainerDirty) BuildCarCollection();
}

void CanvasScreenCollection::OnCarClicked(MetaCar* car) {
    if (!car || !CanvasScreenManager::Initialized()) return;
    CanvasScreenManager::Instance()->SwitchScreen(CanvasScreenManager::ScreenRole::Vehicle, Engine::Handle<MetaCar>(car), true);
}
