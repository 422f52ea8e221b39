/*
 * Shows the current car selection as count, might and three rows, and can replace it with an
 * automatic pick. The selection itself lives in MetaCar; this component keeps no copy and rereads
 * it on every refresh. While enabled it hears each change of the selected property and redraws
 * everything, so OnBestPickClick only changes cars and leaves the drawing to the listener.
 */
#include "game/meta_views/MetaCarSelectedCollection.h"

#include <algorithm>
#include <vector>

#include "framework/meta_system/Meta.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/HeldListener.h"
#include "game/progression/MetaConsts.h"
#include "framework/utils/NumberFormat.h"

using Utils::Helpers;
using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaAction;
using VL::MetaSystem::MetaObject;

namespace {
// OnEnable and OnDisable both build their action here, from the same target and method, so that
// the removal names exactly what was added.
MetaAction Listener(MetaCarSelectedCollection* collection) {
    return MetaAction(collection, &MetaCarSelectedCollection::OnCarChanged);
}

// The selected cars that are still present, in the selection's order (by asset name).
std::vector<MetaCar*> SelectedCars() {
    std::vector<MetaCar*> cars;
    // A handle whose car is gone is skipped, so callers can use the pointers without null checks.
    for (const Engine::Handle<MetaCar>& car : MetaCar::SelectedCars())
        if (MetaCar* present = car.Get()) cars.push_back(present);
    return cars;
}
}  // namespace

void MetaCarSelectedCollection::OnEnable() {
    Meta::AddTypePropertyListener(typeid(MetaCar), MetaCar::selectedProperty, Listener(this));
    // Changes made while the component was disabled were not heard, so the display is brought up
    // to date here.
    RefreshUI();
    RefreshContainers();
}

void MetaCarSelectedCollection::OnDisable() {
    Meta::RemTypePropertyListener(typeid(MetaCar), MetaCar::selectedProperty, Listener(this));
}

void MetaCarSelectedCollection::Start() {
    Helpers::AddListenerOnClick(m_BestPickButton, HeldListener(this, &MetaCarSelectedCollection::OnBestPickClick));
    RefreshUI();
    RefreshContainers();
}

void MetaCarSelectedCollection::OnCarChanged(MetaObject&, const std::string&) {
    RefreshUI();
    RefreshContainers();
}

void MetaCarSelectedCollection::RefreshUI() {
    if (m_SelectedCountText) {
        const int32_t n = MetaCar::SelectedCarsCount();
        std::string count;
        // With a maximum of five, 5 gives a coloured "5" before "/5", 3 gives a plain "3/5" and 0
        // a coloured "0". Only the count is inside the colour tag.
        if (n >= MetaCar::MaxSelectedCars)
            count = MetaConsts::IncreaseColorTag() + std::to_string(n) + std::string(Helpers::ColorCloseTag);
        else if (n <= 0)
            count = MetaConsts::RequiredColorTag() + "0" + std::string(Helpers::ColorCloseTag);
        else
            count = std::to_string(n);
        Helpers::SetText(m_SelectedCountText, count + "/" + std::to_string(MetaCar::MaxSelectedCars));
    }
    if (m_MightText) {
        // Summed in 64 bits, so several large might values do not overflow the total.
        int64_t might = 0;
        for (const MetaCar* car : SelectedCars()) might += car->might();
        Helpers::SetText(m_MightText, VL::Utils::NumberFormat::Count(might));
    }
}

void MetaCarSelectedCollection::RefreshContainers() {
    if (!m_FrontContainer || !m_MiddleContainer || !m_BackContainer || !m_UnitTemplate) return;
    const std::vector<MetaCar*> cars = SelectedCars();
    // Entry i of the positions belongs to entry i of the cars, hence the shared index below,
    // bounded by both sizes.
    const std::vector<int32_t> positions = MetaConsts::SortCars(cars);
    m_FrontContainer->Clear();
    m_MiddleContainer->Clear();
    m_BackContainer->Clear();
    for (std::size_t i = 0; i < cars.size() && i < positions.size(); ++i) {
        VL::MetaSystem::MetaContainer* row = nullptr;
        // The limits are exclusive and tested in rising order: a position equal to SortBackEnd
        // already belongs to the middle row. One at or past SortFrontEnd gets no row and is not
        // drawn.
        if (positions[i] < MetaConsts::SortBackEnd)
            row = m_BackContainer.Get();
        else if (positions[i] < MetaConsts::SortMiddleEnd)
            row = m_MiddleContainer.Get();
        else if (positions[i] < MetaConsts::SortFrontEnd)
            row = m_FrontContainer.Get();
        // Every selection change redraws the rows at once, so a row may be gone by now.
        if (row) row->Add(cars[i], m_UnitTemplate.Get());
    }
}

void MetaCarSelectedCollection::OnBestPickClick() {
    // Each deselection redraws and changes the selected list, so the walk goes over a copy.
    const std::vector<Engine::Handle<MetaCar>> selected = MetaCar::SelectedCars();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (MetaCar* car = it->Get()) car->SetSelected(false);

    std::vector<MetaCar*> ranking;
    if (Meta::Initialized())
        for (MetaCar* car : Meta::Instance()->FindObjects<MetaCar>())
            if (car->unlocked()) ranking.push_back(car);
    // Strongest first, which both passes below rely on. The stable sort leaves cars of equal might
    // in the order they were found.
    std::stable_sort(ranking.begin(), ranking.end(),
                     [](const MetaCar* a, const MetaCar* b) { return a->might() > b->might(); });

    int32_t remaining = MetaCar::MaxSelectedCars;
    for (CarType type : {CarType::Attacker, CarType::Support, CarType::Defender}) {
        // Since the ranking is sorted, the first car of a type is also its strongest. A type
        // without an unlocked car is passed over and its place stays open: with five places, three
        // types found leave two for the second pass, two types leave three.
        const auto first = std::find_if(ranking.begin(), ranking.end(), [type](const MetaCar* car) { return car->carType == type; });
        if (first == ranking.end()) continue;
        (*first)->SetSelected(true);
        --remaining;
    }
    for (MetaCar* car : ranking) {
        if (remaining <= 0) break;
        // Cars chosen by type were already counted, so they are skipped without using up another
        // place.
        if (car->selected()) continue;
        car->SetSelected(true);
        --remaining;
    }
}
