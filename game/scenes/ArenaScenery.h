#pragma once

namespace Engine {
class GameObject;
}

// The world round the road: a grass ground reaching past every place the camera looks, and on
// each side of the road strips of countryside (hills, woods, fields, rocks) that move with the
// road and, once they have left the view behind the camera, reappear at the far end (an
// EnviroScroller moves them, an EnviroObjTeleporter at the near end sends them forward), so
// the land rolls by for as long as the battle lasts. Also the camera's field-of-view fitting,
// so the road is as wide on the screen for every window shape.
class ArenaScenery {
public:
    static constexpr const char* RootName = "Scenery";
    static constexpr const char* GroundName = "Ground";
    static constexpr const char* TeleporterName = "SceneryTeleporter";
    static constexpr const char* SceneryLayerName = "Scenery";
    // One strip of countryside along z, and the strips a side holds end to end.
    static constexpr float SegmentLength = 50.0f;
    static constexpr int SegmentsPerSide = 8;
    // Where the strips begin across the road (beyond the chunks' verges) and how far out they go.
    static constexpr float InnerEdge = 24.0f;
    static constexpr float OuterEdge = 170.0f;
    // The near end, where a strip that reaches it is sent SegmentLength * SegmentsPerSide ahead.
    static constexpr float TeleportZ = -160.0f;

    // Builds the ground and the scenery moving at `roadSpeed` (units per second along z, the
    // road's scroll speed) in the current scene; returns the root.
    static Engine::GameObject* Build(float roadSpeed);
};
