#pragma once
#include <string>

namespace VL::MetaSystem {

class MetaObject;

// Where the change step of a meta object hands its changes: the meta hub. It says whether
// change events are on (they are off while the hub loads, until the save file has been read)
// and receives each change after the object's own hook and its dependents, to call the
// listeners (MetaListeners::Dispatch) and to mark that a save is needed.
class IMetaChangeSink {
public:
    virtual ~IMetaChangeSink() = default;

    virtual bool EventsEnabled() const = 0;
    virtual void OnPropertyChanged(MetaObject& metaObject, const std::string& propertyName) = 0;

    // The registered sink, or null when none is registered or it has been destroyed; with no
    // sink every change is made silently, as with events off.
    static IMetaChangeSink* Current();
    // Registers the sink that the change step reaches (the hub calls this when it registers
    // itself). The sink must be an Engine::Object, since it is held by a Handle; null clears it.
    static void SetCurrent(IMetaChangeSink* sink);
};

}  // namespace VL::MetaSystem
