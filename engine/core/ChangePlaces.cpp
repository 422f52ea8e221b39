#include "engine/core/ChangePlaces.h"

#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {

// The places are kept as object table entries, so that one freed before the layout step is
// simply skipped. Past kMaxPlaces they are dropped and the next layout covers everything.
struct Place {
    uint32_t slot;
    uint32_t generation;
};
constexpr std::size_t kMaxPlaces = 4096;

struct PlaceList {
    std::vector<Place> places;
    bool overflowed = false;
    uint64_t takes = 0;
};

PlaceList& Places() {
    static PlaceList list;
    return list;
}

}  // namespace

void ChangePlaces::AddPlace(const Transform* where) {
    PlaceList& list = Places();
    if (list.overflowed) return;
    Place p{where->Slot(), where->Generation()};
    if (!list.places.empty() && list.places.back().slot == p.slot && list.places.back().generation == p.generation)
        return;
    if (list.places.size() >= kMaxPlaces) {
        list.overflowed = true;
        list.places.clear();
        return;
    }
    list.places.push_back(p);
}

void ChangePlaces::Claim(const Transform* where) {
    if (!where) return;
    ++s_placed;
    AddPlace(where);
}

void ChangePlaces::Mark(const Transform* where) {
    SceneChanges::Mark();
    Claim(where);
}

void ChangePlaces::Mark(const Component* where) { Mark(where ? where->GetTransform() : nullptr); }

void ChangePlaces::MarkMembership(const Transform* where) {
    Mark(where);
    if (where && where->Parent()) AddPlace(where->Parent());
}

void ChangePlaces::MarkMembershipOf(const Transform* where) {
    if (where && InInterfaceTree(where))
        MarkMembership(where);
    else
        MarkMoved();
}

void ChangePlaces::MarkDrawing() {
    SceneChanges::Mark();
    ++s_placed;
}

bool ChangePlaces::InInterfaceTree(const Transform* t) {
    for (; t; t = t->Parent())
        if (typeid(*t) != typeid(Transform)) return true;
    return false;
}

bool ChangePlaces::TakePlaces(std::vector<Transform*>& out, uint64_t& taken) {
    PlaceList& list = Places();
    bool whole = !list.overflowed && taken == list.takes;
    for (const Place& p : list.places)
        if (auto* t = dynamic_cast<Transform*>(ObjectTable::Lookup(p.slot, p.generation))) out.push_back(t);
    list.places.clear();
    list.overflowed = false;
    taken = ++list.takes;
    return whole;
}

}  // namespace Engine
