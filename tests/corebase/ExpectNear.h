// A per-component float comparison for vectors that prints the whole vector on a miss.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/Vector3.h"

namespace engine::corebase_test {

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString();
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString();
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString();
}

}  // namespace engine::corebase_test
