#pragma once
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector4.h"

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
};

}  // namespace Engine
