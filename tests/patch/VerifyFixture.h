// Shared fixture of the cached-file tests: the group-check fixture (package, data folder,
// loopback CDN, real HTTP stack) with a recorder of a check's five callbacks, cached files in
// the data folder's bundle folder, and a routine run frame by frame on the virtual clock.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/patch/groups/VerifyTexts.h"
#include "platform/core/Callback.h"
#include "tests/patch/GroupCheckFixture.h"

namespace groups_test {

// The calls of a check's callbacks, as texts: "check:42.2" (one decimal), "unbroken",
// "broken:<size text>", "fix:37.5", "fixComplete". The question's continueFix is kept.
struct CheckRecorder {
    std::vector<std::string> events;
    std::optional<callbacks::System_Action_bool> continueFix;

    static std::string Percent(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
        return text;
    }
    DownloadMgr::CheckAction Check() {
        return engine::Callback<void(float)>::FromFunctor(
            [this](float v) { events.push_back("check:" + Percent(v)); }, this);
    }
    DownloadMgr::UnbrokenAction Unbroken() {
        return engine::Callback<void()>::FromFunctor([this] { events.push_back("unbroken"); },
                                                     this);
    }
    DownloadMgr::BrokenAction Broken() {
        return DownloadMgr::BrokenAction::Base::FromFunctor(
            [this](callbacks::System_Action_bool answer, callbacks::Str size) {
                events.push_back("broken:" + size.str());
                continueFix = answer;
            },
            this);
    }
    DownloadMgr::FixAction Fix() {
        return engine::Callback<void(float)>::FromFunctor(
            [this](float v) { events.push_back("fix:" + Percent(v)); }, this);
    }
    DownloadMgr::FixCompleteAction FixComplete() {
        return engine::Callback<void()>::FromFunctor([this] { events.push_back("fixComplete"); },
                                                     this);
    }
    bool Has(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

class VerifyTest : public GroupCheckTest {
protected:
    // A file of the data folder's bundle folder; returns its hash-list line.
    std::string Cached(const std::string& path, const std::string& bytes) {
        DataFile("AssetBundles/" + path, bytes);
        return HashLine(path, bytes);
    }
    std::string BundleFile(const std::string& path) const { return data + "/AssetBundles/" + path; }
    // The whole-list check of the group's cached list, run to its end or to its question.
    engine::RoutineHandle StartWholeCheck(DownloadMgr* group) {
        return group->StartRoutine(group->VerifyResources(rec.Check(), rec.Unbroken(), rec.Broken(),
                                                          rec.Fix(), rec.FixComplete()));
    }
    // Frames of 0.1 s until the routine has ended or asks (at most `frames`).
    static void RunUntilDoneOrAsked(const engine::RoutineHandle& routine, CheckRecorder& r,
                                    int frames = 200) {
        for (int i = 0; i < frames && routine.running() && !r.continueFix; ++i) {
            engine::FrameLoop::Step(0.1f);
        }
    }
    static bool RunUntilEnded(const engine::RoutineHandle& routine,
                              std::chrono::seconds limit = std::chrono::seconds(20)) {
        return engine::testing::PollUntil([&] { return !routine.running(); },
                                          [] { engine::FrameLoop::Step(0.1f); }, limit);
    }

    CheckRecorder rec;
};

}  // namespace groups_test
