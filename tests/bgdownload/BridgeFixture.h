// Shared fixture of the background-download bridge tests: the player class and a scripted fake
// of the library registered on the simulated Java side, the call record cleared, the hub and
// the holder fresh, and the engine log captured.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/sdk/DownloadTool.h"
#include "host/sdk/download/DownloadTexts.h"
#include "host/sdk/download/DrDownloadEvent.h"
#include "host/sdk/download/DrDownloadSDK.h"
#include "platform/android/JavaFakes.h"
#include "platform/android/Player.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace bgdownload_test {

// Stands in for the Java library so that the host's bridge can run in a plain test. The
// constructor resets the process-wide state, scripts the library class and then starts recording;
// the bridge itself is not made until a test calls an operation. Java calls and log messages go
// into one `sequence`, which lets a test check their order across both sides. Reports may come
// from other threads, so the recorders share `mutex`.
class BridgeTest : public ::testing::Test {
protected:
    BridgeTest() {
        // The log distinguishes the main thread from others, so the thread running the test is
        // declared to be it before anything is logged.
        engine::Log::SetMainThread(std::this_thread::get_id());
        engine::Runtime::Reset();
        engine::Dispatcher::Clear();
        engine::Log::SetWriter([](engine::LogType, std::string_view) {});
        listener_ = engine::Log::MessageEvent::CallbackType::FromFunctor(
            [this](const std::string& text, const std::string&, engine::LogType type) {
                // Messages can come from a reporting thread as well as from the test, and the Java
                // call observer below writes the same `sequence`.
                std::lock_guard lock(mutex);
                logs.push_back({type, text});
                // The "log " prefix keeps messages apart from the bare member names that the
                // observer adds.
                sequence.push_back("log " + text);
            },
            this);
        engine::Log::messageReceived().AddListener(listener_);
        DRDownloadCore::DrDownloadSDK::Reset();
        DRDownloadCore::DrDownloadEvent::Instance().Reset();
        android::RegisterPlayerClass();
        library = std::make_shared<android::ScriptedJavaClass>();
        api = std::make_shared<android::ScriptedJavaObject>(DRDownloadCore::kApiClass);
        // Gives each library method a do-nothing answer, so a test scripts only the ones it cares
        // about; scripting a name again replaces its answer, as the registration method does next.
        for (const char* method : {DRDownloadCore::kRegisterMethod, "download", "cancelDownload",
                                   "setSpeedMode", "onPause", "onResume", "onDestroy"}) {
            api->Method(method, [](const android::JavaArgs&) { return android::JavaValue(); });
        }
        api->Method(DRDownloadCore::kRegisterMethod, [this](const android::JavaArgs& args) {
            proxy = std::get<std::shared_ptr<android::JavaProxy>>(args.at(0));
            return android::JavaValue();
        });
        library->Method("getInstance", [this](const android::JavaArgs&) {
            return android::JavaValue(std::static_pointer_cast<android::JavaObject>(api));
        });
        android::JavaClass::Register(DRDownloadCore::kApiClass, library);
        // Cleared after the set-up and before the observer is attached, so records begin with the
        // test's own calls.
        android::JavaCallRecord::Clear();
        android::JavaCallRecord::SetObserver([this](const android::JavaCall& call) {
            std::lock_guard lock(mutex);
            sequence.push_back(call.member);
        });
    }
    ~BridgeTest() override {
        // The observer captures this fixture and is removed first, before the resets below can
        // cause further calls.
        android::JavaCallRecord::SetObserver({});
        DRDownloadCore::DrDownloadEvent::Instance().Reset();
        DRDownloadCore::DrDownloadSDK::Reset();
        android::JavaClass::UnregisterAll();
        engine::Runtime::Reset();
        engine::Dispatcher::Clear();
        // Queued messages are delivered while the listener is still attached, so they don't wait
        // for the next test; only then is it removed.
        engine::Log::DeliverQueued();
        engine::Log::messageReceived().RemoveListener(listener_);
        engine::Log::SetWriter({});
    }

    // Matches the whole message and not a part of it. It takes the non-recursive mutex, so it must
    // not be called with that lock held.
    size_t Count(engine::LogType type, const std::string& text) {
        std::lock_guard lock(mutex);
        size_t count = 0;
        for (const auto& [t, line] : logs) {
            count += (t == type && line == text) ? 1 : 0;
        }
        return count;
    }
    // Exceptions count as errors too, so a test expecting 0 also rules out a logged exception.
    size_t Errors() {
        std::lock_guard lock(mutex);
        size_t count = 0;
        for (const auto& [t, line] : logs) {
            count += (t == engine::LogType::Error || t == engine::LogType::Exception) ? 1 : 0;
        }
        return count;
    }
    // The library calls of the record (instance calls on the fake's object and its statics).
    static std::vector<std::string> LibraryCalls() {
        std::vector<std::string> members;
        for (const auto& call : android::JavaCallRecord::Calls()) {
            if (call.className == DRDownloadCore::kApiClass) {
                members.push_back(call.member);
            }
        }
        return members;
    }

    std::shared_ptr<android::ScriptedJavaClass> library;
    std::shared_ptr<android::ScriptedJavaObject> api;
    // Empty until the bridge registers its callback, which the first operation other than a setter
    // causes.
    std::shared_ptr<android::JavaProxy> proxy;
    std::mutex mutex;
    std::vector<std::pair<engine::LogType, std::string>> logs;
    // Java calls and log lines in the order they happened; `logs` alone can't show whether a
    // message came before or after a call.
    std::vector<std::string> sequence;

private:
    engine::Log::MessageEvent::CallbackType listener_;
};

}  // namespace bgdownload_test
