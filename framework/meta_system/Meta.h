#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "framework/meta_system/IMetaChangeSink.h"
#include "framework/meta_system/IMetaObject.h"
#include "framework/meta_system/MetaAction.h"
#include "framework/meta_system/MetaComponent.h"
#include "framework/meta_system/MetaLink.h"
#include "framework/meta_system/MetaListeners.h"
#include "framework/meta_system/MetaObjectRegistry.h"
#include "framework/meta_system/MetaSaveDocument.h"
#include "framework/meta_system/MetaSaveWorker.h"
#include "framework/utils/Singleton.h"

namespace VL::MetaSystem {

// The meta hub: the persistent manager that owns the meta model for the whole run. It sits on
// one scene object with the meta components (MetaComponent<T>); add the components before the
// hub (or build the object in a scene builder), since the hub collects them in its creation
// step, and set its settings before the frame after its creation.
//
// Loading takes eight consecutive frames, one step each; step 0 runs in the creation step:
//   0 collect the meta components of the hub's own object, in component order;
//   1 load every meta object asset of `resourcesPath`, grouped by class (classGroupOrder,
//     then registration order) and by asset name within a class (MetaObject::CompareNames);
//   2 reset the persisted fields of the components, then of the objects;
//   3 StaticAwake to every registered class;  4 Awake to the components, then the objects;
//   5 read the save file (a missing or damaged one leaves the defaults, or what precedes the
//     damage); change events are on from here;
//   6 StaticStart;  7 Start to the components, then the objects; the hub is loaded and
//     becomes Instance.
// No receiver can stop the loading: a handler that throws is logged as an error with its class
// and the reason and passed over (the others still get the message), and a meta component of an
// unregistered class is logged once in step 0 and left out of the hub's components.
// Then each frame's update step sends Update to the components and objects and, when a save
// is needed, builds the document once and hands it to the save worker, which compresses and
// writes it on its own thread (MetaSaveWorker: one write in flight, the newest document
// waiting). A failed write comes back to the update step and is retried in every later frame
// until one succeeds. Quitting waits for the worker, then writes a save still pending once.
//
// The hub is the change sink of the meta objects (IMetaChangeSink): it calls the listeners of
// each change and marks that a save is needed. Main thread only.
class Meta : public Utils::Singleton<Meta>, public IMetaChangeSink, public IMetaObjectFinder, public MetaSaveNames {
public:
    Meta() = default;
    // The hub owns the meta objects; it is never copied (Instantiate refuses it).
    Meta(const Meta&) = delete;
    Meta& operator=(const Meta&) = delete;

    // Import setting of the data workbook; not used at run time.
    std::string workbook;
    // Import setting, the folder of the generated assets; not used at run time.
    std::string assetsPath;
    // The resource folder (under Resources/) that holds every meta object asset.
    std::string resourcesPath = "Meta";
    // The order of the class groups of step 1, by simple class name; classes not named here
    // follow in the registry's order.
    std::vector<std::string> classGroupOrder = DefaultClassGroupOrder();

    // The game's class groups: MetaAbility, MetaPartItem, MetaCar, MetaChunk, MetaWave,
    // MetaStage, MetaXpItem, MetaStat, MetaLocation, MetaPlayer, MetaResource, MetaLoot,
    // MetaTutorialSequence, MetaAvatar, MetaCarSlot, MetaKey, MetaIAPProduct, MetaLootProduct.
    static const std::vector<std::string>& DefaultClassGroupOrder();

    // Look-ups, valid once step 1 has run.
    // The first object in load order named exactly `metaID` (case included), or null.
    MetaObject* FindObject(std::string_view metaID) const override { return m_metaObjects.FindObject(metaID); }
    // The same, trying first the object after the one `cursor` found last (the save file
    // names the objects in load order).
    MetaObject* FindNextObject(std::string_view metaID, std::size_t& cursor) const override {
        return m_metaObjects.FindNextObject(metaID, cursor);
    }
    // Every loaded object that is a T (derived classes included), in load order.
    template <class T>
    std::vector<T*> FindObjects() const {
        return m_metaObjects.FindObjects<T>();
    }
    // One of FindObjects<T>(), chosen uniformly with the platform's random source (not the
    // program's reproducible one); null when there is none.
    template <class T>
    T* FindRandomObject() const {
        const std::vector<T*> found = FindObjects<T>();
        return found.empty() ? nullptr : found[RandomIndex(found.size())];
    }
    // The first component whose metaID (its class name) is exactly `metaID`, or null.
    IMetaComponent* FindComponent(std::string_view metaID) const;
    // Applies a link (MetaLink::Invoke), or each link of a list in order.
    void Invoke(const MetaLink& link, MetaActionType actionType);
    void Invoke(const std::vector<MetaLink>& links, MetaActionType actionType);
    bool IsLoading() const { return !m_loaded; }

    // The loaded objects in load order, and the components of step 0 still present.
    const std::vector<std::unique_ptr<MetaObject>>& MetaObjects() const { return m_metaObjects.Objects(); }
    std::vector<IMetaComponent*> MetaComponents() const;

    // Saving.
    // Marks that the file must be written; it is, at the next update step after loading.
    void RequestSave() { m_saveNeeded = true; }
    // When the hub is initialised, marks its save and returns true; otherwise false.
    static bool RequestSaveIfHasInstance();
    // Writes the file at once (waiting for the worker); a save stays needed exactly when the
    // write failed.
    void ForceSave() { m_saveNeeded = !Save(); }
    // Waits until the documents handed to the save worker are written, and takes their
    // outcome as the update step does: a failure marks the save as needed again.
    void FinishSaves();
    // Deletes the save file, once the registered hub's worker has finished writing. True when
    // it is gone (or there was none); leaves the objects and the save mark as they are.
    static bool RemoveSave();
    bool SaveNeeded() const { return m_saveNeeded; }
    // Ends saving for the rest of the hub's life: waits for a write in flight, drops a pending
    // save, and from then on Save and the update step write nothing (Save returns false), the
    // one at quitting included. For a reset of the saved state that must not be undone.
    void StopSaving();
    bool SavingStopped() const { return m_savingStopped; }
    // The change events of the registered hub are on; false when there is no hub.
    static bool AreEventsEnabled();
    // The persistent data folder followed by "/meta.save".
    static std::filesystem::path SaveFilePath();

    // Builds the whole document in memory, then writes the file atomically through the worker
    // and waits for it. True on success. A failure is logged once as a warning, and again
    // only after a write has succeeded.
    bool Save();
    // Reads the file and assigns what it holds (fields are assigned directly, without change
    // steps). True when the whole document was read; false for a missing file (at once) and
    // for a damaged one, of which everything before the damage is applied. A value no field
    // can take (a count that is no number) is damage too: that field keeps the new game's
    // value, the others are read. A damaged file is kept beside (KeepDamagedSave) with one
    // warning naming the damage. `error` (when given) says why.
    bool Load(std::string* error = nullptr);
    // The document level: writes the document of the current model, reads one
    // (MetaSaveDocument::Load).
    void Save(MetaXmlWriter& xml) const;
    std::string SaveDocument() const;
    bool Load(MetaXmlReader& xml, std::string* error = nullptr, std::vector<std::string>* unreadable = nullptr);

    // Change listeners. While the application quits each returns at once; otherwise it acts
    // on the registered hub. Adding appends to the key's list; removing takes out the first
    // equal action of the list. Keys: the object (or exact class) and the property name,
    // exactly, or any property for the forms without a name.
    static void AddObjectListener(MetaObject& metaObject, MetaAction action);
    static void RemObjectListener(MetaObject& metaObject, const MetaAction& action);
    static void AddObjectPropertyListener(MetaObject& metaObject, const std::string& metaProperty, MetaAction action);
    static void RemObjectPropertyListener(MetaObject& metaObject, const std::string& metaProperty,
                                          const MetaAction& action);
    static void AddTypeListener(std::type_index metaType, MetaAction action);
    static void RemTypeListener(std::type_index metaType, const MetaAction& action);
    static void AddTypePropertyListener(std::type_index metaType, const std::string& metaProperty, MetaAction action);
    static void RemTypePropertyListener(std::type_index metaType, const std::string& metaProperty,
                                        const MetaAction& action);

    // The change sink: events are off until the save file has been read; each change calls
    // the listeners (MetaListeners::Dispatch), then marks the save.
    bool EventsEnabled() const override { return m_eventsEnabled; }
    void OnPropertyChanged(MetaObject& metaObject, const std::string& propertyName) override;

    // Returns the whole model to its defaults and quits: loads the scene of build index 0
    // and, when the active scene has changed, deletes the save file, sends Reset, resets the
    // persisted fields, clears the listeners, unloads the objects and asks the program to end.
    void Reset();

    void Awake() override;
    // The update step.
    void Update() override;
    // A write still in flight ends before the hub does.
    void OnDestroy() override { m_saveWorker.Wait(); }

protected:
    Engine::Routine OnInitialize() override { return LoadRoutine(); }
    void OnFinalize() override;

    // Writes the document to the save file; the seam through which tests fail writes. Runs
    // on the save worker's thread.
    virtual bool WriteSaveFile(std::string_view document, std::string& error);

private:
    Engine::Routine LoadRoutine();
    // Step 1. A field of an asset that cannot be read (each logged, naming asset and field)
    // refuses the start: the program is asked to end with status 1, since the game would
    // otherwise play on data it does not hold (a car of no hit points, say).
    void LoadObjects();
    std::vector<IMetaTarget*> ComponentTargets() const;
    std::vector<IMetaTarget*> ObjectTargets() const;
    void OnResetSceneChanged(Engine::Scene* previous, Engine::Scene* next);
    static std::size_t RandomIndex(std::size_t count);
    // Builds the document and hands it to the worker; false when it could not be built.
    bool SaveInBackground();
    // Takes the worker's outcome: logs a failure, and marks the save as needed again when no
    // newer write is coming.
    void CollectSaveOutcome();
    void ReportSaveOutcome(bool ok, const std::string& error);
    // Keeps a damaged save file beside it (MetaSaveFile::KeepDamaged) and warns.
    void KeepDamagedSave(const std::string& damage);

    // The update message to the meta components, then to the meta objects, each frame: the
    // handler of each receiver's class is looked up once (both lists are fixed once loaded) and
    // again when the registry changes or a list is rebuilt. A component destroyed since is passed
    // over, as before.
    void SendUpdateToComponents();
    void SendUpdateToObjects();
    // Forgets both receiver lists; called wherever the components or objects are replaced.
    void ForgetUpdateReceivers();
    struct UpdateReceiver {
        MetaObject* object = nullptr;
        // Null for a class without an update handler; `supported` false for a class the
        // registry does not know, which is sent the message the slow way to report it.
        const std::function<void(IMetaTarget&)>* handler = nullptr;
        bool supported = true;
    };
    struct ComponentReceiver {
        // Tells whether the component still exists; the target is only touched while it does.
        Engine::HandleBase alive;
        IMetaTarget* target = nullptr;
        const std::function<void(IMetaTarget&)>* handler = nullptr;
        bool supported = true;
    };

    MetaObjectRegistry m_metaObjects;
    std::vector<UpdateReceiver> m_updateReceivers;
    uint64_t m_updateVersion = 0;
    std::size_t m_updateObjectCount = 0;
    bool m_updateReceiversBuilt = false;
    std::vector<ComponentReceiver> m_componentReceivers;
    uint64_t m_componentReceiversVersion = 0;
    bool m_componentReceiversBuilt = false;
    std::vector<Engine::Handle<IMetaComponent>> m_metaComponents;
    bool m_loaded = false;
    bool m_eventsEnabled = false;
    bool m_saveNeeded = false;
    bool m_savingStopped = false;
    bool m_writeFailureLogged = false;
    std::size_t m_lastDocumentSize = 0;
    MetaListeners m_listeners;
    // Last, so that it is the first to go: its thread calls WriteSaveFile.
    MetaSaveWorker m_saveWorker{[this](std::string_view document, std::string& error) {
        return WriteSaveFile(document, error);
    }};
};

}  // namespace VL::MetaSystem
