#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"

namespace Engine {
class Graphic;
class Material;
}  // namespace Engine

namespace VL::Utils {

// What a managed graphic had before the helper overrode it.
struct BaseProprties {
    // Its own material then, or the default material when it had none.
    Engine::Handle<Engine::Material> Material;
    Engine::Color Color;
    // Without a material of its own: the material name it carried all the same (the interface
    // kit names a label's font so), kept by its override material and given back with it.
    std::string Look;
};

// Temporarily gives a set of interface graphics override materials with changed shader
// properties (and optionally one override colour), and later puts every graphic back as it
// was. Shared materials are never changed: each distinct base material gets one copy, named
// "<base> (GraphicMaterialHelper)" (for graphics without a material of their own, one per
// material name they carry: "<name> (GraphicMaterialHelper)", so a label keeps its font),
// shared by all managed graphics of that base and owned by
// this helper until RemoveAll or Reset. Every table is absent until first needed and dropped
// again when it becomes empty. Call Reset before letting a helper go: one destroyed while it
// still has its graphic or material table logs "Reset GraphicMaterialHelper before
// destroying!" and restores nothing. Graphics are found through GraphicMaterials. Main thread
// only.
class GraphicMaterialHelper {
public:
    GraphicMaterialHelper() = default;
    // Takes over every table and the override colour; the source is left empty.
    GraphicMaterialHelper(GraphicMaterialHelper&& other) noexcept;
    GraphicMaterialHelper& operator=(GraphicMaterialHelper&&) = delete;
    GraphicMaterialHelper(const GraphicMaterialHelper&) = delete;
    GraphicMaterialHelper& operator=(const GraphicMaterialHelper&) = delete;
    // Never throws; logs the leak error when tables are left (see above).
    ~GraphicMaterialHelper();

    const std::optional<Engine::Color>& OverrideColor() const { return m_OverrideColor; }
    // Stores the colour and gives it to every managed graphic, or gives each its recorded
    // colour back when empty.
    void SetOverrideColor(std::optional<Engine::Color> color);

    // Manages the graphic: records its base material and colour, gives it the override
    // material of that base (made on first use) and, when set, the override colour.
    // std::invalid_argument, before any change, for a missing graphic or one already managed
    // ("An item with the same key has already been added.").
    void Add(Engine::Graphic* graphic);
    void AddRange(const std::vector<Engine::Graphic*>& graphics);
    // Gives the graphic back its recorded material and colour and forgets it; the override
    // material stays. std::out_of_range for a graphic that is not managed ("The given key was
    // not present in the dictionary.").
    void Remove(Engine::Graphic* graphic);
    // Restores and forgets every graphic (a destroyed one is just forgotten) and destroys every
    // override material; property settings and the override colour stay.
    void RemoveAll();
    // RemoveAll, then forgets every property setting and drops every empty table. The override
    // colour stays.
    void Reset();

    // Record the value under the name (replacing an earlier one) and set it on every existing
    // override material; override materials made later get it too.
    void SetColor(const std::string& name, Engine::Color value);
    void SetFloat(const std::string& name, float value);
    void SetMatrix(const std::string& name, const Engine::Matrix4x4& value);
    void SetTexture(const std::string& name, const std::string& textureName);
    void SetVector(const std::string& name, Engine::Vector4 value);

    // Has no effect.
    void RemoveUnusedMaterials() {}

    // For inspection: the number of managed graphics and of override materials, and whether
    // the graphic and material tables exist.
    size_t GraphicCount() const { return m_BaseProperties ? m_BaseProperties->size() : 0; }
    size_t OverrideMaterialCount() const { return m_BaseToOverride ? m_BaseToOverride->size() : 0; }
    bool HasGraphicTable() const { return m_BaseProperties != nullptr; }
    bool HasMaterialTable() const { return m_BaseToOverride != nullptr; }

private:
    template <class K, class V>
    using Table = std::unique_ptr<std::vector<std::pair<K, V>>>;
    using MaterialHandle = Engine::Handle<Engine::Material>;

    // The override of the base for graphics carrying the look (empty for an own material).
    Engine::Material* FindOrCreateOverrideMaterial(Engine::Material* base, const std::string& look);
    Engine::Material* CreateOverrideMaterial(const Engine::Material& base, const std::string& look) const;
    void DestroyEmptyDictionaries();
    void Restore(Engine::Graphic* graphic, const BaseProprties& base) const;

    template <class V>
    static void Record(Table<std::string, V>& table, const std::string& name, const V& value);

    Table<Engine::Handle<Engine::Graphic>, BaseProprties> m_BaseProperties;
    Table<std::pair<MaterialHandle, std::string>, MaterialHandle> m_BaseToOverride;
    Table<std::string, Engine::Color> m_ColorOverride;
    Table<std::string, float> m_FloatOverride;
    Table<std::string, Engine::Matrix4x4> m_MatrixOverride;
    Table<std::string, std::string> m_TextureOverride;
    Table<std::string, Engine::Vector4> m_VectorOverride;
    std::optional<Engine::Color> m_OverrideColor;
};

}  // namespace VL::Utils
