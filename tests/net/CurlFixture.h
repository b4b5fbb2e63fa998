// What the libcurl client's test fixtures share: the main thread marked, an empty dispatcher, and
// a fresh folder of the test's own below the temporary directory, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"
#include "platform/net/CurlHttpBackend.h"
#include "platform/net/Http.h"

namespace engine::testing {

class CurlFixture : public ::testing::Test {
protected:
    // prefix names the folders of one test program; withBackend installs the libcurl backend
    // with worker delivery (a test that makes its own backend passes false).
    void StartUp(const std::string& prefix, bool withBackend) {
        Log::SetMainThread(std::this_thread::get_id());
        Dispatcher::Clear();
        if (withBackend) {
            Http::SetBackend(std::make_shared<CurlHttpBackend>(CurlHttpBackend::Drive::Worker));
        }
        folder = std::filesystem::temp_directory_path() /
                 (prefix + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        Http::SetBackend(nullptr);
        Dispatcher::Clear();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
};

}  // namespace engine::testing
