// The update system's background download on groups checked against the loopback CDN: the
// lines it hands over, what each report records, the end, the failed run's dialog, and the
// whole road through the simulated library (both report roads) while frames poll the flags.
#include <fstream>
#include <set>
#include <sstream>

#include "tests/bgdownload/BackgroundFixture.h"

namespace bgdownload_test {
namespace {

using DramSel::CarvoskRuntime::HashFields;
using engine::LogType;

// Compares cached lists by content alone: splitting into a set drops the order in which the
// downloads finished, repeated lines and blank ones. "b\na\n\n" and "a\nb\n" give the same set, so
// a test using this can't notice a line appended twice.
std::set<std::string> LineSet(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.insert(line);
        }
    }
    return lines;
}

// The default group's new files. Its shipped hash list is empty, so these are additions;
// "dependencies" has neither folder nor extension, so the path handling is tried on a bare name
// too.
const std::vector<std::pair<std::string, std::string>> kUi = {
    {"ui/login.ab", std::string(3000, 'l')}, {"ui/main.ab", "main bundle"}, {"dependencies", "deps"}};
// These paths need the "char/" prefix that Groups() gives the CHAR group, because the update
// system finds a file's group by its path. Groups() ships each one with the hash of "old " plus
// its bytes, which makes them replacements and not additions.
const std::vector<std::pair<std::string, std::string>> kChars = {
    {"char/hero.ab", std::string(70000, 'h')}, {"char/l2d/girl.ab", "girl"}};

// Both groups' files arrive through the simulated library while frames poll the flags; the
// files match their lines, the cached lists hold the appended lines, the version files the
// server versions. The text-message road gives the same data folder.
class RoadTest : public BackgroundTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RoadTest, TheLibraryDownloadsBothGroupsAndEveryEffectIsRecorded) {
    {
        // The one parameter picks how the simulated library reports: false through the callback
        // proxy, true through text messages to a scene object. The expectations below are shared,
        // so a difference between the two roads fails one of the instances.
        const bool textMessages = GetParam();
        Groups(kUi, kChars);
        Check();
        android::download::DownloadLibrarySettings settings;
        settings.textMessages = textMessages;
        // Text messages are addressed by object name, so the library must be told the name under
        // which the bridge makes its receiver.
        settings.receiverObject = DRDownloadCore::DrDownloadSDK::ReceiverName();
        android::download::RegisterDownloadLibrary(settings);
        // A list file from an earlier run, put there before the start so that the first deletion
        // check has something to find gone.
        DataFile(bg_texts::kListFile, "left over");
        // 12345 is an arbitrary total, not the sum of the file sizes; it comes back unchanged in
        // totalSize below.
        Mgr().StartBGDownload(12345, groups);
        EXPECT_FALSE(Exists(DataPath(bg_texts::kListFile))) << "deleted at the start";
        EXPECT_TRUE(Logs(std::string(bg_texts::kUrl) + cdn->baseUrl(0) + "android"));
        // Written again because the start has already deleted the first one; without it the check
        // after the run would pass even if the end deleted nothing.
        DataFile(bg_texts::kListFile, "made during the run");
        ASSERT_TRUE(RunToEnd());
        EXPECT_FALSE(Mgr().IsAnyTaskFailed());
        EXPECT_FALSE(Exists(DataPath(bg_texts::kListFile))) << "deleted at the end";
        // `served` was filled by Serve() for both groups, so this loop covers all five files, and
        // the lookup by path also shows that each belongs to a group that recorded its success.
        for (const auto& [path, bytes] : served) {
            EXPECT_EQ(Bundle(path), bytes) << path;
            EXPECT_EQ(carvosk->GetGroupMgrByFilePath(path)->FileDownloadState(path),
                      DownloadState::UpdateSuccess);
        }
        std::set<std::string> uiLines, charLines;
        for (const auto& [path, bytes] : kUi) uiLines.insert(HashLine(path, bytes));
        for (const auto& [path, bytes] : kChars) charLines.insert(HashLine(path, bytes));
        // Exact equality and not a subset: for the CHAR group it also shows that the shipped "old"
        // lines are absent from the cached list.
        EXPECT_EQ(LineSet(CachedList(0)), uiLines);
        EXPECT_EQ(LineSet(CachedList(1)), charLines);
        // These are the versions Check() set from the served entries: "$DEFAULT_RES$1$2$4" gives
        // 1.2.4 and the single number of "$CHAR$8" gives 0.0.8.
        EXPECT_EQ(CachedVersion(0), "1.2.4");
        EXPECT_EQ(CachedVersion(1), "0.0.8");
        // The expected order is CHAR first, although `groups` holds DEFAULT_RES first; keep it in
        // mind when adding a group.
        EXPECT_EQ(Mgr().ReceivedGroups(), (std::vector<std::string>{"CHAR", "DEFAULT_RES"}));
        EXPECT_EQ(Mgr().totalSize.load(), 12345);
        // Only the progress counter is cleared at the end; the total checked above outlives the
        // run.
        EXPECT_EQ(Mgr().currentSize.load(), 0) << "cleared at the end";
        for (const char* text : {bg_texts::kCloseEnd, bg_texts::kListDeleted}) {
            EXPECT_TRUE(Logs(text)) << text;
        }
        // The end report is logged as its code, a comma and its message: code 0 with no message
        // reads "0,".
        EXPECT_TRUE(Logs(std::string(bg_texts::kAllTaskEnd) + "0,"));
        // front() on an empty vector would be undefined, but gtest evaluates the streamed part
        // only when the expectation fails, that is, when there is at least one error.
        EXPECT_TRUE(Logged(LogType::Error).empty()) << Logged(LogType::Error).front();
    }
}
// Bool() yields false and then true, and the name generator turns them into the suffixes "Proxy"
// and "TextMessages" so that a failing road can be read from the test's name.
INSTANTIATE_TEST_SUITE_P(Roads, RoadTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TextMessages" : "Proxy"; });

TEST_F(BackgroundTest, AFileFailingItsMd5AtTheCdnIsReportedFailedAndTheRunFails) {
    // The fault rule names a single resource by the MD5 of its content, so just ui/main.ab is
    // spoiled; the lists and the other four files are served as usual.
    Groups(kUi, kChars, 1,
           {loopback::CdnFaultRule{std::nullopt, "/android/resource/" + engine::Md5Hex("main bundle"),
                                   loopback::CdnFault::Parse("bad-md5"), std::nullopt}});
    Check();
    android::download::RegisterDownloadLibrary();
    Mgr().StartBGDownload(0, groups);
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(Mgr().IsAnyTaskFailed());
    EXPECT_EQ(Bundle("ui/main.ab"), "<missing>");
    // The partial file must go as well, not only the finished name.
    EXPECT_FALSE(Exists(DataPath("AssetBundles/ui/main.ab.tmp")));
    EXPECT_EQ(groups[0]->FileDownloadState("ui/main.ab"), DownloadState::UpdateFailure);
    // The cached list may hold lines of the files that did arrive, so only the absence of this one
    // line is checked, not an empty list.
    EXPECT_EQ(LineSet(CachedList(0)).count(HashLine("ui/main.ab", "main bundle")), 0u);
    EXPECT_EQ(CachedVersion(0), "<missing>") << "no version file after a failed run";
    EXPECT_TRUE(Logs(bg_texts::kFinishTag));
    // One bad file fails the run as a whole but doesn't stop the others: a file of the second
    // group still arrives complete.
    EXPECT_EQ(Bundle("char/hero.ab"), served["char/hero.ab"]);
}

// With the first address's host down the run fails; the failure dialog's confirm starts the
// version check again, and the next run, from the second address, succeeds.
TEST_F(BackgroundTest, AFailedRunMovesTheNextRunToTheNextCdnAddress) {
    Groups(kUi, kChars, 2);
    // The group check fetches the lists from the CDN, so it runs while both hosts are up; host 0
    // is stopped only afterwards, which leaves the failure to the download itself.
    Check();
    android::download::RegisterDownloadLibrary();
    cdn->StopHost(0);
    Mgr().StartBGDownload(0, groups);
    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(Mgr().IsAnyTaskFailed());
    // The test calls OnError itself, since RunToEnd() only steps frames until the flags say
    // finished. It drops each group's check result, counts the failed try and fills the dialog.
    Mgr().OnError();
    for (const auto& group : groups) {
        EXPECT_EQ(group->state, DownloadState::None);
        EXPECT_FALSE(group->toUpdate.has_value());
    }
    EXPECT_EQ(Mgr()._tryCount, 1);
    EXPECT_TRUE(Logs(std::string(bg_texts::kRetryCount) + "1"));
    EXPECT_EQ(DownloadUI::Inst().dialogPanelContentTxt->text(),
              Translation::Locale().Download_Background_Fail);
    // The version check that the confirm starts again stays on this machine: a loopback
    // gateway address where nothing listens, and no proxy to switch to.
    NetConst::INIT_GATEWAY_HOST() = "127.0.0.1";
    NetConst::INIT_GATEWAY_PORT() = 9;
    NetConst::ProxyList().clear();
    // Pressing confirm must start exactly one version check and must not quit, which the next two
    // expectations separate from the cancel and close buttons.
    DownloadUI::Inst().dialogPanelConfirmBtn->onClick()->Invoke();
    EXPECT_EQ(Count(version_texts::kCheckUpdateStarted), 1u);
    EXPECT_EQ(quits, 0);
    Check();  // the groups' own check rotates past the host that is down
    Mgr().StartBGDownload(0, groups);
    // After one counted failure the run's URL is built from the address at index 1, the host that
    // is still up.
    EXPECT_TRUE(Logs(std::string(bg_texts::kUrl) + cdn->baseUrl(1) + "android"));
    ASSERT_TRUE(RunToEnd());
    EXPECT_FALSE(Mgr().IsAnyTaskFailed());
    // The first run recorded failures for these files; their complete bytes here show that nothing
    // left from it blocks the second run.
    for (const auto& [path, bytes] : served) {
        EXPECT_EQ(Bundle(path), bytes) << path;
    }
}

TEST_F(BackgroundTest, TheFailureDialogQuitsOnCancelAndOnClose) {
    // Neither a group check nor a library is set up, since the dialog's buttons are tested without
    // a run.
    Groups(kUi, {});
    for (const char* button : {"cancel", "close"}) {
        // OnError is called anew for each button, so the count reaches 2 by the end.
        Mgr().OnError();
        auto& ui = DownloadUI::Inst();
        (std::string(button) == "cancel" ? ui.dialogPanelCancelBtn : ui.dialogPanelCloseBtn)
            ->onClick()
            ->Invoke();
    }
    // The fixture replaces the quit action with a counter; 2 means one quit per button. A real
    // quit would end the frame loop.
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(Mgr()._tryCount, 2);
    EXPECT_EQ(Count(version_texts::kCheckUpdateStarted), 0u);
}

// Only groups in CheckToUpdate contribute: the first its update list, the others their
// delete-and-update lists; lines leaving the bundle folder are never handed over.
TEST_F(BackgroundTest, TheHandedLinesComeFromTheRightListsAndStayInsideTheBundleFolder) {
    Groups(kUi, kChars);
    Check();
    // Both char files were shipped in an older form, so both must be in the delete-and-update
    // list; the later count of handed lines relies on this.
    ASSERT_EQ(groups[1]->toDelAndUpdate->size(), kChars.size());
    // A marker entry placed only in the second group's update list. If the lines were taken from
    // that list instead of toDelAndUpdate, "only-in-update" would show up in the handed text.
    groups[1]->toUpdate->push_back({"char/only-in-update.ab", "1", engine::Md5Hex("x")});
    const std::string outside = "outside bytes";
    // The bytes really are on the CDN under their MD5, so a line wrongly handed over would cause a
    // request that RequestsFor() can count.
    Serve("x", outside);
    const std::string md5 = engine::Md5Hex(outside);
    const std::string size = std::to_string(outside.size());
    groups[0]->toUpdate->push_back({"/etc/passwd", size, md5});
    // One ".." leaves "ui" and the second leaves the bundle folder, so the path would end at "x"
    // beside AssetBundles. Beginning with a normal folder, it can't be caught by looking at the
    // first characters alone.
    groups[0]->toUpdate->push_back({"ui/../../x", size, md5});
    // An entry with only a path, lacking the size and MD5 fields of a full line.
    groups[0]->toUpdate->push_back({"short"});
    android::download::RegisterDownloadLibrary();
    Mgr().StartBGDownload(0, groups);
    ASSERT_TRUE(RunToEnd());
    // Takes the argument text of the library's "download" call as the record prints it, which is
    // what the library received and not what the host meant to send.
    std::string handed;
    for (const auto& call : android::JavaCallRecord::Calls()) {
        if (call.member == "download") {
            handed = call.arguments;
        }
    }
    for (const auto& [path, bytes] : kUi) EXPECT_NE(handed.find(HashLine(path, bytes)), std::string::npos);
    for (const auto& [path, bytes] : kChars) EXPECT_NE(handed.find(HashLine(path, bytes)), std::string::npos);
    for (const char* absent : {"only-in-update", "passwd", "../", "short"}) {
        EXPECT_EQ(handed.find(absent), std::string::npos) << absent;
    }
    EXPECT_EQ(RequestsFor(outside), 0u);
    EXPECT_EQ(groups[0]->FileDownloadState("/etc/passwd"), DownloadState::UpdateFailure);
    // The refused entries count as failures: the run ends failed even though the library was
    // handed good lines only.
    EXPECT_TRUE(Mgr().IsAnyTaskFailed());
    // A group out of CheckToUpdate hands nothing.
    groups[0]->state = DownloadState::CheckOver;
    // Asks for the lines directly, without a run. With the first group out, the two lines of the
    // second group's delete-and-update list remain.
    const auto lines = Mgr().GenDownloadFileList(groups);
    EXPECT_EQ(lines.size(), kChars.size());
}

// A scripted library that writes wrong bytes and reports them done: the host's own MD5 check
// deletes the file, nothing is recorded and the run fails. A report for a path never handed
// over is logged and ignored; an empty path is logged as "null".
class FakeLibraryTest : public BackgroundTest {
protected:
    // Destroying a joinable std::thread terminates the process, so the thread is joined here when
    // a failed ASSERT left the test before its own join. It also ends before the base destructor
    // tears down the objects it reports to.
    ~FakeLibraryTest() override {
        if (reporter.joinable()) {
            reporter.join();
        }
    }
    // Registers a Java class whose getInstance returns one scripted object. The bridge hands that
    // object its callback proxy first; a later "download" call then runs `body` on a new thread
    // with the root folder, the handed lines and the proxy, as a library reporting from its own
    // thread would.
    void UseFake(std::function<void(const std::string& root, const std::vector<std::string>&,
                                    const std::shared_ptr<android::JavaProxy>&)>
                     body) {
        auto library = std::make_shared<android::ScriptedJavaClass>();
        auto api = std::make_shared<android::ScriptedJavaObject>("com.dr.download.impl.Api");
        // A shared holder, not the proxy itself: the lambdas are made before the bridge registers
        // its callback, so "download" must look the proxy up when it is called.
        auto proxy = std::make_shared<std::shared_ptr<android::JavaProxy>>();
        api->Method("setDownloadCallback", [proxy](const android::JavaArgs& args) {
            *proxy = std::get<std::shared_ptr<android::JavaProxy>>(args.at(0));
            return android::JavaValue();
        });
        // The arguments are the activity, the URL, the root folder and the lines, hence the
        // indexes 2 and 3.
        api->Method("download", [this, proxy, body](const android::JavaArgs& args) {
            const std::string root = std::get<std::string>(args.at(2));
            const auto lines = std::get<std::vector<std::string>>(args.at(3));
            // Captures copies, because the thread goes on after this call has returned. A second
            // download before a join would assign over a running thread and terminate, so a test
            // may start one download per join.
            reporter = std::thread([=] { body(root, lines, *proxy); });
            return android::JavaValue();
        });
        // The fixture's destructor calls DownloadTool::OnDestroy, so this method is scripted even
        // though no test here calls it directly.
        api->Method("onDestroy", [](const android::JavaArgs&) { return android::JavaValue(); });
        library->Method("getInstance", [api](const android::JavaArgs&) {
            return android::JavaValue(std::static_pointer_cast<android::JavaObject>(api));
        });
        android::JavaClass::Register("com.dr.download.impl.Api", library);
    }
    std::thread reporter;
};

TEST_F(FakeLibraryTest, WrongBytesReportedDoneAreDeletedAndTheRunFails) {
    // "main bundle" and the fake's "wrong bytes" are both 11 bytes long, so a size comparison
    // can't tell them apart and only the MD5 can.
    Groups({{"ui/main.ab", "main bundle"}}, {});
    Check();
    UseFake([](const std::string& root, const std::vector<std::string>& lines,
               const std::shared_ptr<android::JavaProxy>& proxy) {
        for (const std::string& line : lines) {
            // A line is "path,size,md5"; the text before the first comma is the path, here
            // "ui/main.ab".
            const std::string path = line.substr(0, line.find(','));
            std::filesystem::create_directories(std::filesystem::path(root + "/" + path).parent_path());
            // The temporary stream is closed at the end of this statement, so the bytes are on
            // disk before the report that makes the host read them.
            std::ofstream(root + "/" + path, std::ios::binary) << "wrong bytes";
            proxy->Call("SingleTaskEnd", {0, path, int64_t{11}, std::string("m"), std::string()});
        }
        proxy->Call("SingleTaskEnd",
                    {0, std::string("ui/never-handed.ab"), int64_t{1}, std::string("m"), std::string()});
        proxy->Call("SingleTaskEnd", {1, std::string(), int64_t{0}, std::string(), std::string("gone")});
        // The library claims overall success with code 0; the run must still end failed because of
        // the host's own check.
        proxy->Call("AllTaskEnd", {0, std::string()});
    });
    Mgr().StartBGDownload(0, groups);
    ASSERT_TRUE(RunToEnd());
    // The finished flag can be seen before the reporting thread has returned. Joining it and
    // stepping one more frame delivers the remaining log lines before they are checked.
    reporter.join();
    engine::FrameLoop::Step(1.0f / 30);
    EXPECT_TRUE(Mgr().IsAnyTaskFailed());
    EXPECT_EQ(Bundle("ui/main.ab"), "<missing>");
    EXPECT_EQ(groups[0]->FileDownloadState("ui/main.ab"), DownloadState::UpdateFailure);
    EXPECT_EQ(CachedList(0), "<missing>") << "no line appended";
    // The entry stays in the update list, so the file still counts as outstanding.
    EXPECT_EQ(groups[0]->toUpdate->size(), 1u);
    EXPECT_TRUE(Logs(std::string(bg_texts::kNotHanded) + "ui/never-handed.ab"));
    EXPECT_TRUE(Logs(std::string(bg_texts::kFail) + "null,gone"));
    EXPECT_EQ(Bundle("ui/never-handed.ab"), "<missing>");
}

TEST_F(BackgroundTest, AnEmptyOrUnusableCdnListEndsTheRunFailedWithoutTheLibrary) {
    Groups(kUi, {});
    Check();
    for (const std::vector<std::string>& addresses :
         {std::vector<std::string>{}, std::vector<std::string>{"not a uri"}}) {
        // Replaces the address list of the first group only; the error text below is expected to
        // name that group.
        groups[0]->cdnURLArr = std::make_shared<std::vector<std::string>>(addresses);
        const size_t errors = Logged(LogType::Error).size();
        Mgr().StartBGDownload(0, groups);
        // No frame is stepped in between: with no usable address the run is over by the time
        // StartBGDownload returns.
        EXPECT_TRUE(Mgr().IsAllTaskFinished());
        EXPECT_TRUE(Mgr().IsAnyTaskFailed());
        // Exactly one new error per turn, counted against the number before the start. An ASSERT,
        // because back() below needs a line to exist.
        ASSERT_EQ(Logged(LogType::Error).size(), errors + 1);
        EXPECT_NE(Logged(LogType::Error).back().find("DEFAULT_RES"), std::string::npos);
    }
    EXPECT_TRUE(LibraryCalls().empty());
}

TEST_F(BackgroundTest, TheForceFileForcesOnlyWhenItsTextBeginsWithTrue) {
    Groups({}, {});
    EXPECT_FALSE(DownloadBackgroundMgr::IsForceBGDownload()) << "no file";
    // The comparison is by prefix, case-sensitive and without trimming: "trueX" and "true\n"
    // force, while " true" fails on its first character and an empty file is too short.
    const std::pair<const char*, bool> cases[] = {
        {"true", true}, {"trueX", true}, {"true\n", true}, {"TRUE", false},
        {" true", false}, {"", false}, {"false", false}};
    for (const auto& [text, forced] : cases) {
        // The file is rewritten for each case and the answer must follow it, so the result can't
        // be cached between calls.
        DataFile(bg_texts::kForceFile, text);
        EXPECT_EQ(DownloadBackgroundMgr::IsForceBGDownload(), forced) << "\"" << text << "\"";
    }
}

}  // namespace
}  // namespace bgdownload_test
