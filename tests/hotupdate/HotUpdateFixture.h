// Shared fixture of the hot-update tests: a package and a data folder as the device's folders,
// the test modules' bytes (built beside the tests), the engine log's messages, the frame loop on
// the virtual clock with the render runtime's per-frame hook, and the command queue emptied
// around every test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/patch/hash/HashUtil.h"
#include "host/render/CommandQueue.h"
#include "host/render/TimerMgr.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/device/DeviceProfile.h"
#include "tests/assets/TempFolder.h"

namespace hotupdate_test {

struct LogMessage {
    engine::LogType type;
    std::string text;
};

// The bytes of a test module target ("sample_a", "pipeline", ...).
inline std::vector<uint8_t> ModuleBytes(const std::string& target) {
    const std::string file = std::string(HOTUPDATE_MODULE_DIR) + "/" + target + ".so";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("test module missing: " + file);
    }
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

inline std::string Md5(const std::vector<uint8_t>& bytes) {
    return DramSel::CarvoskRuntime::HashUtil::CalcMD5(bytes);
}

class HotUpdateTest : public ::testing::Test {
protected:
    HotUpdateTest() {
        engine::Log::SetMainThread(std::this_thread::get_id());
        engine::Runtime::Reset();
        engine::Log::SetWriter([](engine::LogType, std::string_view) {});
        listener_ = engine::Log::MessageEvent::CallbackType::FromFunctor(
            [this](const std::string& text, const std::string&, engine::LogType type) {
                messages.push_back({type, text});
            },
            this);
        engine::Log::messageReceived().AddListener(listener_);
        engine::DeviceProfile profile;
        profile.SetFolders(temp.path() + "/pkg", temp.path() + "/data");
        profile.CreateDataFolders();
        engine::DeviceProfile::SetCurrent(profile);
        data = profile.persistentDataPath;
        package = temp.path() + "/pkg";
        KVRS::Rendering::TimerMgr::Initialize();
        KVRS::Rendering::CommandQueue::instance().Clear();
    }
    ~HotUpdateTest() override {
        KVRS::Rendering::CommandQueue::instance().Clear();
        engine::Runtime::Reset();
        engine::Dispatcher::Clear();
        engine::Log::messageReceived().RemoveListener(listener_);
        engine::Log::SetWriter({});
        engine::DeviceProfile::SetCurrent(engine::DeviceProfile{});
    }

    // Writes bytes below the temporary folder ("data/files/AssetBundles/x.so").
    std::string WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        return temp.Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                     bytes.size()));
    }

    static void Frame() { engine::FrameLoop::Step(1.0f / 60.0f); }
    static int FrameCount() { return engine::Time::frameCount(); }

    std::vector<std::string> Logged(engine::LogType type) const {
        std::vector<std::string> texts;
        for (const auto& message : messages) {
            if (message.type == type) {
                texts.push_back(message.text);
            }
        }
        return texts;
    }
    std::vector<std::string> Infos() const { return Logged(engine::LogType::Log); }
    // Info lines that begin with the prefix, in order.
    std::vector<std::string> InfosFrom(std::string_view prefix) const {
        std::vector<std::string> texts;
        for (const auto& text : Infos()) {
            if (text.starts_with(prefix)) {
                texts.push_back(text);
            }
        }
        return texts;
    }
    // Errors and exceptions.
    std::vector<std::string> Failures() const {
        std::vector<std::string> texts = Logged(engine::LogType::Error);
        for (const auto& text : Logged(engine::LogType::Exception)) {
            texts.push_back(text);
        }
        return texts;
    }
    bool Logs(std::string_view text) const {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const LogMessage& m) { return m.text == text; });
    }
    bool LogsStarting(std::string_view prefix) const {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const LogMessage& m) { return m.text.starts_with(prefix); });
    }

    engine::TempFolder temp;
    std::string data;     // the persistent data directory (<data>/files)
    std::string package;  // the installed package's folder
    std::vector<LogMessage> messages;

private:
    engine::Log::MessageEvent::CallbackType listener_;
};

}  // namespace hotupdate_test
