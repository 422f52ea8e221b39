#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/ShaderProperty.h"

namespace Engine {

// Shader values shared by every material (a shader reads its material's value first and the
// global one when the material has none). Data only; the table belongs to the current runtime.
// Reading a value never set gives 0 or the zero vector.
class Shader {
public:
    static void SetGlobalFloat(std::string_view name, float value);
    static float GetGlobalFloat(std::string_view name);
    static void SetGlobalVector(std::string_view name, Vector4 value);
    static Vector4 GetGlobalVector(std::string_view name);
    static void SetGlobalColor(std::string_view name, Color value) { SetGlobalVector(name, Vector4(value)); }
    static Color GetGlobalColor(std::string_view name) { return Color(GetGlobalVector(name)); }

    // Declares the properties of the shader named shaderName, with their default values,
    // replacing an earlier declaration. Materials created with that shader, or switched to it,
    // then hold every declared property they do not already have (Material::HasProperty is
    // true for them). Declarations belong to the current runtime, like the global values.
    static void DeclareProperties(std::string shaderName, std::vector<ShaderProperty> properties);
    // The declared properties in declaration order; null for an undeclared shader.
    static const std::vector<ShaderProperty>* DeclaredProperties(std::string_view shaderName);
};

}  // namespace Engine
