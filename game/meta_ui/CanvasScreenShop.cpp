/*
 * Runs the shop screen around a product list found among its children. A request for a currency
 * picks the category, looks for a matching card and then either scrolls at once or parks the
 * product in m_productToShow, which OnScreenDidShow consumes. The screen also lends its question
 * window to the product cards from initialisation until it is finalised or destroyed.
 */
#include "game/meta_ui/CanvasScreenShop.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "framework/meta_system/Meta.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_views/IPurchaseQuestion.h"
#include "game/meta_views/MetaProductBasicView.h"

// The installed pointer refers to a member of this object, so it must be withdrawn before the
// member dies. After OnFinalize this second call changes nothing.
CanvasScreenShop::~CanvasScreenShop() { StopAsking(); }

void CanvasScreenShop::OnInitialize() {
    CanvasScreen::OnInitialize();
    const auto lists = GetGameObject()->GetComponentsInChildren<MetaProductCategoryCollection>(true);
    m_collectionView = lists.empty() ? nullptr : lists.front();
    IPurchaseQuestion::Install(&m_question);
}

void CanvasScreenShop::OnFinalize() {
    StopAsking();
    CanvasScreen::OnFinalize();
}

void CanvasScreenShop::StopAsking() {
    // Withdraws the question only if it is this shop's own, so another one installed since stays
    // in place.
    if (IPurchaseQuestion::Installed() == &m_question) IPurchaseQuestion::Install(nullptr);
}

bool CanvasScreenShop::SetCategory(MetaProductCategory category) {
    MetaProductCategoryCollection* list = m_collectionView.Get();
    return list && list->SetFilter(category);
}

MetaProduct* CanvasScreenShop::GetClosestProduct(MetaResource* resource) const {
    if (!resource) return nullptr;
    for (MetaProductBasicView* card : GetGameObject()->GetComponentsInChildren<MetaProductBasicView>(true)) {
        // A card without a product is passed over, because dynamic_cast of null gives null.
        MetaProduct* product = card->GetObject();
        if (resource == MetaResource::gems()) {
            if (auto* store = dynamic_cast<MetaIAPProduct*>(product); store && store->valueResource.Get() == resource)
                return product;
        } else if (auto* offer = dynamic_cast<MetaLootProduct*>(product); offer && offer->valueObject.Get() == resource) {
            return product;
        }
    }
    return nullptr;
}

void CanvasScreenShop::SetResourceProduct(MetaResource* resource, MetaProductCategory category) {
    MetaProductCategoryCollection* list = m_collectionView.Get();
    if (!resource || !list) return;
    // The category comes first because the search below goes through the cards the list holds at
    // that moment. If no card matches, the category stays switched and nothing scrolls.
    const bool changed = SetCategory(category);
    MetaProduct* product = GetClosestProduct(resource);
    if (!product) return;
    const bool current =
        CanvasScreenManager::Initialized() && CanvasScreenManager::Instance()->IsScreenCurrent<CanvasScreenShop>();
    if (current && state() == State::Shown) {
        list->SnapToProduct(product, !changed);
        return;
    }
    m_productToShow = product;
}

void CanvasScreenShop::OpenForResource(MetaResource& resource) {
    if (!CanvasScreenManager::Initialized()) return;
    CanvasScreenManager* manager = CanvasScreenManager::Instance();
    if (!manager->IsScreenCurrent<CanvasScreenShop>()) manager->SwitchScreen(CanvasScreenManager::ScreenRole::Shop, {}, true);
    // Checked again because the cast below is valid only if the switch really made a shop the
    // current screen.
    if (!manager->IsScreenCurrent<CanvasScreenShop>()) return;
    auto* shop = static_cast<CanvasScreenShop*>(manager->Current());
    if (!VL::MetaSystem::Meta::Initialized()) return;
    for (MetaProduct* product : VL::MetaSystem::Meta::Instance()->FindObjects<MetaProduct>())
        if (product->Contains(&resource)) {
            // The product found here supplies just the category; SetResourceProduct searches the
            // cards again and may settle on another product.
            shop->SetResourceProduct(&resource, product->category);
            return;
        }
}

void CanvasScreenShop::OnScreenDidShow() {
    CanvasScreen::OnScreenDidShow();
    if (MetaProductCategoryCollection* list = m_collectionView.Get()) list->SnapToProduct(m_productToShow.Get(), true);
    m_productToShow = nullptr;
}

void CanvasScreenShop::OnScreenWillHide() {
    CanvasScreen::OnScreenWillHide();
    // Drops a product still waiting, so a later visit does not jump to an old request.
    m_productToShow = nullptr;
}
