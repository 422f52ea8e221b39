#pragma once
#include "engine/core/Handle.h"
#include "game/meta_views/MetaTypedViews.h"

class MetaCar;
namespace Engine {
class RichTextLabel;
}

// The bound car's fourteen stats at its level, stars and tier with its installed parts, and
// the per-level growth of five of them, each in its display form (critical damage as a
// percentage). Drawn once per binding: a car that changes while bound keeps what was drawn,
// unless m_RedrawOnChange is set (a page where the car is trained while its stats show).
class MetaCarStatsView : public MetaCarView {
public:
    using Label = Engine::Handle<Engine::RichTextLabel>;
    Label m_PhysDmg;
    Label m_SpecDmg;
    Label m_Armor;
    Label m_Resistance;
    Label m_Health;
    Label m_PhysDmgGrowth;
    Label m_SpecDmgGrowth;
    Label m_ArmorGrowth;
    Label m_ResistanceGrowth;
    Label m_HealthGrowth;
    Label m_CritChance;
    Label m_CritDmg;
    Label m_ArmorPenetration;
    Label m_ResistPenetration;
    Label m_PhysAccu;
    Label m_SpecAccu;
    Label m_CritAvoidance;
    Label m_EvasionChance;
    Label m_DeflectionChance;
    // Draw again on every change of the bound car, not only when it is bound.
    bool m_RedrawOnChange = false;


protected:
    void OnObjectChanged() override;
    void OnChanged() override;

private:
    void Draw();
};
