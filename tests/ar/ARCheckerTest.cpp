// The availability check as the scripts get it: the session state in the frame the framework's
// check completes, not before; a nil callback is skipped.
#include <gtest/gtest.h>

#include <vector>

#include "host/sdk/ar/ARChecker.h"
#include "platform/core/Time.h"
#include "tests/ar/ArSceneFixture.h"

namespace {

using middleware::ar::ArSession;
using middleware::ar::SessionState;

class ARCheckerTest : public ar_testing::ArSceneTest {};

TEST_F(ARCheckerTest, TheCallbackGetsTheStateInTheFrameTheCheckCompletes) {
    struct Case {
        SessionState reported;
        int value;
    };
    for (const Case c : {Case{SessionState::Unsupported, 1}, Case{SessionState::Ready, 5}}) {
        SCOPED_TRACE(c.value);
        ArSession::ResetSimulation();
        ArSession::SetAvailability(c.reported, 3);
        auto object = engine::SceneObject::Create("Checker");
        auto* checker = object->AddComponent<ARChecker>();
        StepFrame();
        std::vector<std::pair<int, int>> heard;  // (state, frame)
        checker->StartCheck(callbacks::System_Action_int::FromFunctor(
            [&](int state) { heard.emplace_back(state, engine::Time::frameCount()); }));
        const int started = engine::Time::frameCount();
        StepFrames(2);
        EXPECT_TRUE(heard.empty());
        StepFrame();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], std::make_pair(c.value, started + 3));
        StepFrames(2);
        EXPECT_EQ(heard.size(), 1u);

        // Known already: the answer comes at once; a nil callback is skipped.
        checker->StartCheck(callbacks::System_Action_int::FromFunctor(
            [&](int state) { heard.emplace_back(state, engine::Time::frameCount()); }));
        EXPECT_EQ(heard.size(), 2u);
        checker->StartCheck({});
        StepFrames(2);
        engine::Object::DestroyImmediate(object.get());
    }
    ArSession::ResetSimulation();
    auto object = engine::SceneObject::Create("Checker");
    object->AddComponent<ARChecker>()->StartCheck({});
    StepFrames(3);
    EXPECT_EQ(ArSession::state(), SessionState::Unsupported);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
