// The scripts' full check with the update screen: the progress in the information panel with the
// blur on, the "nothing broken" dialog, the repair question, the repair progress and the final
// dialog that quits on every answer, on the test start scene's update screen.
#include "host/patch/ui/DownloadUI.h"
#include "host/patch/version/LocaleStrings.h"
#include "host/patch/version/TextFormat.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/UiToolkit.h"
#include "tests/patch/VerifyFixture.h"
#include "tests/version/UpdateScreenScene.h"

namespace groups_test {
namespace {

// Group() uses this entry twice, to place the list on the CDN and to tell the group what to fetch.
// Both must match, or the refetch before the check does not find the list.
constexpr const char* kEntry = "$DEFAULT_RES$1$2$3";

class VerifyScreenTest : public VerifyTest {
protected:
    // The quit action is replaced by a counter, so a test can tell how often the screen wanted to
    // quit while the frame loop keeps running. UIMain hangs below the canvas, which is why only
    // the canvas and the blur camera are kept in roots.
    VerifyScreenTest() {
        engine::UiToolkit::RegisterComponents();
        DownloadUI::Reset();
        DownloadUI::quitAction() = [this] { ++quits; };
        auto canvas = engine::SceneObject::Create("Overlay");
        canvas->set_tag("OverlayCanvas");
        auto uiMain = engine::SceneObject::Create("UIMain");
        uiMain->transform()->SetParent(canvas->transform(), false);
        update_screen_test::AddUpdateScreen(*uiMain);
        roots.push_back(canvas);
        roots.push_back(update_screen_test::AddBlurCamera());
    }
    // The counting action captures this fixture and is reached through a static function, so it
    // has to be replaced before the fixture is gone. The scene objects are released before the
    // runtime and the component registry are cleared.
    ~VerifyScreenTest() override {
        DownloadUI::Reset();
        DownloadUI::quitAction() = [] { engine::FrameLoop::Quit(); };
        roots.clear();
        engine::Runtime::Reset();
        engine::ComponentRegistry::Clear();
    }

    // A group whose server list is the cached one, over one loopback CDN host. Each call makes
    // a new group object; the screen stays.
    DownloadMgr* Group(const std::string& list) {
        // The shipped list is empty and the local version 1.2.4 is above the server's 1.2.3. In
        // that case the refetch stores what the server has beyond the shipped list, which here is
        // the same list again, so the check sees exactly the lines given.
        DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3", "");
        CachedList(group, list);
        Served(kEntry, list);
        StartCdn(1);  // after the content folder is there
        Addresses(group, Bases());
        group->SetV(System::Version(1, 2, 3), kEntry);
        group->localVersion = System::Version(1, 2, 4);
        return group;
    }
    static DownloadUI& Ui() { return DownloadUI::Inst(); }
    static bool Shown(const engine::Handle<engine::Transform>& panel) {
        return panel->sceneObject()->activeSelf();
    }
    // The panel must be active as well, since a hidden dialog can still hold the text of an
    // earlier round.
    static bool DialogShows(const std::string& text) {
        return Shown(Ui().dialogPanel) && Ui().dialogPanelContentTxt->text() == text;
    }
    static bool BlurOn() {
        return engine::SceneObject::Find("UICamera")->GetComponent<BlurOptimized>()->enabled();
    }
    // Samples the information panel after each frame, so infoTexts holds one entry per frame in
    // which it was visible, with repeats. It keeps growing over several calls until a test clears
    // it. The limit is in real time because the list and files come over loopback HTTP.
    bool RunUntil(const std::function<bool()>& done) {
        return engine::testing::PollUntil(
            done,
            [this] {
                engine::FrameLoop::Step(0.1f);
                if (Shown(Ui().infoPanel)) {
                    infoTexts.push_back(Ui().infoPanelContentTxt->text());
                }
            },
            std::chrono::seconds(20));
    }
    // The listeners run inside this call, so tests can check their effect on the next line without
    // another frame.
    static void Click(const engine::Handle<engine::Button>& button) { button->onClick()->Invoke(); }

    std::vector<std::shared_ptr<engine::SceneObject>> roots;
    std::vector<std::string> infoTexts;
    int quits = 0;
};

TEST_F(VerifyScreenTest, NothingBrokenShowsItsDialogWhoseAnswersTurnTheBlurOffWithoutQuitting) {
    const LocaleStrings& texts = Translation::Locale();
    ASSERT_EQ(texts.DownloadMgr_178, "校驗中：{0}%");
    for (const char* answer : {"confirm", "cancel", "close"}) {
        SCOPED_TRACE(answer);
        DownloadMgr* group = Group(Cached("a", "sound") + "\n");
        // Starts each round with the blur off, so that finding it on below is the work of this
        // check and not left from the round before.
        Ui().ChangeBlur(false);
        group->StartVerifyForLua();
        ASSERT_TRUE(RunUntil([&] { return DialogShows(texts.DownloadMgr_179); }));
        EXPECT_EQ(texts.DownloadMgr_179, "沒有異常檔案");
        EXPECT_TRUE(BlurOn());
        EXPECT_FALSE(Shown(Ui().infoPanel));
        const std::string answerName = answer;
        Click(answerName == "confirm"  ? Ui().dialogPanelConfirmBtn
              : answerName == "cancel" ? Ui().dialogPanelCancelBtn
                                       : Ui().dialogPanelCloseBtn);
        EXPECT_FALSE(BlurOn());
        EXPECT_FALSE(Shown(Ui().dialogPanel));
        EXPECT_EQ(quits, 0);
    }
}

TEST_F(VerifyScreenTest, TheCheckShowsItsProgressInTheInfoPanelWithTheBlurOn) {
    std::string list;
    // 25 lines give one report after the start, and 19/25 is a whole percentage, which keeps the
    // expected text free of decimals.
    for (int i = 0; i < 25; ++i) {
        list += Cached("f" + std::to_string(i), std::to_string(i)) + "\n";
    }
    DownloadMgr* group = Group(list);
    Ui().ChangeBlur(false);
    group->StartVerifyForLua();
    ASSERT_TRUE(RunUntil([&] { return DialogShows(Translation::Locale().DownloadMgr_179); }));
    // 0 at the start, then line 20 of 25 (i = 19): the float's shortest text.
    EXPECT_NE(std::find(infoTexts.begin(), infoTexts.end(), "校驗中：76%"), infoTexts.end());
    EXPECT_TRUE(BlurOn());
}

TEST_F(VerifyScreenTest, DecliningTheRepairEndsTheCheckWithoutQuitting) {
    const LocaleStrings& texts = Translation::Locale();
    for (bool viaClose : {false, true}) {
        DownloadMgr* group = Group("gone,2048," + engine::Md5Hex("gone") + "\n");
        // The file is never written, so it counts as missing: 2048 listed bytes plus the 1024 that
        // the whole-list check adds make 3072, shown as 3KB.
        group->StartVerifyForLua();
        const std::string question = FormatText(texts.DownloadMgr_180, std::string("3KB"));
        ASSERT_TRUE(RunUntil([&] { return DialogShows(question); }));
        EXPECT_EQ(question, "本次修復共需要下載3KB的檔案，是否繼續更新？");
        Click(viaClose ? Ui().dialogPanelCloseBtn : Ui().dialogPanelCancelBtn);
        // A few more frames give a repair or a quit that was started by mistake the time to show
        // itself.
        for (int i = 0; i < 5; ++i) {
            engine::FrameLoop::Step(0.1f);
        }
        EXPECT_FALSE(Shown(Ui().dialogPanel));
        EXPECT_EQ(quits, 0);
        EXPECT_NE(group->state, DownloadState::Updating);
    }
}

TEST_F(VerifyScreenTest, TheRepairShowsItsProgressAndItsFinalDialogQuitsOnEveryAnswer) {
    const LocaleStrings& texts = Translation::Locale();
    int answers = 0;
    for (const char* answer : {"confirm", "cancel", "close"}) {
        SCOPED_TRACE(answer);
        // The repair asks the CDN for a file by the MD5 of its content, not by its path, so the
        // fresh bytes are stored under that name.
        temp.Write("cdn/android/resource/" + engine::Md5Hex("fresh"), "fresh");
        DownloadMgr* group = Group(HashLine("a", "fresh") + "\n");
        // The round before has repaired this file, so it must be made stale again or the next
        // check would find nothing broken.
        DataFile("AssetBundles/a", "stale");
        group->StartVerifyForLua();
        ASSERT_TRUE(RunUntil([&] { return Shown(Ui().dialogPanel); }));
        Click(Ui().dialogPanelConfirmBtn);
        ASSERT_TRUE(RunUntil([&] { return DialogShows(texts.DownloadMgr_182); }));
        EXPECT_EQ(texts.DownloadMgr_182, "修復完畢，遊戲即將退出，稍後請重新啟動遊戲");
        // Its one file started: "下載中：100%" while it is fetched.
        EXPECT_NE(std::find(infoTexts.begin(), infoTexts.end(),
                            FormatText(texts.DownloadMgr_181, 100.0f)),
                  infoTexts.end());
        EXPECT_EQ(FormatText(texts.DownloadMgr_181, 100.0f), "下載中：100%");
        EXPECT_EQ(Read(BundleFile("a")), "fresh");
        const std::string answerName = answer;
        Click(answerName == "confirm"  ? Ui().dialogPanelConfirmBtn
              : answerName == "cancel" ? Ui().dialogPanelCancelBtn
                                       : Ui().dialogPanelCloseBtn);
        // The counter runs on over the rounds, so it must read 1, 2 and 3: each answer quits
        // exactly once.
        EXPECT_EQ(quits, ++answers);
        // Without this, the 100% text of this round would satisfy the search in the next one.
        infoTexts.clear();
    }
}

}  // namespace
}  // namespace groups_test
