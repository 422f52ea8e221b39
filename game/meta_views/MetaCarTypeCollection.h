#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "framework/meta_system/MetaContainer.h"
#include "game/meta_views/MetaTypedViews.h"
#include "game/progression/CarTypes.h"

// The unlocked cars by display name, with a filter bar by car type (any, defender, attacker,
// support). Listens to every car's unlocking while enabled and rebuilds at once; the filter
// survives disabling and starts as none.
class MetaCarTypeCollection : public Engine::Component {
public:
    Engine::Handle<VL::MetaSystem::MetaContainer> m_Container;
    Engine::Handle<MetaCarView> m_Template;
    Engine::Handle<Engine::Button> m_AnySelectButton;
    Engine::Handle<Engine::Button> m_DefenderSelectButton;
    Engine::Handle<Engine::Button> m_AttackerSelectButton;
    Engine::Handle<Engine::Button> m_SupportSelectButton;
    Engine::Handle<Engine::GameObject> m_AnySelectedElement;
    Engine::Handle<Engine::GameObject> m_DefenderSelectedElement;
    Engine::Handle<Engine::GameObject> m_AttackerSelectedElement;
    Engine::Handle<Engine::GameObject> m_SupportSelectedElement;
    // None: every type.
    std::optional<CarType> m_CurrentFilter;

    // Nothing when `filter` is the current one; otherwise stores it and redraws.
    void SetFilter(std::optional<CarType> filter);
    void OnAnyClick() { SetFilter(std::nullopt); }
    void OnDefenderClick() { SetFilter(CarType::Defender); }
    void OnAttackerClick() { SetFilter(CarType::Attacker); }
    void OnSupportClick() { SetFilter(CarType::Support); }

    // Each filter's button hides and its marker shows while that filter is on.
    void RefreshUI();
    // The unlocked cars of the filter, by display name (nothing without container or template).
    void RefreshContainer();
    void OnCarChanged(VL::MetaSystem::MetaObject& metaObject, const std::string& metaProperty);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
};
