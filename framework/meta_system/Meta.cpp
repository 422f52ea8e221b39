#include "framework/meta_system/Meta.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Resources.h"
#include "framework/meta_system/MetaJsonReader.h"
#include "framework/meta_system/MetaReflection.h"
#include "framework/meta_system/MetaSaveFile.h"
#include "framework/meta_system/MetaXmlReader.h"
#include "framework/meta_system/MetaXmlWriter.h"
#include "framework/utils/ComponentExtensions.h"

namespace VL::MetaSystem {

using Message = MetaReflection::Message;

const std::vector<std::string>& Meta::DefaultClassGroupOrder() {
    static const std::vector<std::string> order = {
        "MetaAbility",  "MetaPartItem",         "MetaCar",    "MetaChunk",   "MetaWave",       "MetaStage",
        "MetaXpItem",   "MetaStat",             "MetaLocation", "MetaPlayer", "MetaResource",  "MetaLoot",
        "MetaTutorialSequence", "MetaAvatar",   "MetaCarSlot", "MetaKey",    "MetaIAPProduct", "MetaLootProduct"};
    return order;
}

std::size_t Meta::RandomIndex(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(Engine::Random::Generator());
}

void Meta::Awake() {
    Utils::Singleton<Meta>::Awake();
    // A refused duplicate is disabled and on its way out; only the registered hub is the sink.
    if (Enabled()) IMetaChangeSink::SetCurrent(this);
}

Engine::Routine Meta::LoadRoutine() {
    m_metaComponents.clear();
    for (IMetaComponent* component : Utils::ComponentExtensions::GetComponentsAs<IMetaComponent>(this))
        m_metaComponents.emplace_back(component);
    co_await Engine::NextFrame();

    LoadObjects();
    co_await Engine::NextFrame();

    MetaReflection::ResetData(m_metaComponents);
    MetaReflection::ResetData(m_metaObjects.Objects());
    co_await Engine::NextFrame();

    MetaReflection::InvokeStaticMessage(Message::StaticAwake);
    co_await Engine::NextFrame();

    MetaReflection::InvokeMessage(Message::Awake, m_metaComponents);
    MetaReflection::InvokeMessage(Message::Awake, m_metaObjects.Objects());
    co_await Engine::NextFrame();

    Load();
    m_eventsEnabled = true;
    co_await Engine::NextFrame();

    MetaReflection::InvokeStaticMessage(Message::StaticStart);
    co_await Engine::NextFrame();

    MetaReflection::InvokeMessage(Message::Start, m_metaComponents);
    MetaReflection::InvokeMessage(Message::Start, m_metaObjects.Objects());
    m_loaded = true;
}

void Meta::LoadObjects() {
    struct Loaded {
        std::unique_ptr<MetaObject> object;
        const nlohmann::json* asset;
        std::size_t group;
    };
    const std::vector<Engine::JsonAsset> assets = Engine::Resources::LoadAllJson(resourcesPath);
    const std::vector<const MetaReflection::Type*>& registered = MetaReflection::Types();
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
        if (!object) continue;
        const std::size_t group = groupOf(*object);
        loaded.push_back(Loaded{std::move(object), &asset.json, group});
    }
    std::stable_sort(loaded.begin(), loaded.end(), [](const Loaded& a, const Loaded& b) {
        if (a.group != b.group) return a.group < b.group;
        return MetaObject::CompareNames(a.object->metaID(), b.object->metaID()) < 0;
    });
    std::vector<std::pair<MetaObject*, const nlohmann::json*>> toRead;
    toRead.reserve(loaded.size());
    for (Loaded& entry : loaded) toRead.emplace_back(&m_metaObjects.Add(std::move(entry.object)), entry.asset);
    // Every object exists before any is read, so that references may name any asset.
    for (const auto& [object, asset] : toRead) MetaJsonReader::ReadFields(*object, *asset, m_metaObjects);
}

void Meta::Update() {
    if (!m_loaded) return;
    MetaReflection::InvokeMessage(Message::Update, m_metaComponents);
    MetaReflection::InvokeMessage(Message::Update, m_metaObjects.Objects());
    CollectSaveOutcome();
    if (m_saveNeeded) m_saveNeeded = !SaveInBackground();
}

void Meta::OnFinalize() {
    FinishSaves();
    if (m_saveNeeded) m_saveNeeded = !Save();
    if (IMetaChangeSink::Current() == this) IMetaChangeSink::SetCurrent(nullptr);
    Utils::Singleton<Meta>::OnFinalize();
}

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
    xml.Reserve(m_lastDocumentSize + m_lastDocumentSize / 8 + 256);
    Save(xml);
    return xml.TakeDocument();
}

bool Meta::SaveInBackground() {
    try {
        std::string document = SaveDocument();
        m_lastDocumentSize = document.size();
        m_saveWorker.Submit(std::move(document));
        return true;
    } catch (const std::exception& e) {
        ReportSaveOutcome(false, std::string("the document could not be built: ") + e.what());
        return false;
    }
}

bool Meta::Save() {
    FinishSaves();
    if (!SaveInBackground()) return false;
    m_saveWorker.Wait();
    const std::optional<MetaSaveWorker::Outcome> outcome = m_saveWorker.TakeOutcome();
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
    if (!outcome->ok && !outcome->newerComing) m_saveNeeded = true;
}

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

bool Meta::Load(std::string* error) {
    MetaSaveFile::ReadResult file = MetaSaveFile::Read(SaveFilePath());
    if (file.status == MetaSaveFile::Status::Missing) {
        if (error) *error = file.error;
        return false;
    }
    MetaXmlReader xml(file.document);
    std::string documentError;
    const bool read = Load(xml, &documentError);
    std::string damage;
    if (file.status != MetaSaveFile::Status::Ok) damage = file.error;
    else if (!read) damage = "The save file " + SaveFilePath().string() + " is damaged: " + documentError;
    if (damage.empty()) return true;
    KeepDamagedSave(damage);
    if (error) *error = damage;
    return false;
}

void Meta::KeepDamagedSave(const std::string& damage) {
    // The next save replaces the file: what is left of the progress in it is kept beside it.
    std::string failure;
    const std::optional<std::filesystem::path> kept = MetaSaveFile::KeepDamaged(SaveFilePath(), &failure);
    Engine::Log::Warning("Meta: " + damage + "; what could be read is used, and " +
                             (kept ? "the file is kept as " + kept->string()
                                   : "the file could not be kept (" + failure + ")"),
                         this);
}

bool Meta::Load(MetaXmlReader& xml, std::string* error) {
    return MetaSaveDocument::Load(
        xml, m_metaObjects, [this](std::string_view id) -> IMetaTarget* { return FindComponent(id); }, error);
}

void Meta::OnPropertyChanged(MetaObject& metaObject, const std::string& propertyName) {
    m_listeners.Dispatch(metaObject, propertyName);
    m_saveNeeded = true;
}

void Meta::AddObjectListener(MetaObject& metaObject, MetaAction action) {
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
    Engine::SceneManager::ActiveSceneChanged().Add(this, &Meta::OnResetSceneChanged);
    Engine::SceneManager::LoadSceneAsync(0);
}

void Meta::OnResetSceneChanged(Engine::Scene*, Engine::Scene*) {
    Engine::SceneManager::ActiveSceneChanged().Remove(this, &Meta::OnResetSceneChanged);
    m_loaded = false;
    RemoveSave();
    MetaReflection::InvokeMessage(Message::Reset, m_metaComponents);
    MetaReflection::InvokeMessage(Message::Reset, m_metaObjects.Objects());
    MetaReflection::ResetData(m_metaComponents);
    MetaReflection::ResetData(m_metaObjects.Objects());
    m_listeners.Clear();
    m_metaObjects.Clear();
    m_metaComponents.clear();
    m_saveNeeded = false;
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) runtime->RequestQuit();
}

}  // namespace VL::MetaSystem
