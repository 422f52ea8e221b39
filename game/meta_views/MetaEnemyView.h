#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaView.h"
#include "game/progression/MetaCar.h"

// An enemy tile: the car's icon, a frame in the colour of its tier, its level and its stars.
// It accepts any object; only a car fills the tile.
class MetaEnemyView : public VL::MetaSystem::MetaView {
public:
    MetaEnemyView() = default;
    MetaEnemyView(const MetaEnemyView&) = default;

    // Set on the template; each may be absent.
    Engine::Handle<Engine::Image> m_enemyIcon;
    Engine::Handle<Engine::Image> m_enemyFrame;
    Engine::Handle<Engine::RichTextLabel> m_enemyLevel;
    // One image per star, in order; absent entries use no star.
    std::vector<Engine::Handle<Engine::Image>> m_enemyStars;

    // The bound object when it is a car.
    MetaCar* GetObject() const { return dynamic_cast<MetaCar*>(MetaView::GetObject()); }

    // Binds `object` and, when it is a car, shows it with these values: a negative level
    // shows as -1, a negative star level means the car's own.
    void SetObject(VL::MetaSystem::MetaObject* object, int32_t carLevel, int32_t starLevel, int32_t tierLevel);
    using MetaView::SetObject;
};
