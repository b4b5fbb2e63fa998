// Shared fixture of the version-check tests: a small package (its edition settings asset and
// packaged files) and a data folder as the device's folders, the package open, the gateway
// settings and the version manager's statics fresh, frames on the virtual clock stepped until a
// condition holds (bounded in real time), and the log's messages.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/patch/version/NetConst.h"
#include "host/patch/version/VersionMgr.h"
#include "host/shell/paths/PathUtil.h"
#include "platform/assets/Package.h"
#include "platform/assets/Resources.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/device/DeviceProfile.h"
#include "platform/net/Http.h"
#include "tests/assets/TempFolder.h"
#include "tests/support/LogRecorder.h"

namespace version_test {

inline constexpr const char* kEditionJson =
    R"({"gatewayHost": "gateway.edition.test", "proxyGatewayAddress": "192.0.2.10",
        "gameHomePage": "https://www.edition.test/"})";

using LogMessage = test_support::LogMessage;

class VersionTest : public ::testing::Test {
protected:
    VersionTest() {
        engine::Log::SetMainThread(std::this_thread::get_id());
        engine::Runtime::Reset();
        engine::Log::SetWriter([](engine::LogType, std::string_view) {});
        log_.Start();
        engine::DeviceProfile profile;
        profile.SetFolders(temp.path() + "/pkg", temp.path() + "/data");
        profile.CreateDataFolders();
        engine::DeviceProfile::SetCurrent(profile);
        streaming = profile.streamingAssetsPath;
        WriteEdition(kEditionJson);
        temp.Write("pkg/assets/.keep", "");
        engine::Package::Open(temp.path() + "/pkg");
        Fresh();
    }
    ~VersionTest() override {
        engine::Runtime::Reset();
        engine::Http::SetBackend(nullptr);
        engine::Dispatcher::Clear();
        Fresh();
        engine::Package::Close();
        engine::Log::SetWriter({});
        engine::DeviceProfile::SetCurrent(engine::DeviceProfile{});
    }

    void WriteEdition(const std::string& json) {
        temp.Write("pkg/resources/Settings/Edition.asset", json);
    }
    // A file of the package's data folder; the path index is made anew.
    void Packaged(const std::string& relative, const std::string& content) {
        temp.Write("pkg/assets/" + relative, content);
        DramSel::CarvoskRuntime::PathUtil::ResetInstance();
    }
    // Every process-wide value back to its first-use state.
    static void Fresh() {
        NetConst::Reset();
        VersionMgr::ResetStatics();
        engine::Resources::ClearCache();
        DramSel::CarvoskRuntime::PathUtil::ResetInstance();
    }

    // One frame of 0.1 s on the virtual clock.
    static void NextFrame() { engine::FrameLoop::Step(0.1f); }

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

    std::vector<std::string> Logged(engine::LogType type) const {
        return log_.Logged(type);
    }
    std::vector<std::string> Infos() const { return Logged(engine::LogType::Log); }

    engine::TempFolder temp;
    std::string streaming;
    test_support::LogRecorder log_;
    std::vector<LogMessage>& messages = log_.messages;

};

}  // namespace version_test
