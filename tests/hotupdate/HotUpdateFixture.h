// Shared fixture of the hot-update tests: the resource-group fixture (package, data folder, log,
// the update system's instance with two groups and their cached hash lists), the test modules'
// bytes (built beside the tests), the frame loop on the virtual clock with the render runtime's
// per-frame hook, and the command queue emptied around every test.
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
#include "tests/patch/GroupsFixture.h"

namespace hotupdate_test {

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

// On the resource-group fixture: a package and a data folder as the device's folders, the
// package open, the log's messages, and the update system's instance when a test wakes it.
class HotUpdateTest : public groups_test::GroupsTest {
protected:
    HotUpdateTest() {
        package = temp.path() + "/pkg";
        KVRS::Rendering::TimerMgr::Initialize();
        KVRS::Rendering::CommandQueue::instance().Clear();
    }
    ~HotUpdateTest() override {
        KVRS::Rendering::CommandQueue::instance().Clear();
        engine::Dispatcher::Clear();
    }

    // The default group (cached list "hashes.csv") and the group "PIPE" of the bundles under
    // "pipe/" (cached list "pipe.csv"), woken.
    void TwoGroups() {
        Settings({{"DEFAULT_RES",
                   groups_test::Group("DEFAULT_RES", R"("packageHashFileName": "hashes.csv")")},
                  {"PIPE", groups_test::Group("PIPE", R"("prefix": "pipe/",
                                                         "packageHashFileName": "pipe.csv")")}});
        ASSERT_NE(Wake(), nullptr);
    }
    // Appends a line for the bytes to a cached list of the data directory.
    void Line(const std::string& list, const std::string& bundlePath,
              const std::vector<uint8_t>& bytes) const {
        std::ofstream out(data + "/" + list, std::ios::binary | std::ios::app);
        out << bundlePath << "," << bytes.size() << "," << Md5(bytes) << "\n";
    }
    // The bytes at <data>/AssetBundles/<bundlePath> (its absolute path returned).
    std::string Place(const std::string& bundlePath, const std::vector<uint8_t>& bytes) const {
        return WriteBytes("data/files/AssetBundles/" + bundlePath, bytes);
    }

    // Writes bytes below the temporary folder ("pkg/assets/x.so").
    std::string WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        return temp.Write(
            relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    static void Frame() { engine::FrameLoop::Step(1.0f / 60.0f); }
    static int FrameCount() { return engine::Time::frameCount(); }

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
    bool LogsStarting(std::string_view prefix) const {
        return std::any_of(messages.begin(), messages.end(), [&](const groups_test::LogMessage& m) {
            return m.text.starts_with(prefix);
        });
    }

    std::string package;  // the installed package's folder
};

}  // namespace hotupdate_test
