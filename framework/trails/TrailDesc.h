#pragma once
#include <functional>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"

namespace VL::Trails {

// A curve over a trail's normalised life (0 young .. 1 at the lifetime), as a function so that
// any keyed curve can stand behind it. An empty curve reads 0 everywhere.
using SizeCurve = std::function<float(float)>;
// A colour over a trail's normalised life. An empty gradient reads opaque white everywhere.
using ColorGradient = std::function<Engine::Color(float)>;

// One history point of a strip.
struct TrailPoint {
    // Facing of the strip at this point; set only when the trail uses a forward override.
    Engine::Vector3 Forward;
    Engine::Vector3 Position;
    // 0 for the first point of a strip, else the previous newest point's number + 1.
    int Index = 0;
    // Age in seconds of scaled time.
    float TimeActive = 0.0f;
    // Length of the strip from its first point to this one.
    float Distance = 0.0f;

    bool operator==(const TrailPoint&) const = default;
};

// The look of a trail, set on its template.
struct TrailDesc {
    // Material of the strip and the key its strips are batched by.
    Engine::Handle<Engine::Material> TrailMaterial;
    // Age in seconds at which a point stops being drawn.
    float Lifetime = 1.0f;
    // Half-width of the strip by normalised age (or position, see StretchSizeToFit).
    SizeCurve SizeOverLife;
    // Vertex colour by normalised age (or position, see StretchColorToFit).
    ColorGradient ColorOverLife;
    // Evaluate the size curve by position along the strip (1 at the tail, 1/A at the head).
    bool StretchSizeToFit = false;
    bool StretchColorToFit = false;
    // World length of one texture repetition along the strip; 0 or less stretches the texture
    // over the strip once.
    float MaterialTileLength = 0.0f;
    // Face the strip along ForwardOverride (normalised) instead of the camera's view direction.
    bool UseForwardOverride = false;
    Engine::Vector3 ForwardOverride;
    // ForwardOverride is in the object's local space, fixed per point when the point is added.
    bool ForwardOverrideRelative = false;

    float EvaluateSize(float t) const { return SizeOverLife ? SizeOverLife(t) : 0.0f; }
    Engine::Color EvaluateColor(float t) const { return ColorOverLife ? ColorOverLife(t) : Engine::Color::White(); }

    // The size curve a trail gets by default: from 1 at time 0 to 0 at time 1 with flat
    // tangents at both keys (a smooth step down).
    static float DefaultSize(float t);
    // The default gradient: opaque white.
    static Engine::Color DefaultColor(float t);
};

}  // namespace VL::Trails
