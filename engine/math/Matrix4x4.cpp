/*
 * Builds, combines, inverts and applies 4x4 transforms held in one array of sixteen floats, four
 * consecutive entries to a column. Access through the operators is range checked, while the
 * arithmetic indexes the array directly. TRS is the shared builder behind Translate, Rotate, Scale
 * and LookAt; the two projections set single elements instead. In a product a * b, b acts on the
 * vector first, so a parent's transform goes on the left.
 */
#include "engine/math/Matrix4x4.h"

#include <stdexcept>

namespace Engine {
namespace {

void CheckIndex(int index, int count, const char* what) {
    if (index < 0 || index >= count) throw std::out_of_range(what);
}

}  // namespace

float& Matrix4x4::operator()(int row, int column) {
    CheckIndex(row, 4, "Invalid matrix row");
    CheckIndex(column, 4, "Invalid matrix column");
    // Row 1 of column 3, the y translation, is element 3 * 4 + 1 = 13.
    return m_[column * 4 + row];
}

// Shares the checked access of the non-const overload. The cast is harmless because the element is
// only read and returned by value.
float Matrix4x4::operator()(int row, int column) const { return const_cast<Matrix4x4&>(*this)(row, column); }

float& Matrix4x4::operator[](int index) {
    CheckIndex(index, 16, "Invalid matrix index");
    return m_[index];
}

float Matrix4x4::operator[](int index) const { return const_cast<Matrix4x4&>(*this)[index]; }

Vector4 Matrix4x4::GetColumn(int index) const {
    CheckIndex(index, 4, "Invalid matrix column");
    const int c = index * 4;
    return {m_[c], m_[c + 1], m_[c + 2], m_[c + 3]};
}

Vector4 Matrix4x4::GetRow(int index) const {
    CheckIndex(index, 4, "Invalid matrix row");
    // Neighbours in a row lie four entries apart, one column each.
    return {m_[index], m_[4 + index], m_[8 + index], m_[12 + index]};
}

void Matrix4x4::SetColumn(int index, Vector4 column) {
    // The first element access checks index before anything is written, so a bad index throws with
    // the matrix unchanged.
    for (int row = 0; row < 4; ++row) (*this)(row, index) = column[row];
}

void Matrix4x4::SetRow(int index, Vector4 row) {
    for (int column = 0; column < 4; ++column) (*this)(index, column) = row[column];
}

Quaternion Matrix4x4::Rotation() const {
    // Columns 2 and 1 are where the z and y axes end up. Column 0 is not read, so a mirrored x
    // axis leaves no trace in the result.
    return Quaternion::LookRotation(GetColumn(2), GetColumn(1));
}

Matrix4x4 Matrix4x4::Inverse() const {
    const auto& a = m_;
    std::array<float, 16> inv{};
    // Each entry is a signed 3x3 cofactor, stored already transposed: inv[4] is the cofactor of
    // a[1]. Dividing all sixteen by the determinant then gives the inverse. A wrong sign or index
    // in one term spoils only that entry, so check changes by multiplying the result with the
    // original matrix.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing the cofactors just computed.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 result;
    // result is still all zeros here. Only an exact zero, an infinity or NaN counts as singular; a
    // nearly singular matrix is inverted and may give very large elements.
    if (det == 0.0f || !std::isfinite(det)) return result;
    const float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i) result.m_[i] = inv[i] * invDet;
    return result;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 result;
    // Element 12 (row 0, column 3) moves to index 3. Writing into a separate matrix keeps the
    // source values intact until they are read.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) result.m_[row * 4 + column] = m_[column * 4 + row];
    return result;
}

float Matrix4x4::Determinant() const {
    const auto& a = m_;
    // Expansion by 2x2 minors of the first two and last two columns.
    const float s0 = a[0] * a[5] - a[1] * a[4];
    const float s1 = a[0] * a[6] - a[2] * a[4];
    const float s2 = a[0] * a[7] - a[3] * a[4];
    const float s3 = a[1] * a[6] - a[2] * a[5];
    const float s4 = a[1] * a[7] - a[3] * a[5];
    const float s5 = a[2] * a[7] - a[3] * a[6];
    const float c5 = a[10] * a[15] - a[11] * a[14];
    const float c4 = a[9] * a[15] - a[11] * a[13];
    const float c3 = a[9] * a[14] - a[10] * a[13];
    const float c2 = a[8] * a[15] - a[11] * a[12];
    const float c1 = a[8] * a[14] - a[10] * a[12];
    const float c0 = a[8] * a[13] - a[9] * a[12];
    // Each s minor is paired with the c minor of the two remaining rows: s1 uses rows 0 and 2, c4
    // rows 1 and 3. For a diagonal of 2, 3, 4, 5 only s0 = 6 and c5 = 20 are non-zero, giving 120.
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

bool Matrix4x4::IsIdentity() const {
    const Matrix4x4 identity = Identity();
    // Compares the floats exactly, unlike operator== below, so a product that is identity only up
    // to rounding error fails.
    return m_ == identity.m_;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const float x = m_[0] * p.x + m_[4] * p.y + m_[8] * p.z + m_[12];
    const float y = m_[1] * p.x + m_[5] * p.y + m_[9] * p.z + m_[13];
    const float z = m_[2] * p.x + m_[6] * p.y + m_[10] * p.z + m_[14];
    // With a bottom row of 0, 0, 0, 1 the divisor is 1 and the result matches MultiplyPoint3x4. A
    // divisor of 0 gives infinite or NaN coordinates.
    const float w = 1.0f / (m_[3] * p.x + m_[7] * p.y + m_[11] * p.z + m_[15]);
    return {x * w, y * w, z * w};
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    // The columns of a transform are the images of the unit axes. Scaling each rotated axis by its
    // own factor is the same as scaling the point before rotating it.
    const Vector3 right = rotation * Vector3::Right();
    const Vector3 up = rotation * Vector3::Up();
    const Vector3 forward = rotation * Vector3::Forward();
    return {Vector4(right * scale.x), Vector4(up * scale.y), Vector4(forward * scale.z),
            Vector4(position.x, position.y, position.z, 1.0f)};
}

Matrix4x4 Matrix4x4::Translate(Vector3 position) { return TRS(position, Quaternion::Identity(), Vector3::One()); }
Matrix4x4 Matrix4x4::Rotate(Quaternion rotation) { return TRS(Vector3::Zero(), rotation, Vector3::One()); }
Matrix4x4 Matrix4x4::Scale(Vector3 scale) { return TRS(Vector3::Zero(), Quaternion::Identity(), scale); }

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    // The cotangent of half the angle: 90 degrees gives 1, so a point as high as it is deep lands
    // on the top edge.
    const float cotangent = 1.0f / Mathf::Tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    const float deltaZ = zNear - zFar;
    Matrix4x4 result;
    result(0, 0) = cotangent / aspect;
    result(1, 1) = cotangent;
    // Together with the next element this maps depth to -1..1 after the divide. For zNear 1 and
    // zFar 3 they are -2 and -3: z = -1 gives -1 / 1, and z = -3 gives 3 / 3.
    result(2, 2) = (zFar + zNear) / deltaZ;
    result(2, 3) = 2.0f * zNear * zFar / deltaZ;
    // Puts -z into w, so the perspective divide is by depth. This relies on element (3, 3) keeping
    // its initial zero.
    result(3, 2) = -1.0f;
    return result;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    // Starting from identity keeps w at 1, so the divide changes nothing.
    Matrix4x4 result = Identity();
    // Each axis is scaled to a width of 2 and then shifted: left 0 and right 10 give 0.2 and an
    // offset of -1, so 10 maps to 1. The z factor is negative because the view looks down -z.
    result(0, 0) = 2.0f / (right - left);
    result(1, 1) = 2.0f / (top - bottom);
    result(2, 2) = -2.0f / (zFar - zNear);
    result(0, 3) = -(right + left) / (right - left);
    result(1, 3) = -(top + bottom) / (top - bottom);
    result(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return result;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    // The z axis points towards the target, while the projections look down -z; a view matrix
    // needs the inverse of this with z negated.
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::One());
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 result;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // Row of a times column of b. The sums go into a separate result, so assigning the
            // product back to a or b works.
            for (int k = 0; k < 4; ++k) sum += a.m_[k * 4 + row] * b.m_[column * 4 + k];
            result.m_[column * 4 + row] = sum;
        }
    }
    return result;
}


bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int column = 0; column < 4; ++column)
        if (!(a.GetColumn(column) == b.GetColumn(column))) return false;
    return true;
}

}  // namespace Engine
