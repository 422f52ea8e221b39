/*
 * Runs the hub of the meta game: it loads meta objects and components, sends them their messages,
 * passes property changes on to listeners and keeps the progress saved. LoadRoutine does the
 * start-up in a fixed order spread over frames; Update stays idle until it has finished, then
 * sends the update messages and hands documents to the save worker. A change sets m_saveNeeded,
 * and a failed write can set it again, so a later frame retries. OnFinalize waits for a running
 * write before saving what is left.
 */
#include "framework/meta_system/Meta.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeName.h"
#include "engine/io/Resources.h"
#include "framework/meta_system/MetaJsonReader.h"
#include "framework/meta_system/MetaReflection.h"
#include "framework/meta_system/MetaSaveFile.h"
#include "framework/meta_system/MetaXmlReader.h"
#include "framework/meta_system/MetaXmlWriter.h"
#include "framework/utils/ComponentExtensions.h"
#include "framework/utils/Reflection.h"

namespace VL::MetaSystem {

using Message = MetaReflection::Message;

const std::vector<std::string>& Meta::DefaultClassGroupOrder() {
    static const std::vector<std::string> order = {
        "MetaAbility",  "MetaPartItem",         "MetaCar",    "MetaChunk",   "MetaWave",       "MetaStage",
        "MetaXpItem",   "MetaStat",             "MetaLocation", "MetaPlayer", "MetaResource",  "MetaLoot",
        "MetaTutorialSequence", "MetaAvatar",   "MetaCarSlot", "MetaKey",    "MetaIAPProduct", "MetaLootProduct"};
    return order;
}

// Needs a count of at least 1, because count - 1 wraps round for 0. Both bounds are inclusive, so
// a count of 3 gives 0, 1 or 2.
std::size_t Meta::RandomIndex(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(Engine::Random::Generator());
}

namespace {

const char* MessageName(Message message) {
    switch (message) {
        case Message::Awake: return "MetaAwake";
        case Message::Start: return "MetaStart";
        case Message::Update: return "MetaUpdate";
        case Message::Reset: return "MetaReset";
        case Message::StaticAwake: return "MetaStaticAwake";
        case Message::StaticStart: return "MetaStaticStart";
    }
    return "a message";
}

// The two overloads let SendToEach walk component handles and owned objects alike; a component
// that has been destroyed comes out as null and is passed over.
IMetaTarget* TargetOf(const Engine::Handle<IMetaComponent>& component) { return component.Get(); }
IMetaTarget* TargetOf(const std::unique_ptr<MetaObject>& object) { return object.get(); }

void LogFailure(const std::string& what, const std::string& className, const char* reason) {
    Engine::Log::Error("Meta: " + what + " of '" + className + "' failed: " + reason + "; it is skipped");
}

// Sends the message to each receiver on its own: one that throws is logged with its class and
// the reason and passed over, and the others (and the hub's loading) go on.
template <class Range>
void SendToEach(Message message, const Range& receivers) {
    for (const auto& receiver : receivers) {
        IMetaTarget* target = TargetOf(receiver);
        if (!target) continue;
        try {
            MetaReflection::InvokeMessage(message, *target);
        } catch (const std::exception& e) {
            // typeid on the dereferenced target gives its dynamic class, so the log names the
            // concrete class rather than IMetaTarget.
            LogFailure(MessageName(message), Engine::TypeNameOf(typeid(*target)), e.what());
        }
    }
}

// The update message to one receiver whose handler was looked up before; a class the registry
// does not know is sent it the slow way, which reports it.
void SendUpdate(IMetaTarget& target, const MetaClass::InstanceHandler* handler, bool supported) {
    // The handler is dereferenced only when `supported` is true; the entries built with false
    // carry a null handler.
    try {
        if (supported)
            (*handler)(target);
        else
            MetaReflection::InvokeMessage(Message::Update, target);
    } catch (const std::exception& e) {
        LogFailure(MessageName(Message::Update), Engine::TypeNameOf(typeid(target)), e.what());
    }
}

void SendStaticToEach(Message message) {
    // The loop walks its own copy of the record list, so a handler that registers a type cannot
    // invalidate the iteration.
    const std::vector<const MetaReflection::Type*> records = MetaReflection::Types();
    for (const MetaReflection::Type* record : records) {
        const MetaClass::StaticHandler* handler = record->GetStaticMessage(message);
        if (!handler) continue;
        try {
            (*handler)();
        } catch (const std::exception& e) {
            LogFailure(MessageName(message), record->Class().FullName(), e.what());
        }
    }
}

}  // namespace

void Meta::Awake() {
    // The base has to run first: the Enabled() test below reads its verdict on whether this
    // instance is the registered hub.
    Utils::Singleton<Meta>::Awake();
    // A refused duplicate is disabled and on its way out; only the registered hub is the sink.
    if (Enabled()) IMetaChangeSink::SetCurrent(this);
}

// Goes through its stages with a frame between them: gather components, create objects, reset,
// StaticAwake, Awake, read the save, StaticStart, Start. Awake handlers therefore run before saved
// values are applied, and Start handlers after.
Engine::Routine Meta::LoadRoutine() {
    // No step may end the routine: a hub that never finishes loading holds every wait for it.
    m_metaComponents.clear();
    // The cached receivers hold raw pointers taken from the lists being rebuilt, so they are
    // dropped together with them.
    ForgetUpdateReceivers();
    for (IMetaComponent* component : Utils::ComponentExtensions::GetComponentsAs<IMetaComponent>(this)) {
        // A component of an unregistered class has no messages and no persisted fields; it is
        // told once here and left out.
        if (!MetaReflection::TryFindType(*component)) {
            Engine::Log::Error("Meta: the meta component '" + Engine::TypeNameOf(typeid(*component)) +
                               "' is of an unregistered class; it is skipped");
            continue;
        }
        m_metaComponents.emplace_back(component);
    }
    co_await Engine::NextFrame();

    try {
        LoadObjects();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Meta: loading the meta objects failed: ") + e.what());
    }
    co_await Engine::NextFrame();

    // The reset must precede Load(), which puts the saved values over the new game's; after it, a
    // reset would wipe the progress just read.
    MetaReflection::ResetData(m_metaComponents);
    MetaReflection::ResetData(m_metaObjects.Objects());
    co_await Engine::NextFrame();

    SendStaticToEach(Message::StaticAwake);
    co_await Engine::NextFrame();

    SendToEach(Message::Awake, m_metaComponents);
    SendToEach(Message::Awake, m_metaObjects.Objects());
    co_await Engine::NextFrame();

    try {
        // The result is not needed here: a missing file simply leaves the new game's values, and
        // damage has been logged by KeepDamagedSave().
        Load();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Meta: reading the save file failed: ") + e.what());
    }
    // Switched on only after the save has been read, so that filling in fields does not count as
    // changes. It is also set when reading failed, and before the Start messages, whose changes do
    // count.
    m_eventsEnabled = true;
    co_await Engine::NextFrame();

    SendStaticToEach(Message::StaticStart);
    co_await Engine::NextFrame();

    SendToEach(Message::Start, m_metaComponents);
    SendToEach(Message::Start, m_metaObjects.Objects());
    // Set last, because Update() returns early until then; no receiver gets an update message
    // before its Start.
    m_loaded = true;
}

// Works in two passes: create and sort all objects and hand them to m_metaObjects, then read their
// fields. The order made here is the order of the collection that the messages later walk.
void Meta::LoadObjects() {
    struct Loaded {
        std::unique_ptr<MetaObject> object;
        // Points into the local `assets` vector, which is const and outlives both passes, so the
        // pointer stays valid while entries are sorted and moved.
        const nlohmann::json* asset;
        std::size_t group;
    };
    const std::vector<Engine::JsonAsset> assets = Engine::Resources::LoadAllJson(resourcesPath);
    const std::vector<const MetaReflection::Type*>& registered = MetaReflection::Types();
    // Ranks an object by its class: the position in classGroupOrder if the class is named there,
    // otherwise the length of that list plus its place among the registered types. With 18 names
    // listed, the third registered type, if unlisted, gets 18 + 2 = 20. A type not found in the
    // registry comes after them all.
    const auto groupOf = [this, &registered](const MetaObject& object) {
        const std::string name = SimpleClassName(Engine::TypeNameOf(object));
        const auto named = std::find(classGroupOrder.begin(), classGroupOrder.end(), name);
        if (named != classGroupOrder.end()) return static_cast<std::size_t>(named - classGroupOrder.begin());
        const auto index = std::find_if(registered.begin(), registered.end(), [&object](const auto* record) {
            return record->Class().Type() == std::type_index(typeid(object));
        });
        return classGroupOrder.size() + static_cast<std::size_t>(index - registered.begin());
    };
    std::vector<Loaded> loaded;
    loaded.reserve(assets.size());
    for (const Engine::JsonAsset& asset : assets) {
        std::unique_ptr<MetaObject> object = MetaJsonReader::Create(asset.json, asset.name);
        // An asset that yields no object is left out here and does not add to the damaged count
        // below.
        if (!object) continue;
        // Computed before the object is moved into the entry, since groupOf() needs to look at it.
        const std::size_t group = groupOf(*object);
        loaded.push_back(Loaded{std::move(object), &asset.json, group});
    }
    // Sorts by group, then by name; being stable, it keeps the loading order for names that
    // compare equal.
    std::stable_sort(loaded.begin(), loaded.end(), [](const Loaded& a, const Loaded& b) {
        if (a.group != b.group) return a.group < b.group;
        return MetaObject::CompareNames(a.object->metaID(), b.object->metaID()) < 0;
    });
    std::vector<std::pair<MetaObject*, const nlohmann::json*>> toRead;
    toRead.reserve(loaded.size());
    // Ownership passes to m_metaObjects, while the address that Add returns is kept with its asset
    // for the reading pass.
    for (Loaded& entry : loaded) toRead.emplace_back(&m_metaObjects.Add(std::move(entry.object)), entry.asset);
    // Every object exists before any is read, so that references may name any asset.
    std::size_t damaged = 0;
    // The loop does not stop at the first failure, so one start tries every asset and the error
    // gives the full count.
    for (const auto& [object, asset] : toRead)
        if (!MetaJsonReader::ReadFields(*object, *asset, m_metaObjects)) ++damaged;
    if (damaged > 0) {
        Engine::Log::Error("Meta: " + std::to_string(damaged) + (damaged == 1 ? " asset" : " assets") + " of '" +
                           resourcesPath + "' cannot be read; the game does not start");
        if (Engine::Runtime* runtime = Engine::Runtime::Current()) runtime->RequestQuit(1);
    }
}

// The messages go out before the save is considered, so changes made by handlers in this frame are
// part of the document built at its end.
void Meta::Update() {
    if (!m_loaded) return;
    SendUpdateToComponents();
    SendUpdateToObjects();
    // Collected before the flag is tested: a write found to have failed sets m_saveNeeded and is
    // tried again in this same frame.
    CollectSaveOutcome();
    // The flag is cleared only when a document was handed over. If building it failed or saving is
    // stopped, the flag stays set.
    if (m_saveNeeded) m_saveNeeded = !SaveInBackground();
}

void Meta::ForgetUpdateReceivers() {
    m_componentReceivers.clear();
    m_componentReceiversBuilt = false;
    m_updateReceivers.clear();
    m_updateReceiversBuilt = false;
}

// Looks the handlers up once and reuses the list until the reflection version changes or
// ForgetUpdateReceivers() drops it, which spares a registry search for each component in each
// frame.
void Meta::SendUpdateToComponents() {
    const uint64_t version = Utils::Reflection::Version();
    if (!m_componentReceiversBuilt || m_componentReceiversVersion != version) {
        m_componentReceivers.clear();
        for (const Engine::Handle<IMetaComponent>& handle : m_metaComponents) {
            IMetaComponent* component = handle.Get();
            if (!component) continue;
            IMetaTarget* target = component;
            const MetaReflection::Type* record = MetaReflection::TryFindType(typeid(*target));
            if (!record) {
                // Kept in the list without a handler, so that SendUpdate takes the slow way for it
                // and the unknown class is reported.
                m_componentReceivers.push_back({handle, target, nullptr, false});
                continue;
            }
            // A registered class without an update handler gets no entry and so costs nothing in
            // later frames.
            if (const MetaClass::InstanceHandler* handler = record->UpdateMessage())
                m_componentReceivers.push_back({handle, target, handler, true});
        }
        m_componentReceiversBuilt = true;
        m_componentReceiversVersion = version;
    }
    // A component may be destroyed after the list was built, even by a receiver earlier in this
    // loop; the raw target is used only once the handle says it is alive.
    for (const ComponentReceiver& receiver : m_componentReceivers)
        if (receiver.alive.GetObject()) SendUpdate(*receiver.target, receiver.handler, receiver.supported);
}

// Works like the component version, but also rebuilds when the number of objects changes. The
// entries need no handle because m_metaObjects owns the objects; clearing it calls for
// ForgetUpdateReceivers() as well.
void Meta::SendUpdateToObjects() {
    const auto& objects = m_metaObjects.Objects();
    const uint64_t version = Utils::Reflection::Version();
    if (!m_updateReceiversBuilt || m_updateVersion != version || m_updateObjectCount != objects.size()) {
        m_updateReceivers.clear();
        for (const auto& object : objects) {
            if (!object) continue;
            const MetaReflection::Type* record = MetaReflection::TryFindType(typeid(*object));
            if (!record) {
                m_updateReceivers.push_back({object.get(), nullptr, false});
                continue;
            }
            if (const MetaClass::InstanceHandler* handler = record->UpdateMessage())
                m_updateReceivers.push_back({object.get(), handler, true});
        }
        m_updateReceiversBuilt = true;
        m_updateVersion = Utils::Reflection::Version();
        m_updateObjectCount = objects.size();
    }
    for (const UpdateReceiver& receiver : m_updateReceivers) SendUpdate(*receiver.object, receiver.handler, receiver.supported);
}

void Meta::OnFinalize() {
    // Must come before the test below, as the outcome it collects can set m_saveNeeded again for a
    // write that failed.
    FinishSaves();
    // Save() waits for its write, since no later frame would collect the outcome of a background
    // one.
    if (m_saveNeeded) m_saveNeeded = !Save();
    // The comparison keeps an instance that is not the current sink, such as a refused duplicate,
    // from clearing the real hub's registration.
    if (IMetaChangeSink::Current() == this) IMetaChangeSink::SetCurrent(nullptr);
    Utils::Singleton<Meta>::OnFinalize();
}

// Searches in list order and returns the first live component with this identifier, or null;
// destroyed ones are passed over.
IMetaComponent* Meta::FindComponent(std::string_view metaID) const {
    for (const Engine::Handle<IMetaComponent>& handle : m_metaComponents)
        if (IMetaComponent* component = handle.Get(); component && component->metaID() == metaID) return component;
    return nullptr;
}

std::vector<IMetaComponent*> Meta::MetaComponents() const {
    std::vector<IMetaComponent*> present;
    for (const Engine::Handle<IMetaComponent>& handle : m_metaComponents)
        if (IMetaComponent* component = handle.Get()) present.push_back(component);
    return present;
}

void Meta::Invoke(const MetaLink& link, MetaActionType actionType) { link.Invoke(actionType); }

void Meta::Invoke(const std::vector<MetaLink>& links, MetaActionType actionType) {
    for (const MetaLink& link : links) link.Invoke(actionType);
}

// False tells the caller that there is no initialised hub and the request was dropped.
bool Meta::RequestSaveIfHasInstance() {
    if (!Initialized()) return false;
    Instance()->RequestSave();
    return true;
}

bool Meta::RemoveSave() {
    // A write in flight would bring the file back.
    if (Instantiated()) EarlyInstance()->m_saveWorker.Wait();
    return Engine::RemoveFile(SaveFilePath());
}

// False without a hub and also while the hub is loading, until LoadRoutine has dealt with the save
// file.
bool Meta::AreEventsEnabled() {
    const Meta* hub = Instantiated() ? EarlyInstance() : nullptr;
    return hub && hub->m_eventsEnabled;
}

std::filesystem::path Meta::SaveFilePath() { return MetaSaveFile::Path(); }

std::vector<IMetaTarget*> Meta::ComponentTargets() const {
    std::vector<IMetaTarget*> targets;
    for (IMetaComponent* component : MetaComponents()) targets.push_back(component);
    return targets;
}

std::vector<IMetaTarget*> Meta::ObjectTargets() const {
    std::vector<IMetaTarget*> targets;
    targets.reserve(m_metaObjects.Count());
    for (const auto& object : m_metaObjects.Objects()) targets.push_back(object.get());
    return targets;
}

void Meta::Save(MetaXmlWriter& xml) const { MetaSaveDocument::Save(xml, ComponentTargets(), ObjectTargets()); }

std::string Meta::SaveDocument() const {
    MetaXmlWriter xml;
    // Reserves the last document's size plus an eighth and 256 bytes, so that a slightly grown
    // document fits without reallocating: after 8,000 bytes it asks for 8,000 + 1,000 + 256 =
    // 9,256.
    xml.Reserve(m_lastDocumentSize + m_lastDocumentSize / 8 + 256);
    Save(xml);
    return xml.TakeDocument();
}

void Meta::StopSaving() {
    // The flag goes up first so that no new save can start, then the running write is waited for.
    // Its outcome is thrown away, because a failure collected later would ask for another save.
    m_savingStopped = true;
    m_saveWorker.Wait();
    (void)m_saveWorker.TakeOutcome();
    m_saveNeeded = false;
}

// Builds the document on the calling thread and gives the worker only the finished string, so the
// write does not read objects that the game is changing. True means handed over, not yet written.
bool Meta::SaveInBackground() {
    if (m_savingStopped) return false;
    try {
        std::string document = SaveDocument();
        // Taken before the move, after which the string's size is no longer meaningful.
        m_lastDocumentSize = document.size();
        m_saveWorker.Submit(std::move(document));
        return true;
    } catch (const std::exception& e) {
        ReportSaveOutcome(false, std::string("the document could not be built: ") + e.what());
        return false;
    }
}

// Saves and waits for the result. Unlike the background way it leaves m_saveNeeded alone;
// OnFinalize sets that from the returned value.
bool Meta::Save() {
    if (m_savingStopped) return false;
    // Earlier writes are finished and their outcome taken first, so that the outcome read below
    // belongs to this document.
    FinishSaves();
    if (!SaveInBackground()) return false;
    m_saveWorker.Wait();
    const std::optional<MetaSaveWorker::Outcome> outcome = m_saveWorker.TakeOutcome();
    // A missing outcome counts as a failure, with its own message in place of the worker's.
    const bool ok = outcome && outcome->ok;
    ReportSaveOutcome(ok, outcome ? outcome->error : std::string("the save worker gave no outcome"));
    return ok;
}

void Meta::FinishSaves() {
    m_saveWorker.Wait();
    CollectSaveOutcome();
}

void Meta::CollectSaveOutcome() {
    const std::optional<MetaSaveWorker::Outcome> outcome = m_saveWorker.TakeOutcome();
    if (!outcome) return;
    ReportSaveOutcome(outcome->ok, outcome->error);
    // A failed write asks for another save unless the outcome says that a newer one is on its way,
    // which makes the retry needless.
    if (!outcome->ok && !outcome->newerComing) m_saveNeeded = true;
}

// Warns only at the first failure in a row, since a full disk would otherwise fill the log with
// retries; a success arms the warning again. Failure, failure, success, failure gives two
// warnings.
void Meta::ReportSaveOutcome(bool ok, const std::string& error) {
    if (ok) {
        m_writeFailureLogged = false;
    } else if (!m_writeFailureLogged) {
        m_writeFailureLogged = true;
        Engine::Log::Warning("Meta: the progress could not be saved (" + error +
                                 "); it is kept in memory and the save is tried again",
                             this);
    }
}

bool Meta::WriteSaveFile(std::string_view document, std::string& error) {
    return MetaSaveFile::Write(SaveFilePath(), document, &error);
}

// True only when the file was read whole and each value was usable. A missing file returns false
// without a warning; damage also returns false, but whatever could be read has been applied by
// then.
bool Meta::Load(std::string* error) {
    MetaSaveFile::ReadResult file = MetaSaveFile::Read(SaveFilePath());
    if (file.status == MetaSaveFile::Status::Missing) {
        if (error) *error = file.error;
        return false;
    }
    // The document is parsed even when the file's status is not Ok, so that the progress before
    // the damage is still used.
    MetaXmlReader xml(file.document);
    std::string documentError;
    std::vector<std::string> unreadable;
    const bool read = Load(xml, &documentError, &unreadable);
    std::string damage;
    // The file's own error takes precedence, so a parse error is told only when the file itself
    // was read without fault.
    if (file.status != MetaSaveFile::Status::Ok) damage = file.error;
    else if (!read) damage = "The save file " + SaveFilePath().string() + " is damaged: " + documentError;
    if (!unreadable.empty()) {
        // A value the game cannot read (a count that is no number) is damage like a cut file:
        // the field keeps the new game's value, and the file as it was is kept.
        const bool several = unreadable.size() > 1;
        // Names the first field and counts the rest: three unreadable fields give the first name
        // "and 2 more".
        const std::string fields = unreadable.front() + (several ? " and " + std::to_string(unreadable.size() - 1) + " more" : "");
        // Starts the message if nothing else was wrong, otherwise joins on with "; " so that both
        // kinds of damage reach one warning.
        damage += (damage.empty() ? "The save file " + SaveFilePath().string() + " is damaged: " : std::string("; ")) +
                  fields + ", which cannot be read and " + (several ? "keep" : "keeps") + " the new game's value";
    }
    if (damage.empty()) return true;
    KeepDamagedSave(damage);
    if (error) *error = damage;
    return false;
}

void Meta::KeepDamagedSave(const std::string& damage) {
    // The next save replaces the file: what is left of the progress in it is kept beside it.
    std::string failure;
    // Failing to keep the copy does not stop the loading; it only changes the wording of the
    // warning.
    const std::optional<std::filesystem::path> kept = MetaSaveFile::KeepDamaged(SaveFilePath(), &failure);
    Engine::Log::Warning("Meta: " + damage + "; what could be read is used, and " +
                             (kept ? "the file is kept as " + kept->string()
                                   : "the file could not be kept (" + failure + ")"),
                         this);
}

bool Meta::Load(MetaXmlReader& xml, std::string* error, std::vector<std::string>* unreadable) {
    // Saved objects are looked up in m_metaObjects and components through FindComponent(), which
    // gives null for an identifier no live component has.
    return MetaSaveDocument::Load(
        xml, m_metaObjects, [this](std::string_view id) -> IMetaTarget* { return FindComponent(id); }, error,
        unreadable);
}

// Only marks that a save is needed; Update() writes later, so many changes within one frame lead
// to a single document.
void Meta::OnPropertyChanged(MetaObject& metaObject, const std::string& propertyName) {
    m_listeners.Dispatch(metaObject, propertyName);
    m_saveNeeded = true;
}

void Meta::AddObjectListener(MetaObject& metaObject, MetaAction action) {
    // While the application quits the call does nothing, so objects being torn down can still use
    // it without reaching for the hub. The other listener methods below keep the same guard.
    if (IsApplicationQuiting()) return;
    EarlyInstance()->m_listeners.AddObjectListener(metaObject, std::move(action));
}

void Meta::RemObjectListener(MetaObject& metaObject, const MetaAction& action) {
    if (IsApplicationQuiting()) return;
    EarlyInstance()->m_listeners.RemObjectListener(metaObject, action);
}

void Meta::AddObjectPropertyListener(MetaObject& metaObject, const std::string& metaProperty, MetaAction action) {
    if (IsApplicationQuiting()) return;
    EarlyInstance()->m_listeners.AddObjectPropertyListener(metaObject, metaProperty, std::move(action));
}

void Meta::RemObjectPropertyListener(MetaObject& metaObject, const std::string& metaProperty,
                                     const MetaAction& action) {
    if (IsApplicationQuiting()) return;
    EarlyInstance()->m_listeners.RemObjectPropertyListener(metaObject, metaProperty, action);
}

void Meta::AddTypeListener(std::type_index metaType, MetaAction action) {
    if (IsApplicationQuiting()) return;
    EarlyInstance()->m_listeners.AddTypeListener(metaType, std::move(action));
}

void Meta::RemTypeListener(std::type_index metaType, const MetaAction& action) {
    if (IsApplicationQuiting()) return;
    EarlyInstance()->m_listeners.RemTypeListener(metaType, action);
}

void Meta::AddTypePropertyListener(std::type_index metaType, const std::string& metaProperty, MetaAction action) {
    if (IsApplicationQuiting()) return;
    EarlyInstance()->m_listeners.AddTypePropertyListener(metaType, metaProperty, std::move(action));
}

void Meta::RemTypePropertyListener(std::type_index metaType, const std::string& metaProperty,
                                   const MetaAction& action) {
    if (IsApplicationQuiting()) return;
    EarlyInstance()->m_listeners.RemTypePropertyListener(metaType, metaProperty, action);
}

void Meta::Reset() {
    // Subscribed before the load is started, so the scene change cannot be missed. The reset
    // itself happens in the handler, once the active scene has changed.
    Engine::SceneManager::ActiveSceneChanged().Add(this, &Meta::OnResetSceneChanged);
    Engine::SceneManager::LoadSceneAsync(0);
}

void Meta::OnResetSceneChanged(Engine::Scene*, Engine::Scene*) {
    // Unsubscribes first, so one Reset() leads to one run and later scene changes do not wipe the
    // progress.
    Engine::SceneManager::ActiveSceneChanged().Remove(this, &Meta::OnResetSceneChanged);
    // Makes Update() return early, so that no update message or background save runs on data that
    // is being cleared.
    m_loaded = false;
    RemoveSave();
    // The handlers run before ResetData and so can still see the values that the reset is about to
    // replace.
    SendToEach(Message::Reset, m_metaComponents);
    SendToEach(Message::Reset, m_metaObjects.Objects());
    MetaReflection::ResetData(m_metaComponents);
    MetaReflection::ResetData(m_metaObjects.Objects());
    // Listeners are registered against particular objects, so they go before the objects are
    // destroyed in the next step.
    m_listeners.Clear();
    m_metaObjects.Clear();
    m_metaComponents.clear();
    // The object receivers hold raw pointers to the objects just destroyed and must not outlive
    // them.
    ForgetUpdateReceivers();
    // Cleared after the handlers, which may have set it by changing properties; left set, it would
    // make OnFinalize write the removed save file again.
    m_saveNeeded = false;
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) runtime->RequestQuit();
}

}  // namespace VL::MetaSystem
