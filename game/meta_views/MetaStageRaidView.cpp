/*
 * Draws a stage's raid button and carries out the raid on a click. Binding a stage puts a listener
 * on the boost's count, and a count change redraws the cost text, while a change reported for the
 * stage redraws the groups as well. Rebinding, reset and destruction all drop the listener through
 * Unregister, which is harmless to repeat.
 */
#include "game/meta_views/MetaStageRaidView.h"

#include "framework/meta_system/Meta.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaScreenSwitch.h"

using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaAction;

namespace {
constexpr const char* CountProperty = "count";
}

void MetaStageRaidView::OnInitialize() {
    MetaStageView::OnInitialize();
    Utils::Helpers::AddListenerOnClick(m_InteractButton, [self = Engine::Handle<MetaStageRaidView>(this)] {
        if (MetaStageRaidView* view = self.Get()) view->OnClick();
    });
}

void MetaStageRaidView::OnObjectChanged() {
    MetaStageView::OnObjectChanged();
    // The old listener goes first, because a second stage can be bound without a reset in between
    // and the boost would then call this view twice for one change.
    Unregister();
    if (MetaResource* boost = MetaResource::boost()) {
        Meta::AddObjectPropertyListener(*boost, CountProperty, MetaAction(this, &MetaStageRaidView::OnBoostCount));
        m_RegisteredResource = boost;
    }
}

void MetaStageRaidView::OnObjectReset() {
    MetaStageView::OnObjectReset();
    Unregister();
}

void MetaStageRaidView::OnDestroy() {
    Unregister();
    MetaStageView::OnDestroy();
}

// Works on the resource remembered at registration, not on whatever MetaResource::boost() gives
// now, so the listener comes off the object it was put on. Clearing the handle makes a repeated
// call do nothing.
void MetaStageRaidView::Unregister() {
    if (MetaResource* registered = m_RegisteredResource.Get())
        Meta::RemObjectPropertyListener(*registered, CountProperty, MetaAction(this, &MetaStageRaidView::OnBoostCount));
    m_RegisteredResource = nullptr;
}

void MetaStageRaidView::OnBoostCount(VL::MetaSystem::MetaObject&, const std::string&) { RefreshCostText(); }

void MetaStageRaidView::OnChanged() {
    MetaStageView::OnChanged();
    const MetaStage* stage = GetObject();
    if (!stage) return;
    // When the cost is ignored the stars alone decide: 3 stars pass, 2 do not. Otherwise the
    // stage's own RaidPossible answers.
    const bool possible = m_PossibleIgnoreCost ? stage->stars() > 2 : stage->RaidPossible();
    Utils::Helpers::SetActive(m_PossibleGroup, possible);
    Utils::Helpers::SetActive(m_ImpossibleGroup, !possible);
    RefreshCostText();
}

void MetaStageRaidView::RefreshCostText() {
    const MetaStage* stage = GetObject();
    if (!stage || !m_CostText) return;
    if (m_CostTextFormat.Empty()) {
        Utils::Helpers::SetText(m_CostText, stage->RaidCostText());
        return;
    }
    const VL::LocaleSystem::MutableResolver resolver = [this](const std::string& key) { return ResolveKey(key); };
    Utils::Helpers::SetText(m_CostText, m_CostTextFormat.Resolve(resolver));
}

void MetaStageRaidView::OnClick() {
    MetaStage* stage = GetObject();
    if (!stage || !stage->unlocked()) return;
    MetaResource* boost = MetaStage::RaidCostResource();
    if (!boost) return;
    // A true result ends the click here, before Raid is tried.
    if (boost->HandleMissingResource(MetaStage::RaidCost)) return;
    // The screen switches only after a raid that succeeded, so a refused one leaves the player on
    // the current screen.
    if (!stage->Raid()) return;
    if (IMetaScreenSwitch* screens = IMetaScreenSwitch::Installed())
        screens->SwitchScreen(MetaScreenTarget::Rewards, {}, true,
                              std::vector<MetaScreenStackEntry>{{MetaScreenTarget::Hub, {}}});
}
