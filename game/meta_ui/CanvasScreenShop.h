#pragma once
#include "engine/core/Handle.h"
#include "game/meta_ui/CanvasScreen.h"
#include "game/meta_ui/MetaProductCategoryCollection.h"
#include "game/meta_ui/PurchaseQuestionWindow.h"
#include "game/progression/MetaProduct.h"
#include "game/progression/MetaResource.h"

// The shop: the product list of one category at a time. It can be asked to show the category
// and the first product that sells a currency (the header bar's currency counters and the
// missing-resources window do): while the shop is shown the list scrolls to it at once, or after
// the rebuilt list's next layout when the category changed; otherwise the product waits until
// the shop has been shown. While it lives, the product cards ask their purchase questions with
// the question window.
class CanvasScreenShop : public CanvasScreen {
public:
    CanvasScreenShop() = default;
    CanvasScreenShop(const CanvasScreenShop&) = default;
    ~CanvasScreenShop() override;

    // MetaProductCategoryCollection::SetFilter's answer: true when the category changed and the
    // list was rebuilt; false without a list.
    bool SetCategory(MetaProductCategory category);
    // Shows the category and scrolls to the first product that sells `resource` (see the class
    // comment); nothing without a resource or a list.
    void SetResourceProduct(MetaResource* resource, MetaProductCategory category);
    // The first product card, in hierarchy order and hidden ones included, whose product sells
    // `resource`: a store product giving gems for the gems, an offer giving the currency for any
    // other; null when there is none.
    MetaProduct* GetClosestProduct(MetaResource* resource) const;

    // What a currency counter's tap does: switches to the shop unless it is current, then shows
    // the category of the first loaded product that gives the currency and scrolls to the
    // product that sells it. Nothing without a screen manager or a shop screen.
    static void OpenForResource(MetaResource& resource);

    // The shop's template: the header bar's set-up, the category tabs and the list of product
    // cards.
    static CanvasScreenShop* BuildTemplate();

    Engine::Handle<MetaProductCategoryCollection> m_collectionView;
    Engine::Handle<MetaProduct> m_productToShow;

protected:
    void OnInitialize() override;
    void OnFinalize() override;
    void OnScreenWillHide() override;
    void OnScreenDidShow() override;

private:
    void StopAsking();

    PurchaseQuestionWindow m_question;
};
