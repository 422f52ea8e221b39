#pragma once
#include <gtest/gtest.h>

#include "engine/math/Vector3.h"

namespace ArenaTest {

// Each component of a within eps of b's.
inline void ExpectNear(const Engine::Vector3& a, const Engine::Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace ArenaTest
