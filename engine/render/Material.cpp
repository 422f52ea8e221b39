/*
 * Keeps a material's named values in one sorted map per kind, with sets for the enabled keywords
 * and the disabled passes. Create fills a new material with its shader's declared defaults and
 * hands it to the current AssetStore, which owns it from then on. Setters add or overwrite an
 * entry, while getters fall back to a default and leave the maps untouched. Texture name, offset
 * and scale share one slot per property, reached for writing through Slot.
 */
#include "engine/render/Material.h"

#include <memory>

#include "engine/render/AssetStore.h"
#include "engine/render/Shader.h"

namespace Engine {
namespace {

// Map's transparent comparator lets find take the string_view directly, so a read builds no
// temporary string. The result is a copy, so it stays valid when the entry changes.
template <class Map, class Value>
Value Lookup(const Map& map, std::string_view name, Value fallback) {
    auto it = map.find(name);
    return it == map.end() ? fallback : it->second;
}

// Builds a std::string key only when the name is new; overwriting an existing entry reuses its
// key.
template <class Map, class Value>
void StoreValue(Map& map, std::string_view name, Value value) {
    auto it = map.find(name);
    if (it == map.end())
        map.emplace(std::string(name), std::move(value));
    else
        it->second = std::move(value);
}

}  // namespace

Material* Material::Create(std::string name, std::string shaderName) {
    // The constructor is private, which std::make_unique could not call.
    auto material = std::unique_ptr<Material>(new Material());
    material->SetName(std::move(name));
    material->m_shaderName = std::move(shaderName);
    // Must follow the shader name, which selects the declarations to read.
    material->AddDeclaredDefaults();
    return AssetStore::Current().Adopt(std::move(material));
}

void Material::SetShaderName(std::string shaderName) {
    m_shaderName = std::move(shaderName);
    AddDeclaredDefaults();
}

void Material::AddDeclaredDefaults() {
    const std::vector<ShaderProperty>* declared = Shader::DeclaredProperties(m_shaderName);
    // A shader without declarations adds nothing.
    if (!declared) return;
    for (const ShaderProperty& p : *declared) {
        // The check spans all four maps, so a value already set wins over the default, even one of
        // another kind: a float "_Color" keeps a declared vector "_Color" from being added.
        if (HasProperty(p.name)) continue;
        switch (p.kind) {
            case ShaderProperty::Kind::Float: m_floats.emplace(p.name, p.floatValue); break;
            case ShaderProperty::Kind::Vector: m_vectors.emplace(p.name, p.vectorValue); break;
            case ShaderProperty::Kind::Texture: m_textures.emplace(p.name, TextureSlot{p.textureName}); break;
        }
    }
}

Material* Material::Create(const Material& source) {
    return AssetStore::Current().Adopt(std::unique_ptr<Material>(new Material(source)));
}

bool Material::HasProperty(std::string_view name) const {
    return m_floats.contains(name) || m_vectors.contains(name) || m_matrices.contains(name) ||
           m_textures.contains(name);
}

void Material::SetFloat(std::string_view name, float value) { StoreValue(m_floats, name, value); }
float Material::GetFloat(std::string_view name) const { return Lookup(m_floats, name, 0.0f); }
void Material::SetVector(std::string_view name, Vector4 value) { StoreValue(m_vectors, name, value); }
Vector4 Material::GetVector(std::string_view name) const { return Lookup(m_vectors, name, Vector4()); }
void Material::SetMatrix(std::string_view name, const Matrix4x4& value) { StoreValue(m_matrices, name, value); }
Matrix4x4 Material::GetMatrix(std::string_view name) const {
    return Lookup(m_matrices, name, Matrix4x4::Identity());
}

// Creates a missing slot, so setting just an offset or scale also makes HasProperty true for that
// name, with an empty texture. The reference survives later insertions because std::map nodes
// don't move.
Material::TextureSlot& Material::Slot(std::string_view name) {
    auto it = m_textures.find(name);
    if (it == m_textures.end()) it = m_textures.emplace(std::string(name), TextureSlot{}).first;
    return it->second;
}

void Material::SetTexture(std::string_view name, std::string textureName) { Slot(name).texture = std::move(textureName); }
std::string Material::GetTexture(std::string_view name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? std::string() : it->second.texture;
}
void Material::SetTextureOffset(std::string_view name, Vector2 offset) { Slot(name).offset = offset; }
Vector2 Material::GetTextureOffset(std::string_view name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? Vector2(0.0f, 0.0f) : it->second.offset;
}
void Material::SetTextureScale(std::string_view name, Vector2 scale) { Slot(name).scale = scale; }
Vector2 Material::GetTextureScale(std::string_view name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? Vector2(1.0f, 1.0f) : it->second.scale;
}

void Material::EnableKeyword(std::string_view keyword) {
    if (!m_keywords.contains(keyword)) m_keywords.emplace(keyword);
}
void Material::DisableKeyword(std::string_view keyword) {
    auto it = m_keywords.find(keyword);
    if (it != m_keywords.end()) m_keywords.erase(it);
}
void Material::SetKeyword(std::string_view keyword, bool enabled) {
    if (enabled)
        EnableKeyword(keyword);
    else
        DisableKeyword(keyword);
}
bool Material::IsKeywordEnabled(std::string_view keyword) const { return m_keywords.contains(keyword); }

// Only disabled names are stored, so a pass nobody has mentioned counts as enabled. Repeating a
// call with the same value changes nothing.
void Material::SetShaderPassEnabled(std::string_view passName, bool enabled) {
    auto it = m_disabledPasses.find(passName);
    if (enabled && it != m_disabledPasses.end()) m_disabledPasses.erase(it);
    if (!enabled && it == m_disabledPasses.end()) m_disabledPasses.emplace(passName);
}
bool Material::GetShaderPassEnabled(std::string_view passName) const { return !m_disabledPasses.contains(passName); }

void Material::CopyPropertiesFromMaterial(const Material& source) {
    if (&source == this) return;
    // Each table is replaced, not merged: a property that source lacks disappears here, even one
    // this material's own shader declares.
    m_floats = source.m_floats;
    m_vectors = source.m_vectors;
    m_matrices = source.m_matrices;
    m_textures = source.m_textures;
    m_keywords = source.m_keywords;
    m_disabledPasses = source.m_disabledPasses;
}

}  // namespace Engine
