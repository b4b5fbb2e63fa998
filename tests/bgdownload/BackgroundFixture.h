// Shared fixture of the background-download tests: the update system's instance with two major
// groups (the default group and "CHAR" with the prefix "char/"), their shipped versions and
// lists in the package, served lists and files on loopback CDN hosts, both groups checked for
// real, the update screen in the scene, the simulated library (or a scripted fake) behind the
// real bridge, and frames on the virtual clock.
#pragma once

#include <map>

#include "host/patch/background/BackgroundTexts.h"
#include "host/patch/background/DownloadBackgroundMgr.h"
#include "host/patch/ui/DownloadUI.h"
#include "host/patch/version/LocaleStrings.h"
#include "host/patch/version/VersionTexts.h"
#include "host/sdk/DownloadTool.h"
#include "host/sdk/download/DrDownloadEvent.h"
#include "host/sdk/download/DrDownloadSDK.h"
#include "platform/android/JavaFakes.h"
#include "platform/android/Player.h"
#include "platform/android/download/DownloadLibrary.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/UiToolkit.h"
#include "tests/patch/GroupCheckFixture.h"
#include "tests/version/UpdateScreenScene.h"

namespace bgdownload_test {

using DramSel::CarvoskRuntime::Carvosk;
using DramSel::CarvoskRuntime::DownloadBackgroundMgr;
using DramSel::CarvoskRuntime::DownloadMgr;
using DramSel::CarvoskRuntime::DownloadState;
using groups_test::HashLine;
namespace bg_texts = DramSel::CarvoskRuntime::background_texts;

inline constexpr const char* kDefaultEntry = "$DEFAULT_RES$1$2$4";
inline constexpr const char* kCharEntry = "$CHAR$8";

class BackgroundTest : public groups_test::GroupCheckTest {
protected:
    BackgroundTest() {
        engine::UiToolkit::RegisterComponents();
        DownloadBackgroundMgr::Reset();
        DRDownloadCore::DrDownloadSDK::Reset();
        android::RegisterPlayerClass();
        android::JavaCallRecord::Clear();
        DownloadUI::Reset();
        DownloadUI::quitAction() = [this] { ++quits; };
    }
    ~BackgroundTest() override {
        try {
            DRNormalTool::DownloadTool::OnDestroy();
        } catch (const android::JavaException&) {
            // no library class registered
        }
        android::JavaClass::UnregisterAll();
        DownloadBackgroundMgr::Reset();
        DRDownloadCore::DrDownloadSDK::Reset();
        DownloadUI::Reset();
        DownloadUI::quitAction() = [] { engine::FrameLoop::Quit(); };
        engine::ComponentRegistry::Clear();
    }

    static DownloadBackgroundMgr& Mgr() { return DownloadBackgroundMgr::Inst(); }

    // A file of the served content: its bytes under the CDN's resource folder by MD5.
    std::string Serve(const std::string& path, const std::string& bytes) {
        temp.Write("cdn/android/resource/" + engine::Md5Hex(bytes), bytes);
        served[path] = bytes;
        return HashLine(path, bytes);
    }
    static std::string Lines(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines) {
            text += line + "\n";
        }
        return text;
    }

    // The two groups with their package files, the version manager, the update screen, and
    // `hosts` CDN hosts serving both groups' lists; the default group's new files are `ui`,
    // the second group's `chars` (shipped there in an older form, so they replace local files).
    void Groups(const std::vector<std::pair<std::string, std::string>>& ui,
                const std::vector<std::pair<std::string, std::string>>& chars, size_t hosts = 1,
                std::vector<loopback::CdnFaultRule> faults = {}) {
        Settings({{"DEFAULT_RES",
                   groups_test::Group("DEFAULT_RES", R"("versionFileName": "DEFAULT_RES_version.txt",
                                     "packageHashFileName": "DEFAULT_RES_hash.txt")")},
                  {"CHAR", groups_test::Group("CHAR", R"("prefix": "char/",
                                     "versionFileName": "CHAR_version.txt",
                                     "packageHashFileName": "CHAR_hash.txt")")}});
        std::vector<std::string> uiLines, charLines, shippedChars;
        for (const auto& [path, bytes] : ui) {
            uiLines.push_back(Serve(path, bytes));
        }
        for (const auto& [path, bytes] : chars) {
            charLines.push_back(Serve(path, bytes));
            shippedChars.push_back(HashLine(path, "old " + bytes));
        }
        Packaged("DEFAULT_RES_version.txt", "1.2.3");
        Packaged("DEFAULT_RES_hash.txt", "");
        Packaged("CHAR_version.txt", "7");
        Packaged("CHAR_hash.txt", Lines(shippedChars));
        Served(kDefaultEntry, Lines(uiLines));
        Served(kCharEntry, Lines(charLines));
        Versions({{"DEFAULT_RES", kDefaultEntry}, {"CHAR", kCharEntry}});
        BuildScreen();
        carvosk = Wake();
        StartCdn(hosts, std::move(faults));
        carvosk->SetCdnUrlList(Bases());
        groups = *carvosk->GetMajorGroups();
        ASSERT_EQ(groups.size(), 2u);
    }
    // Runs the real group check of both groups against the CDN.
    void Check() {
        groups[0]->SetV(System::Version(1, 2, 4), kDefaultEntry);
        groups[1]->SetV(System::Version(0, 0, 8), kCharEntry);
        std::vector<DownloadMgr*> checking;
        for (const auto& group : groups) {
            group->CheckD();
            checking.push_back(group.get());
        }
        ASSERT_TRUE(RunChecks(checking));
        for (const auto& group : groups) {
            ASSERT_EQ(group->state, DownloadState::CheckToUpdate) << group->groupName();
        }
    }
    void BuildScreen() {
        auto canvas = engine::SceneObject::Create("Overlay");
        canvas->set_tag("OverlayCanvas");
        auto uiMain = engine::SceneObject::Create("UIMain");
        uiMain->transform()->SetParent(canvas->transform(), false);
        update_screen_test::AddUpdateScreen(*uiMain);
        update_screen_test::AddBlurCamera();
    }

    // Frames of the start-up driver's poll until the run is finished, and one frame more, which
    // delivers what the library's threads logged and posted.
    static bool RunToEnd(std::chrono::seconds limit = std::chrono::seconds(20)) {
        const bool finished =
            engine::testing::PollUntil([] { return Mgr().IsAllTaskFinished(); },
                                       [] { engine::FrameLoop::Step(1.0f / 30); }, limit);
        engine::FrameLoop::Step(1.0f / 30);
        return finished;
    }
    std::string Bundle(const std::string& path) const {
        return Exists(DataPath("AssetBundles/" + path)) ? Read(DataPath("AssetBundles/" + path))
                                                        : "<missing>";
    }
    std::string CachedList(size_t group) const {
        const auto& path = groups[group]->cachedHashPath;
        return path && Exists(*path) ? Read(*path) : "<missing>";
    }
    std::string CachedVersion(size_t group) const {
        const std::string path = DataPath(*groups[group]->localVersionFile);
        return Exists(path) ? Read(path) : "<missing>";
    }
    size_t RequestsFor(const std::string& bytes) const {
        size_t count = 0;
        for (const auto& request : cdn->log()) {
            count += request.target.ends_with("/resource/" + engine::Md5Hex(bytes)) ? 1 : 0;
        }
        return count;
    }
    static std::vector<std::string> LibraryCalls() {
        std::vector<std::string> calls;
        for (const auto& call : android::JavaCallRecord::Calls()) {
            if (call.className == "com.dr.download.impl.Api") {
                calls.push_back(call.member);
            }
        }
        return calls;
    }

    Carvosk* carvosk = nullptr;
    std::vector<std::shared_ptr<DownloadMgr>> groups;
    std::map<std::string, std::string> served;
    int quits = 0;
};

}  // namespace bgdownload_test
