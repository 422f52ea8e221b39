#pragma once
#include <algorithm>
#include <vector>
#include <sstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/CameraManager.h"
#include "game/battle/Car.h"
#include "game/battle/CarMovement.h"
#include "game/battle/MatchManager.h"
#include "game/battle_ui/CarHUDPortrait.h"
#include "game/shell/NamedObject.h"

namespace ShellTests {

// Watches, frame by frame, where the battle's cars stand on the screen: every living car that has
// once reached its place on the lane grid must stay between the top of the portrait bar and the
// bottom of the wave counter at the screen's top. The watch begins once the director has first
// released a wave: before that the camera glides from the scene's starting pose at its set speed.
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
        for (Car* car : match.AllCars()) {
            if (!car || !car->IsAlive()) continue;
            CarMovement* movement = CarMovement::Of(car);
            if (!movement || movement->LanePosition() < 0) continue;
            if (!Arrived(car)) {
                if (movement->DistanceToAnchor() > 0.5f) continue;
                m_arrived.emplace_back(car);
            }
            ++looks;
            const float y = camera->WorldToScreenPoint(movement->PositionWorld()).y;
            if (y > bottom && y < top) continue;
            std::ostringstream text;
            text << "frame " << frames << ": " << car->ToString() << " at lane position " << movement->LanePosition()
                 << " stands at y " << y << ", outside " << bottom << ".." << top;
            if (++outside == 1) firstOutside = text.str();
            lastOutside = text.str();
        }
    }

    int frames = 0;
    int looks = 0;
    int outside = 0;
    std::string firstOutside, lastOutside;

private:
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
};

}  // namespace ShellTests
