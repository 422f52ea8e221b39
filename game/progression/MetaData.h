#pragma once
#include "engine/core/Handle.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaComponent.h"
#include "game/progression/MetaLocation.h"
#include "game/progression/StageDifficulty.h"

// What the meta game's screens remember between visits: the chapter and difficulty the map
// shows when it next opens. Both are saved with the progress; a save written before they
// existed loads with no chapter and Normal. Setting them is a plain write: the caller's next
// change of the model saves them along.
//
// A meta component on the hub's object; main thread only.
class MetaData : public VL::MetaSystem::MetaComponent<MetaData> {
public:
    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaData>& c);

    MetaLocation* MapLastLocation() const { return m_MapLastLocation.Get(); }
    void SetMapLastLocation(MetaLocation* value) { m_MapLastLocation = value; }
    StageDifficulty MapLastDifficulty() const { return m_MapLastDifficulty; }
    void SetMapLastDifficulty(StageDifficulty value) { m_MapLastDifficulty = value; }

private:
    Engine::Handle<MetaLocation> m_MapLastLocation;
    StageDifficulty m_MapLastDifficulty = StageDifficulty::Normal;
};
