// Shared fixture of the start-up update tests: the background-download fixture's two main groups
// ("DEFAULT_RES" and "CHAR") checked against the loopback CDN with the update screen, plus the
// concurrent downloader on the entry object, a stored main preference, callbacks that record
// what the update reports, and a scripted user that answers the update screen's dialog.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/net/p10.pb.h"
#include "host/patch/downloads/MultiFileDownloader.h"
#include "host/patch/freehost/FreeConnectMgr.h"
#include "host/patch/groups/GroupMainHelper.h"
#include "host/patch/updater/CarvoskUpdater.h"
#include "host/patch/hash/HashUtil.h"
#include "host/patch/version/TextFormat.h"
#include "host/patch/version/VersionMgr.h"
#include "platform/android/DiskspaceUtil.h"
#include "platform/device/UrlOpener.h"
#include "tests/bgdownload/BackgroundFixture.h"

namespace update_test {

using bgdownload_test::kCharEntry;
using DramSel::CarvoskRuntime::Carvosk;
using groups_test::HashLine;
using bgdownload_test::kDefaultEntry;
using DramSel::CarvoskRuntime::CarvoskUpdater;
using DramSel::CarvoskRuntime::CHECK_UPDATE_ERROR;
using DramSel::CarvoskRuntime::DMFileChecker;
using DramSel::CarvoskRuntime::GroupMainHelper;

// The login gateway's version reply naming these version entries and CDN bases.
inline p10::sc_10801 Reply(const std::vector<std::string>& entries, const std::vector<std::string>& cdn) {
    p10::sc_10801 reply;
    reply.set_gateway_ip("127.0.0.1");
    reply.set_gateway_port(7100);
    reply.set_url("https://home.update.test/");
    for (const auto& entry : entries) {
        reply.add_version(entry);
    }
    reply.set_is_ts(2);
    reply.set_timestamp(1700000000);
    reply.set_monday_0oclock_timestamp(1699833600);
    for (const auto& base : cdn) {
        reply.add_cdn_list(base);
    }
    return reply;
}

inline const std::vector<std::pair<std::string, std::string>> kUi = {
    {"ui/login.ab", std::string(3000, 'l')}, {"ui/main.ab", "main bundle"}};
inline const std::vector<std::pair<std::string, std::string>> kChars = {
    {"char/hero.ab", std::string(70000, 'h')}, {"char/l2d/girl.ab", "girl"}};

// What one run of the start-up update reported.
struct Reports {
    std::vector<CHECK_UPDATE_ERROR> errors;
    std::vector<std::pair<int64_t, int64_t>> ensures;
    std::vector<std::tuple<std::string, int, int>> progress;
    int completes = 0;
    size_t total() const { return errors.size() + ensures.size() + completes; }
};

class UpdateTest : public bgdownload_test::BackgroundTest {
protected:
    UpdateTest() {
        CarvoskUpdater::ResetInstance();
        FreeConnectMgr::Reset();
        engine::UrlOpener::Clear();
    }
    ~UpdateTest() override {
        CarvoskUpdater::ResetInstance();
        FreeConnectMgr::Reset();
        engine::UrlOpener::Clear();
    }

    // The groups, the downloader, the version manager's entries and a stored Max preference.
    void Road(const std::vector<std::pair<std::string, std::string>>& ui = kUi,
              const std::vector<std::pair<std::string, std::string>>& chars = kChars) {
        Groups(ui, chars);
        // The reply's entries reach their groups by these prefixes.
        groups[0]->GroupData()->hashNamePrefix = "$DEFAULT_RES$";
        groups[1]->GroupData()->hashNamePrefix = "$CHAR$";
        entry = engine::SceneObject::Create("GameMain");
        entry->AddComponent<Velmorant::DownloadTool::MultiFileDownloader>();
        GroupMainHelper::SavePrefs(DMFileChecker::Prefs::Max);
        versions = VersionMgr::Inst();
    }

    // Starts the update with recording callbacks; the confirmation is answered with `answer`.
    void Start(std::vector<std::string> entries = {kDefaultEntry, kCharEntry}, bool answer = true) {
        auto* self = this;
        auto onError = Carvosk::ErrorAction(engine::Callback<void(CHECK_UPDATE_ERROR)>::FromFunctor(
            [self](CHECK_UPDATE_ERROR code) { self->reports.errors.push_back(code); }, self));
        auto ensure = Carvosk::EnsureAction(
            engine::Callback<void(int64_t, int64_t, callbacks::System_Action_bool)>::FromFunctor(
                [self, answer](int64_t total, int64_t minimal, callbacks::System_Action_bool reply) {
                    self->reports.ensures.emplace_back(total, minimal);
                    reply(answer);
                },
                self));
        auto progress = Carvosk::DownloadProgressAction(
            engine::Callback<void(callbacks::Str, int, int)>::FromFunctor(
                [self](callbacks::Str path, int done, int all) {
                    self->reports.progress.emplace_back(path.str(), done, all);
                },
                self));
        auto complete = Carvosk::CompleteAction(engine::Callback<void()>::FromFunctor(
            [self] { ++self->reports.completes; }, self));
        carvosk->StartHotfix(std::move(entries), onError, ensure, progress, complete);
    }

    // Frames until the run reported its end (or the limit passed), then a few more, so that
    // anything reported after the end would be seen.
    bool RunUntilEnd(std::chrono::seconds limit = std::chrono::seconds(30)) {
        const bool ended = engine::testing::PollUntil(
            [this] { return reports.errors.size() + reports.completes > 0 || DialogShown(); },
            [] { engine::FrameLoop::Step(1.0f / 30); }, limit);
        for (int frame = 0; frame < 20; ++frame) {
            engine::FrameLoop::Step(1.0f / 30);
        }
        return ended;
    }
    static bool DialogShown() {
        auto& ui = DownloadUI::Inst();
        return ui.dialogPanel->sceneObject()->activeSelf();
    }
    static std::string DialogText() { return DownloadUI::Inst().dialogPanelContentTxt->text(); }
    static void Press(const char* button) {
        auto& ui = DownloadUI::Inst();
        const std::string name = button;
        auto& target = name == "confirm"  ? ui.dialogPanelConfirmBtn
                       : name == "cancel" ? ui.dialogPanelCancelBtn
                                          : ui.dialogPanelCloseBtn;
        target->onClick()->Invoke();
    }
    // The free space that the device utility answers: a number, or a throwing call.
    static void FreeSpace(std::optional<int64_t> megabytes) {
        auto fake = std::make_shared<android::ScriptedJavaClass>();
        fake->Method(android::kGetFreeDiskspace, [megabytes](const android::JavaArgs&) {
            if (!megabytes) {
                throw android::JavaException("java.lang.IllegalStateException", "no storage");
            }
            return android::JavaValue(*megabytes);
        });
        android::JavaClass::Register(android::kDiskspaceUtilClass, fake);
    }
    // The data folder as the three paths leave it: bundles, cached lists and version files.
    std::string DataFolder() const {
        std::string text;
        for (const auto& [path, bytes] : served) {
            text += path + "=" + (Bundle(path) == bytes ? "ok" : "WRONG") + "\n";
        }
        for (size_t group = 0; group < groups.size(); ++group) {
            text += "list" + std::to_string(group) + ":" + Sorted(CachedList(group)) + "\n";
            text += "version" + std::to_string(group) + ":" + CachedVersion(group) + "\n";
        }
        return text;
    }
    static std::string Sorted(const std::string& lines) {
        std::vector<std::string> all;
        std::string line;
        for (char c : lines) {
            if (c == '\n') {
                all.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        if (!line.empty()) {
            all.push_back(line);
        }
        std::sort(all.begin(), all.end());
        std::string text;
        for (const auto& one : all) {
            text += one + ";";
        }
        return text;
    }

    std::shared_ptr<engine::SceneObject> entry;
    VersionMgr* versions = nullptr;
    Reports reports;
};

}  // namespace update_test
