#pragma once
#include "framework/meta_system/MetaObject.h"
#include "framework/meta_system/MetaView.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaLocation.h"
#include "game/progression/MetaProduct.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaStage.h"
#include "game/progression/MetaStat.h"

// The typed layer between MetaView and the concrete views: a view of one kind of meta object.
// GetObject() gives the bound object (the link's object when a link is bound) as a T, or null
// when nothing or an object of another kind is bound; it hides the untyped MetaView::GetObject.
// AcceptsObject asks the parent first and then accepts no object (or one being destroyed) and
// any T, so that one typed view on an interface object makes its context refuse objects of
// another kind: SetObject and SetLink then return false and the previous object stays.
template <class T, class Parent = VL::MetaSystem::MetaView>
class MetaTypedView : public Parent {
public:
    using ObjectType = T;

    T* GetObject() const { return dynamic_cast<T*>(VL::MetaSystem::MetaView::GetObject()); }

    bool AcceptsObject(VL::MetaSystem::MetaObject* value) override {
        if (!Parent::AcceptsObject(value)) return false;
        return !value || value->IsDestroyPending() || dynamic_cast<T*>(value) != nullptr;
    }

protected:
    MetaTypedView() = default;
    MetaTypedView(const MetaTypedView&) = default;
};

// The nine bases, one per kind of meta object; only their concrete views are placed on
// interface objects. MetaItemView covers every item, part and experience items included;
// MetaPartItemView asks MetaItemView first and then refuses items that are not part items.
class MetaCarView : public MetaTypedView<MetaCar> {};
class MetaAbilityView : public MetaTypedView<MetaAbility> {};
class MetaItemView : public MetaTypedView<MetaItem> {};
class MetaPartItemView : public MetaTypedView<MetaPartItem, MetaItemView> {};
class MetaLocationView : public MetaTypedView<MetaLocation> {};
class MetaProductView : public MetaTypedView<MetaProduct> {};
class MetaResourceView : public MetaTypedView<MetaResource> {};
class MetaStageView : public MetaTypedView<MetaStage> {};
class MetaStatView : public MetaTypedView<MetaStat> {};
