#pragma once
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>
#include <sstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/WorldFrame.h"
#include "engine/core/Handle.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "game/battle/CameraManager.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarMovement.h"
#include "game/battle/MatchManager.h"
#include "game/battle_ui/CarHUD.h"
#include "game/battle_ui/CarHUDPortrait.h"
#include "game/battle_ui/StatBar.h"
#include "game/battle_ui/CombatText.h"
#include "game/battle_ui/NotificationManager.h"
#include "game/scenes/ArenaScene.h"
#include "game/scenes/ArenaScenery.h"
#include "game/shell/NamedObject.h"

namespace ShellTests {

// Watches, frame by frame, the battle as the player sees it:
// - every living car that has once reached its place on the lane grid keeps its whole picture
//   (the screen bounds of its opaque meshes) and its health bar between the top of the portrait
//   bar and the bottom of the wave counter at the screen's top, and the bars of such cars never
//   cross one another;
// - no two shown combat texts cross, none reaches into those bars or past the screen's sides,
//   and none crosses a living car's picture or a shown health bar;
// - no piece of the road or the scenery is drawn over a car: the world's draws are collected as
//   the window's renderer draws them, and a road or scenery draw that comes after a car's and
//   is blended (or follows a car drawn without depth) must not cover it on the screen.
// The watch begins once the director has first released a wave: before that the camera glides
// from the scene's starting pose at its set speed.
class BattleFramingWatch {
public:
    // False while the battle's camera or interface is missing.
    bool Ready() const {
        return CameraManager::Initialized() && CameraManager::Instance()->MainCamera() && Bar() && Header();
    }

    // One look at the screen; call it after each frame.
    void Look(MatchManager& match) {
        const Engine::Camera* camera = CameraManager::Instance()->MainCamera();
        const Engine::RectTransform* bar = Bar();
        const Engine::RectTransform* header = Header();
        if (!camera || !bar || !header) return;
        m_released = m_released || (match.HasMatchStarted() && !match.IsBetweenWaves());
        if (!m_released) return;
        const float bottom = Top(*bar), top = Bottom(*header);
        ++frames;
        const bool enemies = std::any_of(match.EnemyCars().begin(), match.EnemyCars().end(),
                                         [](const Car* car) { return car && car->IsAlive(); });
        if (enemies && !m_enemiesAlive) ++wavesSeen;
        m_enemiesAlive = enemies;
        std::vector<std::pair<const Car*, Engine::Rect>> placedBars;
        for (Car* car : match.AllCars()) {
            if (!car || !car->IsAlive()) continue;
            CarMovement* movement = CarMovement::Of(car);
            if (!movement || movement->LanePosition() < 0) continue;
            if (!Arrived(car)) {
                if (movement->DistanceToAnchor() > 0.5f) continue;
                m_arrived.emplace_back(car);
            }
            ++looks;
            if (const std::optional<Engine::Rect> bar = BarRectOf(*car)) {
                placedBars.emplace_back(car, *bar);
                if (bar->y < bottom - 0.5f || bar->YMax() > top + 0.5f) {
                    std::ostringstream text;
                    text << "frame " << frames << ": the bar of " << car->ToString() << " at lane position "
                         << movement->LanePosition() << " spans y " << bar->y << ".." << bar->YMax() << ", outside "
                         << bottom << ".." << top;
                    if (++barsOutside == 1) firstBarFault = text.str();
                }
            }
            const std::optional<Engine::Rect> shown = ScreenRectOf(*camera, *car);
            if (!shown) continue;
            if (shown->y > bottom && shown->YMax() < top) continue;
            std::ostringstream text;
            text << "frame " << frames << ": " << car->ToString() << " at lane position " << movement->LanePosition()
                 << " spans y " << shown->y << ".." << shown->YMax() << ", outside " << bottom << ".." << top;
            if (++outside == 1) firstOutside = text.str();
            lastOutside = text.str();
        }
        for (std::size_t i = 0; i < placedBars.size(); ++i)
            for (std::size_t j = i + 1; j < placedBars.size(); ++j) {
                if (!Crossing(placedBars[i].second, placedBars[j].second)) continue;
                if (++barsCrossing == 1)
                    firstBarFault += "frame " + std::to_string(frames) + ": the bars of " + placedBars[i].first->ToString() +
                                     " and " + placedBars[j].first->ToString() + " cross; ";
            }
        LookAtTexts(bottom, top, Obstacles(*camera, match));
        LookAtDraws(*camera, match);
    }

    // The screen rect of the car's health bar while it is shown; none without one.
    static std::optional<Engine::Rect> BarRectOf(const Car& car) {
        const CarHUD* hud = car.GetGameObject()->GetComponent<CarHUD>();
        const StatBar* bar = hud ? hud->HealthBar() : nullptr;
        if (!bar || !bar->IsVisible() || !bar->GetGameObject()->ActiveInHierarchy()) return std::nullopt;
        const auto* rect = dynamic_cast<const Engine::RectTransform*>(bar->GetTransform());
        if (!rect) return std::nullopt;
        return rect->GetWorldRect();
    }

    // Two rects that share more than half a pixel of rounding each way.
    static bool Crossing(const Engine::Rect& a, const Engine::Rect& b) {
        return a.XMax() > b.x + 1.0f && b.XMax() > a.x + 1.0f && a.YMax() > b.y + 1.0f && b.YMax() > a.y + 1.0f;
    }

    // The screen bounds of the car's opaque meshes (its body, not its ring, smoke or bars).
    static std::optional<Engine::Rect> ScreenRectOf(const Engine::Camera& camera, const Car& car) {
        std::optional<Engine::Rect> out;
        for (const Engine::MeshRenderer* r : Body(car)->GetGameObject()->GetComponentsInChildren<Engine::MeshRenderer>()) {
            const Engine::Material* material = r->SharedMaterial();
            if (!r->IsActiveAndEnabled() || (material && material->RenderQueue() > Engine::WorldFrame::kLastOpaqueQueue)) continue;
            const Engine::Bounds b = r->GetBounds();
            for (int i = 0; i < 8; ++i) {
                const Engine::Vector3 corner{i & 1 ? b.Max().x : b.Min().x, i & 2 ? b.Max().y : b.Min().y,
                                             i & 4 ? b.Max().z : b.Min().z};
                const Engine::Vector3 p = camera.WorldToScreenPoint(corner);
                if (!out) {
                    out = Engine::Rect{p.x, p.y, 0.0f, 0.0f};
                    continue;
                }
                const float x0 = std::min(out->x, p.x), y0 = std::min(out->y, p.y);
                const float x1 = std::max(out->XMax(), p.x), y1 = std::max(out->YMax(), p.y);
                *out = Engine::Rect{x0, y0, x1 - x0, y1 - y0};
            }
        }
        return out;
    }

    int frames = 0;
    int looks = 0;
    int outside = 0;
    std::string firstOutside, lastOutside;
    // Frames with two texts crossing, texts in the bars or off the screen's sides, texts on a car
    // or a health bar; texts seen.
    int textsCrossing = 0;
    int textsOutside = 0;
    int textsOnCars = 0;
    int textsSeen = 0;
    std::string firstTextFault;
    // Looks at placed cars whose bar was under the interface's bars, bars of placed cars crossing.
    int barsOutside = 0;
    int barsCrossing = 0;
    std::string firstBarFault;
    // The waves of enemies seen: each time living enemies come after none.
    int wavesSeen = 0;
    // Road or scenery draws over a car; car draws looked at.
    int drawnOver = 0;
    int carDraws = 0;
    std::string firstDrawnOver;

private:
    // The shown texts' rects in screen pixels.
    static std::vector<std::pair<const CombatText*, Engine::Rect>> ShownTexts() {
        std::vector<std::pair<const CombatText*, Engine::Rect>> out;
        if (!NotificationManager::Initialized()) return out;
        const Engine::GameObject* container = NotificationManager::Instance()->m_notificationContainer.Get();
        if (!container) return out;
        const Engine::Transform* node = container->GetTransform();
        for (std::size_t i = 0; i < node->ChildCount(); ++i) {
            const Engine::GameObject* child = node->GetChild(i)->GetGameObject();
            const auto* text = child->ActiveSelf() ? child->GetComponent<CombatText>() : nullptr;
            if (!text || !text->IsInitialized()) continue;
            const std::optional<Engine::Rect> local = text->ShownRect();
            if (!local || local->width <= 0.0f) continue;
            const Engine::Vector3 a = node->TransformPoint({local->x, local->y, 0.0f});
            const Engine::Vector3 b = node->TransformPoint({local->XMax(), local->YMax(), 0.0f});
            out.emplace_back(text, Engine::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)});
        }
        return out;
    }

    // What no text may cross: every living car's picture and every shown health bar, named.
    static std::vector<std::pair<std::string, Engine::Rect>> Obstacles(const Engine::Camera& camera, MatchManager& match) {
        std::vector<std::pair<std::string, Engine::Rect>> out;
        for (Car* car : match.AllCars()) {
            if (!car || !car->IsAlive()) continue;
            if (const std::optional<Engine::Rect> body = ScreenRectOf(camera, *car)) out.emplace_back(car->ToString(), *body);
            if (const std::optional<Engine::Rect> bar = BarRectOf(*car)) out.emplace_back("the bar of " + car->ToString(), *bar);
        }
        return out;
    }

    void LookAtTexts(float bottom, float top, const std::vector<std::pair<std::string, Engine::Rect>>& obstacles) {
        const auto texts = ShownTexts();
        textsSeen += static_cast<int>(texts.size());
        const float width = static_cast<float>(Engine::Screen::Width());
        bool crossing = false, out = false, onCar = false;
        std::ostringstream fault;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const Engine::Rect& r = texts[i].second;
            for (const auto& [name, o] : obstacles)
                if (Crossing(r, o)) {
                    if (!onCar)
                        fault << "a text at " << r.x << ".." << r.XMax() << " x " << r.y << ".." << r.YMax() << " crosses " << name
                              << " at " << o.x << ".." << o.XMax() << " x " << o.y << ".." << o.YMax() << "; ";
                    onCar = true;
                }
            // Half a pixel of rounding either way.
            if (r.y < bottom - 0.5f || r.YMax() > top + 0.5f || r.x < -0.5f || r.XMax() > width + 0.5f) {
                if (!out)
                    fault << "a text spans " << r.x << ".." << r.XMax() << " x " << r.y << ".." << r.YMax() << ", outside "
                          << bottom << ".." << top << "; ";
                out = true;
            }
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                if (r.Overlaps(texts[j].second)) {
                    if (!crossing)
                        fault << "two texts cross: " << r.x << ".." << r.XMax() << " x " << r.y << ".." << r.YMax() << " and "
                              << texts[j].second.x << ".." << texts[j].second.XMax() << " x " << texts[j].second.y << ".."
                              << texts[j].second.YMax() << "; ";
                    crossing = true;
                }
        }
        textsCrossing += crossing ? 1 : 0;
        textsOutside += out ? 1 : 0;
        textsOnCars += onCar ? 1 : 0;
        if ((crossing || out || onCar) && firstTextFault.empty()) firstTextFault = "frame " + std::to_string(frames) + ": " + fault.str();
    }

    static bool Under(const Engine::Transform* t, const Engine::Transform* root) {
        for (; t; t = t->Parent())
            if (t == root) return true;
        return false;
    }

    void LookAtDraws(const Engine::Camera& camera, MatchManager& match) {
        const Engine::RenderWorld* world = Engine::RenderWorld::Find();
        const Engine::GameObject* road = Engine::GameObject::Find(ArenaScene::ChunkContainerName);
        const Engine::GameObject* scenery = Engine::GameObject::Find(ArenaScenery::RootName);
        if (!world) return;
        // Which car (by its place in the director's list) or piece of landscape each drawn
        // object is; -1 for the rest.
        std::vector<const Car*> cars;
        for (Car* car : match.AllCars())
            if (car && car->IsAlive()) cars.push_back(car);
        std::vector<std::pair<int64_t, int>> owner;
        for (const Engine::Handle<Engine::Renderer>& h : world->Renderers()) {
            const Engine::Renderer* r = h.Get();
            if (!r) continue;
            const Engine::Transform* t = r->GetTransform();
            int who = -1;
            for (std::size_t c = 0; c < cars.size() && who < 0; ++c)
                if (Under(t, Body(*cars[c]))) who = static_cast<int>(c);
            if (who < 0 && ((road && Under(t, road->GetTransform())) || (scenery && Under(t, scenery->GetTransform()))))
                who = kLandscape;
            owner.emplace_back(r->GetGameObject()->InstanceId(), who);
        }
        auto ownerOf = [&owner](int64_t id) {
            for (const auto& [known, who] : owner)
                if (known == id) return who;
            return -1;
        };
        Engine::WorldFrame frame;
        frame.Collect(camera, *world);
        const auto& draws = frame.Draws();
        std::vector<std::optional<Engine::Rect>> carRects(cars.size());
        for (std::size_t c = 0; c < cars.size(); ++c) carRects[c] = ScreenRectOf(camera, *cars[c]);
        for (std::size_t i = 0; i < draws.size(); ++i) {
            const int car = ownerOf(draws[i].sourceId);
            if (car < 0 || !draws[i].mesh || !carRects[static_cast<std::size_t>(car)]) continue;
            ++carDraws;
            const Engine::Rect carRect = *carRects[static_cast<std::size_t>(car)];
            for (std::size_t j = i + 1; j < draws.size(); ++j) {
                if (!(draws[i].transparent || draws[j].transparent) || ownerOf(draws[j].sourceId) != kLandscape) continue;
                if (!draws[j].mesh) continue;
                const Engine::Bounds b = Engine::Renderer::TransformBounds(draws[j].model, draws[j].mesh->GetBounds());
                // A blended landscape piece wholly under the car's lowest point cannot cover it.
                if (!draws[i].transparent && b.Max().y <= LowestPoint(*cars[static_cast<std::size_t>(car)]) + 0.01f) continue;
                if (!carRect.Overlaps(ScreenRectOfBounds(camera, b))) continue;
                if (++drawnOver == 1)
                    firstDrawnOver = "frame " + std::to_string(frames) + ": " + cars[static_cast<std::size_t>(car)]->ToString() +
                                     " is drawn over by a piece of the landscape";
            }
        }
    }

    // The car's container, which holds its model, else the car's own object.
    static const Engine::Transform* Body(const Car& car) {
        const CarContainer* container = car.Container();
        return container ? container->GetTransform() : car.GetTransform();
    }

    static float LowestPoint(const Car& car) {
        float lowest = 1e30f;
        for (const Engine::MeshRenderer* r : Body(car)->GetGameObject()->GetComponentsInChildren<Engine::MeshRenderer>())
            if (r->IsActiveAndEnabled()) lowest = std::min(lowest, r->GetBounds().Min().y);
        return lowest;
    }

    static Engine::Rect ScreenRectOfBounds(const Engine::Camera& camera, const Engine::Bounds& b) {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (int i = 0; i < 8; ++i) {
            const Engine::Vector3 p = camera.WorldToScreenPoint(
                {i & 1 ? b.Max().x : b.Min().x, i & 2 ? b.Max().y : b.Min().y, i & 4 ? b.Max().z : b.Min().z});
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    static constexpr int kLandscape = -2;

    static const Engine::RectTransform* Bar() {
        const Engine::GameObject* bar = NamedObject::Find(CarHUDPortrait::ContainerNamedObject);
        return bar ? dynamic_cast<const Engine::RectTransform*>(bar->GetTransform()) : nullptr;
    }
    static const Engine::RectTransform* Header() {
        const Engine::GameObject* header = Engine::GameObject::Find("WaveCounterBackground");
        return header ? dynamic_cast<const Engine::RectTransform*>(header->GetTransform()) : nullptr;
    }
    static float Top(const Engine::RectTransform& rect) {
        const auto corners = rect.GetWorldCorners();
        return std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    }
    static float Bottom(const Engine::RectTransform& rect) {
        const auto corners = rect.GetWorldCorners();
        return std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    }

    bool Arrived(const Car* car) const {
        return std::any_of(m_arrived.begin(), m_arrived.end(), [car](const Engine::Handle<Car>& h) { return h.Get() == car; });
    }

    // The cars that have reached their places, held by handle: a destroyed car drops out.
    std::vector<Engine::Handle<Car>> m_arrived;
    bool m_released = false;
    bool m_enemiesAlive = false;
};

}  // namespace ShellTests
