#pragma once
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/battle/ChunkManager.h"

namespace ShellTests {

// The stretch of z that the camera's view covers on the ground: where its four corner rays
// meet the road plane. None when a corner looks above the horizon.
inline std::optional<std::pair<float, float>> ViewOnTheGround(const Engine::Camera& camera) {
    float lo = 1e30f, hi = -1e30f;
    for (float x : {0.0f, 1.0f})
        for (float y : {0.0f, 1.0f}) {
            const std::optional<Engine::Vector3> p =
                Engine::Camera::GroundPoint(camera.ViewportPointToRay(Engine::Vector3(x, y, 0.0f)));
            if (!p) return std::nullopt;
            lo = std::min(lo, p->z);
            hi = std::max(hi, p->z);
        }
    return std::make_pair(lo, hi);
}

// Whether the pieces, laid end to end, cover [from, to] along z without a gap.
inline bool Covers(std::vector<std::pair<float, float>> pieces, float from, float to) {
    std::sort(pieces.begin(), pieces.end());
    float reached = from;
    for (const auto& [start, end] : pieces) {
        if (start > reached + 0.01f) break;
        reached = std::max(reached, end);
    }
    return reached >= to;
}

// The stretches of z of the active road pieces.
inline std::vector<std::pair<float, float>> RoadPieces(const ChunkManager& road) {
    std::vector<std::pair<float, float>> pieces;
    for (const auto& chunk : road.SpawnedChunks()) {
        if (!chunk || !chunk->ActiveInHierarchy()) continue;
        const float centre = ChunkManager::ChunkCenter(chunk.Get()).z, half = ChunkManager::ChunkLength(chunk.Get());
        pieces.emplace_back(centre - half, centre + half);
    }
    return pieces;
}

}  // namespace ShellTests
