// The gateway settings, the version manager's state and the bundle update system's records and
// helpers as the scripts see them after the registry pass, in real LuaJIT: which overload a
// script's arguments reach, the argument errors' texts, enum objects, 64-bit values and
// collections handed out by reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/callbacks/DelegateFactory.h"
#include "host/patch/downloads/DownloadListInfo.h"
#include "host/patch/groups/GroupMainHelper.h"
#include "host/patch/prefs/DMFileChecker.h"
#include "host/patch/version/NetConst.h"
#include "host/patch/version/ServerChooseMgr.h"
#include "host/registry/LuaBinder.h"
#include "host/render/CommandQueue.h"
#include "host/render/TimerMgr.h"
#include "platform/core/FrameLoop.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "tests/version/VersionTestSupport.h"

namespace {

struct Row {
    const char* name;
    const char* chunk;     // a function body; its result is compared as text
    const char* expected;  // that text, or the start of the error's text
    bool error = false;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.chunk;
}

class UpdateBindings : public version_test::VersionTest {
protected:
    UpdateBindings() {
        DelegateFactory::Init();
        LuaBinder::Bind(&state);
        engine::LuaStack<std::vector<uint8_t>>::Push(state.L(), {'a', 'b', 'c'});
        lua_setglobal(state.L(), "abcBytes");
    }

    struct Outcome {
        bool ok;
        std::string text;
    };
    Outcome Run(const std::string& body) {
        state.DoString("__ok, __out = pcall(function() " + body + " end); __out = tostring(__out)");
        lua_getglobal(state.L(), "__ok");
        const bool ok = lua_toboolean(state.L(), -1);
        lua_getglobal(state.L(), "__out");
        std::string text = lua_tostring(state.L(), -1);
        lua_pop(state.L(), 2);
        return {ok, text};
    }

    engine::LuaState state;
};

class UpdateBindingRows : public UpdateBindings, public ::testing::WithParamInterface<Row> {};

TEST_P(UpdateBindingRows, GiveTheirResultOrError) {
    const Row& row = GetParam();
    const Outcome outcome = Run(row.chunk);
    EXPECT_EQ(outcome.ok, !row.error) << outcome.text;
    if (row.error) {
        EXPECT_EQ(outcome.text.rfind(row.expected, 0), 0u) << outcome.text;
    } else {
        EXPECT_EQ(outcome.text, row.expected);
    }
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    GatewaySettings, UpdateBindingRows,
    ::testing::Values(
        Row{"ConstantFixedAtRegistration", "return FixedDefine.NextGatewayState", "45"},
        Row{"CheckNextVersionStatic", "NetConst.GatewayState = 45 return FixedDefine.CheckNextVersion()",
            "true"},
        Row{"PortReadsBack", "NetConst.GATEWAY_PORT = 1234 return NetConst.GATEWAY_PORT", "1234"},
        Row{"ServerStateUrl",
            "NetConst.GATEWAY_HOST = 'gw.test' NetConst.GATEWAY_PORT = 77 "
            "return NetConst.GetServerStateUrl()",
            "https://gw.test:77?cmd=load_server?"},
        Row{"ProxyListOfUrlInfo",
            "local list = NetConst.ProxyList "
            "return list.Length .. ' ' .. type(list[0])",
            "1 userdata"},
        Row{"ProxyListAssignedBack",
            "local list = NetConst.ProxyList NetConst.ProxyList = { list[0], list[0] } "
            "return NetConst.ProxyList.Length",
            "2"},
        Row{"PortTakesNumbersOnly", "NetConst.GATEWAY_PORT = {}", "", true},
        Row{"ChooserInstNilBeforeWake", "return tostring(ServerChooseMgr.Inst)", "nil"},
        Row{"VersionMgrInstNilBeforeWake", "return tostring(VersionMgr.Inst)", "nil"},
        Row{"VersionResultsReadWrite",
            "VersionMgr.SERVER_MAINTAIN = 9 return VersionMgr.OK .. VersionMgr.ERROR .. "
            "VersionMgr.SERVER_MAINTAIN .. VersionMgr.NO_SERVERS",
            "0-192"},
        Row{"HomePageFromEdition", "return VersionMgr.GAME_HOME_PAGE", "https://www.edition.test/"}),
    RowName);

INSTANTIATE_TEST_SUITE_P(
    HashesAndPrefs, UpdateBindingRows,
    ::testing::Values(
        Row{"Md5OfText", "return HashUtil.CalcMD5('abc')", "900150983cd24fb0d6963f7d28e17f72"},
        Row{"Md5OfByteArray", "return HashUtil.CalcMD5(abcBytes)",
            "900150983cd24fb0d6963f7d28e17f72"},
        Row{"Md5OfEmptyText", "return HashUtil.CalcMD5('')", "d41d8cd98f00b204e9800998ecf8427e"},
        // Of the shared count only a string passes the text test, so a number fits neither.
        Row{"Md5OfNumberFitsNeither", "return HashUtil.CalcMD5(42)",
            "invalid arguments to method: HashUtil.CalcMD5", true},
        Row{"Md5OfBooleanFitsNeither", "return HashUtil.CalcMD5(true)",
            "invalid arguments to method: HashUtil.CalcMD5", true},
        Row{"BytesToStringKilo", "return HashUtil.BytesToString(1536)", "1.5KB"},
        Row{"BytesToString64Bit", "return HashUtil.BytesToString(1152921504606846976LL)", "1EB"},
        Row{"PrefsUnnamedNumber",
            "local p = DramSel.CarvoskRuntime.DMFileChecker.Prefs.IntToEnum(3) "
            "return tostring(p == DramSel.CarvoskRuntime.DMFileChecker.Prefs.IntToEnum(3)) .. ' ' "
            ".. tostring(p == DramSel.CarvoskRuntime.DMFileChecker.Prefs.Max)",
            "true false"},
        Row{"SavePrefsRefusesNumber",
            "DramSel.CarvoskRuntime.DMFileChecker.New('CV'):SavePrefs(1)", "", true},
        Row{"SavePrefsStores",
            "local C = DramSel.CarvoskRuntime.DMFileChecker local c = C.New('CV') "
            "c:SavePrefs(C.Prefs.Min) "
            "return tostring(c:IsMinPrefs()) .. ' ' .. tostring(c:GetPrefs() == C.Prefs.Min) "
            ".. ' ' .. tostring(C.IsHavePrefsByGroupName('CV'))",
            "true true true"},
        Row{"CheckFinishedReadWrite",
            "local c = DramSel.CarvoskRuntime.DMFileChecker.New('CV') c.IsCheckFinished = true "
            "return c.IsCheckFinished",
            "true"},
        Row{"DownloadStateValues",
            "local S = DramSel.CarvoskRuntime.DownloadState "
            "return tostring(S.IntToEnum(7) == S.UpdateFailure)",
            "true"},
        Row{"OtherGroupsName", "return DramSel.CarvoskRuntime.GroupOtherHelper.MangaGroupName",
            "MANGA"},
        Row{"SetGroupPrefsByName",
            "local R = DramSel.CarvoskRuntime "
            "R.GroupHelper.SetGroupPrefsByName('MAP', R.DMFileChecker.Prefs.Max) "
            "return tostring(R.GroupHelper.GetGroupPrefsByName('MAP') == R.DMFileChecker.Prefs.Max)",
            "true"},
        Row{"CreateArrNeedsTable",
            "return DramSel.CarvoskRuntime.GroupHelper.CreateArrByLuaFileList('g', 'a')", "",
            true}),
    RowName);

INSTANTIATE_TEST_SUITE_P(
    GroupsAndUpdater, UpdateBindingRows,
    ::testing::Values(
        Row{"LineInfoText", "return DramSel.CarvoskRuntime.DownloadMgr.CheckLineInfo('a,b,c')",
            "true"},
        Row{"LineInfoArray",
            "return DramSel.CarvoskRuntime.DownloadMgr.CheckLineInfo({ 'a', 'b', 'c' })", "true"},
        Row{"LineInfoEmptyField",
            "return DramSel.CarvoskRuntime.DownloadMgr.CheckLineInfo('a,,c')", "false"},
        Row{"ManagerReachesBaseMembers",
            "local M = DramSel.CarvoskRuntime.DownloadMgr "
            "return type(M.GetCurrentServer) .. ' ' .. type(M.OnError) .. ' ' .. type(M.UpdateD)",
            "function function function"},
        Row{"UpdaterIsOneInstance",
            "local U = DramSel.CarvoskRuntime.CarvoskUpdater "
            "U.Inst.IsAllowed = false local seen = U.New().IsAllowed U.Inst.IsAllowed = true "
            "return tostring(seen) .. ' ' .. tostring(U.Inst.IsAllowed)",
            "false true"},
        Row{"FileListOfNumber", "DramSel.CarvoskRuntime.CarvoskUpdater.Inst:GetFileList(42)",
            "invalid arguments to method: DramSel.CarvoskRuntime.CarvoskUpdater.GetFileList",
            true},
        Row{"FileListOfNilTakesManagers",
            "return DramSel.CarvoskRuntime.CarvoskUpdater.Inst:GetFileList(nil).Length", "0"},
        Row{"StartUpdateWithoutRecord", "DramSel.CarvoskRuntime.CarvoskUpdater.Inst:StartUpdate()",
            "invalid arguments to method: DramSel.CarvoskRuntime.CarvoskUpdater.StartUpdate", true},
        Row{"VersionParts",
            "local v = System.Version.New(1, 2, 3) "
            "return v.major .. v.minor .. v.build .. v.revision .. ' ' .. v:ToString()",
            "123-1 1.2.3"},
        Row{"VersionManagerQueryPublished",
            "return type(VersionMgr.FetchVersion) .. ' ' .. type(VersionMgr.GetChannelId) .. ' ' "
            ".. type(DramSel.CarvoskRuntime.Carvosk.StartHotfix)",
            "function function function"},
        Row{"NoInstanceBeforeWake", "return tostring(DramSel.CarvoskRuntime.Carvosk.Inst)", "nil"},
        Row{"ReadOnlyInstKeepsNil",
            "local C = DramSel.CarvoskRuntime.Carvosk "
            "local ok, e = pcall(function() C.Inst = 5 end) "
            "return tostring(ok) .. ' ' .. tostring(e):match('Inst is read%-only') .. ' ' .. "
            "tostring(C.Inst)",
            "false Inst is read-only nil"}),
    RowName);

INSTANTIATE_TEST_SUITE_P(
    DownloadLists, UpdateBindingRows,
    ::testing::Values(
        Row{"FourArguments",
            "return Velmorant.DownloadTool.DownloadListInfo.New('l', 'http://127.0.0.1/', 'd', "
            "{ { 'a', '1', '900150983cd24fb0d6963f7d28e17f72' } }).listName",
            "l"},
        Row{"FiveToSeven",
            "local L = Velmorant.DownloadTool.DownloadListInfo local f = function() end "
            "local a = L.New('a', 'u', 'd', {}, nil) local b = L.New('b', 'u', 'd', {}, nil, nil) "
            "local c = L.New('c', 'u', 'd', {}, nil, nil, nil) "
            "return a.listName .. b.listName .. c.listName",
            "abc"},
        Row{"ThreeArguments", "Velmorant.DownloadTool.DownloadListInfo.New('l', 'u', 'd')",
            "invalid arguments to ctor method: Velmorant.DownloadTool.DownloadListInfo.New",
            true},
        Row{"Exact64BitBytes",
            "local l = Velmorant.DownloadTool.DownloadListInfo.New('l', 'u', 'd', {}) "
            "l._downloadedBytes = 9007199254740993LL "
            "return tostring(l._downloadedBytes == 9007199254740993LL) .. ' ' .. type(l._downloadedBytes)",
            "true cdata"},
        Row{"UpdateInfoAddGroup",
            "local i = DramSel.CarvoskRuntime.CarvoskUpdateInfo.New() i.infoName = 'n' "
            "i:AddGroup('g', { 'a' }) return i.infoName",
            "n"}),
    RowName);

// The main groups' name list is the helper's own list: a script's change reaches the host.
TEST_F(UpdateBindings, GroupNameListIsTheHostsOwn) {
    auto& names = DramSel::CarvoskRuntime::GroupMainHelper::GroupNameListConfig;
    const auto saved = names;
    const Outcome outcome = Run(
        "local list = DramSel.CarvoskRuntime.GroupMainHelper.GetGroupNameList() "
        "list[1] = 'CHANGED' return DramSel.CarvoskRuntime.GroupMainHelper.GroupNameListConfig[1]");
    EXPECT_TRUE(outcome.ok) << outcome.text;
    EXPECT_EQ(outcome.text, "CHANGED");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1], "CHANGED");
    names = saved;
}

// A static setter takes its value from position 2, after the class table.
TEST_F(UpdateBindings, StaticSettersReachTheHost) {
    EXPECT_TRUE(Run("NetConst.GATEWAY_PORT = 1234 NetConst.INIT_GATEWAY_HOST = '127.0.0.1'").ok);
    EXPECT_EQ(NetConst::GATEWAY_PORT(), 1234);
    EXPECT_EQ(NetConst::INIT_GATEWAY_HOST(), "127.0.0.1");
    EXPECT_TRUE(Run("ServerChooseMgr.SERVER_SAVE_KEY = 'k2'").ok);
    EXPECT_EQ(ServerChooseMgr::SERVER_SAVE_KEY, "k2");
    ServerChooseMgr::SERVER_SAVE_KEY = server_choose_texts::kServerSaveKey;
}

// The proxy list assigned back holds the host's own entries.
TEST_F(UpdateBindings, ProxyListAssignedBackKeepsEntries) {
    const auto first = NetConst::ProxyList().at(0);
    ASSERT_TRUE(Run("local l = NetConst.ProxyList NetConst.ProxyList = { l[0], l[0] }").ok);
    ASSERT_EQ(NetConst::ProxyList().size(), 2u);
    EXPECT_EQ(NetConst::ProxyList()[1], first);
    EXPECT_EQ(first->host, "192.0.2.10");
}

// A read-only instance variable keeps the host's value when a script assigns it.
TEST_F(UpdateBindings, AssigningInstChangesNothing) {
    EXPECT_FALSE(Run("VersionMgr.Inst = 1").ok);
    EXPECT_EQ(VersionMgr::Inst(), nullptr);
    EXPECT_EQ(Run("return tostring(VersionMgr.Inst)").text, "nil");
}

// The 64-bit byte count reaches the host exactly.
TEST_F(UpdateBindings, ByteCountExactOnTheHost) {
    ASSERT_TRUE(Run("__list = Velmorant.DownloadTool.DownloadListInfo.New('l', 'u', 'd', {}) "
                    "__list._downloadedBytes = 9007199254740993LL")
                    .ok);
    lua_getglobal(state.L(), "__list");
    auto list =
        engine::LuaStack<std::shared_ptr<Velmorant::DownloadTool::DownloadListInfo>>::Check(
            state.L(), -1);
    lua_pop(state.L(), 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->_downloadedBytes, (int64_t{1} << 53) + 1);
}

// A script task given under either name is one command of the queue, resumed once per frame;
// the second waits for the first.
TEST_F(UpdateBindings, ScriptTasksStepOncePerFrameUnderBothNames) {
    KVRS::Rendering::TimerMgr::Initialize();
    KVRS::Rendering::CommandQueue::instance().Clear();
    ASSERT_TRUE(Run("steps = 0 local H = Velmorant.HotfixDllTool.HotfixDllHelper "
                    "local task = function() for i = 1, 3 do steps = steps + 1 coroutine.yield() end end "
                    "H.StartCoroutine(coroutine.create(task)) H.StartRoutine(coroutine.create(task))")
                    .ok);
    std::vector<int> seen;
    for (int frame = 0; frame < 12; ++frame) {
        engine::FrameLoop::Step(1.0f / 60.0f);
        seen.push_back(std::stoi(Run("return steps").text));
    }
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_LE(seen[i] - seen[i - 1], 1) << "frame " << i;
    }
    EXPECT_EQ(seen.back(), 6);
    const Outcome refused = Run("Velmorant.HotfixDllTool.HotfixDllHelper.StartCoroutine(42)");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.text.find("resumable task"), std::string::npos) << refused.text;
    KVRS::Rendering::CommandQueue::instance().Clear();
}

}  // namespace
