/*
 * Shows the part slots of a car's tier and carries the player's taps to the car. Binding and later
 * changes hand the required parts to SetItemCountCallbacksFor, whose listeners run UpdateItems
 * when a part's count changes. A tap runs OnClick, which opens the part window; its result comes
 * back through OnItemWindowClosed and may end in InstallItem. Unbinding and destruction remove the
 * listeners.
 */
#include "game/meta_views/MetaCarItemsSimpleView.h"

#include <algorithm>

#include "framework/meta_system/Meta.h"
#include "framework/meta_system/MetaContext.h"
#include "engine/render/Material.h"
#include "framework/utils/GraphicMaterials.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/HeldListener.h"
#include "game/meta_views/MetaViewText.h"
#include "game/meta_views/CarViewWindows.h"
#include "game/meta_views/PartSlotLook.h"
#include "game/progression/MetaConsts.h"

using Utils::Helpers;
using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaAction;
using VL::MetaSystem::MetaObject;
using State = MetaCar::ItemState;

namespace {

// Adding and removing both build their action here, so the one given for removal names the same
// view and method as the one registered.
MetaAction CountListener(MetaCarItemsSimpleView* view) { return MetaAction(view, &MetaCarItemsSimpleView::OnItemCountChanged); }
}  // namespace

void MetaCarItemsSimpleView::OnInitialize() {
    MetaCarView::OnInitialize();
    // Each lambda copies its own i, so a button keeps reporting its slot after the loop has ended.
    for (std::size_t i = 0; i < m_ItemsButton.size(); ++i)
        Helpers::AddListenerOnClick(m_ItemsButton[i], HeldListener(this, [i](MetaCarItemsSimpleView& view) { view.OnClick(static_cast<int>(i)); }));
    Helpers::AddListenerOnClick(m_UpgradeButton, HeldListener(this, &MetaCarItemsSimpleView::OnUpgradeClick));
}

void MetaCarItemsSimpleView::OnObjectChanged() {
    MetaCarView::OnObjectChanged();
    if (const MetaCar* car = GetObject()) SetItemCountCallbacksFor(car->requiredItems);
}

void MetaCarItemsSimpleView::OnObjectReset() {
    MetaCarView::OnObjectReset();
    // No items means an empty wanted list, so every registered listener is dropped.
    SetItemCountCallbacksFor(std::nullopt);
}

void MetaCarItemsSimpleView::SetItemCountCallbacksFor(const std::optional<MetaCar::ItemArray>& items) {
    // Holds each part once and skips empty slots: slots with A, A, B and none give A, B. A part
    // used in two slots thus has one listener, and a change of its count redraws the slots once.
    std::vector<Engine::Handle<MetaItem>> wanted;
    if (items)
        for (const auto& item : *items)
            if (item && std::find(wanted.begin(), wanted.end(), Engine::Handle<MetaItem>(item.Get())) == wanted.end())
                wanted.emplace_back(item.Get());
    // Compares the old set with the wanted one instead of starting over, so calling this on each
    // change is cheap in listeners. With A, B registered and B, C wanted, A is removed here, B
    // stays untouched and the loop below adds C.
    std::erase_if(m_RegisteredCallbacks, [this, &wanted](const Engine::Handle<MetaItem>& registered) {
        if (std::find(wanted.begin(), wanted.end(), registered) != wanted.end()) return false;
        // A part that no longer exists has nothing to unregister from; its entry is still erased.
        if (MetaItem* item = registered.Get()) Meta::RemObjectPropertyListener(*item, MetaItem::countProperty, CountListener(this));
        return true;
    });
    for (const Engine::Handle<MetaItem>& item : wanted) {
        if (std::find(m_RegisteredCallbacks.begin(), m_RegisteredCallbacks.end(), item) != m_RegisteredCallbacks.end()) continue;
        Meta::AddObjectPropertyListener(*item.Get(), MetaItem::countProperty, CountListener(this));
        m_RegisteredCallbacks.push_back(item);
    }
}

void MetaCarItemsSimpleView::OnItemCountChanged(MetaObject&, const std::string&) { UpdateItems(); }

void MetaCarItemsSimpleView::OnChanged() {
    MetaCarView::OnChanged();
    const MetaCar* car = GetObject();
    if (!car) return;
    // A tier-up brings six other parts without a new binding: the listeners follow them.
    SetItemCountCallbacksFor(car->requiredItems);
    // One answer drives both groups, so the default group and the upgrade group are never switched
    // on together here.
    const bool possible = car->TierUpPossible();
    Helpers::SetActiveIndex(m_Tiers, true, car->rarity(), MetaConsts::RarityCount);
    if (m_TierText)
        Helpers::SetText(m_TierText, m_TierTextFormat.Empty() ? std::to_string(car->tier())
                                                              : MetaViewText::ResolveWithObject(m_TierTextFormat, *car));
    Helpers::SetImageColor(m_TierColors, car->TierColor());
    Helpers::SetActive(m_DefaultGroup, !possible);
    Helpers::SetActive(m_UpgradeGroup, possible);
    UpdateItems();
}

void MetaCarItemsSimpleView::UpdateItems() {
    const MetaCar* car = GetObject();
    if (!car) return;
    // The sprites the slots came with are recorded once, before the loop below first replaces
    // them. Taken any later, a part's icon would be kept as the slot's default picture.
    if (!m_ItemsDefaultTaken) {
        m_ItemsDefaultTaken = true;
        m_ItemsDefault.clear();
        for (const auto& image : m_Items) m_ItemsDefault.push_back(image ? image->GetSprite() : nullptr);
    }
    const auto states = car->tierItemsState();
    const std::size_t slots = car->requiredItems ? std::min(car->requiredItems->size(), states.size()) : 0;
    for (std::size_t i = 0; i < slots; ++i) {
        const MetaPartItem* item = (*car->requiredItems)[i].Get();
        const State state = states[i];
        const Engine::Handle<Engine::Image> image = PartSlotLook::At(m_Items, i);
        // A slot without a part goes back to its recorded sprite, so the icon of an earlier tier's
        // part does not stay behind.
        Helpers::SetImage(image, item ? MetaViewText::ItemIcon(item) : (i < m_ItemsDefault.size() ? m_ItemsDefault[i] : nullptr));
        Helpers::SetActiveSceneObject(image, state != State::Empty);
        const Engine::Handle<Engine::Button> button = PartSlotLook::At(m_ItemsButton, i);
        Helpers::SetInteractable(button, state != State::Empty, true);
        // A slot carrying a context of its own is bound to its part: the slot of a given part
        // can be found among the views.
        if (auto* context = button ? button->GetGameObject()->GetComponent<VL::MetaSystem::MetaContext>() : nullptr)
            context->SetObject((*car->requiredItems)[i].Get());
        PartSlotLook::SetInstalled(image, state == State::Installed);
        const bool needItem = state == State::NeedItem;
        const bool craftable = item && item->craftable;
        // The order of the tests matters: CraftPossible is asked only of a part that exists and is
        // craftable.
        const bool craftableNow = craftable && item->CraftPossible();
        // While the state is NeedItem exactly one of these three markers shows. A craftable part
        // that cannot be made yet has craftable true and craftableNow false, so only the
        // m_ItemsCraftable marker is on. In any other state all three are off.
        Helpers::SetActiveSceneObject(PartSlotLook::At(m_ItemsNeedItem, i), needItem && !craftable);
        Helpers::SetActiveSceneObject(PartSlotLook::At(m_ItemsCraftable, i), needItem && craftable && !craftableNow);
        Helpers::SetActiveSceneObject(PartSlotLook::At(m_ItemsCraftableNow, i), needItem && craftableNow);
        Helpers::SetActiveSceneObject(PartSlotLook::At(m_ItemsNeedLevel, i), state == State::NeedLevel);
        Helpers::SetActiveSceneObject(PartSlotLook::At(m_ItemsCanInstall, i), state == State::CanInstall);
    }
}

void MetaCarItemsSimpleView::OnClick(int index) {
    MetaCar* car = GetObject();
    // Accepts 0 up to the number of required parts minus one; anything else is ignored.
    if (!car || index < 0 || !car->requiredItems || static_cast<std::size_t>(index) >= car->requiredItems->size()) return;
    MetaPartItem* item = (*car->requiredItems)[static_cast<std::size_t>(index)].Get();
    if (!item) return;
    PartItemWindowContext context;
    context.Item = Engine::Handle<MetaPartItem>(item);
    context.UnitLevel = car->carLevel();
    // An installed part still opens its window, only with installing switched off.
    context.AllowInstall = car->tierItemsState()[static_cast<std::size_t>(index)] != State::Installed;
    // The window may close after this view is gone, so the callback holds a handle and does
    // nothing once it no longer resolves.
    const Engine::Handle<MetaCarItemsSimpleView> self(this);
    IMetaViewWindows::Current().OpenPartItemWindow(context, [self, index](const std::any& result) {
        if (MetaCarItemsSimpleView* view = self.Get()) view->OnItemWindowClosed(result, index);
    });
}

void MetaCarItemsSimpleView::OnItemWindowClosed(const std::any& result, int index) {
    // The pointer form of any_cast gives null for an empty result or another type instead of
    // throwing. The type must match exactly: a result holding a const char* would not count as
    // "Install".
    const auto* text = std::any_cast<std::string>(&result);
    if (!text || *text != "Install") return;
    // The car is read again because the view may have been unbound while the window was open; then
    // nothing is installed.
    MetaCar* car = GetObject();
    if (!car || index < 0) return;
    // The car checks again that the part is in stock and the slot free at this moment, so a
    // count never goes below 0 and no part is installed for nothing.
    car->InstallItem(static_cast<std::size_t>(index));
}

void MetaCarItemsSimpleView::OnUpgradeClick() {
    if (MetaCar* car = GetObject()) car->TierUp();
}

void MetaCarItemsSimpleView::OnDestroy() {
    // The listeners name this view, so they are removed before it goes.
    SetItemCountCallbacksFor(std::nullopt);
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        const Engine::Handle<Engine::Image>& image = m_Items[i];
        const Engine::Material* material = image ? VL::Utils::GraphicMaterials::GetMaterial(image.Get()) : nullptr;
        // Only an image whose material name contains "Instance" is restored; the others keep their
        // material and sprite.
        if (!material || material->Name().find("Instance") == std::string::npos) continue;
        PartSlotLook::DropMaterialCopies({image});
        // The recorded list is empty when no car was ever drawn, and then there is no sprite to
        // put back.
        if (i < m_ItemsDefault.size()) Helpers::SetImage(image, m_ItemsDefault[i]);
    }
    MetaCarView::OnDestroy();
}
