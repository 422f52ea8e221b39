#pragma once

namespace Engine {
class Graphic;
class Material;
}  // namespace Engine

namespace VL::Utils {

// The material objects of interface graphics. An Engine::Graphic knows its material only by
// name (the name its draw commands carry); this binds a Material object to a graphic and keeps
// the graphic's material name equal to that material's name. A graphic without a bound
// material (or whose name was changed past this binding, or whose material was destroyed)
// has no material of its own and renders with the default material. The binding belongs to
// the current runtime (a process-wide table stands in without one); a copy made by
// Instantiate keeps the material name but not the binding.
class GraphicMaterials {
public:
    // A material float that draws the graphic grey and darker by its amount (0 to 1): the look
    // of something locked, such as an avatar not to be had yet.
    static constexpr const char* EffectAmountProperty = "_EffectAmount";
    // How much darker the effect draws at its full amount.
    static constexpr float EffectDarkening = 0.45f;

    // The graphic's own material, or null (also for a null graphic).
    static Engine::Material* GetMaterial(const Engine::Graphic* graphic);
    // Binds material to the graphic and gives the graphic its name; null unbinds and clears
    // the name, so the graphic renders with the default material again. Nothing for a null
    // graphic.
    static void SetMaterial(Engine::Graphic* graphic, Engine::Material* material);
    // The material of graphics that have none of their own: one per runtime, named
    // "Default UI Material", made on first use.
    static Engine::Material* GetDefaultMaterial();
    // What the graphic renders with: its own material, else the default one; null for a null
    // graphic.
    static Engine::Material* GetMaterialForRendering(const Engine::Graphic* graphic);
    // Shows what the graphic's own material does, for drawing without its shader: its "_Color"
    // (white while it has none), its "_GrayscaleAmount" and its "_EffectAmount" become the
    // graphic's material look (Engine::Graphic::SetMaterialLook). Code that changes such a property of a graphic's
    // material calls it after the change; without a material of its own the graphic is plain.
    static void ShowMaterialLook(Engine::Graphic* graphic);
};

}  // namespace VL::Utils
