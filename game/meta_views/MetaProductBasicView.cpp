/*
 * Shows a product and carries a tap on its button through to the purchase. Binding sets the name
 * and description, while each change redraws the price and the active state. A tap passes the
 * check for a missing resource, plays the sound and then buys at once or after the player's
 * answer.
 */
#include "game/meta_views/MetaProductBasicView.h"

#include <optional>
#include <string>

#include "engine/ui/GlyphCoverage.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/IPurchaseQuestion.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/progression/MetaResource.h"

namespace {

using VL::Utils::Helpers;

}  // namespace

void MetaProductBasicView::OnInitialize() {
    Engine::Handle<MetaProductBasicView> self(this);
    Helpers::AddListenerOnClick(m_PurchaseButton, [self] {
        if (MetaProductBasicView* view = self.Get()) view->OnPurchaseClick();
    });
}

void MetaProductBasicView::OnObjectChanged() {
    MetaProduct* product = GetObject();
    if (!product) return;
    Helpers::SetText(m_NameText, MetaViewTexts::Display(product->displayName));
    Helpers::SetText(m_DescText, MetaViewTexts::Display(product->description));
}

void MetaProductBasicView::OnChanged() {
    MetaProduct* product = GetObject();
    if (!product) return;
    const bool active = product->active();
    // An inactive product leaves the price label untouched.
    if (Engine::RichTextLabel* price = m_PriceText.Get(); price && active) {
        const std::string text = product->priceText();
        // A price may contain characters the label's font has no glyphs for, such as a currency
        // sign; the simple form is used then.
        price->SetText(Engine::GlyphCoverage::HasGlyphs(*price, text) ? text : product->priceTextSimple());
    }
    Helpers::SetActive(m_ActiveGroup, active);
    Helpers::SetActive(m_InactiveGroup, !active);
}

const VL::AudioSystem::AudioSamplePtr& MetaProductBasicView::PurchaseSound(MetaProductIcon icon) const {
    switch (icon) {
        case MetaProductIcon::Coins: return m_PurchaseGoldSound;
        case MetaProductIcon::Gems1:
        case MetaProductIcon::Gems2:
        case MetaProductIcon::Gems3:
        case MetaProductIcon::Gems4:
        case MetaProductIcon::Gems5: return m_PurchaseGemsSound;
        default: return m_PurchaseOtherSound;
    }
}

void MetaProductBasicView::OnPurchaseClick() {
    MetaProduct* product = GetObject();
    if (!product) return;
    // Only loot products with a cost resource are checked here. When HandleMissingResource returns
    // true the tap ends, before any sound or purchase.
    if (auto* loot = dynamic_cast<MetaLootProduct*>(product))
        if (MetaResource* cost = loot->costResource.Get(); cost && cost->HandleMissingResource(loot->cost)) return;
    // Played before the question is asked, so it is heard even if the player then declines.
    VL::AudioSystem::AudioManager::PlayOnce(PurchaseSound(product->icon));
    if (!product->PurchaseRequireAccept()) {
        product->Purchase();
        return;
    }
    IPurchaseQuestion* question = IPurchaseQuestion::Installed();
    // A product that requires acceptance is not bought when there is nothing installed to ask
    // with.
    if (!question) return;
    // Stays without a value when the view has no question of its own, and is passed to Ask that
    // way.
    std::optional<std::string> text;
    if (!m_PurchaseQuestion.Empty()) {
        Engine::Handle<MetaProductBasicView> self(this);
        text = m_PurchaseQuestion.Resolve(VL::LocaleSystem::MutableResolver(
            [self](const std::string& key) -> std::optional<std::string> {
                if (MetaProductBasicView* view = self.Get()) return view->ResolveKey(key);
                return std::nullopt;
            }));
    }
    // The answer may come after the product is gone; the purchase then does not happen, just as
    // with a "no".
    Engine::Handle<MetaProduct> bought(product);
    question->Ask(std::move(text), [bought](bool yes) {
        if (MetaProduct* p = bought.Get(); p && yes) p->Purchase();
    });
}
