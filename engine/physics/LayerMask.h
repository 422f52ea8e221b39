#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A set of the 32 object layers as a bit field (bit n = layer n), with the lookups between
// layer numbers and names. The names are a fixed table of this game:
//   0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI",
//   8 "Chunk" (road chunks), 9 "Car" (car colliders), 10 "UI_3DScene_Overlay" (3D models drawn
//   over the interface). Every other layer has no name.
struct LayerMask {
    static constexpr int32_t kLayerCount = 32;
    static constexpr int32_t kDefault = 0;
    static constexpr int32_t kIgnoreRaycast = 2;
    static constexpr int32_t kEverything = -1;
    static constexpr int32_t kNothing = 0;

    int32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int32_t mask) : value(mask) {}
    constexpr operator int32_t() const { return value; }

    // The layer with this name (exact, case included), or -1.
    static int32_t NameToLayer(std::string_view name);
    // The name of the layer, or "" for an unnamed layer or a number outside 0..31.
    static std::string LayerToName(int32_t layer);
    // The mask of the named layers; names without a layer add nothing.
    static int32_t GetMask(std::initializer_list<std::string_view> layerNames);
    static int32_t GetMask(const std::vector<std::string>& layerNames);
    // The mask holding just this layer; 0 for a number outside 0..31.
    static constexpr int32_t LayerBit(int32_t layer) {
        return layer >= 0 && layer < kLayerCount ? static_cast<int32_t>(1u << static_cast<uint32_t>(layer)) : 0;
    }
    // True when the layer is in the mask; false for a number outside 0..31.
    static constexpr bool Contains(int32_t mask, int32_t layer) { return (mask & LayerBit(layer)) != 0; }
    constexpr bool Contains(int32_t layer) const { return Contains(value, layer); }
};

}  // namespace Engine
