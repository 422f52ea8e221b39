/*
 * Shows one part item from the window's Context and decides which install controls are visible.
 * Opening fills the bound contexts and the level text; from the opened step until closing, a
 * listener on the item's count reruns RefreshInstallUI, which works the visibility out afresh from
 * the context and the item. A click on install closes the window with ResultInstall and leaves the
 * item untouched.
 */
#include "game/meta_ui/PartItemWindow.h"

#include "framework/meta_system/Meta.h"
#include "framework/utils/Helpers.h"

using Utils::Helpers;
using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaAction;
using VL::MetaSystem::MetaObject;

namespace {
// Adding and removing both build their action here, so the removal names the same window and
// method as the listener that was added.
MetaAction CountListener(PartItemWindow* window) { return MetaAction(window, &PartItemWindow::OnItemCountChanged); }
}  // namespace

MetaPartItem* PartItemWindow::Item() const {
    const Context* context = GetContext();
    return context ? context->Item.Get() : nullptr;
}

void PartItemWindow::Start() {
    ExpandableWindow::Start();
    Helpers::AddListenerOnClick(m_InstallButton, [this] { OnInstallClicked(); });
}

void PartItemWindow::OnWindowOpening() {
    ExpandableWindow::OnWindowOpening();
    if (!GetContext()) return;
    MetaPartItem* item = Item();
    for (const auto& context : m_Contexts)
        if (context) context->SetObject(item);
    if (m_RequiredLevelText) {
        // A context whose item is gone counts as requiring level 0; with a format set, its text is
        // then shown without its keys being resolved.
        const int32_t required = item ? item->requiredLevel : 0;
        std::string text;
        if (m_RequiredLevelFormat.Empty())
            text = std::to_string(required);
        else if (item)
            text = m_RequiredLevelFormat.Resolve([item](const std::string& key) { return item->ResolveKey(key); });
        else
            text = m_RequiredLevelFormat.Text();
        Helpers::SetText(m_RequiredLevelText, text);
    }
    RefreshInstallUI();
}

void PartItemWindow::RefreshInstallUI() {
    const Context* context = GetContext();
    if (!context) return;
    const MetaPartItem* item = context->Item.Get();
    const int32_t level = context->UnitLevel;
    const int32_t required = item ? item->requiredLevel : 0;
    const int32_t count = item ? item->count() : 0;
    const bool allow = context->AllowInstall;
    // While the slot is free, exactly one of the two install buttons shows, as their conditions
    // are opposites. With unit level 3, required level 5 and two in stock, the inactive button and
    // the level text show; at level 5 with none in stock, the inactive button shows without the
    // level text.
    Helpers::SetActiveSceneObject(m_InstallButton, level >= required && count > 0 && allow);
    Helpers::SetActiveSceneObject(m_InstallInactiveButton, (level < required || count <= 0) && allow);
    Helpers::SetActive(m_InstalledGroup, !allow);
    Helpers::SetActiveSceneObject(m_RequiredLevelText, level < required && allow);
}

void PartItemWindow::OnWindowOpened() {
    ExpandableWindow::OnWindowOpened();
    if (MetaPartItem* item = Item()) {
        Meta::AddObjectPropertyListener(*item, MetaItem::countProperty, CountListener(this));
        m_listened = Engine::Handle<MetaPartItem>(item);
    }
}

void PartItemWindow::OnWindowClosing() {
    ExpandableWindow::OnWindowClosing();
    if (MetaPartItem* item = m_listened.Get())
        Meta::RemObjectPropertyListener(*item, MetaItem::countProperty, CountListener(this));
    m_listened = {};
}

void PartItemWindow::OnItemCountChanged(MetaObject&, const std::string&) { RefreshInstallUI(); }

void PartItemWindow::OnInstallClicked() {
    const Context* context = GetContext();
    const MetaPartItem* item = context ? context->Item.Get() : nullptr;
    // The stock is asked again here and not only through the button's visibility: a part that
    // is not in stock is never installed.
    if (!item || !context->AllowInstall || context->UnitLevel < item->requiredLevel || item->count() <= 0) return;
    CloseWindow(std::string(ResultInstall));
}
