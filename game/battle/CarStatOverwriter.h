#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/battle/BattleMetaData.h"

class CarContainer;

// A designer's tool: recomputes a car's stats from a progression car at chosen levels while the
// battle runs.
class CarStatOverwriter : public Engine::Component {
public:
    Engine::Handle<CarContainer> m_target;
    // Optional source; the target's own progression car when absent.
    const IMetaCarData* m_meta = nullptr;
    int m_level = 1;
    int m_starLevel = 1;
    int m_tierLevel = 1;
    // Part items to count in place of the car's own; its empty entries are skipped. While it has
    // no entries the car's installed items count.
    PartItemList m_overwriteItems;

    // The options after the target are shown only while a target is set.
    bool ShowOptions() const { return static_cast<bool>(m_target); }
    // Each failed precondition logs its warning and changes nothing.
    void OverwriteStats();
};
