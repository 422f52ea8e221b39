/*
 * Carries one battle through its states: Run fills the record and asks for the arena, Finish turns
 * a running fight into a win or a loss, and the closing result window grants what is pending and
 * asks for the meta scene. Raid and Abort take shorter paths to that same scene. Chests are kept
 * as a seed, an opened flag per content and a shuffled display order, while the contents
 * themselves are drawn again from the seed when needed. After a load MetaStart brings the saved
 * record within its rules, and OnSceneLoaded picks the scene to go on with.
 */
#include "game/progression/MetaFight.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "framework/meta_system/Meta.h"
#include "framework/meta_system/MetaReflection.h"
#include "framework/meta_system/MetaSaveDocument.h"
#include "framework/utils/Rand.h"
#include "game/progression/FightHooks.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaCarBattleData.h"
#include "game/progression/MetaKey.h"
#include "game/progression/MetaResource.h"
#include "game/progression/ProgressionHooks.h"
#include "game/shell/SceneLoader.h"

using namespace VL::MetaSystem;
using VL::Utils::Rand;

namespace {

// Null until the hub is initialised, so callers need a path without it.
Meta* Hub() { return Meta::Initialized() ? Meta::Instance() : nullptr; }

// Also during the hub's start messages, before it counts as initialised.
void RequestSave() {
    if (Meta::Instantiated()) Meta::EarlyInstance()->RequestSave();
}

// Grants links with Inc and takes them back with Dec. Without an initialised hub each link is
// invoked directly, in list order, so the change is still made.
void Apply(const std::vector<MetaLink>& links, MetaActionType action) {
    if (Meta* hub = Hub()) {
        hub->Invoke(links, action);
    } else {
        for (const MetaLink& link : links) link.Invoke(action);
    }
}

// The "count" of each link to a resource that is above 0, in link order.
template <class Call>
void ForEachResourceCount(const std::vector<MetaLink>& links, Call&& call) {
    for (const MetaLink& link : links) {
        auto* resource = dynamic_cast<MetaResource*>(link.GetMetaObject());
        if (!resource) continue;
        // A missing "count" and one that is not an Int32 both end as a null pointer and are
        // skipped, like links to other kinds of object.
        const MetaValue* value = link.Find(MetaResource::countProperty);
        const int32_t* count = value ? value->Int32() : nullptr;
        if (count && *count > 0) call(*resource, *count);
    }
}

// A Lehmer generator multiplies its state modulo m, so a state of 0 or m would give nothing but
// zeros. The 0 that Clear leaves in m_ChestSeed therefore counts as no seed.
bool ValidSeed(int32_t seed) { return seed > 0 && seed != Rand::LehmerRng::m; }

SceneLoader* Loader() { return SceneLoader::Initialized() ? SceneLoader::Instance() : nullptr; }

// A team as the line-up sends it: at most as many places as it has slots, and one car in one
// place only. A car the saved team names again leaves that later place empty, so that the
// places of the others stay as they were.
std::optional<MetaValue> TeamRule(const VL::MetaSystem::IMetaTarget&, const MetaValue& saved, std::string& why) {
    std::vector<MetaValue> places = saved.Items();
    std::vector<std::string> reasons;
    constexpr auto teamSize = static_cast<std::size_t>(MetaCar::MaxSelectedCars);
    if (places.size() > teamSize) {
        reasons.push_back("holds " + std::to_string(places.size()) + " places, more than a team's " +
                          std::to_string(teamSize) + "; the first " + std::to_string(teamSize) + " are read");
        // Cut before the search for repeats, so a car named again beyond the last slot is reported
        // only as a surplus place.
        places.resize(teamSize);
    }
    std::vector<const VL::MetaSystem::MetaObject*> seen;
    std::size_t repeated = 0;
    for (MetaValue& place : places) {
        const VL::MetaSystem::MetaObject* car = place.Object();
        // Empty places are passed over here, so several of them do not count as repeats.
        if (!car) continue;
        if (std::find(seen.begin(), seen.end(), car) == seen.end()) {
            seen.push_back(car);
            continue;
        }
        // Emptied rather than erased: with enough slots, the places A, B, A, C are read as A, B,
        // empty, C, and C keeps its index.
        place = MetaValue();
        ++repeated;
    }
    if (repeated > 0)
        reasons.push_back("names " + std::to_string(repeated) + (repeated == 1 ? " car" : " cars") +
                          " again; each is read in its first place only");
    // No replacement is returned when nothing was changed, or when the saved value has no sequence
    // type to build a new sequence from.
    if (reasons.empty() || !saved.SequenceType()) return std::nullopt;
    // There are at most two reasons, the size first and the repeats second, so front and back
    // cover them both.
    why = reasons.front() + (reasons.size() > 1 ? "; it " + reasons.back() : std::string());
    return MetaValue::Sequence(*saved.SequenceType(), std::move(places));
}

// The saved whole number a reward's pair raises: the persisted field behind the property of
// the pair's name ("count" and "_count"), when the property can be set and the field has a
// range; null for any other pair, which no reward of the game holds.
const MetaReflection::DataField* RewardedField(const MetaObject& object, std::string_view name) {
    const MetaReflection::Type* record = MetaReflection::TryFindType(object);
    const MetaProperty* property = record ? record->Class().FindProperty(name) : nullptr;
    if (!property || !property->set) return nullptr;
    for (const MetaReflection::DataField& data : record->DataFields()) {
        const MetaField& field = *data.Field;
        // ReadSavedRewards calls RangeOf on the returned field without testing the mark or the
        // range, and relies on this condition for both.
        if (field.name == "_" + property->name && field.type->kind == MetaKind::Int32 && field.mark &&
            field.mark->RangeOf())
            return &data;
    }
    return nullptr;
}

// "'Resource_Gold' count -5": one pair of a reward, for a warning.
std::string RewardText(const MetaObject* object, const std::string& name, const MetaValue& value) {
    return "'" + (object ? object->metaID() : std::string("nothing")) + "' " + name + " " + value.ToText();
}

// The names in a warning: the first few, then how many more.
std::string Listed(const std::vector<std::string>& items, std::size_t most = 3) {
    // With the default of three, the items a, b, c, d, e become "a, b, c and 2 more".
    std::string text;
    for (std::size_t i = 0; i < items.size() && i < most; ++i) text += (i == 0 ? "" : ", ") + items[i];
    if (items.size() > most) text += " and " + std::to_string(items.size() - most) + " more";
    return text;
}

}  // namespace

// The numbers must match those of the State enum, because Finish looks a name up by the enum's
// integer value. The info is static so that the returned reference stays valid.
const MetaEnumInfo& DescribeEnum(MetaFight::State) {
    static const MetaEnumInfo info{"MetaFight.State", {{"Empty", 0}, {"Running", 1}, {"Win", 2}, {"Lose", 3}}};
    return info;
}

// m_Stats, m_UserAction and m_ChestContents are not registered and so do not come back after a
// restart; for the contents, EnsureChestContents makes up for that. The ReadSaved methods repeat
// some of these field names as text in their warnings, so a renamed field has to be changed there
// too.
void MetaFight::Describe(MetaClassBuilder<MetaFight>& c) {
    c.Field("m_Stage", &MetaFight::m_Stage, MetaDataAttribute())
        .Field("m_Team", &MetaFight::m_Team, MetaDataAttribute().Rule(TeamRule))
        .Field("m_CanExit", &MetaFight::m_CanExit, MetaDataAttribute())
        .Field("m_Raid", &MetaFight::m_Raid, MetaDataAttribute())
        .Field("m_State", &MetaFight::m_State, MetaDataAttribute())
        .Field("m_Rewards", &MetaFight::m_Rewards, MetaDataAttribute())
        .Field("m_ChestSeed", &MetaFight::m_ChestSeed, MetaDataAttribute())
        .Field("m_ChestOpens", &MetaFight::m_ChestOpens, MetaDataAttribute())
        .Field("m_ChestShuffle", &MetaFight::m_ChestShuffle, MetaDataAttribute())
        .Field("m_ChestSequence", &MetaFight::m_ChestSequence, MetaDataAttribute())
        .Field("m_gameplayTutorialCompleted", &MetaFight::m_gameplayTutorialCompleted, MetaDataAttribute())
        .Property("RewardsPending", &MetaFight::RewardsPending)
        .Property("ChestCount", &MetaFight::ChestCount)
        .Property("ChestCountClosed", &MetaFight::ChestCountClosed)
        .Property("ChestCountAbleToOpen", &MetaFight::ChestCountAbleToOpen)
        .Message(MetaMessage::Start, &MetaFight::MetaStart);
}

int32_t MetaFight::ChestCountClosed() const {
    return static_cast<int32_t>(std::count(m_ChestOpens.begin(), m_ChestOpens.end(), false));
}

// With three chests closed and two keys held the answer is 2; without a key resource it is 0.
int32_t MetaFight::ChestCountAbleToOpen() const {
    const MetaKey* keys = ChestOpenResource();
    return std::min(ChestCountClosed(), keys ? static_cast<const MetaResource*>(keys)->count() : 0);
}

MetaKey* MetaFight::ChestOpenResource() { return MetaResource::keys(); }

int32_t MetaFight::GetStageStars(int32_t howManyDied) {
    if (howManyDied < 0) return 0;
    if (howManyDied == 0) return 3;
    return howManyDied == 1 ? 2 : 1;
}

void MetaFight::Run(MetaStage* stage, const std::vector<MetaCar*>& team, bool canExit) {
    // Comes before the new values are stored, since it would wipe them. It also resets m_Raid, so
    // the fight is not labelled as a raid.
    Clear();
    m_Stage = Engine::Handle<MetaStage>(stage);
    m_Team.clear();
    for (MetaCar* car : team) m_Team.emplace_back(car);
    m_CanExit = canExit;
    m_State = State::Running;
    if (Meta* hub = Meta::Instantiated() ? Meta::EarlyInstance() : nullptr) {
        // The mark is taken from every car first, so that only this team carries it afterwards.
        // Null entries of the team keep their place in m_Team but have no car to mark.
        for (MetaCar* car : hub->FindObjects<MetaCar>()) car->SetInLastTeam(false);
        for (MetaCar* car : team)
            if (car) car->SetInLastTeam(true);
    }
    RequestSave();
    // Builds the arena context from m_Stage, m_Team and m_CanExit, so it has to follow their
    // assignment.
    SwitchToGameplay();
    if (stage) stage->NotifyAttempt(false, static_cast<int32_t>(team.size()));
}

void MetaFight::Finish(bool win, int32_t wave, int32_t alliesDied) {
    if (m_State != State::Running) {
        Engine::Log::Warning("MetaFight: a fight that is not running cannot finish (state " +
                             DescribeEnum(m_State).NameOf(static_cast<int32_t>(m_State)).value_or("?") + ")");
        return;
    }
    // The team size counts places, empty ones included. One ally lost gives 2 stars, for example.
    m_Stats = ResultStats{wave, alliesDied, static_cast<int32_t>(m_Team.size()), GetStageStars(alliesDied)};
    MetaStage* stage = Stage();
    // The window's callback holds a handle instead of `this`, so a call that arrives after the
    // record is gone does nothing.
    Engine::Handle<MetaFight> self(this);
    auto onClosed = [self](std::any returnValue) {
        if (MetaFight* fight = self.Get()) fight->OnResultWindowClosed(returnValue);
    };
    bool opened = false;
    if (win) {
        // State, rewards and chests are complete before the window is opened, because the window
        // is handed the rewards and its callback grants them only in state Win.
        m_State = State::Win;
        m_Rewards.clear();
        if (stage) {
            for (MetaLink& link : stage->CalculateRewards(m_Team)) m_Rewards.push_back(std::move(link));
            // DrawChests uses the stage without a null test, so it may only be called where a
            // stage is known to exist.
            DrawChests();
        }
        opened = IFightHooks::Current().OpenWinWindow(FightWinContext{m_Stats->Stars, m_Rewards}, onClosed);
    } else {
        m_State = State::Lose;
        opened = IFightHooks::Current().OpenLoseWindow(onClosed);
    }
    // The stage gets a pointer to this local copy, which stays valid even if m_Stats is reset
    // during the call.
    const ResultStats stats = *m_Stats;
    if (stage) stage->NotifyFinished(m_Raid, win, &stats);
    RequestSave();
    // An empty value holds no Action, so m_UserAction keeps None while the pending rewards are
    // still granted.
    if (!opened) OnResultWindowClosed({});
}

void MetaFight::OnResultWindowClosed(const std::any& returnValue) {
    // The pointer form of any_cast gives null for an empty value or another type instead of
    // throwing, so such a close leaves the choice as it was.
    if (const Action* action = std::any_cast<Action>(&returnValue)) m_UserAction = *action;
    // The win window grants the rewards as it opens; whatever is still pending goes now.
    if (m_State == State::Win) ApplyRewards();
    SwitchToMeta();
}

void MetaFight::ApplyRewards() {
    if (m_Rewards.empty()) return;
    // Taken out of the record first, so that nothing a grant sets off can grant them again.
    const Links rewards(m_Rewards.begin(), m_Rewards.end());
    m_Rewards.clear();
    Apply(rewards, MetaActionType::Inc);
    // Requested after both the list was emptied and the values were raised, so that a save holds
    // the two changes together.
    RequestSave();
    const std::string itemType = ItemType();
    const std::string itemId = ItemId();
    // Reports only resources with a count above 0; the other links have been granted by Apply as
    // well, but are not reported here.
    ForEachResourceCount(rewards, [&](MetaResource& resource, int32_t count) {
        IProgressionHooks::Current().ResourceSource(resource.analyticsID(), static_cast<float>(count), itemType, itemId);
    });
}

bool MetaFight::Raid(MetaStage* stage) {
    if (!stage) return false;
    // Leaves m_Team empty, so the raid's rewards are calculated for a team without cars.
    Clear();
    m_Stage = Engine::Handle<MetaStage>(stage);
    m_State = State::Win;
    // Must be set before ApplyRewards, which reports the source as "Raid" or "Progression" from
    // this flag.
    m_Raid = true;
    for (MetaLink& link : stage->CalculateRewards(m_Team)) m_Rewards.push_back(std::move(link));
    DrawChests();
    stage->NotifyAttempt(true, 0);
    ApplyRewards();
    SwitchToMeta();
    // No battle took place, so there are no statistics to pass. The record stays in state Win with
    // its chests, which can still be opened.
    stage->NotifyFinished(true, true, nullptr);
    return true;
}

void MetaFight::Abort() {
    // Fetched before Clear empties the handle; otherwise the stage could not be told of the
    // failure.
    MetaStage* stage = Stage();
    Clear();
    SwitchToMeta();
    if (stage) stage->NotifyFinished(false, false, nullptr);
}

void MetaFight::Clear() {
    m_UserAction = Action::None;
    m_Stats.reset();
    m_Stage = {};
    m_Team.clear();
    m_Rewards.clear();
    m_ChestOpens.clear();
    m_ChestShuffle.clear();
    // Has to go with the rest of the record: EnsureChestContents does not draw while contents are
    // present, so old ones would be taken for those of the next record.
    m_ChestContents.reset();
    m_CanExit = false;
    m_Raid = false;
    m_ChestSequence = false;
    m_State = State::Empty;
    m_ChestSeed = 0;
    RequestSave();
}

void MetaFight::DrawChests() {
    // Taken before the contents are drawn, because drawing moves the generator on. A later redraw
    // has to start from exactly this state to give the same contents.
    m_ChestSeed = Rand::seed();
    m_ChestContents = Stage()->PickChestContents();
    const std::size_t count = m_ChestContents->size();
    m_ChestOpens.assign(count, false);
    m_ChestShuffle.resize(count);
    // Filled with 0, 1, 2 and so on, then shuffled: three chests may end as 2, 0, 1, so the first
    // position shows content 2. The shuffle comes after the contents and is saved itself, so a
    // redraw need not repeat it.
    std::iota(m_ChestShuffle.begin(), m_ChestShuffle.end(), 0);
    Rand::Shuffle(m_ChestShuffle);
}

void MetaFight::EnsureChestContents() {
    // Does nothing when the contents are at hand or there are no chests. Without a stage or a
    // valid seed it leaves them absent, which is why GetChestContent tests them again afterwards.
    if (m_ChestContents || m_ChestOpens.empty()) return;
    MetaStage* stage = Stage();
    if (!stage || !ValidSeed(m_ChestSeed)) return;
    // The redraw repeats the first drawing's numbers; the rest of the program's stream goes on
    // from where it stood, so nothing after a restart replays them.
    const int32_t streamState = Rand::seed();
    Rand::SetSeed(m_ChestSeed);
    m_ChestContents = stage->PickChestContents();
    Rand::SetSeed(streamState);
}

// Both the position and the stored value are checked, so any result other than -1 can index
// m_ChestOpens. With the order 2, 0, 1, position 0 gives 2 and position 3 gives -1.
int32_t MetaFight::ContentIndex(int32_t index) const {
    if (index < 0 || index >= ChestCount() || static_cast<std::size_t>(index) >= m_ChestShuffle.size()) return -1;
    const int32_t content = m_ChestShuffle[static_cast<std::size_t>(index)];
    return content >= 0 && content < ChestCount() ? content : -1;
}

const MetaFight::Links* MetaFight::GetChestContent(int32_t index) {
    if (m_ChestOpens.empty()) return nullptr;
    EnsureChestContents();
    const int32_t content = ContentIndex(index);
    // The size is tested separately, since a redraw may give a different number of contents than
    // there are saved flags. The returned pointer leads into m_ChestContents and is good only
    // until that is cleared or replaced.
    if (!m_ChestContents || content < 0 || static_cast<std::size_t>(content) >= m_ChestContents->size()) return nullptr;
    return &(*m_ChestContents)[static_cast<std::size_t>(content)];
}

// Also false for a position outside the chests, so false alone does not mean that a closed chest
// is there.
bool MetaFight::GetChestOpen(int32_t index) const {
    const int32_t content = ContentIndex(index);
    return content >= 0 && m_ChestOpens[static_cast<std::size_t>(content)];
}

bool MetaFight::BeginChestSequence() {
    const bool before = m_ChestSequence;
    // Only the first call changes the flag and requests a save; later ones return true until Clear
    // resets it.
    if (!before) {
        m_ChestSequence = true;
        RequestSave();
    }
    return before;
}

bool MetaFight::ApplyChest(int32_t index) {
    MetaKey* keys = ChestOpenResource();
    MetaResource* keyResource = keys;
    // Every refusal comes before the first change, so a false result costs no key. Testing for a
    // count above 0 covers the price because ChestOpenResourceCount is 1; the two have to be
    // changed together.
    if (!keyResource || keyResource->count() <= 0 || m_ChestOpens.empty()) return false;
    const int32_t content = ContentIndex(index);
    if (content < 0 || m_ChestOpens[static_cast<std::size_t>(content)]) return false;
    const Links* contents = GetChestContent(index);
    if (!contents) return false;
    keyResource->SetCount(keyResource->count() - ChestOpenResourceCount);
    Apply(*contents, MetaActionType::Inc);
    // Flags go by content index, not by display position, so they stay correct when MetaStart
    // replaces the order.
    m_ChestOpens[static_cast<std::size_t>(content)] = true;
    RequestSave();
    const std::string itemType = ItemType();
    const std::string itemId = ItemId();
    IProgressionHooks::Current().ResourceSink(keyResource->analyticsID(), static_cast<float>(ChestOpenResourceCount),
                                              itemType, itemId);
    // `contents` still points into m_ChestContents here, so nothing before the end of this loop
    // may clear the record.
    ForEachResourceCount(*contents, [&](MetaResource& resource, int32_t count) {
        IProgressionHooks::Current().ResourceSource(resource.analyticsID(), static_cast<float>(count), itemType, itemId);
    });
    return true;
}

bool MetaFight::RollBackChest(int32_t index) {
    if (m_ChestOpens.empty()) return false;
    const int32_t content = ContentIndex(index);
    // A closed chest is refused, so no key is handed out for a chest that was not opened or was
    // already rolled back.
    if (content < 0 || !m_ChestOpens[static_cast<std::size_t>(content)]) return false;
    const Links* contents = GetChestContent(index);
    MetaResource* keyResource = ChestOpenResource();
    if (!contents || !keyResource) return false;
    keyResource->SetCount(keyResource->count() + ChestOpenResourceCount);
    // The reports of a rollback carry fixed labels and swap the directions of ApplyChest: the key
    // is a source, the contents are a sink.
    IProgressionHooks::Current().ResourceSource(keyResource->analyticsID(), static_cast<float>(ChestOpenResourceCount),
                                                "Tutorial", "RollBack");
    Apply(*contents, MetaActionType::Dec);
    m_ChestOpens[static_cast<std::size_t>(content)] = false;
    RequestSave();
    ForEachResourceCount(*contents, [&](MetaResource& resource, int32_t count) {
        IProgressionHooks::Current().ResourceSink(resource.analyticsID(), static_cast<float>(count), "Tutorial", "RollBack");
    });
    return true;
}

bool MetaFight::RollbackCurrentRewards() {
    bool any = false;
    // The call stands left of the "or", so it runs for each chest even after one has succeeded.
    // The other way round, the loop would stop rolling back after the first.
    for (int32_t i = 0; i < ChestCount(); ++i) any = RollBackChest(i) || any;
    return any;
}

std::string MetaFight::ItemType() const { return m_Raid ? "Raid" : "Progression"; }

std::string MetaFight::ItemId() const {
    const MetaStage* stage = Stage();
    return stage ? stage->DifficultyText() : std::string();
}

ArenaContext MetaFight::MakeArenaContext() const {
    ArenaContext context;
    context.selectedStage = Stage();
    // One entry is added per recorded place, so the context's team keeps the order and length of
    // m_Team.
    for (const auto& car : m_Team) context.selectedTeam.push_back(MetaCarBattleData::For(car.Get()));
    context.useSave = true;
    context.canExit = m_CanExit;
    return context;
}

void MetaFight::SwitchToGameplay() {
    // Without an initialised scene loader the request is dropped, and the record stays as it is.
    if (SceneLoader* loader = Loader()) loader->SwitchToArena(SceneLoader::Priority::Fight, MakeArenaContext());
}

void MetaFight::SwitchToMeta() {
    if (SceneLoader* loader = Loader()) loader->SwitchToMeta(SceneLoader::Priority::Fight);
}

void MetaFight::SwitchToTutorial() {
    if (SceneLoader* loader = Loader()) loader->SwitchToTutorial(SceneLoader::Priority::Tutorial);
}

void MetaFight::OnSceneLoaded() {
    SceneLoader* loader = Loader();
    if (!loader) return;
    if (loader->inSync()) {
        // The tutorial goes before an interrupted fight. That fight keeps its state Running, so
        // the arena is chosen when the sync scene loads again with the tutorial completed or
        // skipped.
        if (!m_skipGameplayTutorial && !m_gameplayTutorialCompleted) {
            SwitchToTutorial();
        } else if (m_State == State::Running) {
            SwitchToGameplay();
        }
    } else if (loader->inArena() || loader->inTutorial()) {
        if (m_keepScreenAwakeInFights) Engine::Device::SetScreenNeverSleep(true);
    } else if (loader->inMeta()) {
        Engine::Time::SetTimeScale(1.0f);
        // Safe to reach on each load of the meta scene, since ApplyRewards returns at once when
        // the list is empty.
        if (m_State == State::Win) ApplyRewards();
    }
}

void MetaFight::OnSceneUnloading() {
    SceneLoader* loader = Loader();
    // Relies on the loader still reporting the scene that is being left.
    if (loader && (loader->inArena() || loader->inTutorial()) && m_keepScreenAwakeInFights)
        Engine::Device::SetScreenNeverSleep(false);
}

bool MetaFight::IsLoading() { return !Meta::Initialized(); }

void MetaFight::EndUnresumableFight() {
    if (m_State != State::Running) return;
    MetaStage* stage = Stage();
    // One car is enough to resume; empty places do not count.
    const bool anyCar = std::any_of(m_Team.begin(), m_Team.end(), [](const auto& car) { return car.Get() != nullptr; });
    if (stage && anyCar) return;
    Engine::Log::Warning(stage ? "MetaFight: the saved running fight on '" + stage->metaID() +
                                     "' has no car in its team; it is ended as aborted"
                               : std::string("MetaFight: the saved running fight has no stage; it is ended as aborted"));
    // As an abort from the pause window, without the scene switch: nothing has been loaded
    // yet, and the sync scene goes on to the meta scene once no fight asks for the arena.
    Clear();
    if (stage) stage->NotifyFinished(false, false, nullptr);
}

// Empties the place of each car that is not unlocked, keeping the indexes of the others. When no
// car is left, EndUnresumableFight then ends a running fight.
void MetaFight::ReadSavedTeam() {
    std::vector<std::string> locked;
    for (Engine::Handle<MetaCar>& place : m_Team) {
        const MetaCar* car = place.Get();
        if (!car || car->unlocked()) continue;
        locked.push_back(car->metaID());
        place = {};
    }
    if (locked.empty()) return;
    MetaSaveDocument::WarnSavedField(*this, "m_Team",
                                     "names " + std::to_string(locked.size()) +
                                         (locked.size() == 1 ? " car" : " cars") + " the player does not own (" +
                                         Listed(locked) + "); " + (locked.size() == 1 ? "its place is" : "their places are") +
                                         " read empty");
    RequestSave();
}

void MetaFight::ReadSavedChests() {
    const MetaStage* stage = Stage();
    // Without a stage no chests are due, so the limit is 0 and both lists are emptied.
    const std::size_t given = stage ? static_cast<std::size_t>(stage->ChestCount()) : 0;
    bool cut = false;
    // Generic because the flags and the order are vectors of different types. A list shorter than
    // the limit is left alone.
    const auto read = [&](const char* field, auto& chests) {
        if (chests.size() <= given) return;
        MetaSaveDocument::WarnSavedField(*this, field,
                                         "holds " + std::to_string(chests.size()) + " chests, more than the " +
                                             std::to_string(given) + " a win " +
                                             (stage ? "on '" + stage->metaID() + "'" : std::string("without a stage")) +
                                             " gives; the first " + std::to_string(given) + " are read");
        chests.resize(given);
        cut = true;
    };
    read("m_ChestOpens", m_ChestOpens);
    // Cutting can break the order: 4, 0, 2, 1, 3 cut to three leaves 4, 0, 2, which MetaStart then
    // replaces with 0, 1, 2.
    read("m_ChestShuffle", m_ChestShuffle);
    if (cut) RequestSave();
}

void MetaFight::ReadSavedRewards() {
    // The value each rewarded field reaches once the pairs before are granted, so that two
    // rewards of one field cannot pass its bound together.
    std::map<std::pair<const MetaObject*, const MetaField*>, int64_t> reached;
    std::vector<std::string> changed;
    MetaList<MetaLink> read;
    for (const MetaLink& link : m_Rewards) {
        MetaObject* object = link.GetMetaObject();
        // Created with the first pair that is kept, so a link whose pairs are all dropped leaves
        // no empty link behind.
        std::optional<MetaLink> kept;
        for (const auto& [name, value] : link) {
            const MetaReflection::DataField* data = object ? RewardedField(*object, name) : nullptr;
            const int32_t* amount = value.Int32();
            if (!data || !amount) {
                changed.push_back(RewardText(object, name, value) + " is no reward of the game and is dropped");
                continue;
            }
            const MetaField& field = *data->Field;
            // The flag is true only for the first pair that raises this field; the sum then starts
            // from the value the object holds now.
            const auto [at, first] = reached.try_emplace({object, &field}, 0);
            if (first) {
                const MetaValue current = field.get(*object);
                at->second = current.Int32() ? *current.Int32() : 0;
            }
            const MetaIntRange range = field.mark->RangeOf()(*object);
            // With a maximum of 100 and a current 95, rewards of 3 and 4 are read as 3 and 2: the
            // first brings the sum to 98, leaving room for 2. A value already past the maximum
            // gives 0, and the 64-bit sum keeps the subtraction from overflowing.
            const int32_t given = *amount < 0 ? 0 : static_cast<int32_t>(std::clamp<int64_t>(range.max - at->second, 0, *amount));
            if (given != *amount)
                changed.push_back(RewardText(object, name, value) + " is read as " + std::to_string(given));
            at->second += given;
            if (!kept) kept.emplace(object);
            kept->Add(name, MetaValue(given));
        }
        if (kept) read.push_back(std::move(*kept));
    }
    // If no pair was dropped or lowered, the saved list stays as it is and no save is requested.
    if (changed.empty()) return;
    MetaSaveDocument::WarnSavedField(*this, "m_Rewards",
                                     "holds rewards beyond what the values they raise may hold: " + Listed(changed));
    m_Rewards = std::move(read);
    RequestSave();
}

// The order matters: the team check may empty places, and EndUnresumableFight judges what is left.
// That in turn may clear the chests, so their order and seed are checked last.
void MetaFight::MetaStart() {
    ReadSavedTeam();
    ReadSavedChests();
    ReadSavedRewards();
    EndUnresumableFight();
    if (m_ChestOpens.empty()) return;
    const std::size_t count = m_ChestOpens.size();
    std::vector<int32_t> sorted = m_ChestShuffle;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int32_t> identity(count);
    std::iota(identity.begin(), identity.end(), 0);
    // The sorted copy equals 0 to count - 1 only if each content appears exactly once, so this one
    // comparison finds repeats, gaps, values out of range and a wrong length.
    if (sorted != identity) {
        Engine::Log::Warning("MetaFight: the saved chest order does not match its " + std::to_string(count) +
                             " chests; the chests are shown in their drawn order");
        m_ChestShuffle = identity;
        RequestSave();
    }
    if (!ValidSeed(m_ChestSeed)) {
        // Takes the generator's current state. The contents are drawn from it on first use, and
        // because the seed is saved, later restarts draw from the same one. The opened flags are
        // kept.
        const int32_t fresh = Rand::seed();
        Engine::Log::Warning("MetaFight: the saved chest seed " + std::to_string(m_ChestSeed) +
                             " is not a valid generator state; the chests are drawn from the new seed " +
                             std::to_string(fresh));
        m_ChestSeed = fresh;
        RequestSave();
    }
}
