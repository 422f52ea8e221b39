/*
 * Swaps the materials of a set of graphics for adjustable copies and undoes the swap later. Add
 * records what a graphic had, then binds it to a copy found or made for its base; the property
 * setters record a value and pass it on to the copies that exist, while a new copy is filled from
 * the same records. Restore is the single way back, used by Remove and RemoveAll. The tables are
 * plain vectors searched from the front, so lookups take time in proportion to their size.
 */
#include "framework/utils/GraphicMaterialHelper.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "framework/utils/GraphicMaterials.h"

namespace VL::Utils {
namespace {

// Handles name the same object: compared by identity, so that two gone objects stay apart.
bool Same(const Engine::HandleBase& a, const Engine::Object* b) {
    // A null key matches no entry, which is why Remove with a null graphic ends in its
    // out_of_range.
    return b && a.Slot() == b->Slot() && a.Generation() == b->Generation();
}

template <class Entries>
auto FindEntry(Entries& entries, const Engine::Object* key) {
    return std::find_if(entries.begin(), entries.end(), [key](const auto& e) { return Same(e.first, key); });
}

}  // namespace

// Moving the tables leaves null pointers in the source, so its destructor finds nothing to report.
GraphicMaterialHelper::GraphicMaterialHelper(GraphicMaterialHelper&& other) noexcept
    : m_BaseProperties(std::move(other.m_BaseProperties)),
      m_BaseToOverride(std::move(other.m_BaseToOverride)),
      m_ColorOverride(std::move(other.m_ColorOverride)),
      m_FloatOverride(std::move(other.m_FloatOverride)),
      m_MatrixOverride(std::move(other.m_MatrixOverride)),
      m_TextureOverride(std::move(other.m_TextureOverride)),
      m_VectorOverride(std::move(other.m_VectorOverride)),
      m_OverrideColor(std::move(other.m_OverrideColor)) {}

GraphicMaterialHelper::~GraphicMaterialHelper() {
    // Tests whether the tables exist, not whether they hold entries: after RemoveAll alone both
    // may still be there, empty, and the error is logged. Property settings on their own don't
    // trigger it.
    if (!m_BaseProperties && !m_BaseToOverride) return;
    try {
        Engine::Log::Error("Reset GraphicMaterialHelper before destroying!");
    } catch (...) {
        // A leak guard must never take the program down.
    }
}

void GraphicMaterialHelper::SetOverrideColor(std::optional<Engine::Color> color) {
    // Stored even when nothing is managed yet, because Add reads it for graphics that come later.
    m_OverrideColor = color;
    if (!m_BaseProperties) return;
    for (auto& [handle, base] : *m_BaseProperties) {
        Engine::Graphic* graphic = handle.Get();
        if (!graphic) continue;
        graphic->SetColor(m_OverrideColor ? *m_OverrideColor : base.Color);
    }
}

void GraphicMaterialHelper::Add(Engine::Graphic* graphic) {
    if (!graphic) throw std::invalid_argument("GraphicMaterialHelper: the graphic is missing");
    // A second Add would record the override material and colour as the graphic's own, and Restore
    // could then no longer bring back the real ones.
    if (m_BaseProperties && FindEntry(*m_BaseProperties, graphic) != m_BaseProperties->end())
        throw std::invalid_argument("An item with the same key has already been added.");
    Engine::Material* base = GraphicMaterials::GetMaterial(graphic);
    std::string look;
    if (!base) {
        base = GraphicMaterials::GetDefaultMaterial();
        // Must be read before SetMaterial below, which overwrites the name on the graphic. A label
        // without its own material that carries "FontA" gets the look "FontA" and a copy named
        // "FontA (GraphicMaterialHelper)".
        look = graphic->MaterialName();
    }
    if (!m_BaseProperties) m_BaseProperties = std::make_unique<std::vector<std::pair<Engine::Handle<Engine::Graphic>, BaseProprties>>>();
    // The record comes before the material and colour change, while the graphic still shows its
    // original colour.
    m_BaseProperties->emplace_back(Engine::Handle<Engine::Graphic>(graphic),
                                   BaseProprties{MaterialHandle(base), graphic->GetColor(), look});
    GraphicMaterials::SetMaterial(graphic, FindOrCreateOverrideMaterial(base, look));
    if (m_OverrideColor) graphic->SetColor(*m_OverrideColor);
}

void GraphicMaterialHelper::AddRange(const std::vector<Engine::Graphic*>& graphics) {
    // An exception from Add ends the loop, and the graphics before the offending one stay managed.
    for (Engine::Graphic* graphic : graphics) Add(graphic);
}

void GraphicMaterialHelper::Restore(Engine::Graphic* graphic, const BaseProprties& base) const {
    if (!graphic) return;
    Engine::Material* material = base.Material.Get();
    // A graphic that had no material of its own gets none again: it renders with the default,
    // under the name it carried.
    if (material == GraphicMaterials::GetDefaultMaterial()) material = nullptr;
    // Clearing the material also blanks the graphic's material name, so the recorded look can be
    // written back only after this call.
    GraphicMaterials::SetMaterial(graphic, material);
    if (!material && !base.Look.empty()) graphic->SetMaterialName(base.Look);
    graphic->SetColor(base.Color);
}

void GraphicMaterialHelper::Remove(Engine::Graphic* graphic) {
    if (!m_BaseProperties) throw std::out_of_range("The given key was not present in the dictionary.");
    auto it = FindEntry(*m_BaseProperties, graphic);
    if (it == m_BaseProperties->end()) throw std::out_of_range("The given key was not present in the dictionary.");
    // Restore reads the entry by reference, so it has to run before the erase.
    Restore(graphic, it->second);
    m_BaseProperties->erase(it);
    // Removing the last graphic drops the graphic table, but the override materials stay for reuse
    // and their table with them, so Reset is still needed before destruction.
    DestroyEmptyDictionaries();
}

void GraphicMaterialHelper::RemoveAll() {
    if (m_BaseProperties) {
        // Graphics get their materials back before the copies are destroyed below, so none of
        // those restored here stays bound to a destroyed material.
        for (auto& [handle, base] : *m_BaseProperties) Restore(handle.Get(), base);
        m_BaseProperties->clear();
    }
    if (m_BaseToOverride) {
        for (auto& [base, overrideMaterial] : *m_BaseToOverride)
            if (Engine::Material* material = overrideMaterial.Get()) Engine::Object::Destroy(material);
        m_BaseToOverride->clear();
    }
}

void GraphicMaterialHelper::Reset() {
    // Goes first, while the records of the graphics still exist; the emptied tables are dropped
    // together at the end.
    RemoveAll();
    if (m_ColorOverride) m_ColorOverride->clear();
    if (m_FloatOverride) m_FloatOverride->clear();
    if (m_MatrixOverride) m_MatrixOverride->clear();
    if (m_TextureOverride) m_TextureOverride->clear();
    if (m_VectorOverride) m_VectorOverride->clear();
    DestroyEmptyDictionaries();
}

template <class V>
void GraphicMaterialHelper::Record(Table<std::string, V>& table, const std::string& name, const V& value) {
    if (!table) table = std::make_unique<std::vector<std::pair<std::string, V>>>();
    // A known name is replaced in place, so the table holds one entry per name and a new copy
    // receives just the latest value.
    auto it = std::find_if(table->begin(), table->end(), [&name](const auto& e) { return e.first == name; });
    if (it != table->end())
        it->second = value;
    else
        table->emplace_back(name, value);
}

// Sets a named property of the override materials, not the graphics' own colour, which
// SetOverrideColor handles. Called before the first Add, it just records the value, and
// CreateOverrideMaterial applies it later.
void GraphicMaterialHelper::SetColor(const std::string& name, Engine::Color value) {
    Record(m_ColorOverride, name, value);
    if (m_BaseToOverride)
        for (auto& entry : *m_BaseToOverride)
            if (Engine::Material* m = entry.second.Get()) m->SetColor(name, value);
}

void GraphicMaterialHelper::SetFloat(const std::string& name, float value) {
    Record(m_FloatOverride, name, value);
    if (m_BaseToOverride)
        for (auto& entry : *m_BaseToOverride)
            if (Engine::Material* m = entry.second.Get()) m->SetFloat(name, value);
}

void GraphicMaterialHelper::SetMatrix(const std::string& name, const Engine::Matrix4x4& value) {
    Record(m_MatrixOverride, name, value);
    if (m_BaseToOverride)
        for (auto& entry : *m_BaseToOverride)
            if (Engine::Material* m = entry.second.Get()) m->SetMatrix(name, value);
}

void GraphicMaterialHelper::SetTexture(const std::string& name, const std::string& textureName) {
    Record(m_TextureOverride, name, textureName);
    if (m_BaseToOverride)
        for (auto& entry : *m_BaseToOverride)
            if (Engine::Material* m = entry.second.Get()) m->SetTexture(name, textureName);
}

void GraphicMaterialHelper::SetVector(const std::string& name, Engine::Vector4 value) {
    Record(m_VectorOverride, name, value);
    if (m_BaseToOverride)
        for (auto& entry : *m_BaseToOverride)
            if (Engine::Material* m = entry.second.Get()) m->SetVector(name, value);
}

// The key is base and look together, because graphics without their own material all share the
// default one as base. Two labels carrying "FontA" share a copy, while one carrying "FontB" gets
// another.
Engine::Material* GraphicMaterialHelper::FindOrCreateOverrideMaterial(Engine::Material* base, const std::string& look) {
    if (m_BaseToOverride) {
        auto it = std::find_if(m_BaseToOverride->begin(), m_BaseToOverride->end(), [base, &look](const auto& e) {
            return Same(e.first.first, base) && e.first.second == look;
        });
        if (it != m_BaseToOverride->end()) {
            if (Engine::Material* existing = it->second.Get()) return existing;
            // The copy was destroyed elsewhere: its stale entry goes, and a new copy is made below
            // under the same key.
            m_BaseToOverride->erase(it);
        }
    } else {
        m_BaseToOverride = std::make_unique<std::vector<std::pair<std::pair<MaterialHandle, std::string>, MaterialHandle>>>();
    }
    Engine::Material* created = CreateOverrideMaterial(*base, look);
    m_BaseToOverride->emplace_back(std::pair(MaterialHandle(base), look), MaterialHandle(created));
    return created;
}

Engine::Material* GraphicMaterialHelper::CreateOverrideMaterial(const Engine::Material& base, const std::string& look) const {
    Engine::Material* material = Engine::Material::Create(base);
    // The name has to be final before the copy is bound: SetMaterial writes it on the graphic, and
    // GetMaterial later accepts the binding only while the two names agree.
    material->SetName((look.empty() ? base.Name() : look) + " (GraphicMaterialHelper)");
    if (m_ColorOverride)
        for (const auto& [name, value] : *m_ColorOverride) material->SetColor(name, value);
    if (m_FloatOverride)
        for (const auto& [name, value] : *m_FloatOverride) material->SetFloat(name, value);
    if (m_MatrixOverride)
        for (const auto& [name, value] : *m_MatrixOverride) material->SetMatrix(name, value);
    if (m_TextureOverride)
        for (const auto& [name, value] : *m_TextureOverride) material->SetTexture(name, value);
    if (m_VectorOverride)
        for (const auto& [name, value] : *m_VectorOverride) material->SetVector(name, value);
    return material;
}

// Restores the rule that a table is either absent or in use; tables that still have entries are
// left alone.
void GraphicMaterialHelper::DestroyEmptyDictionaries() {
    auto drop = [](auto& table) {
        if (table && table->empty()) table.reset();
    };
    drop(m_BaseProperties);
    drop(m_BaseToOverride);
    drop(m_ColorOverride);
    drop(m_FloatOverride);
    drop(m_MatrixOverride);
    drop(m_TextureOverride);
    drop(m_VectorOverride);
}

}  // namespace VL::Utils
