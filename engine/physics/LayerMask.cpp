/*
 * Translates between layer names and numbers through a fixed table, and builds bit masks from
 * lists of names.
 */
#include "engine/physics/LayerMask.h"

#include <array>

namespace Engine {
namespace {

// The position in the table is the layer number; slots after the listed ones are empty.
constexpr std::array<std::string_view, LayerMask::kLayerCount> kLayerNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Chunk", "Car", "UI_3DScene_Overlay", "Scenery",
};

}  // namespace

int32_t LayerMask::NameToLayer(std::string_view name) {
    // Without this test an empty name would match an unnamed slot.
    if (name.empty()) return -1;
    for (std::size_t i = 0; i < kLayerNames.size(); ++i)
        if (kLayerNames[i] == name) return static_cast<int32_t>(i);
    return -1;
}

std::string LayerMask::LayerToName(int32_t layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return std::string(kLayerNames[static_cast<std::size_t>(layer)]);
}

int32_t LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    int32_t mask = 0;
    // An unknown name yields -1, whose bit is 0. "Water" and "UI" give 16 | 32 = 48.
    for (std::string_view name : layerNames) mask |= LayerBit(NameToLayer(name));
    return mask;
}

int32_t LayerMask::GetMask(const std::vector<std::string>& layerNames) {
    int32_t mask = 0;
    for (const std::string& name : layerNames) mask |= LayerBit(NameToLayer(name));
    return mask;
}

}  // namespace Engine
