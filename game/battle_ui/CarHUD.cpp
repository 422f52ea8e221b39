/*
 * Sets up one car's health bar once the settings are there, then keeps the bar, the team indicator
 * and the dialogue marker in step with the car. Events from the dispatcher and from the car drive
 * visibility and value, while Update and LateUpdate only move what is on the screen. The setup
 * routine finds the canvas and the car first, since the bar and the marker depend on them. The
 * team indicator has a setup routine of its own and finds its car through the container above it.
 */
#include "game/battle_ui/CarHUD.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/utils/PooledObject.h"
#include "game/battle/CameraManager.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/battle/EventDispatcher.h"
#include "game/battle/GameSettingsManager.h"
#include "game/battle_ui/HudWaits.h"
#include "game/battle_ui/CarHUDPortrait.h"
#include "game/battle_ui/StatBar.h"
#include "game/shell/NamedObject.h"

namespace {

constexpr float kMarkerTweenTime = 0.25f;
// A circular bar is drawn this much smaller than the indicator sprite it sits on.
constexpr float kIndicatorToBarScale = 0.7407415f;

// Null while there is no settings manager, and possibly null with one, so callers check the result
// before they read from it.
const GameSettingsData* Settings() {
    if (!GameSettingsManager::Initialized()) return nullptr;
    return GameSettingsManager::Instance()->Data();
}

}  // namespace

CarHUDPortrait* CarHUD::PortraitTemplate() const { return m_portraitTemplate.Get(); }
StatBar* CarHUD::HealthBar() const { return m_healthBar.Get(); }
VL::Utils::PooledObject* CarHUD::DialogueMarker() const { return m_dialogueMarker.Get(); }
// Null until the indicator's setup routine has found a car.
Car* CarTeamIndicator::Owner() const { return m_owner.Get(); }

// The setup runs as a routine because it has to wait for the settings manager, which may not exist
// yet when this component starts.
void CarHUD::Start() { StartRoutine(StartBody()); }

Engine::Routine CarHUD::StartBody() {
    co_await WaitForManager<GameSettingsManager>();
    // The end of the wait is not taken as proof that a manager exists. Both checks come before the
    // data is dereferenced below, so a missing manager or missing settings give a clear error.
    if (!GameSettingsManager::Initialized()) throw std::runtime_error("GameSettingsManager has no instance!");
    if (!GameSettingsManager::Instance()->HasLoadedSettings())
        throw std::runtime_error("GameSettingsManager has no loaded settings!");
    const GameSettingsData& settings = *GameSettingsManager::Instance()->Data();

    // These two names must match HUDCanvasName and BarContainerName of BattleHud. Without the
    // canvas this HUD makes neither a bar nor a dialogue marker.
    if (Engine::GameObject* canvasObject = NamedObject::Find("HUDCanvas")) {
        m_hudCanvas = canvasObject->GetComponent<Engine::Canvas>();
        m_hudCanvasTransform = Engine::RectTransform::Of(canvasObject);
    }
    if (Engine::GameObject* bars = NamedObject::Find("BarContainer")) m_barContainer = Engine::RectTransform::Of(bars);
    m_carManager = GetComponent<Car>();
    Car* car = m_carManager.Get();
    CarContainer* container = car ? car->Container() : nullptr;

    // The bar goes under the bar container when there is one, otherwise directly under the canvas.
    // Without a template or a canvas no bar is made, and the other methods accept that by checking
    // the handle.
    if (settings.healthBarTemplate && m_hudCanvas) {
        Engine::Transform* parent = m_barContainer ? static_cast<Engine::Transform*>(m_barContainer.Get())
                                                   : m_hudCanvas->GetTransform();
        Engine::GameObject* copy = Engine::GameObject::Instantiate(settings.healthBarTemplate.Get(), parent);
        // The bar component may sit on the copy's root or on an object below it. The root is asked
        // first.
        m_healthBar = copy->GetComponent<StatBar>();
        if (!m_healthBar) m_healthBar = copy->GetComponentInChildren<StatBar>(true);
    }
    if (StatBar* bar = m_healthBar.Get()) {
        bar->GetGameObject()->SetName("Health Bar - " + (container ? container->GetGameObject()->Name() : std::string()));
        if (car) bar->SetColor(car->IsAlly() ? settings.healthBarAllyColor : settings.healthBarEnemyColor);
        // Only a circular bar is moved from the canvas to the car's model, where it takes over the
        // place and size of the team indicator. Other bars stay in the interface.
        if (dynamic_cast<CircularStatBar*>(bar) && container && container->Model()) {
            Engine::Transform* model = container->Model();
            bar->SetParent(model);
            Engine::Transform* t = bar->GetTransform();
            t->SetLocalPosition({0.0f, 0.0f, 0.0f});
            m_teamIndicator = model->GetGameObject()->GetComponentInChildren<CarTeamIndicator>(true);
            if (CarTeamIndicator* indicator = m_teamIndicator.Get()) {
                // The division makes up for the bar's smaller drawing: an indicator of scale 1
                // gives the bar a scale of about 1.35, since 1 / 0.7407415 is 1.35.
                t->SetLocalScale(indicator->GetTransform()->LocalScale() / kIndicatorToBarScale);
                t->SetLocalPosition(indicator->GetTransform()->LocalPosition());
            } else {
                t->SetLocalScale({1.0f, 1.0f, 1.0f});
            }
        }
    }

    if (EventDispatcher::Initialized()) {
        EventDispatcher* bus = EventDispatcher::Instance();
        bus->OnCarDestroyed.Add(this, &CarHUD::OnCarDestroyed);
        bus->OnCarHealthChanged.Add(this, &CarHUD::OnCarHealthChanged);
        bus->OnDialogueStarted.Add(this, &CarHUD::OnDialgueStarted);
        // Records that the three dispatcher handlers are in place, so OnDisable removes them once
        // and does nothing when they were never added.
        m_subscribed = true;
    }
    if (car) car->OnStatusChanged.Add(this, &CarHUD::OnCarStatusChanged);
    // Changes made before the handlers were added went unheard, so the bar is brought up to the
    // car's present state here.
    UpdateBarValueAndVisibility();
}

void CarHUD::OnDisable() {
    if (!m_subscribed || !EventDispatcher::Initialized()) return;
    EventDispatcher* bus = EventDispatcher::Instance();
    bus->OnCarDestroyed.Remove(this, &CarHUD::OnCarDestroyed);
    bus->OnCarHealthChanged.Remove(this, &CarHUD::OnCarHealthChanged);
    bus->OnDialogueStarted.Remove(this, &CarHUD::OnDialgueStarted);
    m_subscribed = false;
}

// The bar shows only when the settings allow bars, this HUD's own flag is on and the car's HUD is
// not hidden. Show and Hide are called only on a change, so calling this repeatedly does not start
// them again.
void CarHUD::UpdateBarValueAndVisibility() {
    const GameSettingsData* settings = Settings();
    Car* car = m_carManager.Get();
    if (StatBar* bar = m_healthBar.Get()) {
        const bool barsOn = settings && settings->showHealthBars;
        const bool hudHidden = car && car->ISHUDHidden();
        if ((!barsOn || !m_showHealthBar || hudHidden) && bar->IsVisible()) {
            bar->Hide();
        } else if (m_showHealthBar && barsOn) {
            if (!bar->IsVisible() && !hudHidden) bar->Show();
            // The value is also set while the car's status keeps the bar hidden, so the bar is
            // current when it comes back.
            if (car) bar->SetValue(car->HitPointsNormalized());
        }
    }
    if (CarTeamIndicator* indicator = m_teamIndicator.Get()) indicator->UpdateVisibility();
}

// A message other than these two leaves the flag as it is and merely causes a refresh.
void CarHUD::OnAnimationEventNotifyHUD(const std::string& message) {
    if (message == hideHealthBarMessage)
        m_showHealthBar = false;
    else if (message == showHealthBarMessage)
        m_showHealthBar = true;
    UpdateBarValueAndVisibility();
}

// Moves a visible bar to the car's model every frame. A hidden bar is left where it is, which
// saves the work and does no harm, because the first frame after Show places it again.
void CarHUD::Update() {
    StatBar* bar = m_healthBar.Get();
    Car* car = m_carManager.Get();
    if (!bar || !bar->IsVisible() || !car) return;
    if (CarContainer* container = car->Container(); container && container->Model())
        bar->SetPosition(container->Model()->Position());
}

// The marker is placed late, so that movement made in this frame's Update calls is already part of
// the car's position.
void CarHUD::LateUpdate() {
    if (m_dialogueMarker) UpdateDialogueMarkerPosition();
}

// The dispatcher announces every destroyed car, hence the comparison with this HUD's own. Clearing
// the flag before hiding keeps a later refresh from bringing the bar back, and the marker goes at
// once without its shrink.
void CarHUD::OnCarDestroyed(Car* car) {
    if (!car || car != m_carManager.Get()) return;
    m_showHealthBar = false;
    if (StatBar* bar = m_healthBar.Get()) bar->Hide();
    HideDialogueMarker(true);
}

void CarHUD::OnCarHealthChanged(Car* car) {
    if (car && car == m_carManager.Get()) UpdateBarValueAndVisibility();
}

void CarHUD::OnCarStatusChanged(CarStatus previousStatus) {
    Car* car = m_carManager.Get();
    StatBar* bar = m_healthBar.Get();
    if (!car || !bar) return;
    // The status is a set of bits, and the event also comes for changes of other bits. Only a
    // difference in HUD_HIDDEN between the previous and the present status matters here.
    const bool was = (previousStatus & CarStatus::HUD_HIDDEN) != CarStatus::NONE;
    if (was == car->ISHUDHidden()) return;
    if (car->ISHUDHidden())
        bar->Hide();
    else
        bar->Show();
}

// Each subscribed HUD hears each line. The one whose car the line names shows its marker and the
// others shrink theirs away, so the marker passes from speaker to speaker without any HUD knowing
// of another.
void CarHUD::OnDialgueStarted(DialogueEntry* entry) {
    Car* car = m_carManager.Get();
    const IMetaCarData* marked = entry && DialogueCarToMark ? DialogueCarToMark(entry) : nullptr;
    if (entry && car && car->MetaCar() == marked)
        ShowDialogueMarker();
    else
        HideDialogueMarker(false);
}

void CarHUD::ShowDialogueMarker() {
    // A tween still running is brought to its end first. A finished shrink hands its marker back
    // and clears the handle, so a new one is fetched below; a finished growth leaves the marker at
    // full size, which is read below as the target.
    if (m_dialogueMarker && m_markerTween.IsActive()) m_markerTween.Complete(true);
    const GameSettingsData* settings = Settings();
    if (!m_dialogueMarker && settings && settings->dialogueMarkerTemplate && m_hudCanvas) {
        // Instances come from the pool of the template's own component. A template without a
        // PooledObject gives no marker, and the method then ends quietly.
        auto* pooled = settings->dialogueMarkerTemplate.Get()->GetComponent<VL::Utils::PooledObject>();
        if (VL::Utils::PooledObject* marker = pooled ? pooled->GetPooledInstance<VL::Utils::PooledObject>() : nullptr) {
            marker->GetTransform()->SetParent(m_hudCanvas->GetTransform(), false);
            marker->GetTransform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
            // The pool keeps a returned marker's size on the screen, which on a scaled canvas
            // is not the template's: every line's marker starts from the template's own size.
            marker->GetTransform()->SetLocalScale(pooled->GetTransform()->LocalScale());
            marker->GetGameObject()->SetName("Dialogue Marker");
            m_dialogueMarker = marker;
        }
    }
    VL::Utils::PooledObject* marker = m_dialogueMarker.Get();
    if (!marker) return;
    Engine::Transform* t = marker->GetTransform();
    // The full size has to be read before the scale is set to zero, or the marker would grow from
    // zero to zero.
    const Engine::Vector3 scale = t->LocalScale();
    t->SetLocalScale({0.0f, 0.0f, 0.0f});
    m_markerTween = Engine::TransformTweens::Scale(t, scale, kMarkerTweenTime);
    m_markerTween.SetEase(Engine::Ease::OutQuint).SetUpdate(true);
    // Placed at once, so that the marker does not appear at the canvas's centre before the next
    // LateUpdate.
    UpdateDialogueMarkerPosition();
}

void CarHUD::HideDialogueMarker(bool instant) {
    // Ending a shrink that is already under way returns the marker and clears the handle, so a
    // second hide finds nothing below and the marker goes back to the pool only once.
    if (m_markerTween.IsActive()) m_markerTween.Complete(true);
    VL::Utils::PooledObject* marker = m_dialogueMarker.Get();
    if (!marker) return;
    if (instant) {
        // The handle is cleared before the return, so this HUD no longer moves a marker that
        // another car may soon be using.
        m_dialogueMarker = nullptr;
        marker->ReturnToPool();
        return;
    }
    Engine::Transform* t = marker->GetTransform();
    const Engine::Vector3 scale = t->LocalScale();
    t->SetLocalScale({1.0f, 1.0f, 1.0f});
    // The callback holds handles, not pointers, because the marker or this HUD can be destroyed
    // before the shrink ends. If only the HUD is gone, the marker still returns to the pool.
    Engine::Handle<VL::Utils::PooledObject> handle(marker);
    Engine::Handle<CarHUD> self(this);
    m_markerTween = Engine::TransformTweens::Scale(t, Engine::Vector3{0.0f, 0.0f, 0.0f}, kMarkerTweenTime);
    m_markerTween.SetEase(Engine::Ease::OutQuint).SetUpdate(true).OnComplete([handle, self, scale] {
        VL::Utils::PooledObject* m = handle.Get();
        if (!m) return;
        // The shrink ended at zero, so the earlier size is put back before the marker is pooled.
        m->GetTransform()->SetLocalScale(scale);
        // Cleared only if the HUD still holds this very marker, so that a newer one is not
        // dropped.
        if (CarHUD* hud = self.Get(); hud && hud->m_dialogueMarker.Get() == m) hud->m_dialogueMarker = nullptr;
        m->ReturnToPool();
    });
}

void CarHUD::UpdateDialogueMarkerPosition() {
    VL::Utils::PooledObject* marker = m_dialogueMarker.Get();
    Car* car = m_carManager.Get();
    CarContainer* container = car ? car->Container() : nullptr;
    if (!marker || !container || !container->Collider() || !m_hudCanvasTransform) return;
    Engine::Camera* camera = CameraManager::Initialized() ? CameraManager::Instance()->MainCamera() : nullptr;
    auto* rect = dynamic_cast<Engine::RectTransform*>(marker->GetTransform());
    if (!camera || !rect) return;
    // The viewport runs from 0 to 1 across the screen and the anchored position counts from the
    // canvas's centre, hence the half taken off. With v.x at 0.75 on a canvas 1920 wide, x becomes
    // 0.25 * 1920, which is 480 to the right of the centre.
    const Engine::Vector3 v = camera->WorldToViewportPoint(container->Collider()->GetBounds().center);
    const Engine::Rect canvas = m_hudCanvasTransform->GetRect();
    rect->SetAnchoredPosition({(v.x - 0.5f) * canvas.width, (v.y - 0.5f) * canvas.height});
}

void CarTeamIndicator::Start() { StartRoutine(StartBody()); }

// Missing settings are no error here, unlike in CarHUD: the sprite keeps its colour, and the owner
// is still found so that its visibility can follow the car.
Engine::Routine CarTeamIndicator::StartBody() {
    co_await WaitForManager<GameSettingsManager>();
    const GameSettingsData* settings = Settings();
    // A sprite assigned beforehand is kept, and only an unset field falls back to the one on this
    // object.
    if (!m_target) m_target = GetComponent<Engine::SpriteRenderer>();
    CarContainer* container = GetGameObject()->GetComponentInParent<CarContainer>(true);
    Car* car = container ? container->GetCar() : nullptr;
    if (m_target && car && settings)
        m_target->SetColor(car->IsAlly() ? settings->teamIndicatorAllyColor : settings->teamIndicatorEnemyColor);
    if (car) {
        m_owner = car;
        car->OnStatusChanged.Add(this, &CarTeamIndicator::OnCarStatusChanged);
    }
    // This switches the whole object off, whereas UpdateVisibility only touches the sprite's
    // enabled state and so cannot bring it back.
    if (settings && settings->hideCarHUD) GetGameObject()->SetActive(false);
}

Engine::Color CarTeamIndicator::GetColor() const {
    return m_target ? m_target->GetColor() : Engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
}

void CarTeamIndicator::SetColor(Engine::Color color) {
    if (m_target) m_target->SetColor(color);
}

void CarTeamIndicator::UpdateVisibility() {
    Car* owner = m_owner.Get();
    if (m_target && owner) m_target->SetEnabled(!owner->ISHUDHidden());
}

// m_hideIfHUDHidden governs this event only. The refresh in CarHUD calls UpdateVisibility directly
// and does not ask for it.
void CarTeamIndicator::OnCarStatusChanged(CarStatus previousStatus) {
    Car* owner = m_owner.Get();
    if (!m_hideIfHUDHidden || !owner || !m_target) return;
    const bool was = (previousStatus & CarStatus::HUD_HIDDEN) != CarStatus::NONE;
    if (was != owner->ISHUDHidden()) UpdateVisibility();
}
