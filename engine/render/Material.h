#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/AssetStore.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace Engine {

// A material as data: the name of its shader and a bag of named properties (numbers, colours
// and vectors, matrices, textures by name with their offset and scale), the shader keywords
// that are on, the passes that are off, and the render queue. Colours and vectors share one
// table and ints are kept as floats, so SetColor then GetVector reads the same value. Reading a
// property that was never set gives 0, a clear colour, a zero vector, the identity matrix or no
// texture ("") and logs nothing. Materials are owned by the AssetStore; hold a
// Handle<Material>, since Object::Destroy frees one at the end of the frame.
class Material final : public RenderAsset {
public:
    // The queue of opaque geometry; a material's queue is this until set.
    static constexpr int kGeometryQueue = 2000;
    static constexpr int kTransparentQueue = 3000;
    static constexpr const char* kColorProperty = "_Color";
    static constexpr const char* kMainTextureProperty = "_MainTex";

    // A material of the shader, holding the defaults of every property the shader declares
    // (Shader::DeclareProperties).
    static Material* Create(std::string name = "New Material", std::string shaderName = "Standard");
    // A copy of source with the same name, shader, properties, keywords, passes and queue;
    // changing one never changes the other.
    static Material* Create(const Material& source);

    const std::string& ShaderName() const { return m_shaderName; }
    // Switches the shader; the properties already held keep their values and the new shader's
    // declared ones that are missing are added with their defaults.
    void SetShaderName(std::string shaderName);
    int RenderQueue() const { return m_renderQueue; }
    // -1 puts the material back on the shader's queue (kGeometryQueue).
    void SetRenderQueue(int queue) { m_renderQueue = queue < 0 ? kGeometryQueue : queue; }

    // True when a property of any kind has this name.
    bool HasProperty(std::string_view name) const;

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    // The stored float truncated toward zero.
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    void SetColor(std::string_view name, Color value) { SetVector(name, Vector4(value)); }
    Color GetColor(std::string_view name) const { return Color(GetVector(name)); }
    void SetVector(std::string_view name, Vector4 value);
    Vector4 GetVector(std::string_view name) const;
    void SetMatrix(std::string_view name, const Matrix4x4& value);
    Matrix4x4 GetMatrix(std::string_view name) const;
    // Textures are named; "" means none.
    void SetTexture(std::string_view name, std::string textureName);
    std::string GetTexture(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vector2 offset);
    Vector2 GetTextureOffset(std::string_view name) const;
    // The texture's tiling; (1, 1) until set.
    void SetTextureScale(std::string_view name, Vector2 scale);
    Vector2 GetTextureScale(std::string_view name) const;

    // The main colour and texture ("_Color", "_MainTex").
    Color MainColor() const { return GetColor(kColorProperty); }
    void SetMainColor(Color color) { SetColor(kColorProperty, color); }
    std::string MainTexture() const { return GetTexture(kMainTextureProperty); }
    void SetMainTexture(std::string textureName) { SetTexture(kMainTextureProperty, std::move(textureName)); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    void SetKeyword(std::string_view keyword, bool enabled);
    bool IsKeywordEnabled(std::string_view keyword) const;
    // The keywords that are on, in ascending order.
    std::vector<std::string> ShaderKeywords() const { return {m_keywords.begin(), m_keywords.end()}; }

    // Passes are on until switched off by name.
    void SetShaderPassEnabled(std::string_view passName, bool enabled);
    bool GetShaderPassEnabled(std::string_view passName) const;

    // Takes every property, keyword and pass setting of source (its name, shader and queue stay).
    void CopyPropertiesFromMaterial(const Material& source);

private:
    struct TextureSlot {
        std::string texture;
        Vector2 offset{0.0f, 0.0f};
        Vector2 scale{1.0f, 1.0f};
    };

    Material() = default;
    Material(const Material& other) = default;
    TextureSlot& Slot(std::string_view name);
    void AddDeclaredDefaults();

    std::string m_shaderName;
    int m_renderQueue = kGeometryQueue;
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, Vector4, std::less<>> m_vectors;
    std::map<std::string, Matrix4x4, std::less<>> m_matrices;
    std::map<std::string, TextureSlot, std::less<>> m_textures;
    std::set<std::string, std::less<>> m_keywords;
    std::set<std::string, std::less<>> m_disabledPasses;
};

}  // namespace Engine
