#include "engine/core/ChangePlaces.h"

#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {

// The places are kept as object table entries, so that one freed before its pass is simply
// skipped. Past kMaxPlaces they are dropped and the next pass covers everything.
struct StoredPlace {
    uint32_t slot;
    uint32_t generation;
    uint8_t kinds;
};
constexpr std::size_t kMaxPlaces = 4096;

struct PlaceList {
    std::vector<StoredPlace> places;
    bool overflowed = false;
    uint64_t takes = 0;

    void Add(uint32_t slot, uint32_t generation, uint8_t kinds) {
        if (overflowed) return;
        if (!places.empty() && places.back().slot == slot && places.back().generation == generation) {
            places.back().kinds |= kinds;
            return;
        }
        if (places.size() >= kMaxPlaces) {
            overflowed = true;
            places.clear();
            return;
        }
        places.push_back({slot, generation, kinds});
    }
};

// Plain statics, made before any code runs: every mark adds to both, so no guard is asked.
constinit PlaceList s_layoutPlaces;
constinit PlaceList s_drawingPlaces;

PlaceList& Places(ChangePlaces::Taker taker) {
    return taker == ChangePlaces::Taker::Layout ? s_layoutPlaces : s_drawingPlaces;
}

}  // namespace

void ChangePlaces::AddPlace(const Transform* where, uint8_t kinds) {
    const uint32_t slot = where->Slot();
    const uint32_t generation = where->Generation();
    Places(Taker::Layout).Add(slot, generation, kinds);
    Places(Taker::Drawing).Add(slot, generation, kinds);
}

void ChangePlaces::Mark(const Transform* where) {
    SceneChanges::Mark();
    if (!where) return;
    ++s_placed;
    AddPlace(where, kContent);
}

void ChangePlaces::Mark(const Component* where) { Mark(where ? where->GetTransform() : nullptr); }

void ChangePlaces::MarkMembership(const Transform* where) {
    Mark(where);
    if (where && where->Parent()) AddPlace(where->Parent(), kContent);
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

void ChangePlaces::MarkInPlace(const Transform* where, uint8_t kinds) {
    if (!where) {
        Mark(where);
        return;
    }
    SceneChanges::Mark();
    ++s_placed;
    ++s_inPlace;
    AddPlace(where, kinds);
}

void ChangePlaces::MarkMove(const Transform* where) { MarkInPlace(where, kMoved); }
void ChangePlaces::MarkResize(const Transform* where) { MarkInPlace(where, kResized); }
void ChangePlaces::MarkContent(const Transform* where) { MarkInPlace(where, kContent); }
void ChangePlaces::MarkContent(const Component* where) { MarkInPlace(where ? where->GetTransform() : nullptr, kContent); }

bool ChangePlaces::InInterfaceTree(const Transform* t) {
    // Asked on every move: the class records are compared by address first, so that neither a
    // plain transform nor the last other class met costs a comparison of names.
    static const std::type_info* lastOther = nullptr;
    const std::type_info& plain = typeid(Transform);
    for (; t; t = t->Parent()) {
        const std::type_info& type = typeid(*t);
        if (&type == &plain) continue;
        if (&type == lastOther) return true;
        if (type != plain) {
            lastOther = &type;
            return true;
        }
    }
    return false;
}

bool ChangePlaces::TakePlaces(Taker taker, std::vector<Place>& out, uint64_t& taken) {
    PlaceList& list = Places(taker);
    bool whole = !list.overflowed && taken == list.takes;
    for (const StoredPlace& p : list.places)
        // Only transforms are stored: the entry still holding one is that very transform.
        if (Object* o = ObjectTable::Lookup(p.slot, p.generation)) out.push_back({static_cast<Transform*>(o), p.kinds});
    list.places.clear();
    list.overflowed = false;
    taken = ++list.takes;
    return whole;
}

}  // namespace Engine
