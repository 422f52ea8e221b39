#include "game/battle_ui/NotificationManager.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Transform.h"
#include "game/battle/GameSettingsManager.h"
#include "game/battle_ui/HudWaits.h"
#include "game/battle_ui/CombatText.h"

NotificationManager::NotificationManager(const NotificationManager& other)
    : VL::Utils::SceneSingleton<NotificationManager>(other),
      m_notificationContainer(other.m_notificationContainer),
      m_bottomBar(other.m_bottomBar),
      m_topBar(other.m_topBar),
      m_physicalTemplate(other.m_physicalTemplate),
      m_physicalCritTemplate(other.m_physicalCritTemplate),
      m_specialTemplate(other.m_specialTemplate),
      m_specialCritTemplate(other.m_specialCritTemplate),
      m_healTemplate(other.m_healTemplate),
      m_physicalMissTemplate(other.m_physicalMissTemplate),
      m_specialMissTemplate(other.m_specialMissTemplate),
      m_stunTemplate(other.m_stunTemplate),
      m_charmTemplate(other.m_charmTemplate),
      m_immuneTemplate(other.m_immuneTemplate) {}

Engine::Routine NotificationManager::OnInitialize() { co_await WaitForManager<GameSettingsManager>(); }

void NotificationManager::OnAfterInitialize() {
    BattleServices::SetCombatTexts(this);
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) {
        Engine::Handle<NotificationManager> self(this);
        m_layoutHook = runtime->AddFrameHook(Engine::FrameStage::Layout, [self] {
            if (NotificationManager* manager = self.Get()) manager->LayOutTexts();
        });
    }
}

void NotificationManager::OnFinalize() {
    if (BattleServices::CombatTexts() == this) BattleServices::SetCombatTexts(nullptr);
    if (m_layoutHook != 0)
        if (Engine::Runtime* runtime = Engine::Runtime::Current()) runtime->RemoveFrameHook(m_layoutHook);
    m_layoutHook = 0;
}

namespace {

// The shift that brings the rect inside [low, high] on one axis (none when it fits, the low
// edge kept when it is too large).
float IntoRange(float min, float max, float low, float high) {
    if (max > high) return std::max(high - max, low - min);
    if (min < low) return low - min;
    return 0.0f;
}

Engine::Rect Moved(const Engine::Rect& r, Engine::Vector2 by) { return {r.x + by.x, r.y + by.y, r.width, r.height}; }

// The shifts tried around a text's place, nearest first, for texts of one size: most texts of a
// battle share a size, so the sorted list is kept for the last steps asked (main thread only).
const std::vector<Engine::Vector2>& TriesFor(float stepX, float stepY) {
    static std::vector<Engine::Vector2> tries;
    static float lastX = 0.0f, lastY = 0.0f;
    if (!tries.empty() && std::bit_cast<uint32_t>(stepX) == std::bit_cast<uint32_t>(lastX) &&
        std::bit_cast<uint32_t>(stepY) == std::bit_cast<uint32_t>(lastY))
        return tries;
    tries.clear();
    for (int column = -NotificationManager::kSideTries; column <= NotificationManager::kSideTries; ++column)
        for (int row = -NotificationManager::kRowTries; row <= NotificationManager::kRowTries; ++row)
            tries.push_back({stepX * static_cast<float>(column), stepY * static_cast<float>(row)});
    std::stable_sort(tries.begin(), tries.end(), [](Engine::Vector2 a, Engine::Vector2 b) {
        const float da = a.x * a.x + a.y * a.y, db = b.x * b.x + b.y * b.y;
        if (da != db) return da < db;
        if (a.y != b.y) return a.y > b.y;
        return a.x < b.x;
    });
    lastX = stepX;
    lastY = stepY;
    return tries;
}

}  // namespace

void NotificationManager::LayOutTexts() {
    const Engine::Transform* container = m_notificationContainer ? m_notificationContainer->GetTransform() : nullptr;
    const auto* area = container ? Engine::CachedCast<const Engine::RectTransform>(container) : nullptr;
    if (!area) return;
    const Engine::Rect canvas = area->GetRect();
    const float left = canvas.x, right = canvas.XMax();
    // The bars' edges in the container's space (they may move or scale with the interface).
    auto edge = [area](const Engine::RectTransform* bar, bool upper) {
        const auto corners = bar->GetWorldCorners();
        float y = area->InverseTransformPoint(corners[0]).y;
        for (const Engine::Vector3& c : corners) {
            const float local = area->InverseTransformPoint(c).y;
            y = upper ? std::max(y, local) : std::min(y, local);
        }
        return y;
    };
    const Engine::RectTransform* lowBar = m_bottomBar.Get();
    const Engine::RectTransform* highBar = m_topBar.Get();
    const float bottom = lowBar && lowBar->GetGameObject()->ActiveInHierarchy() ? edge(lowBar, true) : canvas.y;
    const float top = highBar && highBar->GetGameObject()->ActiveInHierarchy() ? edge(highBar, false) : canvas.YMax();
    std::vector<Engine::Rect> placed;
    for (std::size_t i = 0; i < container->ChildCount(); ++i) {
        const Engine::GameObject* child = container->GetChild(i)->GetGameObject();
        auto* text = child->ActiveSelf() ? child->GetComponent<CombatText>() : nullptr;
        if (!text || !text->IsInitialized()) continue;
        const std::optional<Engine::Rect> shown = text->ShownRect();
        if (!shown || shown->width <= 0.0f || shown->height <= 0.0f) continue;
        // The rect at the text's place over the car, without the shift it has now.
        const Engine::Rect home = Moved(*shown, text->LayoutShift() * -1.0f);
        auto inside = [&](Engine::Vector2 shift) {
            const Engine::Rect r = Moved(home, shift);
            return shift + Engine::Vector2{IntoRange(r.x, r.XMax(), left, right), IntoRange(r.y, r.YMax(), bottom, top)};
        };
        auto clear = [&](Engine::Vector2 shift) {
            const Engine::Rect r = Moved(home, shift);
            const Engine::Rect padded{r.x - kTextGap, r.y - kTextGap, r.width + 2.0f * kTextGap, r.height + 2.0f * kTextGap};
            return std::none_of(placed.begin(), placed.end(), [&](const Engine::Rect& o) { return padded.Overlaps(o); });
        };
        Engine::Vector2 chosen = inside(text->LayoutShift());
        if (!clear(chosen)) {
            // Places around the one over the car in half a text's height and a whole text's
            // width, nearest first (up before down, then left before right, at equal distance).
            const float stepY = (home.height + kTextGap) * 0.5f, stepX = home.width + kTextGap;
            const std::vector<Engine::Vector2>& tries = TriesFor(stepX, stepY);
            // Around the place over the car brought inside the free part of the canvas.
            const Engine::Vector2 base = inside({0.0f, 0.0f});
            chosen = base;
            for (const Engine::Vector2 t : tries)
                if (const Engine::Vector2 s = inside(base + t); clear(s)) {
                    chosen = s;
                    break;
                }
        }
        if (chosen.x != text->LayoutShift().x || chosen.y != text->LayoutShift().y) text->SetLayoutShift(chosen);
        placed.push_back(Moved(home, chosen));
    }
}

void NotificationManager::ShowText(Car* car, const std::any& value, TextMap* map,
                                   const Engine::Handle<CombatText>& textTemplate) {
    if (!car) {
        Engine::Log::Warning("No car!", GetGameObject());
        return;
    }
    if (!map) {
        Engine::Log::Warning("No container!", GetGameObject());
        return;
    }
    CombatText* text = LiveText(car, *map);
    const bool fresh = !text;
    if (!text) {
        map->erase(car);
        CombatText* source = textTemplate.Get();
        text = source ? source->GetPooledInstance<CombatText>() : nullptr;
        if (!text) return;
        Engine::Transform* parent = m_notificationContainer ? m_notificationContainer->GetTransform() : GetTransform();
        if (text->GetGameObject()->ActiveInHierarchy() && CombatText::HudHidden()) text->ReturnToPool();
        const bool live = text->GetGameObject()->ActiveInHierarchy();
        if (live) (*map)[car] = text;
        if (live) text->SetStackRow(FreeRow(car, parent, text));
        Engine::Handle<NotificationManager> self(this);
        text->Initialize(car, value, parent, [self, car, map] {
            if (NotificationManager* manager = self.Get()) manager->RemoveFromContainer(car, map);
        });
        if (!live) return;
    }
    if (typeid(*text) == typeid(DamageCombatText)) text->AddValue(value);
    // A text shown after this frame's layout (by a late routine) is placed at once, so that it
    // never shows on another for a frame.
    if (fresh) LayOutTexts();
}

bool NotificationManager::RemoveFromContainer(Car* car, TextMap* map) {
    if (!car || !map) return false;
    return map->erase(car) > 0;
}

CombatText* NotificationManager::LiveText(Car* car, const TextMap& map) const {
    auto it = map.find(car);
    return it == map.end() ? nullptr : it->second.Get();
}

int NotificationManager::FreeRow(const Car* car, const Engine::Transform* container, const CombatText* except) const {
    std::vector<int> taken;
    if (container)
        for (std::size_t i = 0; i < container->ChildCount(); ++i) {
            const Engine::GameObject* child = container->GetChild(i)->GetGameObject();
            const auto* shown = child->ActiveSelf() ? child->GetComponent<CombatText>() : nullptr;
            if (shown && shown != except && shown->IsInitialized() && shown->Owner() == car)
                taken.push_back(shown->StackRow());
        }
    int row = 0;
    while (std::find(taken.begin(), taken.end(), row) != taken.end()) ++row;
    return row;
}
