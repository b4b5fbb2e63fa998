// A fresh engine per case with the timeline and brain steps installed, the presentation's
// timeline types registered, a captured log, and the time scale put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LogRecorder.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/middleware/timeline/PlayableDirector.h"
#include "platform/middleware/timeline/TimelineTypeRegistry.h"
#include "platform/middleware/vcam/CameraBrain.h"
#include "platform/middleware/vcam/VirtualCamera.h"
#include "platform/render/Camera.h"

namespace present_test {

// Gives a test an engine in a known state and undoes the process-wide changes afterwards. SetUp
// resets the runtime before it installs the frame steps, so they go into the new engine, and it
// silences the log writer while the recorder keeps the messages. A derived SetUp calls this one
// first, and a derived TearDown calls this one last.
class PresentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        engine::InstallTimelineStep();
        middleware::vcam::InstallCameraBrainStep();
        engine::Log::SetWriter([](engine::LogType, std::string_view) {});
        recorder.Start();
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::Time::set_timeScale(1.0f);
        engine::Log::SetWriter({});
        middleware::timeline::TimelineTypeRegistry::Clear();
    }
    std::vector<std::string> Texts(engine::LogType type) const { return recorder.Logged(type); }
    // The default step of 0.25 is exact in binary, so summed times meet clip edges such as 0.5 or
    // 0.75 without rounding error.
    static void Frames(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) {
            engine::FrameLoop::Step(dt);
        }
    }
    test_support::LogRecorder recorder;
};

using Lines = std::vector<std::string>;

}  // namespace present_test
