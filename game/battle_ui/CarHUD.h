#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/utils/ObjectPool.h"
#include "framework/utils/PooledObject.h"
#include "game/battle/BattleMetaData.h"
#include "game/battle/CarCompanions.h"
#include "game/battle/CarStatus.h"

class Car;
class CarHUDPortrait;
class CarTeamIndicator;
class DialogueEntry;
class StatBar;
namespace Engine {
class Canvas;
class RectTransform;
class SpriteRenderer;
}  // namespace Engine
namespace VL::Utils {
class PooledObject;
}

// Every car's health bar, team-indicator visibility and dialogue marker, on the car's scripts
// object next to its Car. The bar is made once from the settings' template when the HUD starts
// and is hidden, never destroyed. Nothing in the battle reads any of it back.
class CarHUD : public Engine::Component, public ICarHUD {
public:
    static constexpr const char* hideHealthBarMessage = "HideHealthBar";
    static constexpr const char* showHealthBarMessage = "ShowHealthBar";

    // The car the current dialogue line names; set by the dialogue code, which owns the entry.
    // Unset, no line names a car.
    static inline std::function<const IMetaCarData*(const DialogueEntry*)> DialogueCarToMark;

    Engine::Handle<CarHUDPortrait> m_portraitTemplate;

    bool ShowHealthBar() const { return m_showHealthBar; }
    // Does not refresh; the caller follows with UpdateBarValueAndVisibility.
    void SetShowHealthBar(bool show) { m_showHealthBar = show; }
    CarHUDPortrait* PortraitTemplate() const;
    StatBar* HealthBar() const;
    VL::Utils::PooledObject* DialogueMarker() const;

    void UpdateBarValueAndVisibility() override;
    void OnAnimationEventNotifyHUD(const std::string& message) override;

    void OnCarDestroyed(Car* car);
    void OnCarHealthChanged(Car* car);
    void OnDialgueStarted(DialogueEntry* entry);
    void OnCarStatusChanged(CarStatus previousStatus);
    void ShowDialogueMarker();
    void HideDialogueMarker(bool instant);
    void UpdateDialogueMarkerPosition();

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    Engine::Routine StartBody();

    bool m_showHealthBar = true;
    Engine::Handle<Car> m_carManager;
    Engine::Handle<StatBar> m_healthBar;
    Engine::Handle<Engine::Canvas> m_hudCanvas;
    Engine::Handle<Engine::RectTransform> m_hudCanvasTransform;
    Engine::Handle<Engine::RectTransform> m_barContainer;
    Engine::Handle<VL::Utils::PooledObject> m_dialogueMarker;
    Engine::Handle<CarTeamIndicator> m_teamIndicator;
    Engine::TweenHandle m_markerTween;
    bool m_subscribed = false;
};

// The tinted sprite under a car's model that shows its team; hidden with the car's HUD.
class CarTeamIndicator : public Engine::Component, public ICarTeamIndicator {
public:
    Engine::Handle<Engine::SpriteRenderer> m_target;
    bool m_hideIfHUDHidden = true;

    Car* Owner() const;
    // Opaque black without a sprite; writes without one are ignored.
    Engine::Color GetColor() const override;
    void SetColor(Engine::Color color) override;
    // The sprite shows exactly when the owner's HUD is not hidden.
    void UpdateVisibility();
    void OnCarStatusChanged(CarStatus previousStatus);

    void Start() override;

private:
    Engine::Routine StartBody();
    Engine::Handle<Car> m_owner;
};
