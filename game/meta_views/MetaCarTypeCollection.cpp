/*
 * Keeps a container filled with the unlocked cars that pass one optional type filter, and keeps
 * the filter bar in step with that filter. Each button ends in SetFilter, which stores the new
 * value before RefreshUI and RefreshContainer read it. An unlock reaches RefreshContainer alone,
 * since the bar depends on nothing but the filter. The property listener lives from OnEnable to
 * OnDisable, while the button handlers are added in Start.
 */
#include "game/meta_views/MetaCarTypeCollection.h"

#include <algorithm>
#include <vector>

#include "framework/meta_system/Meta.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/HeldListener.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/progression/MetaCar.h"

using Utils::Helpers;
using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaAction;
using VL::MetaSystem::MetaObject;

namespace {
// Adding and removing each build their own action here, so both name the same object and method
// and the removal can find what was added.
MetaAction Listener(MetaCarTypeCollection* collection) { return MetaAction(collection, &MetaCarTypeCollection::OnCarChanged); }
}  // namespace

void MetaCarTypeCollection::OnEnable() {
    Meta::AddTypePropertyListener(typeid(MetaCar), MetaCar::unlockedProperty, Listener(this));
    RefreshUI();
    // Unlocks that happened while the component was disabled were not heard, so the list is
    // rebuilt on enabling.
    RefreshContainer();
}

void MetaCarTypeCollection::OnDisable() {
    Meta::RemTypePropertyListener(typeid(MetaCar), MetaCar::unlockedProperty, Listener(this));
}

void MetaCarTypeCollection::Start() {
    Helpers::AddListenerOnClick(m_AnySelectButton, HeldListener(this, &MetaCarTypeCollection::OnAnyClick));
    Helpers::AddListenerOnClick(m_DefenderSelectButton, HeldListener(this, &MetaCarTypeCollection::OnDefenderClick));
    Helpers::AddListenerOnClick(m_AttackerSelectButton, HeldListener(this, &MetaCarTypeCollection::OnAttackerClick));
    Helpers::AddListenerOnClick(m_SupportSelectButton, HeldListener(this, &MetaCarTypeCollection::OnSupportClick));
    RefreshUI();
    RefreshContainer();
}

void MetaCarTypeCollection::OnCarChanged(MetaObject&, const std::string&) { RefreshContainer(); }

void MetaCarTypeCollection::SetFilter(std::optional<CarType> filter) {
    if (filter == m_CurrentFilter) return;
    m_CurrentFilter = filter;
    RefreshUI();
    RefreshContainer();
}

void MetaCarTypeCollection::RefreshUI() {
    Helpers::SetActiveSceneObject(m_AnySelectButton, m_CurrentFilter.has_value());
    Helpers::SetActive(m_AnySelectedElement, !m_CurrentFilter.has_value());
    const auto mark = [this](const Engine::Handle<Engine::Button>& button, const Engine::Handle<Engine::GameObject>& element,
                             CarType type) {
        // An empty optional equals no CarType, so without a filter all three marks are off and
        // only the "any" marker shows.
        const bool on = m_CurrentFilter == type;
        Helpers::SetActiveSceneObject(button, !on);
        Helpers::SetActive(element, on);
    };
    mark(m_DefenderSelectButton, m_DefenderSelectedElement, CarType::Defender);
    mark(m_AttackerSelectButton, m_AttackerSelectedElement, CarType::Attacker);
    mark(m_SupportSelectButton, m_SupportSelectedElement, CarType::Support);
}

void MetaCarTypeCollection::RefreshContainer() {
    if (!m_Container || !m_Template) return;
    std::vector<MetaCar*> cars;
    // Before the meta system is initialized the list stays empty, and the container is still
    // assigned that empty list.
    if (Meta::Initialized())
        for (MetaCar* car : Meta::Instance()->FindObjects<MetaCar>())
            if (car->unlocked() && (!m_CurrentFilter || car->carType == *m_CurrentFilter)) cars.push_back(car);
    // Stable, so cars whose names compare as equal keep the order FindObjects gave them.
    std::stable_sort(cars.begin(), cars.end(), [](const MetaCar* a, const MetaCar* b) {
        return MetaViewTexts::ShownNameBefore(a->displayName, b->displayName);
    });
    m_Container->Assign(cars, m_Template.Get());
}
