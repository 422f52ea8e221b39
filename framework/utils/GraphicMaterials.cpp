/*
 * Keeps the link between interface graphics and their materials in a side table keyed by instance
 * id, while the graphic itself carries the material's name. SetMaterial writes both, and
 * GetMaterial trusts the link only while both agree. The rendering and look functions build on
 * GetMaterial and fall back to the default material or a neutral look.
 */
#include "framework/utils/GraphicMaterials.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Handle.h"
#include "engine/core/TrackedService.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "framework/utils/Helpers.h"

namespace VL::Utils {
namespace {

// The graphic's handle is kept beside the id key so that a lookup can tell whether the entry still
// belongs to the graphic asking.
struct Binding {
    Engine::Handle<Engine::Graphic> graphic;
    Engine::Handle<Engine::Material> material;
};

class MaterialBindings {
public:
    std::unordered_map<int64_t, Binding> bindings;
    Engine::Handle<Engine::Material> defaultMaterial;

    // Forgets the bindings of graphics that are gone, now and then, so the table stays small.
    void Prune() {
        if (bindings.size() < m_pruneAt) return;
        std::erase_if(bindings, [](const auto& entry) { return !entry.second.graphic; });
        // The threshold grows with the survivors, so the cost of a sweep is spread over many
        // insertions: 10 left means the next sweep waits for 36 entries.
        m_pruneAt = bindings.size() * 2 + 16;
    }

private:
    size_t m_pruneAt = 16;
};

class MaterialBindingService : public Engine::TrackedService<MaterialBindingService> {
public:
    MaterialBindings table;
};

// Without the service a static table, made at first use, stands in. The two don't share entries,
// so a binding made in one isn't found through the other.
MaterialBindings& Table() {
    if (MaterialBindingService* service = MaterialBindingService::Get()) return service->table;
    static MaterialBindings processWide;
    return processWide;
}

}  // namespace

Engine::Material* GraphicMaterials::GetMaterial(const Engine::Graphic* graphic) {
    if (!graphic) return nullptr;
    MaterialBindings& table = Table();
    auto it = table.bindings.find(graphic->InstanceId());
    if (it == table.bindings.end() || it->second.graphic.Get() != graphic) return nullptr;
    Engine::Material* material = it->second.material.Get();
    // A name changed directly on the graphic since SetMaterial overrules the binding, and the
    // graphic then counts as having no material of its own.
    if (!material || material->Name() != graphic->MaterialName()) return nullptr;
    return material;
}

void GraphicMaterials::SetMaterial(Engine::Graphic* graphic, Engine::Material* material) {
    if (!graphic) return;
    MaterialBindings& table = Table();
    if (!material) {
        table.bindings.erase(graphic->InstanceId());
        graphic->SetMaterialName("");
        return;
    }
    table.Prune();
    table.bindings[graphic->InstanceId()] = Binding{Engine::Handle<Engine::Graphic>(graphic),
                                                    Engine::Handle<Engine::Material>(material)};
    graphic->SetMaterialName(material->Name());
}

Engine::Material* GraphicMaterials::GetDefaultMaterial() {
    MaterialBindings& table = Table();
    // Made at first use, and again if the earlier one is gone.
    if (!table.defaultMaterial)
        table.defaultMaterial = Engine::Material::Create("Default UI Material", "UI/Default");
    return table.defaultMaterial.Get();
}

Engine::Material* GraphicMaterials::GetMaterialForRendering(const Engine::Graphic* graphic) {
    if (!graphic) return nullptr;
    if (Engine::Material* own = GetMaterial(graphic)) return own;
    return GetDefaultMaterial();
}

void GraphicMaterials::ShowMaterialLook(Engine::Graphic* graphic) {
    if (!graphic) return;
    const Engine::Material* own = GetMaterial(graphic);
    if (!own) {
        // Resets a tint and greyness left from a material the graphic no longer has.
        graphic->SetMaterialLook(Engine::Color::White(), 0.0f);
        return;
    }
    Engine::Color tint =
        own->HasProperty(Engine::Material::kColorProperty) ? own->GetColor(Engine::Material::kColorProperty) : Engine::Color::White();
    // "_EffectAmount" is the locked look of a picture that is not to be had yet (the avatar
    // tiles): that much grey and darker.
    const float effect = std::clamp(own->GetFloat(EffectAmountProperty), 0.0f, 1.0f);
    // An effect of 0 gives a shade of 1 and leaves the tint as it is; alpha is never darkened.
    const float shade = 1.0f - EffectDarkening * effect;
    tint = Engine::Color(tint.r * shade, tint.g * shade, tint.b * shade, tint.a);
    // The stronger greyness wins rather than the sum: 0.2 from the material and an effect of 0.6
    // give 0.6.
    graphic->SetMaterialLook(tint, std::max(own->GetFloat(Helpers::GrayscaleAmountProperty), effect));
}

}  // namespace VL::Utils
