// The virtual-camera stand-in: the four-stage pipeline with its extensions, the brain's choice of
// the live camera, its cuts and blends and their events, its place in the frame, and paths.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/middleware/vcam/CameraBrain.h"
#include "platform/middleware/vcam/SmoothPath.h"
#include "platform/middleware/vcam/VirtualCamera.h"
#include "platform/middleware/vcam/VirtualCameraExtension.h"
#include "platform/render/Camera.h"

namespace {

namespace vc = middleware::vcam;
using engine::Vector3;
using Lines = std::vector<std::string>;

// Shared by the extension and the brain's event listeners, so the order of entries is the order of
// calls across both. The fixture clears it before and after each case.
std::vector<std::string> journal;

// Notes each stage and pushes the camera up by one per call.
struct Lift : vc::VirtualCameraExtension {
    void PostPipelineStageCallback(vc::VirtualCameraBase& camera, vc::Stage stage,
                                   vc::CameraState& state, float deltaTime) override {
        journal.push_back(camera.name() + ":" + std::to_string(static_cast<int>(stage)) + "@" +
                          std::to_string(deltaTime).substr(0, 4));
        // Both values add up over the calls within one update: four stages give a correction of 4
        // and a field of view 4 wider. The raw position is left alone.
        state.positionCorrection.y += 1.0f;
        state.fieldOfView += 1.0f;
    }
};

// Moves its object in its late update, before the brain films it.
struct LateMover : engine::Component {
    void LateUpdate() override { transform()->set_position({0, 0, 9}); }
};

class VirtualCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        journal.clear();
    }
    void TearDown() override {
        engine::Runtime::Reset();
        journal.clear();
    }
    // Makes a camera on its own object and returns a plain pointer, which stays usable because the
    // object is kept in objects. The order of calls matters to tests with equal priorities, since
    // the camera enabled last wins a tie.
    vc::VirtualCamera* Vcam(const char* name, int priority, Vector3 at) {
        auto object = engine::SceneObject::Create(name);
        object->transform()->set_position(at);
        auto* camera = object->AddComponent<vc::VirtualCamera>();
        camera->priority = priority;
        objects.push_back(object);
        return camera;
    }
    // Puts the render camera and the brain on one object, because the brain writes its result to
    // that object's transform and camera. Listeners are attached before the first update, so the
    // first activation is journalled too.
    vc::CameraBrain* Brain(float blend) {
        auto object = engine::SceneObject::Create("Main");
        camera = object->AddComponent<engine::Camera>();
        auto* brain = object->AddComponent<vc::CameraBrain>();
        brain->defaultBlendTime = blend;
        brain->cameraActivatedEvent.AddListener(
            engine::Callback<void(vc::VirtualCameraBase*, vc::VirtualCameraBase*)>::FromFunctor(
                [](vc::VirtualCameraBase* now, vc::VirtualCameraBase* before) {
                    // There is no earlier camera on the first activation, so the pointer may be
                    // null and is written as "-".
                    journal.push_back("activated " + (now ? now->name() : "-") + " from " +
                                      (before ? before->name() : "-"));
                },
                this));
        brain->cameraCutEvent.AddListener(engine::Callback<void(vc::CameraBrain*)>::FromFunctor(
            [](vc::CameraBrain* b) {
                // Adds " blending" if a blend is running at the moment of the cut, so an expected
                // plain "cut to B" also checks that none is.
                journal.push_back("cut to " + b->activeVirtualCamera()->name() +
                                  (b->isBlending() ? " blending" : ""));
            },
            this));
        objects.push_back(object);
        return brain;
    }
    std::vector<std::shared_ptr<engine::SceneObject>> objects;
    engine::Camera* camera = nullptr;
};

// Drives one camera directly, without a brain, to check the stages and how the state is put
// together.
TEST_F(VirtualCameraTest, ThePipelineRunsFourStagesAndCallsEnabledExtensionsAfterEach) {
    auto* vcam = Vcam("A", 10, {1, 2, 3});
    vcam->sceneObject()->transform()->set_rotation(engine::Quaternion::Euler(0, 90, 0));
    vcam->fieldOfView = 40.0f;
    vcam->sceneObject()->AddComponent<Lift>();
    // The second extension is disabled and must stay silent; if it ran, there would be eight lines
    // and twice the lift.
    vcam->sceneObject()->AddComponent<Lift>()->set_enabled(false);
    vcam->UpdateCameraState(0.5f);
    EXPECT_EQ(journal, (Lines{"A:0@0.50", "A:1@0.50", "A:2@0.50", "A:3@0.50"}));
    const vc::CameraState& state = vcam->state();
    EXPECT_EQ(state.rawPosition, Vector3(1, 2, 3));
    // The final position is the raw one plus the correction: y is 2 + 4 = 6. In the same way the
    // field of view is 40 + 4 = 44.
    EXPECT_EQ(state.finalPosition(), Vector3(1, 6, 3));
    EXPECT_FLOAT_EQ(state.fieldOfView, 44.0f);
    EXPECT_NEAR(engine::Quaternion::Angle(state.finalOrientation(),
                                          engine::Quaternion::Euler(0, 90, 0)),
                0.0f, 1e-3f);
}

// With a blend time of 0 each change of camera is a cut, and the activation event comes before the
// cut event.
TEST_F(VirtualCameraTest, TheLiveCameraIsTheHighestPriorityTheLastEnabledOnATieAndCutsAtZero) {
    vc::CameraBrain* brain = Brain(0.0f);
    auto* a = Vcam("A", 10, {1, 0, 0});
    auto* b = Vcam("B", 10, {2, 0, 0});
    brain->ManualUpdate(0.1f);
    // Both have priority 10, so B wins as the one enabled later.
    EXPECT_EQ(brain->activeVirtualCamera(), b);
    EXPECT_EQ(journal, (Lines{"activated B from -", "cut to B"}));
    EXPECT_EQ(brain->transform()->position(), Vector3(2, 0, 0));

    journal.clear();
    // A higher priority beats the tie rule, and the brain takes it up at its next update, along
    // with the new field of view for the render camera.
    a->priority = 11;
    a->fieldOfView = 30.0f;
    brain->ManualUpdate(0.1f);
    EXPECT_EQ(journal, (Lines{"activated A from B", "cut to A"}));
    EXPECT_FALSE(brain->isBlending());
    EXPECT_EQ(brain->transform()->position(), Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 30.0f);

    journal.clear();
    // Nothing has changed for this update, so it must add no event; the lines expected below come
    // from disabling A alone.
    brain->ManualUpdate(0.1f);
    a->set_enabled(false);
    brain->ManualUpdate(0.1f);
    EXPECT_EQ(journal, (Lines{"activated B from A", "cut to B"}));
}

// The blend runs from x = 0 to x = 10 over one second, so the position divided by 10 is the eased
// factor.
TEST_F(VirtualCameraTest, AChangeBlendsEasedOverTheDefaultTimeWithoutACut) {
    vc::CameraBrain* brain = Brain(1.0f);
    Vcam("A", 10, {0, 0, 0});
    // Makes A live first, so that B has a camera to blend from. The events of this activation are
    // cleared away.
    brain->ManualUpdate(0.1f);
    journal.clear();
    Vcam("B", 20, {10, 0, 0});
    // The update that notices B also advances the new blend by its full 0.5 seconds. A change that
    // blends raises the activation event but no cut event.
    brain->ManualUpdate(0.5f);  // half way: the eased factor is 0.5
    EXPECT_EQ(journal, (Lines{"activated B from A"}));
    EXPECT_TRUE(brain->isBlending());
    EXPECT_NEAR(brain->transform()->position().x, 5.0f, 1e-4f);
    // The easing is 3t² - 2t³: at 0.75 that is 1.6875 - 0.84375 = 0.84375, which puts x at 8.4375.
    brain->ManualUpdate(0.25f);  // t = 0.75: 0.84375
    EXPECT_NEAR(brain->transform()->position().x, 8.4375f, 1e-4f);
    // The elapsed time reaches 1, which ends the blend, so the position is B's own and can be
    // compared exactly.
    brain->ManualUpdate(0.25f);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_EQ(brain->transform()->position(), Vector3(10, 0, 0));
}

// The camera starts at (1, 0, 0) and is moved to (0, 0, 9) during the late update. The brain must
// end up at the second place; filming before the components would leave it at the first.
TEST_F(VirtualCameraTest, TheBrainFilmsInLateUpdateAfterTheComponentsLateUpdates) {
    vc::InstallCameraBrainStep();
    vc::InstallCameraBrainStep();  // once
    vc::CameraBrain* brain = Brain(0.0f);
    auto* a = Vcam("A", 10, {1, 0, 0});
    a->sceneObject()->AddComponent<LateMover>();
    engine::FrameLoop::Step(0.1f);
    EXPECT_EQ(brain->transform()->position(), Vector3(0, 0, 9));
    // With a single camera and one frame, one activation and one cut are expected even though the
    // step was installed twice.
    EXPECT_EQ(journal, (Lines{"activated A from -", "cut to A"}));
}

// Covers loading and saving of a path and the limits on camera and brain fields.
TEST_F(VirtualCameraTest, PathsAndCamerasLoadCheckedFields) {
    auto object = engine::SceneObject::Create("P");
    auto* path = object->AddComponent<vc::SmoothPath>();
    // A waypoint is four numbers: x, y, z and then the roll.
    path->LoadFields(nlohmann::json::parse(R"({"waypoints": [[1, 2, 3, 45], [0, 0, 0, 0]]})"));
    ASSERT_EQ(path->waypoints.size(), 2u);
    EXPECT_EQ(path->waypoints[0].position, Vector3(1, 2, 3));
    EXPECT_EQ(path->waypoints[0].roll, 45.0f);
    EXPECT_EQ(path->SaveFields()["waypoints"][0], nlohmann::json::parse("[1.0, 2.0, 3.0, 45.0]"));
    // One waypoint is too short, one has text for its roll, and the last input gives an object
    // where a list belongs.
    for (const char* bad : {R"({"waypoints": [[1, 2, 3]]})", R"({"waypoints": [[1, 2, 3, "r"]]})",
                            R"({"waypoints": {}})"}) {
        EXPECT_THROW(path->LoadFields(nlohmann::json::parse(bad)), engine::ArgumentError) << bad;
    }
    // The refused loads must not disturb the two waypoints read earlier.
    EXPECT_EQ(path->waypoints.size(), 2u);
    auto* vcam = object->AddComponent<vc::VirtualCamera>();
    vcam->LoadFields({{"priority", 3}, {"fieldOfView", 35}});
    EXPECT_EQ(vcam->priority, 3);
    // A priority has to be a whole number, and the field of view below has to be above zero.
    EXPECT_THROW(vcam->LoadFields({{"priority", 1.5}}), engine::ArgumentError);
    EXPECT_THROW(vcam->LoadFields({{"fieldOfView", 0}}), engine::ArgumentError);
    auto* brain = object->AddComponent<vc::CameraBrain>();
    // A blend time may be 0, which means a cut, but not negative.
    EXPECT_THROW(brain->LoadFields({{"defaultBlendTime", -1}}), engine::ArgumentError);
}

}  // namespace
