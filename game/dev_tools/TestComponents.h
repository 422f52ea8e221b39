#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "framework/utils/QuadraticBezier.h"

class Dialogue;

// Small components used while building the game; none takes part in its flow. The editor's
// scene-view drawings and particle previews have no editor to run in here and are not built.

// Two curves between three placed objects, as polylines of 101 points each: the curve from the
// first through the middle object to the last, and the arc from the first to the last whose
// height is how far the middle object lies below the first.
class BezierTest : public Engine::Component {
public:
    Engine::Handle<Engine::Transform> m_object1;
    Engine::Handle<Engine::Transform> m_objectMid;
    Engine::Handle<Engine::Transform> m_object2;
    VL::Utils::QuadraticBezier m_bezier1;
    std::vector<Engine::Vector3> m_lines1;
    VL::Utils::QuadraticBezier m_bezier2;
    std::vector<Engine::Vector3> m_lines2;

    static constexpr int LineCount = 100;

    // Rebuilds both curves when all three objects are set.
    void OnEnable() override;
};

// A button that plays a dialogue in the battle's dialogue window, once the locale system and
// the window manager are initialised. While its window is open a new call is ignored; two calls
// before the window has opened start two openings, of which the window manager lets one through.
class SequenceTestButton : public Engine::Component {
public:
    bool windowIsOpen = false;

    // The dialogue is copied: changing the caller's one afterwards does not change what plays.
    void PlaySequence(const Dialogue* sequence);

private:
    Engine::Routine OpenWhenReady(Dialogue sequence);
};

// A recursive mesh test: when it starts it shows its mesh with its material on its object and,
// with a depth above 0, makes a "Fractal Child" object with a Fractal of the default settings
// (no mesh, no material, depth 0), which stops after adding its own empty renderer.
class Fractal : public Engine::Component {
public:
    static constexpr const char* ChildName = "Fractal Child";

    Engine::Handle<Engine::Mesh> mesh;
    Engine::Handle<Engine::Material> material;
    int32_t maxDepth = 0;

    void Start() override;
};

// Marks an object that exists only in a development run: outside one it removes its object as
// soon as it is created.
class RemoveIfNotDevelopmentBuild : public Engine::Component {
public:
    void Awake() override;
};
