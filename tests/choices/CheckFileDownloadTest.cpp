// The check-file download of a group's preference against the loopback CDN: the progress on the
// update screen, the retry question of a failed file (the retry fetches the failed file), cancel
// quitting, and nothing to fetch.
#include <gtest/gtest.h>

#include "host/patch/prefs/PrefsTexts.h"
#include "host/patch/ui/DownloadUI.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiToolkit.h"
#include "tests/patch/GroupDownloadFixture.h"
#include "tests/version/UpdateScreenScene.h"

namespace groups_test {
namespace {

using loopback::CdnFault;

class CheckFileDownloadTest : public GroupDownloadTest {
protected:
    CheckFileDownloadTest() {
        engine::UiToolkit::RegisterComponents();
        DownloadUI::Reset();
        DownloadUI::quitAction() = [this] { ++quits; };
        auto canvas = engine::SceneObject::Create("Overlay");
        canvas->set_tag("OverlayCanvas");
        auto main = engine::SceneObject::Create("UIMain");
        main->transform()->SetParent(canvas->transform(), false);
        update_screen_test::AddUpdateScreen(*main);

        Settings({{"DEFAULT_RES", Group("DEFAULT_RES", R"("versionFileName": "version.txt",
                                                          "packageHashFileName": "hash.txt")")},
                  {"PAINTING", Group("PAINTING", R"("isMajorRes": false, "prefix": "painting/",
                                                   "checkFileArr": ["checkfile/painting"])")}});
        Wake();
        defaults = Carvosk::Inst()->GetGroupMgr("DEFAULT_RES").get();
        painting = Carvosk::Inst()->GetGroupMgr("PAINTING").get();
        for (int i = 0; i < 200; ++i) {
            checkFile += "painting/char_" + std::to_string(i) + "\n";
        }
    }
    ~CheckFileDownloadTest() override {
        DownloadUI::quitAction() = [] { engine::FrameLoop::Quit(); };
        DownloadUI::Reset();
    }

    // The default group as its check leaves it, listing the check file (not yet served).
    void ReadyDefaults() {
        const std::string md5 = engine::Md5Hex(checkFile);
        entry = {"checkfile/painting", std::to_string(checkFile.size()), md5};
        defaults->SetV(System::Version(1, 0, 5), "$DEFAULT_RES$1$0$5");
        defaults->localVersion = System::Version(1, 0, 0);
        Ready(defaults, {entry, {"ui/other", "10", "0123456789abcdef0123456789abcdef"}});
        Addresses(defaults, Bases());
    }
    bool DialogShown() const { return DownloadUI::Inst().dialogPanel->sceneObject()->activeSelf(); }
    std::string DialogText() const { return DownloadUI::Inst().dialogPanelContentTxt->text(); }
    float Bar() const { return DownloadUI::Inst().updatePanelProgressBar->value(); }

    DownloadMgr* defaults = nullptr;
    DownloadMgr* painting = nullptr;
    std::string checkFile;
    HashFields entry;
    int quits = 0;
};

TEST_F(CheckFileDownloadTest, AFailedFileAsksAndTheRetryFetchesItWithTheProgressShown) {
    StartCdn(1);
    ReadyDefaults();
    painting->checker->DownloadCheckFile();
    ASSERT_TRUE(RunUntil([&] { return DialogShown(); }));
    EXPECT_EQ(DialogText(), "檔案下載失敗，是否重試？");
    EXPECT_EQ(defaults->CheckF("checkfile/painting"), DownloadState::UpdateFailure);
    EXPECT_FALSE(painting->checker->IsCheckFinished());

    // The CDN is mended; the transfer stops half-way until the test lets it go on.
    Offer("checkfile/painting", checkFile);
    cdn->AddFault({std::nullopt, "/android/resource/" + entry[2],
                   CdnFault::Parse("hold " + std::to_string(checkFile.size() / 2)), 1});
    // The failed attempt moved the bar; start it from the left to see it close in.
    DownloadUI::Inst().UpdateProgressBarDirect(0.0f);
    DownloadUI::Inst().dialogPanelConfirmBtn->onClick()->Invoke();
    ASSERT_TRUE(cdn->WaitForHeld(1));
    ASSERT_TRUE(RunUntil([&] { return Bar() > 0.2f; }));
    EXPECT_EQ(DownloadUI::Inst().updatePanelProgressInfoTxt->text(),
              "正在下載資源配置檔案:checkfile/painting");
    // Each report closes half of the gap to the file's progress (about one half): below it.
    const float first = Bar();
    engine::FrameLoop::Step(0.2f);
    EXPECT_GT(Bar(), first);
    EXPECT_LT(Bar(), 0.5f);
    cdn->ReleaseHeld();
    ASSERT_TRUE(RunUntil([&] { return painting->checker->IsCheckFinished(); }));
    EXPECT_TRUE(Holds("checkfile/painting", checkFile));
    EXPECT_EQ(painting->checker->GetCheckResList()->size(), 200u);
    EXPECT_EQ(quits, 0);
}

TEST_F(CheckFileDownloadTest, CancellingTheRetryQuestionQuits) {
    StartCdn(1);
    ReadyDefaults();
    painting->checker->DownloadCheckFile();
    ASSERT_TRUE(RunUntil([&] { return DialogShown(); }));
    DownloadUI::Inst().dialogPanelCancelBtn->onClick()->Invoke();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(painting->checker->IsCheckFinished());
}

TEST_F(CheckFileDownloadTest, WithEveryCheckFileCurrentItFinishesAtOnce) {
    StartCdn(1);
    ReadyDefaults();
    defaults->UpdateFileDownloadStates("checkfile/painting", DownloadState::UpdateSuccess);
    painting->checker->DownloadCheckFile();
    EXPECT_TRUE(painting->checker->IsCheckFinished());
    EXPECT_TRUE(Logs(std::string("PAINTING") + prefs_texts::kNoCheckFile));
    EXPECT_EQ(Requests(), 0u);
}

}  // namespace
}  // namespace groups_test
