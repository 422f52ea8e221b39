#pragma once
#include <array>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector4.h"

namespace Engine {

// A 4x4 float matrix stored column by column (element (row, column) at index column * 4 + row),
// acting on column vectors: m * v. Projections follow the OpenGL clip-space convention
// (a right-handed view space looking down -z, depth mapped to -1..1).
class Matrix4x4 {
public:
    // The zero matrix, as the engine's default.
    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)
        : m_{column0.x, column0.y, column0.z, column0.w, column1.x, column1.y, column1.z, column1.w,
             column2.x, column2.y, column2.z, column2.w, column3.x, column3.y, column3.z, column3.w} {}

    static constexpr Matrix4x4 Zero() { return {}; }
    static constexpr Matrix4x4 Identity() {
        return {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
    }

    // Element access; rows and columns run 0..3 (out of range throws std::out_of_range).
    float& operator()(int row, int column);
    float operator()(int row, int column) const;
    // Element by its column-major index 0..15 (out of range throws std::out_of_range).
    float& operator[](int index);
    float operator[](int index) const;
    // The 16 elements in column-major order, ready for a graphics API.
    const float* Data() const { return m_.data(); }

    Vector4 GetColumn(int index) const;
    Vector4 GetRow(int index) const;
    void SetColumn(int index, Vector4 column);
    void SetRow(int index, Vector4 row);
    // The translation part (the fourth column's x, y, z).
    Vector3 GetPosition() const { return {m_[12], m_[13], m_[14]}; }
    // The rotation of the upper 3x3 part, read from its forward and up columns.
    Quaternion Rotation() const;

    // The general inverse; the zero matrix when this matrix is singular.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    float Determinant() const;
    bool IsIdentity() const;

    // Transforms a point with the full matrix, including the perspective divide.
    Vector3 MultiplyPoint(Vector3 point) const;
    // Transforms a point by the affine part only (rotation, scale, translation). Inline, as
    // every world position read goes through it.
    Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m_[0] * p.x + m_[4] * p.y + m_[8] * p.z + m_[12], m_[1] * p.x + m_[5] * p.y + m_[9] * p.z + m_[13],
                m_[2] * p.x + m_[6] * p.y + m_[10] * p.z + m_[14]};
    }
    // Transforms a direction by the upper 3x3 part only (no translation).
    Vector3 MultiplyVector(Vector3 v) const {
        return {m_[0] * v.x + m_[4] * v.y + m_[8] * v.z, m_[1] * v.x + m_[5] * v.y + m_[9] * v.z,
                m_[2] * v.x + m_[6] * v.y + m_[10] * v.z};
    }

    // The matrix T * R * S: a point is scaled, then rotated, then moved to position.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Translate(Vector3 position);
    static Matrix4x4 Rotate(Quaternion rotation);
    static Matrix4x4 Scale(Vector3 scale);
    // OpenGL perspective projection with a vertical field of view in degrees.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    // OpenGL orthographic projection of the given box onto -1..1 in every axis.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // The placement of an object at from whose forward (z) axis faces to, with its up axis
    // as close to up as possible (an object-to-world matrix, not a view matrix).
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    friend Vector4 operator*(const Matrix4x4& m, Vector4 v) {
        const auto& a = m.m_;
        return {a[0] * v.x + a[4] * v.y + a[8] * v.z + a[12] * v.w, a[1] * v.x + a[5] * v.y + a[9] * v.z + a[13] * v.w,
                a[2] * v.x + a[6] * v.y + a[10] * v.z + a[14] * v.w, a[3] * v.x + a[7] * v.y + a[11] * v.z + a[15] * v.w};
    }
    // Approximate: every column compares equal as a Vector4.
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);

private:
    std::array<float, 16> m_{};
};

}  // namespace Engine
