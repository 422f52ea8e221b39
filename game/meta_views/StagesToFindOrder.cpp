/*
 * Picks the stages out of a list of meta objects, dropping empty handles and other kinds, and
 * sorts them.
 */
#include "game/meta_views/StagesToFindOrder.h"

#include <algorithm>
#include <tuple>

std::vector<MetaStage*> StagesToFindOrder(const std::vector<Engine::Handle<VL::MetaSystem::MetaObject>>& stages) {
    std::vector<MetaStage*> sorted;
    for (const auto& entry : stages)
        if (auto* stage = dynamic_cast<MetaStage*>(entry.Get())) sorted.push_back(stage);
    // False sorts before true, hence the negation: an unlocked stage of chapter 5 comes before a
    // locked one of chapter 1.
    const auto key = [](const MetaStage* stage) {
        return std::make_tuple(!stage->unlocked(), stage->ChapterIndex(), static_cast<int32_t>(stage->difficulty),
                               stage->globalIndex());
    };
    std::stable_sort(sorted.begin(), sorted.end(), [&key](const MetaStage* a, const MetaStage* b) { return key(a) < key(b); });
    return sorted;
}
