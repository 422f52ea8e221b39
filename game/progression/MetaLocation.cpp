/*
 * Orders the chapters and derives how far each one is open and completed. The static awake message
 * sorts and links them; the start message then computes both difficulties and subscribes to the
 * previous chapter and to the first and last stage of each difficulty. A change in one of these
 * recomputes both values. Because a chapter's limit is its predecessor's completed difficulty,
 * progress passes along the chain one chapter at a time.
 */
#include "game/progression/MetaLocation.h"

#include <algorithm>

#include "framework/meta_system/Meta.h"
#include "game/progression/MetaStage.h"

using namespace VL::MetaSystem;

const MetaEnumInfo& DescribeEnum(StageDifficulty) {
    static const MetaEnumInfo info{"StageDifficulty", {{"Normal", 0}, {"Hard", 1}}};
    return info;
}

std::string StageDifficultyName(StageDifficulty difficulty) {
    // The argument both selects the enum table and supplies the value; a value missing from the
    // table gives an empty string.
    return DescribeEnum(difficulty).NameOf(static_cast<int32_t>(difficulty)).value_or("");
}

void MetaLocation::Describe(MetaClassBuilder<MetaLocation>& c) {
    c.PublicField("order", &MetaLocation::order)
        .PublicField("displayName", &MetaLocation::displayName)
        .PublicField("mapImage", &MetaLocation::mapImage)
        .PublicField("findIcon", &MetaLocation::findIcon)
        .Property(unlockedDifficultyProperty, &MetaLocation::unlockedDifficulty, &MetaLocation::SetUnlockedDifficulty)
        .Property(completedDifficultyProperty, &MetaLocation::completedDifficulty, &MetaLocation::SetCompletedDifficulty)
        .Property("globalIndex", &MetaLocation::globalIndex)
        .StaticMessage(MetaMessage::StaticAwake, &MetaLocation::MetaStaticAwake)
        .Message(MetaMessage::Start, &MetaLocation::MetaStart);
}

void MetaLocation::MetaStaticAwake() {
    // Cleared before the hub check, so a run without a hub leaves an empty list and not the
    // previous chapters.
    s_globalLocations.clear();
    if (!Meta::Instantiated()) return;
    std::vector<MetaLocation*> chapters = Meta::EarlyInstance()->FindObjects<MetaLocation>();
    // The stable sort keeps chapters of equal order in the sequence FindObjects returned them.
    std::stable_sort(chapters.begin(), chapters.end(),
                     [](const MetaLocation* a, const MetaLocation* b) { return a->order < b->order; });
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        MetaLocation* chapter = chapters[i];
        // The index is the position after sorting, not the order value: orders 10, 20 and 40 give
        // 0, 1 and 2.
        chapter->m_globalIndex = static_cast<int32_t>(i);
        chapter->m_PrevLocation = i > 0 ? Engine::Handle<MetaLocation>(chapters[i - 1]) : Engine::Handle<MetaLocation>();
        chapter->m_NextLocation =
            i + 1 < chapters.size() ? Engine::Handle<MetaLocation>(chapters[i + 1]) : Engine::Handle<MetaLocation>();
        s_globalLocations.emplace_back(chapter);
    }
}

const std::vector<Engine::Handle<MetaStage>>& MetaLocation::StagesOf(StageDifficulty difficulty) const {
    // A shared empty list lets the method return a reference without adding an entry to the map.
    static const std::vector<Engine::Handle<MetaStage>> none;
    const auto found = m_stages.find(difficulty);
    return found == m_stages.end() ? none : found->second;
}

void MetaLocation::SetStages(StageDifficulty difficulty, std::vector<Engine::Handle<MetaStage>> list) {
    m_stages[difficulty] = std::move(list);
}

namespace {

// The last difficulty, in enumeration order up to `limit`, reached before `stops` holds for one;
// none without a limit or when the first one stops.
template <class Stops>
std::optional<StageDifficulty> ReachedDifficulty(std::optional<StageDifficulty> limit, Stops&& stops) {
    if (!limit) return std::nullopt;
    std::optional<StageDifficulty> result;
    for (StageDifficulty d : AllStageDifficulties) {
        // Stops at the first failure without trying later difficulties. With limit Hard, Normal
        // passing and Hard stopping gives Normal; Normal stopping gives none, even if Hard would
        // pass.
        if (d > *limit || stops(d)) break;
        result = d;
    }
    return result;
}

}  // namespace

std::optional<StageDifficulty> MetaLocation::FindUnlockedDificulty() const {
    const MetaLocation* previous = PrevLocation();
    // A previous chapter with nothing completed passes on an empty limit, which keeps this chapter
    // closed whatever its own stages say.
    return ReachedDifficulty(previous ? previous->completedDifficulty() : StageDifficulty::Hard, [this](StageDifficulty d) {
        const auto& list = StagesOf(d);
        // An empty list or a null first stage does not stop the search, so a chapter without Hard
        // stages still reaches Hard if the limit allows it.
        return !list.empty() && list.front() && !list.front()->unlocked();
    });
}

std::optional<StageDifficulty> MetaLocation::FindCompletedDificulty() const {
    // The limit is the stored unlockedDifficulty, not a fresh search, so that value must be up to
    // date before this runs.
    return ReachedDifficulty(unlockedDifficulty(), [this](StageDifficulty d) {
        const auto& list = StagesOf(d);
        return !list.empty() && list.back() && !list.back()->Completed();
    });
}

void MetaLocation::Recompute() {
    // Must come first, because FindCompletedDificulty reads the value set here; swapped,
    // completion would be measured against the old limit.
    SetUnlockedDifficulty(FindUnlockedDificulty());
    SetCompletedDifficulty(FindCompletedDificulty());
}

void MetaLocation::MetaStart() {
    // Relies on the links from MetaStaticAwake and the lists from SetStages being in place
    // already.
    Recompute();
    if (MetaLocation* previous = PrevLocation()) DependsOn(*previous);
    // Only the ends of each list are watched, since the two searches read no other stages. Lists
    // set after this point are not subscribed to.
    for (const auto& [difficulty, list] : m_stages) {
        if (list.empty()) continue;
        MetaStage* first = list.front().Get();
        MetaStage* last = list.back().Get();
        if (first) DependsOn(*first);
        // In a list of one stage both ends are the same object, which is then registered once.
        if (last && last != first) DependsOn(*last);
    }
}

void MetaLocation::OnDependencyChanged(MetaObject& metaObject, const std::string& propertyName, const MetaValue& before,
                                       const MetaValue& after) {
    MetaObject::OnDependencyChanged(metaObject, propertyName, before, after);
    // Recomputes whatever property changed, so a new dependency needs no filter here.
    Recompute();
}
