/*
 * Floats a short text over a car on the HUD canvas and hands it back to its pool when it has gone
 * stale. Initialize must run on an active object; it attaches the text to its parent, places it
 * and arms LateUpdate, which follows the car and watches the time. Each noted value change
 * restarts that time; when it runs out, Free tells the owner of the callback and the text goes
 * back to the pool after a delay. Placement adds up the car's point, a random offset, a stack row
 * and a layout shift. The damage and status variants reuse this life cycle and differ in how a
 * value arrives.
 */
#include "game/battle_ui/CombatText.h"

#include <fmt/format.h>
#include <cmath>
#include <stdexcept>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/utils/NumberFormat.h"
#include "framework/utils/Rand.h"
#include "game/battle/CameraManager.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/battle/GameSettingsManager.h"
#include "game/shell/NamedObject.h"

namespace {

// Scaled time, so every lifetime here slows down or stops with the game's time scale.
double Now() { return Engine::Time::ScaledTimeAsDouble(); }

Engine::RectTransform* LabelRect(const Engine::Handle<Engine::RichTextLabel>& label) {
    return label ? Engine::CachedCast<Engine::RectTransform>(label->GetTransform()) : nullptr;
}

}  // namespace

// Without a label this stops early, before the scales and the canvas are read. A missing camera or
// HUD canvas is tolerated: UpdatePosition then leaves the text where it is.
void CombatText::Awake() {
    if (!m_text) m_text = GetGameObject()->GetComponentInChildren<Engine::RichTextLabel>(true);
    if (!m_animator) m_animator = GetComponent<Engine::Animator>();
    if (!m_text) {
        Engine::Log::Error("No RichTextLabel component in children.", GetGameObject());
        return;
    }
    m_textStartScale = m_text->GetTransform()->LocalScale();
    m_restScale = GetTransform()->LocalScale();
    m_layoutRect = dynamic_cast<Engine::RectTransform*>(GetTransform());
    if (CameraManager::Initialized()) m_camera = CameraManager::Instance()->MainCamera();
    if (Engine::GameObject* hud = NamedObject::Find(s_HUDCanvasNamedObject)) {
        m_hudCanvas = hud->GetComponentInChildren<Engine::Canvas>(true);
        if (m_hudCanvas) m_hudCanvasRT = dynamic_cast<Engine::RectTransform*>(m_hudCanvas->GetTransform());
    }
}

// Counts as shown while the settings manager or its data is not there yet.
bool CombatText::HudHidden() {
    if (!GameSettingsManager::Initialized()) return false;
    const GameSettingsData* settings = GameSettingsManager::Instance()->Data();
    return settings && settings->hideCarHUD;
}

void CombatText::OnEnable() {
    // A text made fresh by its pool is enabled before the pool adopts it; the manager hands
    // that one back instead.
    if (HudHidden() && Pool()) {
        ReturnToPool();
        return;
    }
    m_spawnTime = m_lastValueChangedTime = m_freeTime = Now();
    m_isFree = false;
}

// Undoes what one use left behind, so that the next one starts with row 0, no shift, the scale of
// its own and a visible label. Clearing m_initialized keeps LateUpdate idle until Initialize runs
// again.
void CombatText::OnDisable() {
    SetTextAlpha(1.0f);
    m_isFree = false;
    m_freeTime = Now();
    m_owner = nullptr;
    m_initialized = false;
    m_stackRow = 0;
    m_layoutShift = Engine::Vector2{0.0f, 0.0f};
    SetLayoutScale(1.0f);
    SetHeld(false);
    if (Engine::RectTransform* rect = LabelRect(m_text)) {
        rect->SetAnchoredPosition({0.0f, 0.0f});
        rect->SetLocalScale({1.0f, 1.0f, 1.0f});
    }
    SetTriggers(m_onSpawnTriggers, false);
    SetTriggers(m_onFreeTriggers, false);
    SetTriggers(m_onValueChangedTriggers, false);
}

void CombatText::OnReturnToPool() {
    if (Engine::RectTransform* rect = LabelRect(m_text)) {
        rect->SetLocalScale(m_textStartScale);
        rect->SetAnchoredPosition({0.0f, 0.0f});
    }
}

void CombatText::Initialize(Car* car, const std::any&, Engine::Transform* parent, std::function<void()> onFree) {
    if (!GetGameObject()->ActiveInHierarchy()) {
        Engine::Log::Error("Can't initialize objects in pool!", GetGameObject());
        return;
    }
    m_owner = car;
    GetTransform()->SetParent(parent, false);
    // Its pool keeps the size it had on the (scaled) canvas; under the canvas again it takes its
    // own size back, so that it is not scaled by the canvas twice.
    GetTransform()->SetLocalScale(m_restScale);
    m_spawnTime = m_lastValueChangedTime = Now();
    m_onFree = std::move(onFree);
    // Picked once per use and kept, so the text does not jitter as UpdatePosition runs again each
    // frame.
    const float x = VL::Utils::Rand::UniformRange(-m_spawnOffset.x, m_spawnOffset.x);
    const float y = VL::Utils::Rand::UniformRange(-m_spawnOffset.y, m_spawnOffset.y);
    m_currentSpawnOffset = {x, y};
    UpdatePosition();
    GetTransform()->SetAsLastSibling();
    SetTriggers(m_onSpawnTriggers, true);
    m_initialized = true;
}

void CombatText::SetTriggers(const std::vector<std::string>& triggers, bool set) {
    Engine::Animator* animator = m_animator.Get();
    if (!animator) return;
    for (const std::string& trigger : triggers) {
        // A name that is empty or only whitespace never reaches the animator.
        if (trigger.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        if (set)
            animator->SetTrigger(trigger);
        else
            animator->ResetTrigger(trigger);
    }
}

// Does nothing when the car, its collider, the camera or the canvas is missing, which keeps the
// last place.
void CombatText::UpdatePosition() {
    Car* owner = m_owner.Get();
    CarContainer* container = owner ? owner->Container() : nullptr;
    if (!container || !container->Collider() || !m_layoutRect || !m_camera || !m_hudCanvasRT) return;
    const Engine::Vector3 v = m_camera->WorldToViewportPoint(container->Collider()->GetBounds().center);
    const Engine::Rect canvas = m_hudCanvasRT->GetRect();
    const Engine::Vector2 row{0.0f, static_cast<float>(m_stackRow) * RowHeight()};
    // Viewport coordinates run from 0 to 1, so subtracting 0.5 measures from the canvas centre:
    // v.x = 0.75 on a canvas 1920 wide gives 480. The layout shift is kept out of m_placeOverCar
    // so that SetLayoutShift can replace it without projecting the car again.
    m_placeOverCar = Engine::Vector2{(v.x - 0.5f) * canvas.width, (v.y - 0.5f) * canvas.height} + m_currentSpawnOffset + row;
    m_layoutRect->SetAnchoredPosition(m_placeOverCar + m_layoutShift);
}

void CombatText::SetLayoutShift(Engine::Vector2 shift) {
    m_layoutShift = shift;
    if (m_layoutRect) m_layoutRect->SetAnchoredPosition(m_placeOverCar + m_layoutShift);
}

void CombatText::SetLayoutScale(float scale) {
    if (scale == m_layoutScale) return;
    m_layoutScale = scale;
    GetTransform()->SetLocalScale(m_restScale * scale);
}

// Only the label is switched off; the object stays active, so its timers go on and it can expire
// while held.
void CombatText::SetHeld(bool held) {
    m_held = held;
    if (m_text && m_text->Enabled() == held) m_text->SetEnabled(!held);
}

std::optional<Engine::Rect> CombatText::ShownRect() const {
    if (m_held) return std::nullopt;
    return ExtentAt(m_layoutShift, m_layoutScale);
}

// Measures the text as it would stand with the given shift and scale, without moving it. Taking
// m_layoutShift off the current position first gives the unshifted place. With a rest scale and
// label scale of 1, a preferred size of 100 by 40 at scale 0.5 gives a rect of 50 by 20 around the
// centre.
std::optional<Engine::Rect> CombatText::ExtentAt(Engine::Vector2 shift, float scale) const {
    const Engine::RectTransform* label = LabelRect(m_text);
    if (!label || !m_layoutRect) return std::nullopt;
    // The label sits in the text's own space, which the text's scale sizes on the container.
    const float own = std::abs(m_restScale.x) * scale;
    const Engine::Vector3 labelScale = label->LocalScale();
    const Engine::Vector2 preferred = m_text->PreferredSize();
    const float width = preferred.x * std::abs(labelScale.x) * own;
    const float height = preferred.y * std::abs(labelScale.y) * own;
    const Engine::Vector2 centre = m_layoutRect->AnchoredPosition() - m_layoutShift + shift + label->AnchoredPosition() * own;
    return Engine::Rect{centre.x - 0.5f * width, centre.y - 0.5f * height, width, height};
}

float CombatText::RowHeight() const {
    const Engine::RectTransform* label = LabelRect(m_text);
    const float height = label ? label->GetRect().height : 0.0f;
    // Two neighbours can be offset towards each other by the full range each, hence twice the
    // offset: a label 40 high with an offset of 5 needs rows of 50.
    return height + 2.0f * std::abs(m_spawnOffset.y);
}

// Expiry has two stages: a quiet text is freed first, and returned once kReturnDelay has passed
// since then. In between it still follows its car; if the car is gone or inactive, it stays where
// it was.
void CombatText::LateUpdate() {
    if (!m_initialized) return;
    if (m_isFree) {
        if (TimeSinceFree() > kReturnDelay) {
            ReturnToPool();
            return;
        }
    } else if (TimeSinceLastValueChange() > m_maxTimeBetweenValueChanges) {
        Free();
        return;
    }
    Car* owner = m_owner.Get();
    if (owner && owner->GetGameObject()->ActiveInHierarchy()) UpdatePosition();
}

void CombatText::NoteValueChange() { m_lastValueChangedTime = Now(); }

// The text is refreshed even when inactive or already freed, but only a live one animates. Spawn
// and free triggers are cleared first so they do not compete with the value change.
void CombatText::OnValueChanged() {
    SetTextValue(m_value);
    if (GetGameObject()->ActiveInHierarchy() && !m_isFree && m_animateOnValueChanged && m_animator) {
        SetTriggers(m_onSpawnTriggers, false);
        SetTriggers(m_onFreeTriggers, false);
        SetTriggers(m_onValueChangedTriggers, true);
    }
}

void CombatText::SetTextValue(const std::any& current) {
    if (!m_text) return;
    // The stored type must match exactly: an int or a double shows as empty text, as does an empty
    // value.
    if (const float* f = std::any_cast<float>(&current))
        m_text->SetText(fmt::format("{}", *f));
    else if (const std::string* s = std::any_cast<std::string>(&current))
        m_text->SetText(*s);
    else
        m_text->SetText("");
}

void CombatText::Free() {
    if (m_isFree) return;
    // Set before the callback, so a call to Free from inside it returns at once.
    m_isFree = true;
    m_freeTime = Now();
    // Moved out and cleared before the call, so the callback runs at most once per Initialize.
    if (std::function<void()> onFree = std::move(m_onFree)) {
        m_onFree = nullptr;
        onFree();
    }
    if (m_animateOnFree) SetTriggers(m_onFreeTriggers, true);
}

float CombatText::TextAlpha() const { return m_text ? m_text->GetColor().a : 0.0f; }

void CombatText::SetTextAlpha(float alpha) {
    if (m_text) m_text->SetAlpha(alpha);
}

// The subtraction is done in double and only the small difference is narrowed, which keeps it
// precise in a long session.
float CombatText::TimeSinceSpawn() const { return static_cast<float>(Now() - m_spawnTime); }
float CombatText::TimeSinceLastValueChange() const { return static_cast<float>(Now() - m_lastValueChangedTime); }
float CombatText::TimeSinceFree() const { return static_cast<float>(Now() - m_freeTime); }

void CombatText::SetValue(std::any value) {
    const bool different = value.type() != m_value.type() || !value.has_value();
    m_value = std::move(value);
    if (different) {
        NoteValueChange();
        OnValueChanged();
    }
}

void CombatText::SetColor(std::optional<Engine::Color> textColour, std::optional<Engine::Color> outlineColour) {
    if (!m_text) return;
    if (textColour) m_text->SetColor(*textColour);
    if (outlineColour) m_text->SetOutlineColor(*outlineColour);
}

void DamageCombatText::SetDamageValue(float value) {
    m_damage = value;
    NoteValueChange();
    OnValueChanged();
}

std::string DamageCombatText::Format(float value) const {
    std::string number;
    try {
        number = VL::Utils::NumberFormat::Format(static_cast<double>(value), m_formatString);
    } catch (const std::invalid_argument&) {
        // A template with a format the game does not know still shows a whole number.
        number = VL::Utils::NumberFormat::F(static_cast<double>(value), 0);
    }
    return m_prefix + number + m_postfix;
}

// With m_sumValues, 30 followed by 12 shows 42; without it, 12. Anything but a float counts as 0,
// yet still restarts the lifetime.
void DamageCombatText::AddValue(const std::any& value) {
    float v = 0.0f;
    if (const float* f = std::any_cast<float>(&value)) v = *f;
    m_damage = m_sumValues ? m_damage + v : v;
    NoteValueChange();
    OnValueChanged();
}

// Ignores the argument, since the number shown lives in m_damage and not in the base value.
void DamageCombatText::SetTextValue(const std::any&) {
    if (m_text) m_text->SetText(Format(m_damage));
}

void DamageCombatText::OnDisable() {
    CombatText::OnDisable();
    // A reused text must not add to the total of its previous use.
    m_damage = 0.0f;
}

// Takes no value: it restarts the lifetime, then refreshes the text and plays the change
// animation.
void StatusCombatText::SetStatusValue() {
    NoteValueChange();
    OnValueChanged();
}
