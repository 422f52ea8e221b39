/*
 * Reads and changes the materials that images render with, leaving the shared default material
 * untouched by the keyword and float setters. Those setters get their target from
 * MaterialToChange, which gives an image its own copy on the first change; the grayscale functions
 * are float access under a fixed property name. SetImageMaterialInstance creates and binds such
 * copies, and DestroyImageMaterialInstance unbinds and destroys them.
 */
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "framework/utils/Extensions.h"
#include "framework/utils/GraphicMaterials.h"
#include "framework/utils/Helpers.h"

namespace Utils {

using VL::Utils::Extensions;
using VL::Utils::GraphicMaterials;

namespace {

// The material a change to the image may go to: the one it renders with, except that an image
// rendering with the shared default material is first given its own copy of it (as
// SetImageMaterialInstance does), so that greying one image does not grey every image that has
// no material of its own. Null for a missing image.
Engine::Material* MaterialToChange(Engine::Image* image) {
    Engine::Material* material = GraphicMaterials::GetMaterialForRendering(image);
    if (!material || material != GraphicMaterials::GetDefaultMaterial()) return material;
    Helpers::SetImageMaterialInstance(Engine::Handle<Engine::Image>(image));
    // Looked up again because the binding has just changed: the image now renders with the copy,
    // not with the material found above.
    return GraphicMaterials::GetMaterialForRendering(image);
}

}  // namespace

void Helpers::SetImageMaterial(H<Engine::Image> image, Engine::Material* material) {
    if (auto* i = image.Get()) GraphicMaterials::SetMaterial(i, material);
}

void Helpers::SetImageMaterialKeyword(H<Engine::Image> image, std::string_view keyword, bool enabled) {
    auto* i = image.Get();
    if (!i || Extensions::IsEmptyOrWhitespace(keyword)) return;
    Engine::Material* current = GraphicMaterials::GetMaterialForRendering(i);
    // Compared before MaterialToChange runs, so a request that changes nothing does not cost the
    // image a copy of the default material.
    if (!current || current->IsKeywordEnabled(keyword) == enabled) return;
    if (Engine::Material* material = MaterialToChange(i)) material->SetKeyword(keyword, enabled);
}

void Helpers::SetImageMaterialFloat(H<Engine::Image> image, std::string_view name, float value) {
    auto* i = image.Get();
    if (!i || Extensions::IsEmptyOrWhitespace(name)) return;
    if (Engine::Material* material = MaterialToChange(i)) {
        material->SetFloat(name, value);
        // Has to follow SetFloat, since it takes the look from the material's present values.
        GraphicMaterials::ShowMaterialLook(i);
    }
}

float Helpers::GetImageMaterialFloat(H<Engine::Image> image, std::string_view name) {
    auto* i = image.Get();
    // Unlike the setters, a read has no silent way out, so callers must make sure of the image
    // first. Reading never creates a copy.
    if (!i || Extensions::IsEmptyOrWhitespace(name)) throw std::invalid_argument("Invalid arguments.");
    Engine::Material* material = GraphicMaterials::GetMaterialForRendering(i);
    if (!material) throw MissingReferenceError("Image has no material");
    return material->GetFloat(name);
}

void Helpers::SetImageMaterialGrayscale(H<Engine::Image> image, bool enabled) {
    SetImageMaterialFloat(image, GrayscaleAmountProperty, enabled ? 1.0f : 0.0f);
}

void Helpers::SetImageMaterialGrayscale(H<Engine::Image> image, float amount) {
    // The amount is passed on unclamped. Arguments need the exact type: 1.0f picks this overload
    // and true the other, while 1 or 1.0 is ambiguous.
    SetImageMaterialFloat(image, GrayscaleAmountProperty, amount);
}

float Helpers::GetImageMaterialGrayscale(H<Engine::Image> image) {
    return GetImageMaterialFloat(image, GrayscaleAmountProperty);
}

void Helpers::SetImageMaterialInstance(H<Engine::Image> image) {
    auto* i = image.Get();
    if (!i) return;
    Engine::Material* current = GraphicMaterials::GetMaterialForRendering(i);
    if (!current || current->Name().find("Instance") != std::string::npos) return;
    Engine::Material* copy = Engine::Material::Create(*current);
    // Named before binding, because SetMaterial gives the graphic the name the material has at
    // that moment. The added "Instance" is also what makes a second call return early and lets the
    // destroy function recognise the copy.
    copy->SetName(current->Name() + " (Instance)");
    GraphicMaterials::SetMaterial(i, copy);
}

void Helpers::DestroyImageMaterialInstance(H<Engine::Image> image, std::string_view requiredText) {
    auto* i = image.Get();
    if (!i) return;
    Engine::Material* own = GraphicMaterials::GetMaterial(i);
    // The default material can also have been bound explicitly, so it is ruled out here by
    // identity, whatever its name.
    if (!own || own == GraphicMaterials::GetDefaultMaterial()) return;
    // An empty requiredText is found in every name and so lets any own material through.
    if (own->Name().find(requiredText) == std::string::npos) return;
    // Unbinding comes first, so that ShowMaterialLook finds no own material and makes the graphic
    // plain, and nothing is bound to the material once it is destroyed.
    GraphicMaterials::SetMaterial(i, nullptr);
    GraphicMaterials::ShowMaterialLook(i);
    Engine::Object::Destroy(own);
}

}  // namespace Utils
