// Camera: projections through the transform, viewport and pixel rects, point conversions both
// ways, rays, the main camera rule and field loading.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture2D.h"

namespace engine {
namespace {

// Sends world points through a camera to the screen and back, and compares the results with values
// derived from the screen size, the field of view and the camera's placement. The screen is set to
// 1920 by 1080 before each test, so its centre is (960, 540), and the third component of a screen
// point is the depth in front of the camera. The fixture holds the camera objects, so the plain
// pointers used in the tests stay valid until the test ends or destroys the object. Live cameras
// also share a static list, which the main camera and the counts are read from; the reset around
// each test empties it.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString();
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString();
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString();
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        Screen::Configure(1920, 1080, ScreenOrientation::LandscapeLeft, 400);
    }
    void TearDown() override { Runtime::Reset(); }

    // Creates a live object, places it and only then adds the camera. The returned pointer is not
    // owning; the entry in objects keeps the camera alive.
    Camera* MakeCamera(const std::string& name, const Vector3& position = Vector3::zero,
                       const Quaternion& rotation = Quaternion::identity) {
        objects.push_back(SceneObject::Create(name));
        // Points at the object itself and not at the vector's slot, so it stays valid when objects
        // grows with later cameras.
        SceneObject* object = objects.back().get();
        object->transform()->set_position(position);
        object->transform()->set_rotation(rotation);
        return object->AddComponent<Camera>();
    }

    std::vector<std::shared_ptr<SceneObject>> objects;
};

TEST_F(CameraTest, PerspectiveProjectsOntoTheScreen) {
    Camera* camera = MakeCamera("cam");
    EXPECT_FLOAT_EQ(camera->aspect(), 1920.0f / 1080.0f);
    // No setter has been called, so this also pins the defaults: a 60 degree vertical field of
    // view with clip planes at 0.3 and 1000.
    EXPECT_EQ(camera->projectionMatrix(),
              Matrix4x4::Perspective(60.0f, 1920.0f / 1080.0f, 0.3f, 1000.0f));
    ExpectNear(camera->WorldToScreenPoint(Vector3(0, 0, 10)), Vector3(960, 540, 10));
    // The top edge of the view at depth 10 lies tan(30 degrees) * 10 above the axis.
    float top = std::tan(30.0f * Mathf::Deg2Rad) * 10.0f;
    ExpectNear(camera->WorldToScreenPoint(Vector3(0, top, 10)), Vector3(960, 1080, 10), 1e-2f);
    // The field of view is vertical, so the right edge lies aspect times as far out as the top
    // edge. In viewport terms that is x = 1 at half height.
    ExpectNear(camera->WorldToViewportPoint(Vector3(top * camera->aspect(), 0, 10)),
               Vector3(1, 0.5f, 10));
    // Behind the camera the depth is negative.
    EXPECT_LT(camera->WorldToScreenPoint(Vector3(0, 0, -5)).z, 0.0f);
}

TEST_F(CameraTest, OrthographicMapsSizeToHalfTheHeight) {
    // With the camera at z = -10, a point at world z = 0 has depth 10 and one at z = 3 has depth
    // 13. Unlike in perspective, depth does not change where a point lands on the screen.
    Camera* camera = MakeCamera("cam", Vector3(0, 0, -10));
    camera->set_orthographic(true);
    // Size is half the visible height, so y = 5 meets the top edge at 1080 and y = -5 the bottom
    // edge at 0. Half the width is 5 * 16 / 9, about 8.89.
    camera->set_orthographicSize(5);
    ExpectNear(camera->WorldToScreenPoint(Vector3(0, 5, 0)), Vector3(960, 1080, 10));
    ExpectNear(camera->WorldToScreenPoint(Vector3(-5 * camera->aspect(), -5, 3)),
               Vector3(0, 0, 13));
    ExpectNear(camera->ScreenToWorldPoint(Vector3(1920, 540, 10)),
               Vector3(5 * camera->aspect(), 0, 0));
}

// One case for the round trip: the projection kind, the camera's angles in degrees, and the world
// point to send there and back. The camera always stands at (1, 2, 3).
struct RoundTrip {
    bool orthographic;
    Vector3 euler;
    Vector3 point;
};

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(CameraRoundTrip, ScreenToWorldUndoesWorldToScreen) {
    const RoundTrip& c = GetParam();
    Camera* camera = MakeCamera("cam", Vector3(1, 2, 3), Quaternion::Euler(c.euler));
    camera->set_orthographic(c.orthographic);
    Vector3 screen = camera->WorldToScreenPoint(c.point);
    // The tolerance is twice the default, as rounding errors from both conversions add up.
    ExpectNear(camera->ScreenToWorldPoint(screen), c.point, 2e-3f);
    Vector3 viewport = camera->WorldToViewportPoint(c.point);
    ExpectNear(camera->ViewportToWorldPoint(viewport), c.point, 2e-3f);
    // Depth is the distance along the camera's forward axis.
    Vector3 forward = Quaternion::Euler(c.euler) * Vector3::forward;
    // Measured from the camera's position along forward, not as the straight distance to the
    // point, so points off the axis still give the right depth.
    EXPECT_NEAR(screen.z, Vector3::Dot(c.point - Vector3(1, 2, 3), forward), 1e-3f);
}

// The perspective points all lie in front of the camera. The last orthographic point lies behind
// it, which shows that a negative depth survives the trip there as well.
INSTANTIATE_TEST_SUITE_P(Cases, CameraRoundTrip,
                         ::testing::Values(RoundTrip{false, {0, 0, 0}, {2, -1, 20}},
                                           RoundTrip{false, {0, 90, 0}, {15, 4, 2}},
                                           RoundTrip{false, {30, -45, 10}, {-4, -3, 12}},
                                           RoundTrip{true, {0, 0, 0}, {3, 4, 8}},
                                           RoundTrip{true, {20, 120, 0}, {-6, 1, -2}}));

TEST_F(CameraTest, TurnedCameraLooksAlongItsForward) {
    Camera* camera = MakeCamera("cam", Vector3::zero, Quaternion::Euler(0, 90, 0));
    // After the quarter turn world +x is straight ahead, so the point lands in the centre with
    // depth 10.
    ExpectNear(camera->WorldToScreenPoint(Vector3(10, 0, 0)), Vector3(960, 540, 10));
    // The camera's right is world -z after a quarter turn about y.
    EXPECT_GT(camera->WorldToScreenPoint(Vector3(10, 0, -1)).x, 960.0f);
}

TEST_F(CameraTest, ViewportRectSetsThePixelRectAndAspect) {
    Camera* camera = MakeCamera("cam");
    // The right half of the screen: x starts at 0.5 * 1920 = 960 and the width is 960. The centre
    // of the view therefore moves to 960 + 480 = 1440.
    camera->set_rect(Rect(0.5f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(camera->pixelRect(), Rect(960, 0, 960, 1080));
    EXPECT_EQ(camera->pixelWidth(), 960);
    EXPECT_FLOAT_EQ(camera->aspect(), 960.0f / 1080.0f);
    ExpectNear(camera->WorldToScreenPoint(Vector3(0, 0, 10)), Vector3(1440, 540, 10));
    ExpectNear(camera->ScreenToViewportPoint(Vector3(1440, 540, 7)), Vector3(0.5f, 0.5f, 7));
    // A rect reaching beyond the screen is clipped to it.
    camera->set_rect(Rect(-0.5f, 0.5f, 1.0f, 1.0f));
    // Horizontally -0.5 to 0.5 is cut to 0 to 0.5, giving 960 pixels; vertically 0.5 to 1.5 is cut
    // to 0.5 to 1, giving 540 pixels from y = 540.
    EXPECT_EQ(camera->pixelRect(), Rect(0, 540, 960, 540));
    // Setting pixels updates the normalised rect as well: 480 / 1920 and 270 / 1080 are both 0.25.
    camera->set_pixelRect(Rect(0, 0, 480, 270));
    EXPECT_EQ(camera->rect(), Rect(0, 0, 0.25f, 0.25f));
    // An aspect set by hand overrides the one derived from the pixel rect until ResetAspect is
    // called.
    camera->set_aspect(2.0f);
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    camera->ResetAspect();
    EXPECT_FLOAT_EQ(camera->aspect(), 480.0f / 270.0f);
    // An empty viewport does not divide by zero.
    camera->set_rect(Rect(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(camera->aspect(), 1.0f);
}

TEST_F(CameraTest, TargetTextureReplacesTheScreen) {
    Camera* camera = MakeCamera("cam");
    camera->set_targetTexture(Handle<Texture2D>(std::make_shared<Texture2D>(256, 128)));
    // With a target texture the pixel rect and aspect come from the texture's size, 256 / 128 = 2.
    // Setting null goes back to the screen.
    EXPECT_EQ(camera->pixelRect(), Rect(0, 0, 256, 128));
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    camera->set_targetTexture(nullptr);
    EXPECT_EQ(camera->pixelWidth(), 1920);
}

TEST_F(CameraTest, ScreenPointToRayStartsOnTheNearPlane) {
    Camera* camera = MakeCamera("cam", Vector3(0, 0, -10));
    Ray centre = camera->ScreenPointToRay(Vector3(960, 540, 0));
    // The near plane is 0.3 in front of the camera, so z = -10 + 0.3 = -9.7.
    ExpectNear(centre.origin, Vector3(0, 0, -9.7f));
    ExpectNear(centre.direction, Vector3::forward);
    Ray corner = camera->ScreenPointToRay(Vector3(1920, 1080, 0));
    EXPECT_GT(corner.direction.x, 0.0f);
    EXPECT_GT(corner.direction.y, 0.0f);
    // Any point along the ray must project back to the pixel it was made from, whatever the
    // distance. The margin is half a pixel.
    Vector3 along = camera->WorldToScreenPoint(corner.GetPoint(50));
    EXPECT_NEAR(along.x, 1920.0f, 0.5f);
    EXPECT_NEAR(along.y, 1080.0f, 0.5f);

    camera->set_orthographic(true);
    // Orthographic rays are parallel, so a pixel off the centre shifts the origin and leaves the
    // direction alone. The 5 is the default orthographic size, which this test never sets.
    Ray flat = camera->ScreenPointToRay(Vector3(1920, 540, 0));
    ExpectNear(flat.direction, Vector3::forward);
    ExpectNear(flat.origin, Vector3(5 * camera->aspect(), 0, -9.7f));
}

// Main is looked up in the list of enabled cameras, in the order they were enabled. The steps
// below change that list by disabling, enabling, deactivating and destroying.
TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* overlay = MakeCamera("OverlayCamera");
    EXPECT_EQ(Camera::main(), nullptr);  // not tagged
    Camera* first = MakeCamera("MainCamera");
    // The tag is set after the camera was added and still counts, so the lookup reads the current
    // tag instead of one remembered when the camera was enabled.
    first->sceneObject()->set_tag("MainCamera");
    Camera* second = MakeCamera("Second");
    second->sceneObject()->set_tag("MainCamera");
    EXPECT_EQ(Camera::main(), first);
    EXPECT_EQ(Camera::allCamerasCount(), 3);
    EXPECT_EQ(Camera::allCameras().front(), overlay);

    first->set_enabled(false);
    EXPECT_EQ(Camera::main(), second);
    // The list is now overlay, second, first, so second stays the main camera.
    first->set_enabled(true);
    EXPECT_EQ(Camera::main(), second);  // re-enabled cameras join at the end
    // Deactivating the object takes its camera out of the list just as disabling the camera does,
    // which leaves overlay and first.
    second->sceneObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), first);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    Object::DestroyImmediate(first->sceneObject());
    // Only the untagged overlay camera is left: it counts as a camera but is never chosen as main.
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
}

TEST_F(CameraTest, RegisteredUnderItsName) {
    Camera::Register();
    EXPECT_NE(dynamic_cast<Camera*>(ComponentRegistry::Create("Camera").get()), nullptr);
    objects.push_back(SceneObject::Create("byName"));
    EXPECT_NE(dynamic_cast<Camera*>(objects.back()->AddComponent("Camera")), nullptr);
    // The camera made straight from the registry belongs to no object and is already gone, so only
    // the one added to an object is counted.
    EXPECT_EQ(Camera::allCamerasCount(), 1);
}

TEST_F(CameraTest, FieldsLoadAndSave) {
    Camera* camera = MakeCamera("cam");
    // A negative near plane is accepted here along with the orthographic setting. The field of
    // view is left out, as a field may be missing without causing an error.
    camera->LoadFields(nlohmann::json::parse(R"({
        "orthographic": true, "orthographicSize": 3.5, "nearClipPlane": -10,
        "farClipPlane": 10, "depth": 2, "rect": [0, 0, 0.5, 1],
        "backgroundColor": [0, 0, 0, 1], "clearFlags": 2, "cullingMask": 32})"));
    EXPECT_TRUE(camera->orthographic());
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 3.5f);
    EXPECT_FLOAT_EQ(camera->nearClipPlane(), -10.0f);
    EXPECT_EQ(camera->rect(), Rect(0, 0, 0.5f, 1));
    EXPECT_EQ(camera->backgroundColor(), Color::black);
    EXPECT_EQ(camera->clearFlags(), CameraClearFlags::SolidColor);
    EXPECT_EQ(camera->cullingMask(), 32);
    EXPECT_FLOAT_EQ(camera->depth(), 2.0f);

    Camera* copy = MakeCamera("copy");
    copy->LoadFields(camera->SaveFields());
    // Comparing the saved JSON covers whatever fields the camera saves, so a field that is saved
    // but not loaded back shows up as a difference if its value is not the default.
    EXPECT_EQ(copy->SaveFields(), camera->SaveFields());
    EXPECT_FLOAT_EQ(MakeCamera("defaults")->fieldOfView(), 60.0f);
}

// Runs the refusal test once for each JSON text listed below.
class BadCameraFields : public CameraTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadCameraFields, AreRefused) {
    Camera* camera = MakeCamera("cam");
    // All the texts are valid JSON, so the parse succeeds and the ArgumentError has to come from
    // LoadFields.
    EXPECT_THROW(camera->LoadFields(nlohmann::json::parse(GetParam())), ArgumentError);
}

// Covers an array in place of the object, wrong value types, a list that is too short, flag values
// on either side of the accepted range, a mask of 2 to the power 32, which is one more than 32
// bits can hold, and a number too large for a float.
INSTANTIATE_TEST_SUITE_P(Cases, BadCameraFields,
                         ::testing::Values(R"([])", R"({"orthographic": 1})",
                                           R"({"fieldOfView": "60"})", R"({"rect": [0, 0, 1]})",
                                           R"({"backgroundColor": [0, 0, 0, "a"]})",
                                           R"({"clearFlags": 0})", R"({"clearFlags": 5})",
                                           R"({"cullingMask": 4294967296})",
                                           R"({"farClipPlane": 1e300})"));

}  // namespace
}  // namespace engine
