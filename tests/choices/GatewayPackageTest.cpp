// A gateway package through the real start-up chain: "ServerInfo" names two loopback gateways,
// the second with a fixed CDN address on the loopback CDN. Step 1 shows the chooser; the user
// selects the second entry through the event system and confirms the dialog; the chain goes on.
// Step 3's version query then reaches the second gateway, whose reply names no CDN list of its
// own, so the groups keep the fixed address: the start-up update's group checks fetch both hash
// lists, and its check-file step the painting group's check file, from the fixed CDN host only.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/patch/groups/Carvosk.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/ui/DownloadUI.h"
#include "host/patch/ui/FileRecordPanel.h"
#include "host/patch/version/ServerChooseMgr.h"
#include "host/patch/version/VersionConn.h"
#include "platform/core/Dispatcher.h"
#include "platform/crypto/Md5.h"
#include "platform/net/CurlHttpBackend.h"
#include "platform/net/Http.h"
#include "platform/net/testing/PollUntil.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/StandaloneInputModule.h"
#include "platform/ui/Toggle.h"
#include "tests/startup/StartupFixture.h"
#include "tools/loopback/Cdn.h"
#include "tools/loopback/Gateway.h"

namespace startup_test {
namespace {

using DramSel::CarvoskRuntime::Carvosk;
using DramSel::CarvoskRuntime::DownloadMgr;
using DramSel::CarvoskRuntime::DownloadState;

const std::vector<std::string> kEntries = {"$DEFAULT_RES$1$0$5", "$PAINTING$1$0$2"};

p10::sc_10801 Reply() {
    p10::sc_10801 reply;
    reply.set_gateway_ip("127.0.0.1");
    reply.set_gateway_port(7100);
    reply.set_url("");
    for (const auto& entry : kEntries) {
        reply.add_version(entry);
    }
    reply.set_is_ts(0);
    reply.set_timestamp(1700000000);
    reply.set_monday_0oclock_timestamp(1699833600);
    // No cdn_list: a reply's own list would replace the chosen entry's fixed address.
    return reply;
}

class GatewayPackageTest : public StartupTest {
protected:
    GatewayPackageTest() {
        engine::Screen::Configure(1280, 720, engine::ScreenOrientation::LandscapeLeft, 160.0f);
        engine::Http::SetBackend(
            std::make_shared<engine::CurlHttpBackend>(engine::CurlHttpBackend::Drive::Worker));
        DownloadUI::quitAction() = [this] { ++quits; };
        engine::Preferences::OpenShared(temp.path() + "/data");
        engine::Preferences::Shared().DeleteAll();
        for (const auto& entry : std::filesystem::directory_iterator(DEMO_RESOURCES)) {
            if (entry.path().extension() == ".prefab") {
                std::filesystem::copy_file(entry.path(), temp.path() + "/pkg/resources/" +
                                                             entry.path().filename().string());
            }
        }
        engine::ComponentRegistry::Register<ServerChooseMgr>(ServerChooseMgr::kTypeName);
        DramSel::CarvoskRuntime::FileRecordPanel::Register();
    }
    ~GatewayPackageTest() override {
        engine::Runtime::Reset();
        cdn.reset();
        gateways.clear();
        engine::Http::SetBackend(nullptr);
        engine::Dispatcher::Clear();
        DownloadUI::quitAction() = [] { engine::FrameLoop::Quit(); };
        DownloadUI::Reset();
    }

    void StartServers() {
        for (int i = 0; i < 2; ++i) {
            loopback::GatewayOptions options;
            options.modes = {loopback::GatewayMode::Parse("answer")};
            options.reply = Reply();
            gateways.push_back(std::make_unique<loopback::Gateway>(std::move(options)));
            gateways.back()->Start();
        }
        loopback::CdnOptions options;
        options.hosts.assign(2, loopback::CdnHost{});
        options.content = temp.path() + "/cdn";
        options.bound = std::chrono::seconds(5);
        temp.Write("cdn/android/resource/.keep", "");
        cdn = std::make_unique<loopback::Cdn>(options);
        cdn->Start();
    }
    // The CDN's content: the default group's list names the painting group's check file; the
    // painting group's list is empty.
    void Content() {
        checkFile = "painting/char_a\npainting/char_b\n";
        const std::string md5 = engine::Md5Hex(checkFile);
        temp.Write("cdn/android/resource/" + md5, checkFile);
        temp.Write("cdn/android/hash/$DEFAULT_RES$1$0$5",
                   "checkfile/painting," + std::to_string(checkFile.size()) + "," + md5 + "\n");
        temp.Write("cdn/android/hash/$PAINTING$1$0$2", "");
    }
    // The update system: the package's CDN list names host 1; the fixed address is host 0.
    void Groups() {
        temp.Write("pkg/assets/version.txt", "1.0.0");
        temp.Write("pkg/assets/hash.txt", "");
        temp.Write("pkg/resources/Groups/DEFAULT_RES.asset",
                   R"({"groupName": "DEFAULT_RES", "versionFileName": "version.txt",
                       "packageHashFileName": "hash.txt", "hashNamePrefix": "$DEFAULT_RES$"})");
        temp.Write("pkg/resources/Groups/PAINTING.asset",
                   R"({"groupName": "PAINTING", "isMajorRes": false, "prefix": "painting/",
                       "versionFileName": "version-painting.txt",
                       "packageHashFileName": "hash-painting.txt",
                       "hashNamePrefix": "$PAINTING$", "checkFileArr": ["checkfile/painting"]})");
        temp.Write("pkg/assets/version-painting.txt", "0.0.1");
        temp.Write("pkg/assets/hash-painting.txt", "");
        temp.Write("pkg/resources/CKCaches/SaveData.asset",
                   R"({"packDataPathArr": ["Assets/Resources/Groups/DEFAULT_RES.asset",
                                           "Assets/Resources/Groups/PAINTING.asset"],
                       "cdnUrlList": [")" +
                       cdn->baseUrl(1) + R"("]})");
        temp.Write("pkg/assets/ServerInfo",
                   "gw-one;127.0.0.1;" + std::to_string(gateways[0]->port()) + "\n" +
                       "gw-two;127.0.0.1;" + std::to_string(gateways[1]->port()) + ";" +
                       cdn->baseUrl(0) + "\n");
        DramSel::CarvoskRuntime::PathUtil::ResetInstance();
        engine::Resources::ClearCache();
        roots.push_back(engine::SceneObject::Create("Carvosk"));
        roots.back()->AddComponent<Carvosk>();
        ASSERT_NE(Carvosk::Inst(), nullptr);
        Carvosk::Inst()->SetCdnUrlList({cdn->baseUrl(1)});
    }
    // The overlay as the program's start scene has it: a canvas with a raycaster, an event
    // system for the touches.
    void Interactive() {
        engine::SceneObject* overlay = engine::SceneObject::Find("OverlayCamera/Overlay");
        overlay->AddComponent<engine::Canvas>();
        overlay->AddComponent<engine::GraphicRaycaster>();
        roots.push_back(engine::SceneObject::Create("EventSystem"));
        roots.back()->AddComponent<engine::EventSystem>();
        roots.back()->AddComponent<engine::StandaloneInputModule>();
    }
    void Frame() {
        NextFrame();
        engine::Input::EndFrame();
    }
    // A touch on the centre of the rect, down in one frame and up in the next.
    void Tap(engine::RectTransform& rect) {
        const engine::Vector3 centre =
            rect.TransformPoint(engine::Vector3(rect.rect().center().x, rect.rect().center().y, 0));
        engine::Input::BeginTouch(0, engine::Vector2(centre.x, centre.y));
        Frame();
        engine::Input::EndTouch(0);
        Frame();
    }
    static DownloadMgr* Group(const std::string& name) {
        return Carvosk::Inst()->GetGroupMgr(name).get();
    }
    bool RunUntil(const std::function<bool()>& condition) {
        return engine::testing::PollUntil(
            condition, [] { engine::FrameLoop::Step(0.2f); }, std::chrono::seconds(20));
    }

    std::vector<std::unique_ptr<loopback::Gateway>> gateways;
    std::unique_ptr<loopback::Cdn> cdn;
    std::string checkFile;
    int quits = 0;
};

TEST_F(GatewayPackageTest, TheChosenGatewayAndItsCdnServeTheStart) {
    StartServers();
    Content();
    BuildStartScene();
    Interactive();
    Groups();
    StartEntry();
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    ASSERT_EQ(gameMain->pendingStep(), std::optional<std::string>("ServerChooseMgr.Init"))
        << AllLines();
    ServerChooseMgr* chooser = ServerChooseMgr::Inst();
    ASSERT_TRUE(chooser->IsGatewayPackage());
    ASSERT_EQ(chooser->serverBtnList.size(), 2u);
    EXPECT_TRUE(chooser->serverBtnList[0]->isOn());
    EXPECT_TRUE(CallNames().empty());

    // The user touches the second entry, then the confirm button.
    Tap(*chooser->serverBtnList[1]->sceneObject()->GetComponent<engine::RectTransform>());
    ASSERT_TRUE(chooser->serverBtnList[1]->isOn()) << AllLines();
    EXPECT_FALSE(chooser->serverBtnList[0]->isOn());
    Tap(*chooser->sureBtn->sceneObject()->GetComponent<engine::RectTransform>());
    ASSERT_TRUE(DownloadUI::Inst().dialogPanel->sceneObject()->activeSelf()) << AllLines();
    DownloadUI::Inst().dialogPanelConfirmBtn->onClick()->Invoke();
    // The choice hands its fixed CDN address to every group at once; the reply of step 3's
    // version check may replace it with its own list later, as every reply does.
    for (const auto& group : *Carvosk::Inst()->GetAllGroups()) {
        EXPECT_EQ(*group->cdnURLArr, std::vector<std::string>{cdn->baseUrl(0)});
    }
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_NE(gameMain->pendingStep(), std::optional<std::string>("ServerChooseMgr.Init"));
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(NetConst::INIT_GATEWAY_PORT(), gateways[1]->port());
    EXPECT_EQ(engine::Preferences::Shared().GetString(ServerChooseMgr::LAST_SERVER_TITLE_KEY),
              "gw-two");

    // Step 3's version check asks the chosen gateway, and only it. Frames of 1 ms keep the
    // loopback reply's real latency below the query's time-outs on the virtual clock.
    ASSERT_TRUE(engine::testing::PollUntil([&] { return !gateways[1]->log().empty(); },
                                           [] { engine::FrameLoop::Step(0.001f); },
                                           std::chrono::seconds(20)))
        << AllLines();
    EXPECT_TRUE(gateways[0]->log().empty());

    // The start-up update checks both groups and fetches the painting group's check file, all
    // from the fixed host, before it asks for the download preference.
    ASSERT_TRUE(engine::testing::PollUntil(
        [] { return Group("PAINTING")->checker->IsCheckFinished(); },
        [] { engine::FrameLoop::Step(0.01f); }, std::chrono::seconds(20)))
        << AllLines();
    // The default group's one listed file is the check file, which that step has fetched.
    EXPECT_EQ(Group("DEFAULT_RES")->state, DownloadState::UpdateSuccess) << AllLines();
    EXPECT_EQ(Group("PAINTING")->checker->GetCheckResList(),
              (std::vector<std::string>{"painting/char_a", "painting/char_b"}));
    std::vector<std::string> targets;
    for (const auto& request : cdn->log()) {
        EXPECT_EQ(request.host, 0u) << request.target;
        targets.push_back(request.target);
    }
    EXPECT_EQ(targets, (std::vector<std::string>{"/android/hash/$DEFAULT_RES$1$0$5",
                                                 "/android/hash/$PAINTING$1$0$2",
                                                 "/android/resource/" + engine::Md5Hex(checkFile)}));
    for (const auto& group : *Carvosk::Inst()->GetAllGroups()) {
        EXPECT_EQ(*group->cdnURLArr, std::vector<std::string>{cdn->baseUrl(0)});
    }
    EXPECT_EQ(quits, 0);
}

}  // namespace
}  // namespace startup_test
