#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector4.h"

namespace Engine {

// A property a shader declares, with the value a material of that shader starts with: a number
// (ints are numbers), a colour or vector, or a texture by name ("" for none).
struct ShaderProperty {
    enum class Kind { Float, Vector, Texture };

    std::string name;
    Kind kind = Kind::Float;
    float floatValue = 0.0f;
    Vector4 vectorValue;
    std::string textureName;

    static ShaderProperty Float(std::string name, float value) { return {std::move(name), Kind::Float, value, {}, {}}; }
    static ShaderProperty Vector(std::string name, Vector4 value) { return {std::move(name), Kind::Vector, 0.0f, value, {}}; }
    static ShaderProperty Colour(std::string name, Color value) { return Vector(std::move(name), Vector4(value)); }
    static ShaderProperty Texture(std::string name, std::string texture = "") {
        return {std::move(name), Kind::Texture, 0.0f, {}, std::move(texture)};
    }
};

}  // namespace Engine
