// Shared fixture of the web tests: a fresh engine, a package and a data folder set as the
// device's folders, the libcurl backend on its own thread (or a driven fake), frames stepped on
// the virtual clock until a condition holds (bounded in real time), and the log's messages.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/shell/paths/FileRecordMgr.h"
#include "host/shell/paths/PathUtil.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/device/DeviceProfile.h"
#include "platform/net/CurlHttpBackend.h"
#include "platform/net/FakeHttpBackend.h"
#include "platform/net/Http.h"
#include "tests/assets/TempFolder.h"
#include "tests/support/LogRecorder.h"

namespace engine {

using LogMessage = test_support::LogMessage;

class WebTest : public ::testing::Test {
protected:
    WebTest() {
        Log::SetMainThread(std::this_thread::get_id());
        Runtime::Reset();
        Log::SetWriter([](LogType, std::string_view) {});
        log_.Start();
        DeviceProfile profile;
        profile.SetFolders(temp.path() + "/pkg", temp.path() + "/data");
        profile.CreateDataFolders();
        DeviceProfile::SetCurrent(profile);
        streaming = profile.streamingAssetsPath;
        persistent = profile.persistentDataPath;
        DramSel::CarvoskRuntime::PathUtil::ResetInstance();
        FileRecordMgr::ResetInstance();
        Http::SetBackend(std::make_shared<CurlHttpBackend>(CurlHttpBackend::Drive::Worker));
    }
    ~WebTest() override {
        Runtime::Reset();
        Http::SetBackend(nullptr);
        Dispatcher::Clear();
        Log::SetWriter({});
        DramSel::CarvoskRuntime::PathUtil::ResetInstance();
        FileRecordMgr::ResetInstance();
        DeviceProfile::SetCurrent(DeviceProfile{});
    }

    std::shared_ptr<FakeHttpBackend> UseFakeHttp() {
        auto fake = std::make_shared<FakeHttpBackend>();
        Http::SetBackend(fake);
        return fake;
    }

    // One frame of 0.1 s on the virtual clock.
    static void NextFrame() { FrameLoop::Step(0.1f); }

    // Steps frames until `done` holds; gives up after 10 s of real time (a network fault).
    template <class Done>
    static bool StepUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            NextFrame();
            std::this_thread::yield();
        }
        return true;
    }

    // Messages of one type, in order.
    std::vector<std::string> Logged(LogType type) const {
        return log_.Logged(type);
    }
    bool WasLogged(LogType type, const std::string& text) const {
        for (const auto& message : messages) {
            if (message.type == type && message.text == text) {
                return true;
            }
        }
        return false;
    }

    TempFolder temp;
    std::string streaming;
    std::string persistent;
    test_support::LogRecorder log_;
    std::vector<LogMessage>& messages = log_.messages;

};

}  // namespace engine
