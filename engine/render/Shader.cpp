/*
 * Stores and looks up global shader values and property declarations in tables of the current
 * AssetStore. Each call fetches the current store anew, so nothing is kept here between calls.
 */
#include "engine/render/Shader.h"

#include <string>

#include "engine/render/AssetStore.h"

namespace Engine {

void Shader::SetGlobalFloat(std::string_view name, float value) {
    AssetStore::Current().globalFloats.insert_or_assign(std::string(name), value);
}

// Looks up without inserting, so asking for an unknown name does not create an entry.
float Shader::GetGlobalFloat(std::string_view name) {
    const auto& floats = AssetStore::Current().globalFloats;
    auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
}

void Shader::SetGlobalVector(std::string_view name, Vector4 value) {
    AssetStore::Current().globalVectors.insert_or_assign(std::string(name), value);
}

Vector4 Shader::GetGlobalVector(std::string_view name) {
    const auto& vectors = AssetStore::Current().globalVectors;
    auto it = vectors.find(name);
    return it == vectors.end() ? Vector4() : it->second;
}

void Shader::DeclareProperties(std::string shaderName, std::vector<ShaderProperty> properties) {
    AssetStore::Current().shaderProperties.insert_or_assign(std::move(shaderName), std::move(properties));
}

// The pointer leads into the store's table, not to a copy: declaring the same shader again
// replaces the list behind it, so read it at once and do not keep it.
const std::vector<ShaderProperty>* Shader::DeclaredProperties(std::string_view shaderName) {
    const auto& declared = AssetStore::Current().shaderProperties;
    auto it = declared.find(shaderName);
    return it == declared.end() ? nullptr : &it->second;
}

}  // namespace Engine
