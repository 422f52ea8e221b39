/*
 * Switches a slot picture between its installed and missing looks through its material, and later
 * destroys the copies made for that.
 */
#include "game/meta_views/PartSlotLook.h"

#include "engine/render/Material.h"
#include "framework/utils/GraphicMaterials.h"
#include "framework/utils/Helpers.h"

using Utils::Helpers;

namespace PartSlotLook {

void SetInstalled(const Engine::Handle<Engine::Image>& image, bool installed) {
    if (!image) return;
    // The copy comes before the grey and the fade, which would otherwise be written to a material
    // that other pictures may share.
    if (!installed) Helpers::SetImageMaterialInstance(image);
    Helpers::SetImageMaterialGrayscale(image, installed ? 0.0f : 1.0f);
    // A picture already grey (a white glyph) shows no change in grey: it is also faded.
    if (Engine::Material* own = VL::Utils::GraphicMaterials::GetMaterial(image.Get())) {
        // Sets the tint in both cases: a missing part shows at alpha 0.45, and installing it
        // brings back plain white and so undoes the fade.
        own->SetMainColor(installed ? Engine::Color::White() : Engine::Color::White().WithAlpha(kMissingAlpha));
        VL::Utils::GraphicMaterials::ShowMaterialLook(image.Get());
    }
}

void DropMaterialCopies(const std::vector<Engine::Handle<Engine::Image>>& images) {
    for (const auto& image : images) Helpers::DestroyImageMaterialInstance(image, "Instance");
}

}  // namespace PartSlotLook
