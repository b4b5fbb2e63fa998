// Camera conversions with explicit matrices, against glm's projection and each other.
#include "host/render/CameraUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_projection.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/matrix.hpp>

namespace {

using KVRS::Rendering::CameraUtility;

// A camera at (2, 3, -10) looking at the origin, 800 x 600 pixels at offset (10, 20).
class CameraFixture : public ::testing::Test {
protected:
    // Offset x, offset y, width and height in pixels, the order glm::project also takes.
    glm::vec4 viewport{10, 20, 800, 600};
    // In this view space the camera looks along -z, so the tests negate view z to get a positive
    // depth.
    glm::mat4 view = glm::lookAt(glm::vec3(2, 3, -10), glm::vec3(0), glm::vec3(0, 1, 0));
    glm::mat4 cameraToWorld = glm::inverse(view);
    glm::mat4 perspective = glm::perspective(glm::radians(50.0f), 800.0f / 600.0f, 0.5f, 100.0f);
    // The 16 by 12 extent has the same 4:3 shape as the viewport.
    glm::mat4 ortho = glm::ortho(-8.0f, 8.0f, -6.0f, 6.0f, 0.5f, 100.0f);
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraFixture, WorldToScreenAgreesWithGlmProjectInXAndY) {
    for (const glm::vec3& p : {glm::vec3(0), glm::vec3(1, -2, 3), glm::vec3(-4, 1, 7)}) {
        glm::vec3 ours =
            CameraUtility::WorldToScreenPoint(p, cameraToWorld, perspective * view, viewport);
        // glm's z is a window depth, not a view distance, so only x and y can be compared with it.
        glm::vec3 theirs = glm::project(p, view, perspective, viewport);
        EXPECT_NEAR(ours.x, theirs.x, 1e-3f);
        EXPECT_NEAR(ours.y, theirs.y, 1e-3f);
        // z is the view depth: the distance in front of the camera along its view axis.
        EXPECT_NEAR(ours.z, -(view * glm::vec4(p, 1)).z, 1e-4f);
    }
}

TEST_F(CameraFixture, ScreenToWorldInvertsWorldToScreen) {
    const glm::vec3 world{1.5f, -0.5f, 4.0f};
    // Both projections make the round trip, since the inverse takes a different path for each. The
    // depth in screen.z is what lets a 2D pixel return to one 3D point.
    for (bool isPerspective : {true, false}) {
        glm::mat4 projection = isPerspective ? perspective : ortho;
        glm::vec3 screen =
            CameraUtility::WorldToScreenPoint(world, cameraToWorld, projection * view, viewport);
        glm::vec3 back = CameraUtility::ScreenToWorldPoint(
            screen, cameraToWorld, glm::inverse(projection * view), viewport, isPerspective);
        ExpectNear(back, world, 1e-3f);
        // Given only the inverse projection, the result stays in view space.
        glm::vec3 viewPoint = CameraUtility::ScreenToViewPoint(screen, glm::inverse(projection),
                                                               viewport, isPerspective);
        ExpectNear(viewPoint, glm::vec3(view * glm::vec4(world, 1)), 1e-3f);
        // The tolerance grows with the depth because float error does.
        EXPECT_NEAR(viewPoint.z, -screen.z, 1e-5f * std::fabs(screen.z));
    }
}

TEST_F(CameraFixture, FarPointInTheCameraPlaneHasNoPerspectivePoint) {
    // Every clip point lands on the camera's own plane z = 0 (camera at the origin).
    glm::mat4 flat(1.0f);
    // This matrix is passed as the inverse projection, and its zero sets z to 0 for the
    // unprojected point. With no depth there, a perspective ray cannot be scaled to depth 5, and
    // the result is the marker value 9999.
    flat[2][2] = 0.0f;
    glm::vec3 p{400, 300, 5};
    EXPECT_EQ(CameraUtility::ScreenToWorldPoint(p, glm::mat4(1.0f), flat, viewport, true),
              glm::vec3(9999.0f));
    // The orthographic path needs no such scaling and places the point at z = -5.
    glm::vec3 ortho = CameraUtility::ScreenToWorldPoint(p, glm::mat4(1.0f), flat, viewport, false);
    EXPECT_NE(ortho, glm::vec3(9999.0f));
    EXPECT_EQ(ortho.z, -5.0f);
    EXPECT_EQ(CameraUtility::ScreenToViewPoint(p, flat, viewport, true), glm::vec3(9999.0f));
}

TEST_F(CameraFixture, ViewportAndNdcConversions) {
    // (410 - 10) / 800 and (320 - 20) / 600 both give 0.5; z passes through.
    EXPECT_EQ(CameraUtility::ScreenToViewportPoint({410, 320, 7}, viewport),
              glm::vec3(0.5f, 0.5f, 7));
    // x sits on the left edge, giving -1, and y is (620 - 20) / 600 = 1, giving +1, so y is not
    // flipped.
    EXPECT_EQ(CameraUtility::ScreenToNDC({10, 620, 7}, viewport), glm::vec3(-1, 1, 7));
}

}  // namespace
