// The update screen on the test start scene: what making it hides, the smoothed bar, the
// answered dialog and its handlers, the back key, the information panel, the blur switch, the
// screen after DestroyUI, and a start scene that lacks one of its objects.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/patch/ui/DownloadUI.h"
#include "host/patch/version/VersionMgr.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/net/FakeHttpBackend.h"
#include "platform/ui/UiToolkit.h"
#include "tests/version/UpdateScreenScene.h"
#include "tests/version/VersionTestSupport.h"

namespace version_test {
namespace {

using update_screen_test::AddBlurCamera;
using update_screen_test::AddUpdateScreen;

// Runs the update screen against a scene built in memory and checks what it shows, hides, answers
// and reports as missing. BuildScene makes the canvas, the blur camera and the version manager;
// the first DownloadUI::Inst then looks its panels up in that scene, so the scene has to stand
// before it. Clicks and the back key reach callbacks made by Answer and Note, which append to the
// shared events list together with the replaced quit action, so one comparison checks both what
// ran and in which order. DownloadUI, the runtime and the component registry are process-wide, so
// the fixture resets them around each test.
class UpdateScreenTest : public VersionTest {
protected:
    // The component types have to be registered before AddUpdateScreen builds its tree, because
    // the JSON names them as strings. The replaced quit action records "quit" instead of ending
    // the frame loop.
    UpdateScreenTest() {
        engine::UiToolkit::RegisterComponents();
        DownloadUI::Reset();
        DownloadUI::quitAction() = [this] { events.push_back("quit"); };
    }
    // The quit action set in the constructor captures this fixture, so it has to be replaced
    // before the fixture goes away. The scene objects are released before the registry that knows
    // their component types is emptied.
    ~UpdateScreenTest() override {
        DownloadUI::Reset();
        DownloadUI::quitAction() = [] { engine::FrameLoop::Quit(); };
        roots.clear();
        engine::Runtime::Reset();
        engine::ComponentRegistry::Clear();
    }

    // The overlay canvas with the update screen (less the panel named `without`), an object
    // after the panels, the blur camera and the version manager.
    void BuildScene(const std::string& without = {}) {
        auto canvas = engine::SceneObject::Create("Overlay");
        canvas->set_tag("OverlayCanvas");
        auto uiMain = engine::SceneObject::Create("UIMain");
        uiMain->transform()->SetParent(canvas->transform(), false);
        AddUpdateScreen(*uiMain, without);
        // With this object as the last child, InfoPanel starts at index 2 of 4 children. The test
        // that brings the panel to the front needs something after it, or the move could not be
        // seen.
        engine::SceneObject::Create("SplashPanel")
            ->transform()
            ->SetParent(uiMain->transform(), false);
        // The fixture holds just the top-level objects. UIMain and the panels have no entry here,
        // since they hang below the canvas.
        roots.push_back(canvas);
        roots.push_back(AddBlurCamera());
        auto entry = engine::SceneObject::Create("GameMain");
        mgr = entry->AddComponent<VersionMgr>();
        roots.push_back(entry);
    }

    static bool Shown(const engine::Handle<engine::Transform>& panel) {
        return panel->sceneObject()->activeSelf();
    }
    static void Click(const engine::Handle<engine::Button>& button) { button->onClick()->Invoke(); }

    // Records the name and the answer, so Answer("retry") called with false adds "retry:false". A
    // callback that runs twice leaves two entries.
    DownloadUI::AnswerCallback Answer(const std::string& name) {
        return engine::Callback<void(bool)>::FromFunctor(
            [this, name](bool answer) { events.push_back(name + (answer ? ":true" : ":false")); },
            &events);
    }
    // Records whether the dialog panel is active at the moment the handler runs. That makes the
    // order visible: " (hidden)" means the panel was switched off before the handler was called.
    // The pointer `ui` is kept as it is, so the screen must still exist when the button is
    // clicked.
    DownloadUI::Action Note(const std::string& name, DownloadUI* ui) {
        return engine::Callback<void()>::FromFunctor(
            [this, name, ui] {
                events.push_back(name + (Shown(ui->dialogPanel) ? " (shown)" : " (hidden)"));
            },
            &events);
    }

    // Strong references that keep the scene alive during a test; tests that build a second scene
    // clear them first.
    std::vector<std::shared_ptr<engine::SceneObject>> roots;
    std::vector<std::string> events;
    // Not owned: the component belongs to the "GameMain" object in `roots`. It is null until
    // BuildScene has run.
    VersionMgr* mgr = nullptr;
};

TEST_F(UpdateScreenTest, MakingTheScreenHidesTheUpdateAndDialogPanelsOnly) {
    BuildScene();
    DownloadUI& ui = DownloadUI::Inst();
    // A second call hands back the same screen rather than making another one.
    EXPECT_EQ(&DownloadUI::Inst(), &ui);
    EXPECT_FALSE(Shown(ui.updatePanel));
    EXPECT_FALSE(Shown(ui.dialogPanel));
    EXPECT_TRUE(Shown(ui.infoPanel));
    EXPECT_EQ(ui.updatePanelBG->sceneObject()->name(), "bg");
    EXPECT_EQ(ui.updatePanelProgressInfoTxt->sceneObject()->name(), "progressInfo");
    EXPECT_EQ(ui.dialogPanelCloseBtn->sceneObject()->name(), "back");
    EXPECT_EQ(ui.dialogPanelConfirmBtn->sceneObject()->name(), "action_button");
    EXPECT_EQ(ui.dialogPanelCancelBtn->sceneObject()->name(), "exit_button");
    // Both text objects are named "Text" under a "content", so their names could not tell a
    // mixed-up lookup apart; the pointers can.
    EXPECT_NE(ui.dialogPanelContentTxt.get(), ui.infoPanelContentTxt.get());
    // Making the screen does not look up the blur; the handle is filled by ChangeBlur.
    EXPECT_FALSE(ui.blur);
    ui.DisplayUpdatePanel(true);
    EXPECT_TRUE(Shown(ui.updatePanel));
    ui.UpdateProgressInfo("正在檢查更新...");
    EXPECT_EQ(ui.updatePanelProgressInfoTxt->text(), "正在檢查更新...");
}

TEST_F(UpdateScreenTest, TheBarClosesHalfTheGapAndFallsAtOnce) {
    BuildScene();
    DownloadUI& ui = DownloadUI::Inst();
    std::vector<float> values;
    // Each rising step adds half of what is left to the target: from 0 to 1 that gives 0.5, then
    // 0.5 + 0.25 = 0.75, then 0.75 + 0.125 = 0.875. These values are exact in binary, so comparing
    // floats for equality holds.
    for (int i = 0; i < 3; ++i) {
        ui.UpdateProgressBar(1.0f);
        values.push_back(ui.updatePanelProgressBar->value());
    }
    // A target below the current value is taken over at once. Halving would have given about 0.54
    // here instead of 0.2.
    ui.UpdateProgressBar(0.2f);
    values.push_back(ui.updatePanelProgressBar->value());
    EXPECT_EQ(values, (std::vector<float>{0.5f, 0.75f, 0.875f, 0.2f}));
    // The direct setter skips the smoothing, which from 0.2 would have stopped at about 0.55.
    ui.UpdateProgressBarDirect(0.9f);
    EXPECT_EQ(ui.updatePanelProgressBar->value(), 0.9f);
}

TEST_F(UpdateScreenTest, TheBackKeyAnswersAShownDialogAsItsCloseButton) {
    BuildScene();
    DownloadUI& ui = DownloadUI::Inst();
    // No dialog is shown yet, so the key must neither answer nor quit.
    ui.BackPress();
    EXPECT_TRUE(events.empty());

    ui.DisplayDialog("最新版本獲取失敗（請檢查網絡連接情況），是否重試？", Answer("retry"), true);
    EXPECT_TRUE(Shown(ui.dialogPanel));
    EXPECT_TRUE(ui.dialogPanelConfirmBtn->sceneObject()->activeSelf());
    EXPECT_EQ(ui.dialogPanelContentTxt->text(),
              "最新版本獲取失敗（請檢查網絡連接情況），是否重試？");
    ui.BackPress();
    // The callback hears false before the quit action runs, so it can still act on the answer. The
    // quit comes from the third argument of DisplayDialog.
    EXPECT_EQ(events, (std::vector<std::string>{"retry:false", "quit"}));
    EXPECT_FALSE(Shown(ui.dialogPanel));
    ui.BackPress();  // hidden again: nothing more
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(UpdateScreenTest, ConfirmAnswersOnceAndNeverQuits) {
    BuildScene();
    DownloadUI& ui = DownloadUI::Inst();
    // The quit flag concerns refusing the dialog, so confirming has to give the same single entry
    // for both values.
    for (bool quitOnCancel : {true, false}) {
        events.clear();
        ui.DisplayDialog("ask", Answer("ask"), quitOnCancel);
        Click(ui.dialogPanelConfirmBtn);
        EXPECT_EQ(events, std::vector<std::string>{"ask:true"}) << quitOnCancel;
        EXPECT_FALSE(Shown(ui.dialogPanel));
    }
    // Cancel without the quit flag answers false and stays.
    events.clear();
    ui.DisplayDialog("ask", Answer("ask"), false);
    Click(ui.dialogPanelCancelBtn);
    EXPECT_EQ(events, std::vector<std::string>{"ask:false"});
}

TEST_F(UpdateScreenTest, OnlyTheLastDialogIsAnsweredAndAConfirmMayShowTheNext) {
    BuildScene();
    DownloadUI& ui = DownloadUI::Inst();
    ui.DisplayDialog("first", Answer("first"), true);
    ui.DisplayDialog("second", Answer("second"), false);
    // The handlers stay on the buttons after an answer, so each of the three clicks reaches
    // "second", even though the first click has already hidden the panel. The quit flag of "first"
    // is replaced as well: refusing adds no "quit".
    Click(ui.dialogPanelCancelBtn);
    Click(ui.dialogPanelConfirmBtn);
    Click(ui.dialogPanelCloseBtn);
    EXPECT_EQ(events, (std::vector<std::string>{"second:false", "second:true", "second:false"}));

    // A retry chain: the confirm of one dialog shows the next.
    events.clear();
    // The callback shows a new dialog while the click on the old one is still being handled, which
    // replaces the handlers during the call.
    auto next = engine::Callback<void(bool)>::FromFunctor(
        [this, &ui](bool answer) {
            events.push_back(answer ? "one:true" : "one:false");
            ui.DisplayDialog("two", Answer("two"), true);
        },
        &ui);
    ui.DisplayDialog("one", next, true);
    Click(ui.dialogPanelConfirmBtn);
    // This holds because the panel is hidden before the callback runs. Hiding it afterwards would
    // take away the dialog that the callback has just shown.
    EXPECT_TRUE(Shown(ui.dialogPanel));
    EXPECT_EQ(ui.dialogPanelContentTxt->text(), "two");
    Click(ui.dialogPanelCloseBtn);
    // The "quit" belongs to "two", which was refused; "one" was confirmed, so its own flag has no
    // effect.
    EXPECT_EQ(events, (std::vector<std::string>{"one:true", "two:false", "quit"}));
}

TEST_F(UpdateScreenTest, ThePlainDialogKeepsTheHandlersThatHideThePanelFirst) {
    BuildScene();
    DownloadUI& ui = DownloadUI::Inst();
    ui.SetDialogCallBack(Note("confirm", &ui), Note("cancel", &ui), Note("close", &ui));
    // Switched off by hand so that the check below proves that showing a dialog turns the confirm
    // button on again.
    ui.dialogPanelConfirmBtn->sceneObject()->SetActive(false);
    ui.DisplayDialog("修復完畢，遊戲即將退出，稍後請重新啟動遊戲");
    EXPECT_TRUE(Shown(ui.dialogPanel));
    EXPECT_TRUE(ui.dialogPanelConfirmBtn->sceneObject()->activeSelf());
    for (const auto* button :
         {&ui.dialogPanelConfirmBtn, &ui.dialogPanelCancelBtn, &ui.dialogPanelCloseBtn}) {
        // Each click hides the panel, so it is shown again before the next one. The plain form
        // takes no callback and must leave the three handlers in place.
        ui.DisplayDialog("again");
        Click(*button);
    }
    EXPECT_EQ(events,
              (std::vector<std::string>{"confirm (hidden)", "cancel (hidden)", "close (hidden)"}));
    // One handler per button: a second setter replaces the first.
    events.clear();
    // "confirm" must not run any more: were handlers added up, the click would leave two entries.
    ui.SetConfirmCallBack(Note("other", &ui));
    ui.DisplayDialog("again");
    Click(ui.dialogPanelConfirmBtn);
    EXPECT_EQ(events, std::vector<std::string>{"other (hidden)"});
}

TEST_F(UpdateScreenTest, TheInformationPanelComesToTheFrontWithItsText) {
    BuildScene();
    DownloadUI& ui = DownloadUI::Inst();
    ui.DisplayInfoPanel(false, "");
    EXPECT_FALSE(Shown(ui.infoPanel));
    // The text can be set while the panel is hidden. An empty string means "keep the text", so the
    // second call leaves 37.5% standing.
    ui.UpdateInfoPanel("校驗中：37.5%");
    ui.UpdateInfoPanel("");
    EXPECT_EQ(ui.infoPanelContentTxt->text(), "校驗中：37.5%");
    engine::Transform* uiMain = ui.infoPanel->parent();
    // Guards the check after DisplayInfoPanel: if the panel were already the last child, finding
    // it last would prove nothing.
    ASSERT_NE(ui.infoPanel->GetSiblingIndex(), uiMain->childCount() - 1);
    ui.DisplayInfoPanel(true, "");
    EXPECT_TRUE(Shown(ui.infoPanel));
    EXPECT_EQ(ui.infoPanelContentTxt->text(), "校驗中：37.5%");
    EXPECT_EQ(ui.infoPanel->GetSiblingIndex(), uiMain->childCount() - 1);
    ui.DisplayInfoPanel(true, "下載中：50%");
    EXPECT_EQ(ui.infoPanelContentTxt->text(), "下載中：50%");
}

TEST_F(UpdateScreenTest, TheBlurOfTheInterfaceCameraSwitches) {
    BuildScene();
    DownloadUI& ui = DownloadUI::Inst();
    BlurOptimized* blur = engine::SceneObject::Find("UICamera")->GetComponent<BlurOptimized>();
    // The first call finds the component on "UICamera" and fills `ui.blur`, then switches that
    // same component off.
    ui.ChangeBlur(false);
    EXPECT_EQ(ui.blur.get(), blur);
    EXPECT_FALSE(blur->enabled());
    ui.ChangeBlur(true);
    EXPECT_TRUE(blur->enabled());

    engine::Object::DestroyImmediate(engine::SceneObject::Find("UICamera"));
    try {
        // The blur was found earlier, yet a destroyed camera must make the call fail with an error
        // naming the object, not pass unnoticed.
        ui.ChangeBlur(true);
        FAIL() << "no failure without the camera";
    } catch (const engine::NullReferenceError& error) {
        EXPECT_NE(std::string(error.what()).find("\"UICamera\""), std::string::npos)
            << error.what();
    }
}

TEST_F(UpdateScreenTest, AfterDestroyUiOnlyTheUpdatePanelIsGone) {
    BuildScene();
    auto fake = std::make_shared<engine::FakeHttpBackend>();
    engine::Http::SetBackend(fake);
    DownloadUI& ui = DownloadUI::Inst();
    ui.UpdateProgressInfo("正在進入遊戲...");
    ui.UpdateProgressBarDirect(0.25f);
    engine::Slider* bar = ui.updatePanelProgressBar.get();
    engine::Text* info = ui.updatePanelProgressInfoTxt.get();
    // A handle of the test's own, because `ui.updatePanel` is emptied by DestroyUI at once, while
    // the object itself goes at the end of the frame.
    engine::Handle<engine::SceneObject> panel = engine::HandleOf(ui.updatePanel->sceneObject());

    ui.DestroyUI();
    EXPECT_FALSE(mgr->enabled());
    EXPECT_FALSE(ui.updatePanel);
    NextFrame();  // the destruction happens at the end of the frame
    EXPECT_FALSE(panel);

    // Without the panel these two calls do nothing and leave the old values, whereas the smoothed
    // UpdateProgressBar throws. A caller that may run after DestroyUI has to keep to the first
    // two.
    ui.UpdateProgressInfo("nothing");
    ui.UpdateProgressBarDirect(0.75f);
    EXPECT_EQ(info->text(), "正在進入遊戲...");
    EXPECT_EQ(bar->value(), 0.25f);
    EXPECT_THROW(ui.UpdateProgressBar(1.0f), engine::NullReferenceError);

    // The dialog and information panels outlive the update panel and work as before.
    ui.DisplayDialog("ask", Answer("ask"), false);
    Click(ui.dialogPanelConfirmBtn);
    ui.DisplayInfoPanel(true, "info");
    EXPECT_EQ(events, std::vector<std::string>{"ask:true"});

    // The switched-off manager still runs its routines.
    std::vector<int> results;
    // The manager was disabled by DestroyUI, but its request must still go out and its result must
    // still arrive. The request is pending right after the call; the result may take some frames,
    // hence StepUntil.
    mgr->GetServerState(engine::Callback<void(int)>::FromFunctor(
        [&results](int result) { results.push_back(result); }, this));
    ASSERT_EQ(fake->pending().size(), 1u);
    fake->Respond(fake->pending().at(0), {200, R"({"state":0})"});
    EXPECT_TRUE(StepUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<int>{VersionMgr::OK});
}

// The panel to leave out, and the quoted path that the error text has to contain.
struct MissingCase {
    const char* panel;
    const char* named;
};

TEST_F(UpdateScreenTest, AStartSceneWithoutAPanelCannotMakeTheScreen) {
    for (const MissingCase& row : {MissingCase{"DialogPanel", "\"UIMain/DialogPanel\""},
                                   MissingCase{"UpdatePanel", "\"UIMain/UpdatePanel\""},
                                   MissingCase{"InfoPanel", "\"UIMain/InfoPanel\""}}) {
        // DownloadUI::Reset is not called between the rows. A failed Inst therefore must not leave
        // a half-made screen behind, or the next row would not fail on its own panel and the last
        // Inst could not succeed.
        roots.clear();
        engine::Runtime::Reset();
        BuildScene(row.panel);
        try {
            DownloadUI::Inst();
            ADD_FAILURE() << "made without " << row.panel;
        } catch (const engine::NullReferenceError& error) {
            EXPECT_NE(std::string(error.what()).find(row.named), std::string::npos) << error.what();
        }
        // CheckScene finds the same fault without throwing: it returns the text, or nullopt when
        // nothing is missing.
        const auto named = DownloadUI::CheckScene();
        ASSERT_TRUE(named.has_value()) << row.panel;
        EXPECT_NE(named->find(row.named), std::string::npos) << *named;
    }
    // With the panel back the next use makes the screen.
    roots.clear();
    engine::Runtime::Reset();
    BuildScene();
    EXPECT_EQ(DownloadUI::CheckScene(), std::nullopt);
    EXPECT_NO_THROW(DownloadUI::Inst());
}

TEST_F(UpdateScreenTest, TheSceneCheckNamesTheBlurCameraAndAMissingComponent) {
    BuildScene();
    // Just the Button component goes; the object stays at its path. The check therefore has to
    // look at components as well as objects, and its text names both the path and the type.
    engine::Object::DestroyImmediate(
        DownloadUI::Inst().dialogPanelCancelBtn->sceneObject()->GetComponent<engine::Button>());
    const auto named = DownloadUI::CheckScene();
    ASSERT_TRUE(named.has_value());
    EXPECT_NE(named->find("\"UIMain/DialogPanel/dialog/exit_button\""), std::string::npos)
        << *named;
    EXPECT_NE(named->find("Button"), std::string::npos) << *named;

    roots.clear();
    engine::Runtime::Reset();
    // Drops the screen made on the first scene, so that the second part starts from a fresh one in
    // which the camera alone is missing.
    DownloadUI::Reset();
    BuildScene();
    engine::Object::DestroyImmediate(engine::SceneObject::Find("UICamera"));
    const auto camera = DownloadUI::CheckScene();
    ASSERT_TRUE(camera.has_value());
    EXPECT_NE(camera->find("\"UICamera\""), std::string::npos) << *camera;
}

// The "```json example=update-screen" block of docs/update-screen.md.
TEST_F(UpdateScreenTest, TheDocumentedSceneMakesTheScreen) {
    std::ifstream in(UPDATE_SCREEN_DOC);
    std::stringstream page;
    page << in.rdbuf();
    const std::string text = page.str();
    const std::string open = "```json example=update-screen\n";
    const size_t start = text.find(open);
    // Also fails when the page could not be opened, since the text is then empty.
    ASSERT_NE(start, std::string::npos);
    // The search starts behind the opening fence, because that line itself begins with the same
    // three backticks. With the fence found at 100 and 30 characters long, the JSON starts at 130;
    // a closing fence at 500 leaves 370 characters to parse.
    const size_t end = text.find("```", start + open.size());
    ASSERT_NE(end, std::string::npos);
    auto canvas = engine::BuildObjectTree(
        nlohmann::json::parse(text.substr(start + open.size(), end - start - open.size())), "docs");
    auto scene = engine::SceneManager::GetActiveScene();
    if (!scene) {
        scene = engine::SceneManager::CreateScene("Start");
    }
    // The tree was built on its own, so it is placed in the active scene, which is created first
    // if there is none.
    scene->Adopt(canvas);
    roots.push_back(canvas);
    EXPECT_NE(DownloadUI::CheckScene(), std::nullopt);  // no "UICamera" yet
    roots.push_back(AddBlurCamera());
    EXPECT_EQ(DownloadUI::CheckScene(), std::nullopt);
    DownloadUI& ui = DownloadUI::Inst();
    EXPECT_FALSE(Shown(ui.updatePanel));
    EXPECT_FALSE(Shown(ui.dialogPanel));
    // Making the screen leaves InfoPanel as it finds it, so the documented scene has to hold it
    // switched off already, unlike the scene of BuildScene.
    EXPECT_FALSE(Shown(ui.infoPanel));
}

}  // namespace
}  // namespace version_test
