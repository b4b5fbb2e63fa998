// Shared fixture of the asset tests: a temporary folder, a clean loaded-bundle set and load
// scheduler, frames stepped on the virtual clock, and captured log lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/LoadScheduler.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/Package.h"
#include "platform/assets/Resources.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "tests/assets/TempFolder.h"

namespace engine {

// Captures the engine log while it lives.
class LogCapture {
public:
    LogCapture() {
        Log::SetWriter([this](LogType type, std::string_view line) {
            lines_.emplace_back(line);
            if (type == LogType::Error || type == LogType::Exception) {
                ++errors_;
            }
        });
    }
    ~LogCapture() { Log::SetWriter({}); }
    int errors() const { return errors_; }
    bool Contains(std::string_view part) const {
        for (const auto& line : lines_) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::string text() const {
        std::string all;
        for (const auto& line : lines_) {
            all += line + "\n";
        }
        return all;
    }

private:
    std::vector<std::string> lines_;
    int errors_ = 0;
};

class AssetTest : public testing::Test {
protected:
    AssetTest() { Log::SetMainThread(std::this_thread::get_id()); }
    ~AssetTest() override {
        SceneManager::Reset();
        AssetBundle::UnloadAllAssetBundles(true);
        LoadScheduler::Clear();
        Dispatcher::Clear();
        Resources::ClearCache();
        LoadedAssets::Sweep();
        Package::Close();
        FrameLoop::Reset();
    }
    // One frame on the virtual clock.
    void NextFrame() { FrameLoop::Step(1.0f / 60.0f); }

    TempFolder temp;
};

}  // namespace engine
