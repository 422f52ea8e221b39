/*
 * Keeps the shared list of flight targets and hands each reward to one of them. Registration order
 * is the priority: CreateFlight walks back from the newest and stops at the first target that
 * supports the link. Handles whose target is gone are pruned as the list is used.
 */
#include "game/meta_views/MetaFlightManager.h"

#include <algorithm>

void MetaFlightManager::Prune() {
    std::erase_if(s_Targets, [](const Engine::Handle<IMetaFlightTarget>& target) { return !target; });
}

void MetaFlightManager::AddTarget(IMetaFlightTarget* target) {
    if (!target) return;
    Prune();
    const Engine::Handle<IMetaFlightTarget> handle(target);
    if (!handle) return;
    // A target already listed keeps its place; to become the newest it has to be removed first.
    if (std::find(s_Targets.begin(), s_Targets.end(), handle) != s_Targets.end()) return;
    s_Targets.push_back(handle);
}

void MetaFlightManager::RemTarget(IMetaFlightTarget* target) {
    if (!target) return;
    const auto it = std::find_if(s_Targets.begin(), s_Targets.end(),
                                 [target](const Engine::Handle<IMetaFlightTarget>& h) { return h.Get() == target; });
    if (it != s_Targets.end()) s_Targets.erase(it);
    Prune();
}

Engine::Sequence MetaFlightManager::CreateFlight(const VL::MetaSystem::MetaLink& link, Engine::RectTransform* source) {
    if (!link.GetMetaObject() || !source) return {};
    Prune();
    // A target may register or unregister while it creates its flight: ask a copy.
    const std::vector<Engine::Handle<IMetaFlightTarget>> targets = s_Targets;
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        // Checked again, since an earlier target's answer may have destroyed this one after the
        // copy was made.
        IMetaFlightTarget* target = it->Get();
        if (target && target->SupportsFlight(link)) return target->CreateFlight(link, source);
    }
    return {};
}

std::vector<IMetaFlightTarget*> MetaFlightManager::Targets() {
    Prune();
    std::vector<IMetaFlightTarget*> targets;
    for (const auto& handle : s_Targets) targets.push_back(handle.Get());
    return targets;
}

void MetaFlightManager::Clear() { s_Targets.clear(); }
