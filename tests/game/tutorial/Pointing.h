#pragma once
#include <algorithm>
#include <cmath>

#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/ui/RectTransform.h"

// The geometry of the tutorials' pointers (arrows and tails), in world space.
namespace Pointing {

// A pointer drawn pointing down in its rect, however turned: the middle of its top edge and its tip.
struct Pointer {
    Engine::Vector3 back, tip;
};

inline Pointer PointerOf(const Engine::RectTransform* rect) {
    const auto c = rect->GetWorldCorners();
    return {(c[1] + c[2]) * 0.5f, (c[0] + c[3]) * 0.5f};
}

inline Engine::Rect WorldRect(const Engine::RectTransform* rect) { return rect->GetWorldRect(); }

// Whether the line from the pointer's back through its tip, and on beyond the tip, meets the rect.
inline bool PointsInto(const Pointer& p, const Engine::Rect& rect) {
    return rect.RayEntry({p.back.x, p.back.y}, {p.tip.x - p.back.x, p.tip.y - p.back.y}).has_value();
}

inline float DistanceTo(Engine::Vector3 point, const Engine::Rect& rect) {
    const float dx = std::max({rect.XMin() - point.x, 0.0f, point.x - rect.XMax()});
    const float dy = std::max({rect.YMin() - point.y, 0.0f, point.y - rect.YMax()});
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace Pointing
