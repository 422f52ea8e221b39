#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "game/meta_views/MetaTypedViews.h"

// The decorations of a product card: each view shows exactly one of its groups, chosen by one
// of the bound product's properties, and hides the others.
using MetaObjectGroup = std::vector<Engine::Handle<Engine::GameObject>>;

// By the product's icon.
class MetaProductIconView : public MetaProductView {
public:
    MetaProductIconView() = default;
    MetaProductIconView(const MetaProductIconView&) = default;

    MetaObjectGroup m_PackageGroup;
    MetaObjectGroup m_XpItemsGroup;
    MetaObjectGroup m_KeysGroup;
    MetaObjectGroup m_BoostsGroup;
    MetaObjectGroup m_CoinsGroup;
    MetaObjectGroup m_Gems1Group;
    MetaObjectGroup m_Gems2Group;
    MetaObjectGroup m_Gems3Group;
    MetaObjectGroup m_Gems4Group;
    MetaObjectGroup m_Gems5Group;
    // A package of one car's tokens shows that car's portrait here in place of the package
    // group, so each car's offer reads as that car's; may be absent.
    Engine::Handle<Engine::Image> m_PackagePortrait;

protected:
    void OnObjectChanged() override;
};

// By the product's quantity.
class MetaProductQuantityView : public MetaProductView {
public:
    MetaProductQuantityView() = default;
    MetaProductQuantityView(const MetaProductQuantityView&) = default;

    MetaObjectGroup m_NormalGroup;
    MetaObjectGroup m_MegaGroup;

protected:
    void OnObjectChanged() override;
};

// By the product's type.
class MetaProductTypeView : public MetaProductView {
public:
    MetaProductTypeView() = default;
    MetaProductTypeView(const MetaProductTypeView&) = default;

    MetaObjectGroup m_BasicGroup;
    MetaObjectGroup m_PremiumGroup;

protected:
    void OnObjectChanged() override;
};
