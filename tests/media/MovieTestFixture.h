// A fresh engine on the virtual clock with the movie players' step installed and no held loads.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/assets/LoadScheduler.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/middleware/media/FullScreenMovie.h"
#include "platform/middleware/media/MoviePlayer.h"

namespace movie_testing {

// Gives each media test a clean engine and an empty folder of its own. SetUp resets the runtime,
// the load scheduler and the full-screen movie, which are reached through static calls and would
// carry state from one test to the next, and then installs the players' step. TearDown repeats the
// resets and deletes the folder.
class MovieTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        engine::LoadScheduler::Clear();
        engine::LoadScheduler::SetHoldNewLoads(false);
        middleware::media::FullScreenMovie::Reset();
        middleware::media::MoviePlayer::Install();
        // Process id and test name keep test processes running side by side out of each other's
        // files.
        folder = std::filesystem::temp_directory_path() /
                 ("movie-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so leftovers of an aborted run are removed first.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        middleware::media::FullScreenMovie::Reset();
        engine::LoadScheduler::Clear();
        engine::Runtime::Reset();
        std::filesystem::remove_all(folder);
    }
    static void Step(float seconds = 0.01f) { engine::FrameLoop::Step(seconds); }
    static int Frame() { return engine::Time::frameCount(); }

    std::filesystem::path folder;
};

}  // namespace movie_testing
