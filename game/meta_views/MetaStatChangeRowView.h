#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/RichTextLabel.h"

// One row of a before/after stat table: four labels set together. Not a meta view: the caller
// hands it the texts.
class MetaStatChangeRowView : public Engine::Component {
public:
    Engine::Handle<Engine::RichTextLabel> m_statName;
    Engine::Handle<Engine::RichTextLabel> m_statGrowthPrevious;
    Engine::Handle<Engine::RichTextLabel> m_statGrowthCurrent;
    Engine::Handle<Engine::RichTextLabel> m_statIncrease;

    // The four labels get the four texts in that order; an absent label is skipped.
    void Set(const std::string& statName, const std::string& statGrowthPrevious, const std::string& statGrowthCurrent,
             const std::string& statIncrease);
};
