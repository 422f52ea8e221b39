#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/locale_system/LocaleString.h"
#include "game/meta_views/MetaTypedViews.h"

// A product card's main view: name, description, price and the purchase button.
//
// The price label shows the product's price text when the label's font draws all of it, else
// the plain form (a store product's currency code and number); a product that is not active yet
// (a store product before the store has priced it) shows its inactive group and leaves the
// price label as it was.
//
// A tap on the purchase button, in this order: a product paid with a currency the player has
// too little of opens the missing-resources window and nothing else happens; otherwise the
// purchase sound of the product's icon plays once (gold for coins, gems for the five gem packs,
// the other sound for the rest); a store product is then bought at once (the store takes over),
// while a product paid with a currency first asks the purchase question and is bought only on a
// yes (the purchase checks and takes the cost once more itself).
class MetaProductBasicView : public MetaProductView {
public:
    MetaProductBasicView() = default;
    MetaProductBasicView(const MetaProductBasicView&) = default;

    // What the purchase button does (see the class comment); nothing without a product.
    void OnPurchaseClick();
    // The sound for a product's icon.
    const VL::AudioSystem::AudioSamplePtr& PurchaseSound(MetaProductIcon icon) const;

    Engine::Handle<Engine::RichTextLabel> m_NameText;
    Engine::Handle<Engine::RichTextLabel> m_DescText;
    Engine::Handle<Engine::RichTextLabel> m_PriceText;
    Engine::Handle<Engine::Button> m_PurchaseButton;
    VL::AudioSystem::AudioSamplePtr m_PurchaseGoldSound;
    VL::AudioSystem::AudioSamplePtr m_PurchaseGemsSound;
    VL::AudioSystem::AudioSamplePtr m_PurchaseOtherSound;
    VL::LocaleSystem::LocaleString m_PurchaseQuestion;
    std::vector<Engine::Handle<Engine::GameObject>> m_ActiveGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_InactiveGroup;

protected:
    void OnInitialize() override;
    void OnObjectChanged() override;
    void OnChanged() override;
};
