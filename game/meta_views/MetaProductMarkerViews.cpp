/*
 * Picks the decorations of a product card when a product is bound. Each handler builds a short
 * table that pairs property values with groups and hands it to ShowOne, which hides the groups
 * that were not chosen before it shows the one that was. With no product bound the handlers do
 * nothing and the groups stay as they were. The icon view goes one step further and can swap the
 * package group for a car's portrait.
 */
#include "game/meta_views/MetaProductMarkerViews.h"

#include <utility>

#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaCarIcon.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaProduct.h"

namespace {

// Hides every group but the chosen one, then shows that one (a scene object in two groups
// stays shown when one of them is chosen).
template <class Key>
void ShowOne(const std::vector<std::pair<Key, const MetaObjectGroup*>>& groups, Key chosen) {
    // A chosen key with no row in the table matches nothing, so all the groups end up hidden.
    for (const auto& [key, group] : groups)
        if (key != chosen) VL::Utils::Helpers::SetActive(*group, false);
    for (const auto& [key, group] : groups)
        if (key == chosen) VL::Utils::Helpers::SetActive(*group, true);
}

}  // namespace

void MetaProductIconView::OnObjectChanged() {
    MetaProduct* product = GetObject();
    if (!product) return;
    using Icon = MetaProductIcon;
    ShowOne<Icon>({{Icon::Package, &m_PackageGroup},
                   {Icon::XpItems, &m_XpItemsGroup},
                   {Icon::Keys, &m_KeysGroup},
                   {Icon::Boosts, &m_BoostsGroup},
                   {Icon::Coins, &m_CoinsGroup},
                   {Icon::Gems1, &m_Gems1Group},
                   {Icon::Gems2, &m_Gems2Group},
                   {Icon::Gems3, &m_Gems3Group},
                   {Icon::Gems4, &m_Gems4Group},
                   {Icon::Gems5, &m_Gems5Group}},
                  product->icon);
    Engine::Image* portrait = m_PackagePortrait.Get();
    if (!portrait) return;
    const auto* loot = dynamic_cast<const MetaLootProduct*>(product);
    // The car stays null unless the icon is Package and the loot product's value object is a car.
    const auto* car = loot && product->icon == Icon::Package ? dynamic_cast<const MetaCar*>(loot->valueObject.Get()) : nullptr;
    const Engine::Sprite* picture = MetaCarIcon(car);
    // Set on each binding, so a portrait left by an earlier product is hidden when this one has no
    // picture.
    portrait->GetGameObject()->SetActive(picture != nullptr);
    if (!picture) return;
    portrait->SetSprite(picture);
    // Has to come after ShowOne, which has just shown the package group; done earlier, the group
    // would appear beside the portrait.
    VL::Utils::Helpers::SetActive(m_PackageGroup, false);
}

void MetaProductQuantityView::OnObjectChanged() {
    if (MetaProduct* product = GetObject())
        ShowOne<MetaProductQuantity>(
            {{MetaProductQuantity::Normal, &m_NormalGroup}, {MetaProductQuantity::Mega, &m_MegaGroup}}, product->quantity);
}

void MetaProductTypeView::OnObjectChanged() {
    if (MetaProduct* product = GetObject())
        ShowOne<MetaProductType>({{MetaProductType::Basic, &m_BasicGroup}, {MetaProductType::Premium, &m_PremiumGroup}},
                                 product->type);
}
