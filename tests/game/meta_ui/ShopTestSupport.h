#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/ScrollRect.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/meta_system/MetaContainer.h"
#include "framework/meta_system/MetaContext.h"
#include "framework/purchase_system/PurchaseManager.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenShop.h"
#include "game/meta_ui/MetaProductCategoryCollection.h"
#include "game/meta_ui/ScrollRectSnap.h"
#include "game/meta_views/MetaProductBasicView.h"
#include "game/meta_views/MetaProductMarkerViews.h"
#include "support/FakeStore.h"

namespace ShopTests {

// The shop's products over a campaign fixture (`Base` derives from the campaign test): gems and
// gold products of both kinds in categories and orders that test the list's order, the
// purchase manager over a fake store, the audio manager, product cards and product lists.
// Registry order is by asset name: Shop_A.. before Shop_B.. and so on.
template <class Base>
class ShopFixture : public Base {
protected:
    // Before the campaign loads.
    void WriteShop() {
        Engine::Preferences::ResetForTests(this->dir.Path() / "prefs");
        VL::AudioSystem::AudioManager::ResetForTests();
        const auto loot = [this](const char* name, const char* category, int order, const char* cost, int price,
                                 const char* icon, const char* value) {
            this->WriteMeta(name, "MetaLootProduct",
                            {{"category", category},
                             {"order", order},
                             {"icon", icon},
                             {"costResource", cost},
                             {"cost", price},
                             {"valueObject", value},
                             {"value", 500}});
        };
        loot("Shop_AGoldLater", "Supplies", 2, "Resource_Gems", 3, "Coins", "Resource_Gold");
        loot("Shop_BGoldFirst", "Supplies", 1, "Resource_Gems", 50, "Coins", "Resource_Gold");
        loot("Shop_CBoostTie", "Supplies", 2, "Resource_Gems", 4, "Package", "Resource_Boost");
        this->WriteMeta("Shop_DGems", "MetaIAPProduct",
                        {{"category", "Gems"}, {"productID", "gems"}, {"valueResource", "Resource_Gems"}, {"value", 100},
                         {"icon", "Gems2"}});
        loot("Shop_EReinforce", "Reinforcements", 0, "Resource_Gold", 10, "XpItems", "Resource_Boost");
        Engine::DeferActivation defer;
        Engine::GameObject::Create("Audio")->AddComponent<VL::AudioSystem::AudioManager>();
        purchases = Engine::GameObject::Create("PurchaseManager")->AddComponent<VL::PurchaseSystem::PurchaseManager>();
        purchases->SetStore(store);
    }
    // After the campaign has loaded: the store prices its products.
    void OpenStore() {
        store->Ready();
        cardTemplate = MakeCardTemplate();
    }
    // The products written, the campaign loaded and the store open.
    void LoadShop() {
        WriteShop();
        this->LoadCampaign();
        OpenStore();
    }
    void TearDown() override {
        VL::AudioSystem::AudioManager::ResetForTests();
        Base::TearDown();
    }

    static Engine::GameObject* Child(const char* name, Engine::Transform* parent) {
        return Engine::RectTransform::Create(name, parent)->GetGameObject();
    }
    static std::shared_ptr<VL::AudioSystem::AudioSample> Sound(const std::string& clip) {
        auto sample = std::make_shared<VL::AudioSystem::AudioSample>();
        sample->m_Sources = {std::make_shared<Engine::AudioClip>(clip, 1.0f)};
        sample->m_MinPitch = sample->m_MaxPitch = 1.0f;
        return sample;
    }
    // A card: the basic view and an icon view whose groups name their icon.
    static MetaProductBasicView* MakeCardTemplate() {
        Engine::GameObject* object = Engine::GameObject::CreateTemplate("Card");
        auto* rect = object->AddComponent<Engine::RectTransform>();
        rect->SetSizeDelta({200.0f, 300.0f});
        object->AddComponent<VL::MetaSystem::MetaContext>();
        auto* card = object->AddComponent<MetaProductBasicView>();
        card->m_NameText = Child("Name", rect)->AddComponent<Engine::RichTextLabel>();
        card->m_PriceText = Child("Price", rect)->AddComponent<Engine::RichTextLabel>();
        card->m_PurchaseButton = Child("Buy", rect)->AddComponent<Engine::Button>();
        card->m_PurchaseGoldSound = Sound("gold");
        card->m_PurchaseGemsSound = Sound("gems");
        card->m_PurchaseOtherSound = Sound("other");
        card->m_PurchaseQuestion = VL::LocaleSystem::LocaleString("Shop.Question");
        card->m_ActiveGroup = {Child("Active", rect)};
        card->m_InactiveGroup = {Child("Inactive", rect)};
        auto* icons = object->AddComponent<MetaProductIconView>();
        icons->m_CoinsGroup = {Child("Coins", rect)};
        icons->m_Gems2Group = {Child("Gems2", rect)};
        icons->m_PackageGroup = {Child("Package", rect)};
        return card;
    }
    // Over a meta screen fixture (one with BuildManager): the stand-in screens with the real shop
    // in its role, its product list under the screen starting on `starting`; the shop, settled.
    CanvasScreenShop* BuildShopScreens(MetaProductCategory starting) {
        this->BuildManager(
            true,
            [this, starting](CanvasScreenManager& screens) {
                auto* shopTemplate = Base::template ScreenTemplate<CanvasScreenShop>("Shop");
                MakeList(shopTemplate->GetGameObject()->GetTransform(), starting);
                screens.AddScreenTemplate(shopTemplate, CanvasScreenManager::ScreenRole::Shop);
            },
            false);
        this->Settle();
        return this->manager->template GetScreen<CanvasScreenShop>();
    }
    // The list with its three tabs over a horizontal scroll view of the cards, under `parent`.
    MetaProductCategoryCollection* MakeList(Engine::Transform* parent, MetaProductCategory starting) {
        Engine::GameObject* view = Child("Scroll", parent);
        Engine::RectTransform::Of(view)->SetSizeDelta({400.0f, 300.0f});
        Engine::GameObject* content = Child("Content", view->GetTransform());
        auto* scroll = view->AddComponent<Engine::ScrollRect>();
        scroll->SetContent(Engine::RectTransform::Of(content));
        auto* snapper = view->AddComponent<ScrollRectSnap>();
        snapper->m_Horizontal = ScrollRectSnap::SnapType::FromScript;
        auto* list = Child("List", parent)->AddComponent<MetaProductCategoryCollection>();
        list->m_StartingCategory = starting;
        list->m_Container = content->AddComponent<VL::MetaSystem::MetaContainer>();
        list->m_Snapper = snapper;
        list->m_Template = cardTemplate;
        list->m_ReinforcementsSelectButton = Child("ReinforcementsTab", parent)->AddComponent<Engine::Button>();
        list->m_ReinforcementsSelectedElement = Child("ReinforcementsChosen", parent);
        list->m_SuppliesSelectButton = Child("SuppliesTab", parent)->AddComponent<Engine::Button>();
        list->m_SuppliesSelectedElement = Child("SuppliesChosen", parent);
        list->m_GemsSelectButton = Child("GemsTab", parent)->AddComponent<Engine::Button>();
        list->m_GemsSelectedElement = Child("GemsChosen", parent);
        return list;
    }
    // The names of the products the list shows, in order.
    static std::vector<std::string> Listed(const MetaProductCategoryCollection& list) {
        std::vector<std::string> names;
        for (const auto& card : list.m_Container->contents()) names.push_back(card->GetObject()->Name());
        return names;
    }
    // Three snap points, as the cards' recomputation would give them.
    static void GiveSnapPoints(ScrollRectSnap& snapper) {
        snapper.ClearHorizontalSnaps();
        for (float point : {0.0f, 0.5f, 1.0f}) snapper.AddHorizontalSnap(point);
    }

    std::shared_ptr<TestSupport::FakeStore> store =
        std::make_shared<TestSupport::FakeStore>(std::vector<std::string>{"gems"});
    VL::PurchaseSystem::PurchaseManager* purchases = nullptr;
    MetaProductBasicView* cardTemplate = nullptr;
};

}  // namespace ShopTests
