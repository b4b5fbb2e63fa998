// Shared fixture of the device-tool tests: the player class with a simulated activity, the
// Android system classes and the simulated device-tool library registered, the call record
// cleared, the hub, the holder and the permissions fresh, a device profile whose persistent
// folder is a fresh temporary folder, and the engine log captured.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/sdk/devicetool/DrToolEvent.h"
#include "host/sdk/devicetool/DrToolSDK.h"
#include "host/sdk/devicetool/ToolTexts.h"
#include "platform/android/AndroidSystem.h"
#include "platform/android/JavaFakes.h"
#include "platform/android/Permission.h"
#include "platform/android/Player.h"
#include "platform/android/devicetools/DeviceToolLibrary.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/WallClock.h"
#include "platform/device/DeviceProfile.h"

namespace devicetools_test {

using android::devicetools::DeviceToolLibrary;
using android::devicetools::DeviceToolSettings;

// Gives each test a fresh simulated device and takes it down afterwards, since the bridge, hub,
// permissions, profile and log are shared by the whole process. A test picks library settings with
// UseLibrary, changes the profile through SetProfile or SetApiLevel, calls a facade, and then
// reads the call record or the log lines. With held reports, Settle decides when the library's
// answers arrive. The constructor clears the call record last, so a test starts with an empty one.
class DeviceToolTest : public ::testing::Test {
protected:
    DeviceToolTest() : savedProfile_(engine::DeviceProfile::current()) {
        engine::Log::SetMainThread(std::this_thread::get_id());
        engine::Runtime::Reset();
        engine::Dispatcher::Clear();
        // A writer that drops its text keeps expected error lines out of the test output. The
        // listener below still collects them.
        engine::Log::SetWriter([](engine::LogType, std::string_view) {});
        // Kept in a member because the destructor must pass the same delegate to RemoveListener.
        // It captures this, so it must not stay registered after the fixture is gone.
        listener_ = engine::Log::MessageEvent::CallbackType::FromFunctor(
            [this](const std::string& text, const std::string&, engine::LogType type) {
                std::lock_guard lock(mutex);
                logs.push_back({type, text});
            },
            this);
        engine::Log::messageReceived().AddListener(listener_);
        DRToolCore::DrToolSDK::Reset();
        DRToolCore::DrToolEvent::Instance().Reset();
        android::Permission::Reset();
        android::SetSystemSettings({});
        activity = std::make_shared<android::SimulatedActivity>();
        android::RegisterPlayerClass(activity);
        android::RegisterAndroidSystem();
        UseLibrary({});
        // The process id keeps test processes running side by side apart. The name of a
        // parameterized test contains a slash, as in "Name/0", so the path can be nested and needs
        // create_directories.
        folder = std::filesystem::temp_directory_path() /
                 ("devicetools-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::DeviceProfile profile;
        profile.persistentDataPath = folder.string();
        // The folder must be set by now, because SetProfile writes it into the profile.
        SetProfile(profile);
        android::JavaCallRecord::Clear();
    }
    ~DeviceToolTest() override {
        DeviceToolLibrary::Unregister();
        DRToolCore::DrToolEvent::Instance().Reset();
        DRToolCore::DrToolSDK::Reset();
        android::Permission::Reset();
        android::JavaClass::UnregisterAll();
        engine::WallClock::UseSystemClock();
        engine::DeviceProfile::SetCurrent(savedProfile_);
        engine::Runtime::Reset();
        engine::Dispatcher::Clear();
        // Queued lines are delivered while the listener is still registered, so they do not leak
        // into the next test.
        engine::Log::DeliverQueued();
        engine::Log::messageReceived().RemoveListener(listener_);
        engine::Log::SetWriter({});
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The default settings with the edits of `edit`.
    template <class Edit>
    static DeviceToolSettings Settings(Edit edit) {
        DeviceToolSettings settings;
        edit(settings);
        return settings;
    }
    // Reports wait until Settle flushes them, so a test can look at the state between a call and
    // its answer.
    static DeviceToolSettings Held() {
        return Settings([](DeviceToolSettings& s) { s.holdReports = true; });
    }
    // The next facade call makes a new bridge, so its setup calls, getInstance() among them,
    // appear again in LibraryCalls().
    void UseLibrary(DeviceToolSettings settings) {
        DRToolCore::DrToolSDK::Reset();  // the bridge holds the old library's object
        DeviceToolLibrary::Register(std::move(settings));
    }
    // Keeps the persistent folder of the fixture.
    void SetProfile(engine::DeviceProfile profile) {
        if (!folder.empty()) {
            profile.persistentDataPath = folder.string();
        }
        engine::DeviceProfile::SetCurrent(profile);
    }
    // Starts from the current profile, so a screen size set earlier in the test is kept.
    void SetApiLevel(int32_t level) {
        engine::DeviceProfile profile = engine::DeviceProfile::current();
        profile.androidApiLevel = level;
        SetProfile(profile);
    }

    // "member(arguments)" of every call to a class (or proxy interface), in order.
    static std::vector<std::string> Calls(const std::string& className) {
        std::vector<std::string> calls;
        for (const auto& call : android::JavaCallRecord::Calls()) {
            if (call.className == className) {
                calls.push_back(call.member + "(" + call.arguments + ")");
            }
        }
        return calls;
    }
    static std::vector<std::string> LibraryCalls() { return Calls(DRToolCore::kUtilApiClass); }
    static size_t Count(const std::vector<std::string>& calls, const std::string& call) {
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
    }

    std::vector<std::string> Lines(engine::LogType type) {
        // Must run before the lock is taken: the listener locks the same mutex, which is not
        // recursive, so delivering under the lock would deadlock.
        engine::Log::DeliverQueued();
        std::lock_guard lock(mutex);
        std::vector<std::string> lines;
        for (const auto& [t, line] : logs) {
            if (t == type) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // Errors and exceptions.
    std::vector<std::string> Errors() {
        // Error lines come first and exception lines after them, so the result is not in order of
        // time when both kinds occur.
        std::vector<std::string> lines = Lines(engine::LogType::Error);
        for (const std::string& line : Lines(engine::LogType::Exception)) {
            lines.push_back(line);
        }
        return lines;
    }
    // Runs the library's reports and delivers what they posted to the main thread.
    void Settle() {
        DeviceToolLibrary::Flush();
        DeviceToolLibrary::Drain();
        // Comes last because it can only run what the reports have posted by then.
        engine::Dispatcher::RunPending();
    }

    std::shared_ptr<android::SimulatedActivity> activity;
    std::filesystem::path folder;
    std::mutex mutex;
    // Written by the log listener and read by Lines(), both under the mutex.
    std::vector<std::pair<engine::LogType, std::string>> logs;

private:
    engine::DeviceProfile savedProfile_;
    engine::Log::MessageEvent::CallbackType listener_;
};

}  // namespace devicetools_test
