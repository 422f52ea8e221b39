/*
 * Fixes the conventions of the 4x4 matrix by applying it to points with known answers and by
 * comparing matrices built in different ways. Vectors are columns, so in a product the right
 * operand acts first and translation sits in the last column. Projections take view space looking
 * down negative z to a clip cube from -1 to 1 on each axis. Tests on inverses multiply back to the
 * identity, and a matrix without an inverse yields the zero matrix.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/math/Matrix4x4.h"

using Engine::Matrix4x4;
using Engine::Quaternion;
using Engine::Vector3;
using Engine::Vector4;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectNearIdentity(const Matrix4x4& m, float tolerance = 1e-5f) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(m(row, column), row == column ? 1.0f : 0.0f, tolerance) << row << "," << column;
}

TEST(Matrix4x4Test, StorageIsColumnMajorWithTranslationInTheLastColumn) {
    const Matrix4x4 m = Matrix4x4::TRS(Vector3(5.0f, 6.0f, 7.0f), Quaternion::Identity(), Vector3(2.0f, 3.0f, 4.0f));
    // A flat index is column * 4 + row, so the translation fills 12 to 14, and m[5] is column 1,
    // row 1, the y scale. Code that hands Data() to a graphics API depends on this layout.
    EXPECT_EQ(m.Data()[12], 5.0f);
    EXPECT_EQ(m.Data()[13], 6.0f);
    EXPECT_EQ(m.Data()[14], 7.0f);
    EXPECT_EQ(m(0, 3), 5.0f);
    EXPECT_EQ(m[5], 3.0f);
    EXPECT_EQ(m.GetRow(2).w, 7.0f);
    EXPECT_EQ(m.GetColumn(3).w, 1.0f);
    ExpectNear(m.GetPosition(), {5.0f, 6.0f, 7.0f});
    EXPECT_THROW(m(4, 0), std::out_of_range);
    EXPECT_THROW(m[16], std::out_of_range);
    EXPECT_THROW(m.GetColumn(-1), std::out_of_range);
}

TEST(Matrix4x4Test, TrsScalesThenRotatesThenTranslates) {
    const Vector3 position(1.0f, 2.0f, 3.0f);
    const Quaternion rotation = Quaternion::Euler(10.0f, 60.0f, -20.0f);
    const Vector3 scale(2.0f, 0.5f, 3.0f);
    const Matrix4x4 m = Matrix4x4::TRS(position, rotation, scale);
    const Vector3 p(0.3f, -1.0f, 2.0f);
    ExpectNear(m.MultiplyPoint3x4(p), position + rotation * Vector3::Scale(scale, p));
    // The bottom row of a TRS matrix is 0, 0, 0, 1, so w stays 1 and the full point transform must
    // agree with the 3x4 one. MultiplyVector leaves the translation out.
    ExpectNear(m.MultiplyPoint(p), position + rotation * Vector3::Scale(scale, p));
    ExpectNear(m.MultiplyVector(p), rotation * Vector3::Scale(scale, p));
    const Matrix4x4 composed = Matrix4x4::Translate(position) * Matrix4x4::Rotate(rotation) * Matrix4x4::Scale(scale);
    EXPECT_TRUE(composed == m);
    // Rotation and translation leave volume unchanged, so the determinant is the product of the
    // scales: 2 * 0.5 * 3 = 3.
    EXPECT_NEAR(m.Determinant(), 3.0f, 1e-4f);
    // Unit scale leaves a pure rotation in the upper 3x3 part, so the quaternion can be compared
    // directly.
    EXPECT_TRUE(Matrix4x4::TRS(position, rotation, Vector3::One()).Rotation() == rotation);
}

TEST(Matrix4x4Test, ProductAppliesTheRightOperandFirst) {
    const Matrix4x4 move = Matrix4x4::Translate(Vector3(10.0f, 0.0f, 0.0f));
    const Matrix4x4 turn = Matrix4x4::Rotate(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    // Forward (0, 0, 1) turns to (1, 0, 0) and then moves to x = 11. In the other order it first
    // moves to (10, 0, 1), and the turn takes that to (1, 0, -10).
    ExpectNear((move * turn).MultiplyPoint(Vector3::Forward()), {11.0f, 0.0f, 0.0f});
    ExpectNear((turn * move).MultiplyPoint(Vector3::Forward()), {1.0f, 0.0f, -10.0f});
    const Vector4 h = (move * turn) * Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(h.x, 11.0f, 1e-5f);
    EXPECT_NEAR(h.w, 1.0f, 1e-6f);
}

TEST(Matrix4x4Test, InverseTimesMatrixIsIdentity) {
    const Matrix4x4 trs =
        Matrix4x4::TRS(Vector3(-4.0f, 2.5f, 9.0f), Quaternion::Euler(33.0f, -120.0f, 75.0f), Vector3(0.5f, 2.0f, 1.5f));
    ExpectNearIdentity(trs.Inverse() * trs);
    ExpectNearIdentity(trs * trs.Inverse());
    const Matrix4x4 projection = Matrix4x4::Perspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
    ExpectNearIdentity(projection.Inverse() * projection, 1e-4f);
    // The bottom row is not 0, 0, 0, 1, so an inverse that assumed an affine matrix would fail
    // here.
    Matrix4x4 general(Vector4(2.0f, 0.0f, 1.0f, 3.0f), Vector4(1.0f, 1.0f, 0.0f, 0.0f), Vector4(0.0f, 4.0f, 1.0f, 1.0f),
                      Vector4(1.0f, 0.0f, 2.0f, 1.0f));
    ExpectNearIdentity(general.Inverse() * general);
    EXPECT_NEAR(general.Determinant() * general.Inverse().Determinant(), 1.0f, 1e-5f);
    ExpectNearIdentity(Matrix4x4::Identity().Inverse(), 0.0f);
}

// A zero scale flattens an axis and cannot be undone. Inverse signals this by returning zero
// instead of throwing, so callers have to check for it if singular input is possible.
TEST(Matrix4x4Test, SingularMatrixInvertsToZero) {
    const Matrix4x4 flat = Matrix4x4::Scale(Vector3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(flat.Determinant(), 0.0f);
    EXPECT_TRUE(flat.Inverse() == Matrix4x4::Zero());
    EXPECT_TRUE(Matrix4x4().Inverse() == Matrix4x4::Zero());
}

TEST(Matrix4x4Test, TransposeOfARotationIsItsInverse) {
    const Matrix4x4 rotation = Matrix4x4::Rotate(Quaternion::Euler(15.0f, 100.0f, -40.0f));
    ExpectNearIdentity(rotation.Transpose() * rotation);
    const Matrix4x4 m = Matrix4x4::Translate(Vector3(1.0f, 2.0f, 3.0f)).Transpose();
    EXPECT_EQ(m(3, 0), 1.0f);
    EXPECT_EQ(m(0, 3), 0.0f);
    EXPECT_TRUE(Matrix4x4::Identity().IsIdentity());
    EXPECT_FALSE(m.IsIdentity());
}

struct ProjectionCase {
    Vector3 view;
    Vector3 clip;
};

TEST(Matrix4x4Test, PerspectiveMapsTheFrustumOntoTheClipCube) {
    // 90 degrees vertically at aspect 2: the near plane at z = -1 spans x -2..2 and y -1..1.
    const Matrix4x4 m = Matrix4x4::Perspective(90.0f, 2.0f, 1.0f, 100.0f);
    // The vertical scale is 1 / tan(45) = 1 and the horizontal one is 1 / 2. The far corner (-200,
    // 100, -100) therefore becomes (-100, 100) before the divide by w = 100, which gives (-1, 1).
    const ProjectionCase cases[] = {
        {{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f}},
        {{0.0f, 0.0f, -100.0f}, {0.0f, 0.0f, 1.0f}},
        {{2.0f, 1.0f, -1.0f}, {1.0f, 1.0f, -1.0f}},
        {{-200.0f, 100.0f, -100.0f}, {-1.0f, 1.0f, 1.0f}},
        {{1.0f, -0.5f, -1.0f}, {0.5f, -0.5f, -1.0f}},
    };
    for (const ProjectionCase& c : cases) ExpectNear(m.MultiplyPoint(c.view), c.clip);
    // These two entries make w equal to -z, the view depth, which MultiplyPoint then divides by.
    EXPECT_EQ(m(3, 2), -1.0f);
    EXPECT_EQ(m(3, 3), 0.0f);
}

TEST(Matrix4x4Test, OrthoMapsTheBoxOntoTheClipCube) {
    const Matrix4x4 m = Matrix4x4::Ortho(-4.0f, 4.0f, -2.0f, 2.0f, 0.5f, 10.0f);
    // Depth is linear here, unlike in the perspective case: the middle of 0.5 and 10 is 5.25, and
    // it maps to 0.
    const ProjectionCase cases[] = {
        {{4.0f, 2.0f, -0.5f}, {1.0f, 1.0f, -1.0f}},
        {{-4.0f, -2.0f, -10.0f}, {-1.0f, -1.0f, 1.0f}},
        {{0.0f, 1.0f, -5.25f}, {0.0f, 0.5f, 0.0f}},
    };
    for (const ProjectionCase& c : cases) ExpectNear(m.MultiplyPoint(c.view), c.clip);
    const Matrix4x4 offCentre = Matrix4x4::Ortho(0.0f, 800.0f, 0.0f, 600.0f, -1.0f, 1.0f);
    // 400 is the middle of 0 to 800, and 150 is a quarter of the way up 600, so y is 2 * 0.25 - 1
    // = -0.5.
    ExpectNear(offCentre.MultiplyPoint(Vector3(400.0f, 150.0f, 0.0f)), {0.0f, -0.5f, 0.0f});
}

TEST(Matrix4x4Test, LookAtPlacesAnObjectFacingTheTarget) {
    const Vector3 from(1.0f, 2.0f, 3.0f);
    // The result places an object in the world, so the origin maps to its position; a view matrix
    // would be the inverse. The target lies along negative z, a half turn about up, which also
    // swaps right and left.
    const Matrix4x4 m = Matrix4x4::LookAt(from, Vector3(1.0f, 2.0f, -7.0f), Vector3::Up());
    ExpectNear(m.MultiplyPoint(Vector3::Zero()), from);
    ExpectNear(m.MultiplyVector(Vector3::Forward()), Vector3::Back());
    ExpectNear(m.MultiplyVector(Vector3::Up()), Vector3::Up());
    ExpectNear(m.MultiplyVector(Vector3::Right()), Vector3::Left());
}

}  // namespace
