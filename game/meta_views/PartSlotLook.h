#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

// The look of a car's part-slot picture: in full colour once its part is installed, greyed and
// faded (through a copy of its material of its own, made once) otherwise.
namespace PartSlotLook {

// Entry i of a per-slot list, or none when the list is shorter.
template <class T>
Engine::Handle<T> At(const std::vector<Engine::Handle<T>>& list, std::size_t i) {
    return i < list.size() ? list[i] : Engine::Handle<T>();
}

// How much of a slot's picture shows while its part is not installed.
inline constexpr float kMissingAlpha = 0.45f;

void SetInstalled(const Engine::Handle<Engine::Image>& image, bool installed);
// Destroys the material copies the slot pictures were given (their names contain "Instance").
void DropMaterialCopies(const std::vector<Engine::Handle<Engine::Image>>& images);

}  // namespace PartSlotLook
