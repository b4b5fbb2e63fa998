// The camera-brain relay's reports of blends and cuts, and the dolly paths' end points.
#include "PresentFixture.h"
#include "host/present/cameras/CameraBrainEventsHandler.h"
#include "host/present/cameras/CameraTexts.h"
#include "host/present/cameras/DollyEndPointList.h"

namespace present_test {
namespace {

namespace vc = middleware::vcam;
using engine::LogType;
using engine::Vector3;

// Checks two camera components: a handler that turns the brain's camera changes into started, cut
// and finished callbacks, and a list that moves the ends of smooth paths onto pairs of points. The
// brain tests add cameras of rising priority and step frames; the handler disables itself after
// reporting an end and is enabled again by the next change. The brain switches in LateUpdate,
// after the handler has had its turn, so an end is reported one frame later. The dolly tests fill
// both lists, call ResetPathEndPoints and compare waypoints and log.
class BrainEventsTest : public PresentTest {
protected:
    void SetUp() override {
        PresentTest::SetUp();
        main = engine::SceneObject::Create("Main");
        main->AddComponent<engine::Camera>();
        brain = main->AddComponent<vc::CameraBrain>();
    }
    // Kept out of SetUp so that a test can make a camera live before the handler exists. Each
    // callback appends its tag and the camera's name, as in "cut(B)", or "nil" for a null camera,
    // so one list shows both order and content.
    CameraBrainEventsHandler* Handler() {
        auto* handler = main->AddComponent<CameraBrainEventsHandler>();
        auto note = [this](const char* tag) {
            return engine::Callback<void(std::shared_ptr<vc::VirtualCameraBase>)>::FromFunctor(
                [this, tag](std::shared_ptr<vc::VirtualCameraBase> camera) {
                    reports.push_back(std::string(tag) + "(" + (camera ? camera->name() : "nil") + ")");
                },
                this);
        };
        handler->OnBlendStarted = note("started");
        handler->OnBlendFinished = note("finished");
        handler->OnCutFinished = note("cut");
        return handler;
    }
    // The camera with the higher priority takes over, so B at 20 replaces A at 10. The objects
    // list keeps the scene objects alive for the test.
    vc::VirtualCamera* Vcam(const char* name, int priority) {
        auto object = engine::SceneObject::Create(name);
        auto* camera = object->AddComponent<vc::VirtualCamera>();
        camera->priority = priority;
        objects.push_back(object);
        return camera;
    }
    std::shared_ptr<engine::SceneObject> main;
    std::vector<std::shared_ptr<engine::SceneObject>> objects;
    vc::CameraBrain* brain = nullptr;
    std::vector<std::string> reports;
};

TEST_F(BrainEventsTest, EnabledAtSceneStartTheFirstStepReportsTheEndOnceAndSleeps) {
    Vcam("A", 10);
    brain->ManualUpdate(0.0f);  // A is live before the handler's first step
    CameraBrainEventsHandler* handler = Handler();
    // No test assigns the brain: the handler finds it by itself on the object they share.
    EXPECT_EQ(handler->_cameraBrain.get(), brain);
    Frames(3);
    // Three frames give one report, because the handler is disabled after the first.
    EXPECT_EQ(reports, (Lines{"finished(A)"}));
    EXPECT_FALSE(handler->enabled());
}

TEST_F(BrainEventsTest, ACutReportsStartAndCutAtOnceAndTheEndOnTheNextStep) {
    // A blend time of zero turns the change of camera into a cut.
    brain->defaultBlendTime = 0.0f;
    Vcam("A", 10);
    brain->ManualUpdate(0.0f);
    CameraBrainEventsHandler* handler = Handler();
    // Lets the handler report the end for A and go to sleep; clearing the lists afterwards leaves
    // only what B causes.
    Frames(1);
    reports.clear();
    recorder.messages.clear();
    Vcam("B", 20);
    Frames(1);  // the brain cuts in LateUpdate
    EXPECT_EQ(Texts(LogType::Log), (Lines{"Blending from A to B", "Cut to B"}));
    // The start names the camera being left, the cut and the end name the one arrived at.
    EXPECT_EQ(reports, (Lines{"started(A)", "cut(B)"}));
    // The change woke the handler, and it stays awake because the end is still to be reported.
    EXPECT_TRUE(handler->enabled());
    Frames(1);
    EXPECT_EQ(reports, (Lines{"started(A)", "cut(B)", "finished(B)"}));
    EXPECT_FALSE(handler->enabled());
    Frames(2);
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(BrainEventsTest, ABlendReportsItsStartAndItsEndInTheFirstFrameNotBlending) {
    // Frames last 0.25 here, so the blend takes two of them and its end is reported in the third.
    brain->defaultBlendTime = 0.5f;
    Vcam("A", 10);
    brain->ManualUpdate(0.0f);
    Handler();
    Frames(1);
    reports.clear();
    recorder.messages.clear();
    Vcam("B", 20);
    Frames(1);  // blend starts: 0.25 of 0.5
    EXPECT_EQ(Texts(LogType::Log), (Lines{"Blending from A to B"}));
    EXPECT_EQ(reports, (Lines{"started(A)"}));
    Frames(1);  // 0.5: the blend ends in this frame's LateUpdate
    // The blend is already over, but the handler ran earlier in this frame and still saw it going
    // on.
    EXPECT_EQ(reports, (Lines{"started(A)"}));
    EXPECT_FALSE(brain->isBlending());
    Frames(1);
    EXPECT_EQ(reports, (Lines{"started(A)", "finished(B)"}));
}

TEST_F(BrainEventsTest, AnAbsentCameraGivesAnEmptyNameAndDestroyUnsubscribes) {
    CameraBrainEventsHandler* handler = Handler();
    Frames(1);  // asleep
    reports.clear();
    // Called directly with no cameras: both names in the log line are empty, hence its two
    // adjacent spaces, while the callback receives null and is noted as "nil".
    handler->OnCameraActivated(nullptr, nullptr);
    EXPECT_EQ(Texts(LogType::Log), (Lines{"Blending from  to "}));
    EXPECT_EQ(reports, (Lines{"started(nil)"}));

    engine::Object::DestroyImmediate(handler);
    reports.clear();
    // A new live camera would reach the handler if it were still subscribed to the brain.
    Vcam("A", 10);
    brain->ManualUpdate(0.0f);
    EXPECT_TRUE(reports.empty());
    // The one line is left from the direct call above, as the recorder was not cleared.
    EXPECT_EQ(Texts(LogType::Log).size(), 1u) << "no more logs from the handler";
}

// Holds a DollyEndPointList and fills its two lists through Points and Path. The list gets handles
// only, so the objects vector keeps the scene objects alive, and a test can destroy one to leave a
// dead handle behind.
class DollyTest : public PresentTest {
protected:
    void SetUp() override {
        PresentTest::SetUp();
        holder = engine::SceneObject::Create("Dolly");
        list = holder->AddComponent<DollyEndPointList>();
    }
    void Points(std::initializer_list<Vector3> positions) {
        for (const Vector3& position : positions) {
            auto object = engine::SceneObject::Create("P");
            object->transform()->set_position(position);
            objects.push_back(object);
            list->Points->push_back(engine::HandleOf(object->transform()));
        }
    }
    vc::SmoothPath* Path(size_t waypoints = 3) {
        auto object = engine::SceneObject::Create("Path");
        auto* path = object->AddComponent<vc::SmoothPath>();
        // Position (9, 9, 9) and roll 5 are marks that no test point uses, so a waypoint that was
        // written to can be told from an untouched one.
        path->waypoints.assign(waypoints, vc::Waypoint{{9, 9, 9}, 5.0f});
        objects.push_back(object);
        list->Paths->push_back(engine::HandleOf(path));
        return path;
    }
    std::shared_ptr<engine::SceneObject> holder;
    DollyEndPointList* list = nullptr;
    std::vector<std::shared_ptr<engine::SceneObject>> objects;
};

TEST_F(DollyTest, ThreePointsFitThreePathsInPairOrder) {
    // Three points make 3 * 2 / 2 = 3 pairs, taken as (0,1), (0,2), (1,2), one path for each.
    Points({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}});
    // Braced initializers run from left to right, so the array has the same order as the
    // component's Paths.
    vc::SmoothPath* paths[] = {Path(), Path(1), Path()};
    list->ResetPathEndPoints();
    // Each line reads path index, then the indices of its two points.
    EXPECT_EQ(Texts(LogType::Warning), (Lines{"0: 0, 1", "1: 0, 2", "2: 1, 2"}));
    EXPECT_EQ(Texts(LogType::Log), (Lines{"Build Sucessful"}));
    EXPECT_EQ(paths[0]->waypoints.front().position, Vector3(0, 0, 0));
    EXPECT_EQ(paths[0]->waypoints.back().position, Vector3(1, 0, 0));
    EXPECT_EQ(paths[0]->waypoints[1].position, Vector3(9, 9, 9)) << "inner waypoints stay";
    // Only the position is replaced; the roll stays.
    EXPECT_EQ(paths[0]->waypoints.back().roll, 5.0f);
    EXPECT_EQ(paths[1]->waypoints.size(), 1u);
    EXPECT_EQ(paths[1]->waypoints[0].position, Vector3(0, 2, 0))
        << "a single waypoint ends at the second point";
    EXPECT_EQ(paths[2]->waypoints.front().position, Vector3(1, 0, 0));
    EXPECT_EQ(paths[2]->waypoints.back().position, Vector3(0, 2, 0));
}

TEST_F(DollyTest, BadListsLogTheirErrorAndChangeNothing) {
    // Four points need 4 * 3 / 2 = 6 paths, so 5 is an error. In the second row the null makes
    // three points for one path, yet the null is what gets reported, so that check comes before
    // the count. A path without waypoints counts as null. With fewer than two points nothing is
    // logged, even when two paths are present.
    const struct {
        int points;
        int paths;
        bool nullPoint, emptyPath, missingPath;
        std::vector<std::string> errors;
    } cases[] = {
        {4, 5, false, false, false, {"Points number should be 6"}},
        {2, 1, true, false, false, {camera_texts::kPointsNull}},
        {1, 1, true, false, false, {camera_texts::kPointsNull}},
        {3, 3, false, true, false, {camera_texts::kPathsNull}},
        {3, 3, false, false, true, {camera_texts::kPathsNull}},
        {1, 0, false, false, false, {}},
        {0, 2, false, false, false, {}},
    };
    for (const auto& item : cases) {
        // One component serves all rows, so its lists and the log are emptied first.
        list->Points->clear();
        list->Paths->clear();
        recorder.messages.clear();
        for (int i = 0; i < item.points; ++i) {
            Points({{float(i), 1, 0}});
        }
        if (item.nullPoint) {
            list->Points->push_back({});
        }
        std::vector<vc::SmoothPath*> paths;
        for (int i = 0; i < item.paths; ++i) {
            paths.push_back(Path());
        }
        if (item.emptyPath) {
            paths.back()->waypoints.clear();
        }
        if (item.missingPath) {
            // The destroyed path keeps its entry in the component's list, so the count still fits
            // and only the dead handle is wrong. It leaves the local vector because the loop below
            // reads every path there.
            engine::Object::DestroyImmediate(paths.front()->sceneObject());
            paths.erase(paths.begin());
        }
        list->ResetPathEndPoints();
        EXPECT_EQ(Texts(LogType::Error), item.errors) << item.points << " " << item.paths;
        EXPECT_TRUE(Texts(LogType::Warning).empty());
        // Not even the success line appears in the rows that give no error.
        EXPECT_TRUE(Texts(LogType::Log).empty());
        for (vc::SmoothPath* path : paths) {
            for (const vc::Waypoint& point : path->waypoints) {
                EXPECT_EQ(point.position, Vector3(9, 9, 9)) << "nothing written";
            }
        }
    }
}

}  // namespace
}  // namespace present_test
