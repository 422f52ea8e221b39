#include "game/meta_views/PartSlotLook.h"

#include "framework/utils/Helpers.h"

using Utils::Helpers;

namespace PartSlotLook {

void SetInstalled(const Engine::Handle<Engine::Image>& image, bool installed) {
    if (!image) return;
    if (installed) {
        Helpers::SetImageMaterialGrayscale(image, 0.0f);
        return;
    }
    Helpers::SetImageMaterialInstance(image);
    Helpers::SetImageMaterialGrayscale(image, 1.0f);
}

void DropMaterialCopies(const std::vector<Engine::Handle<Engine::Image>>& images) {
    for (const auto& image : images) Helpers::DestroyImageMaterialInstance(image, "Instance");
}

}  // namespace PartSlotLook
