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

inline Engine::Rect WorldRect(const Engine::RectTransform* rect) {
    const auto c = rect->GetWorldCorners();
    Engine::Rect r = Engine::Rect::MinMaxRect(c[0].x, c[0].y, c[0].x, c[0].y);
    for (const auto& p : c)
        r = Engine::Rect::MinMaxRect(std::min(r.XMin(), p.x), std::min(r.YMin(), p.y), std::max(r.XMax(), p.x), std::max(r.YMax(), p.y));
    return r;
}

// Whether the line from the pointer's back through its tip, and on beyond the tip, meets the rect.
inline bool PointsInto(const Pointer& p, const Engine::Rect& rect) {
    float enter = 0.0f, leave = 1e9f;
    const auto slab = [&](float start, float step, float low, float high) {
        if (std::fabs(step) < 1e-6f) {
            if (start < low || start > high) leave = -1.0f;
            return;
        }
        const float a = (low - start) / step, b = (high - start) / step;
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    };
    slab(p.back.x, p.tip.x - p.back.x, rect.XMin(), rect.XMax());
    slab(p.back.y, p.tip.y - p.back.y, rect.YMin(), rect.YMax());
    return enter <= leave;
}

inline float DistanceTo(Engine::Vector3 point, const Engine::Rect& rect) {
    const float dx = std::max({rect.XMin() - point.x, 0.0f, point.x - rect.XMax()});
    const float dy = std::max({rect.YMin() - point.y, 0.0f, point.y - rect.YMax()});
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace Pointing
