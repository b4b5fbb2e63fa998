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
#include "host/patch/downloads/MultiFileDownloader.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/groups/GroupMainHelper.h"
#include "host/patch/prefs/DMFileChecker.h"
#include "host/patch/version/NetConst.h"
#include "host/patch/version/ServerChooseMgr.h"
#include "host/registry/LuaBinder.h"
#include "host/render/CommandQueue.h"
#include "host/render/TimerMgr.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/SceneObject.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "tests/version/VersionTestSupport.h"

namespace {

// One row becomes one test. With `error` set, the chunk must fail and `expected` need only be the
// start of the message, so an empty text accepts any error; otherwise the result must match in
// full.
struct Row {
    const char* name;
    const char* chunk;     // a function body; its result is compared as text
    const char* expected;  // that text, or the start of the error's text
    bool error = false;
};

// GoogleTest finds this overload through the argument's namespace and prints the chunk as the
// parameter instead of the struct's bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.chunk;
}

// Each test gets its own Lua state with the registry bound into it. The host classes' static
// values are not part of that state, which is why some tests below save such a value and put it
// back.
class UpdateBindings : public version_test::VersionTest {
protected:
    UpdateBindings() {
        DelegateFactory::Init();
        LuaBinder::Bind(&state);
        // A host byte array with the same three bytes as the text 'abc'. The hash rows pass one
        // and then the other and expect the same digest, though the arguments reach different
        // overloads.
        engine::LuaStack<std::vector<uint8_t>>::Push(state.L(), {'a', 'b', 'c'});
        lua_setglobal(state.L(), "abcBytes");
    }

    // `text` is the body's first result after a success and the error's message after a failure,
    // in both cases passed through tostring, so no result reads as "nil".
    struct Outcome {
        bool ok;
        std::string text;
    };
    Outcome Run(const std::string& body) {
        // The body is pasted into a function, so it may use `return` and its locals end with the
        // call, while globals such as `mgr` or `task` stay for the next Run. It must not end in a
        // Lua line comment, which would swallow the closing "end)". pcall turns a raised error
        // into a plain result, and results after the first are dropped.
        state.DoString("__ok, __out = pcall(function() " + body + " end); __out = tostring(__out)");
        lua_getglobal(state.L(), "__ok");
        const bool ok = lua_toboolean(state.L(), -1);
        lua_getglobal(state.L(), "__out");
        // Copied into a std::string before the pop, because Lua owns the characters and the next
        // Run overwrites the global that keeps them alive.
        std::string text = lua_tostring(state.L(), -1);
        lua_pop(state.L(), 2);
        return {ok, text};
    }

    // As a member of the derived fixture the state is destroyed before the base fixture's members.
    engine::LuaState state;
};

// Adds the row parameter for the table-driven tests; the tests written out one by one use the
// plain fixture.
class UpdateBindingRows : public UpdateBindings, public ::testing::WithParamInterface<Row> {};

TEST_P(UpdateBindingRows, GiveTheirResultOrError) {
    const Row& row = GetParam();
    const Outcome outcome = Run(row.chunk);
    // Checked first and without stopping, so a chunk that fails unexpectedly shows its error text
    // as well as the mismatch below.
    EXPECT_EQ(outcome.ok, !row.error) << outcome.text;
    if (row.error) {
        // rfind from position 0 can match only at the start, which makes this a prefix test;
        // whatever follows in the message is left open.
        EXPECT_EQ(outcome.text.rfind(row.expected, 0), 0u) << outcome.text;
    } else {
        EXPECT_EQ(outcome.text, row.expected);
    }
}

// GoogleTest needs parameter names that are unique within an instantiation and made of letters,
// digits and underscores, so new rows have to keep to that.
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

// Static values read and written through their class tables. In VersionResultsReadWrite the text
// "0-192" is four numbers joined: OK 0, ERROR -1, the 9 just assigned and NO_SERVERS 2. ProxyList
// behaves as an array object, with Length and an index from 0, yet accepts a plain Lua table when
// assigned. The Inst rows expect nil because no chooser or version manager has been created.
// PortTakesNumbersOnly has an empty expected text, so only the failure itself is required.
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

// For BytesToString, 1536 / 1024 gives 1.5, and 1152921504606846976 is 2^60, passed as a 64-bit
// integer through the LL suffix. In CompareFillsTheListsAndGivesTheMap `u` starts with a stale
// entry and still ends with one, so the call replaces old contents: it then holds 'a' with 'y'
// from the third list, `d` holds 'gone', and the returned map has two entries, its 'a' keeping
// 'x'. Expected text "1ay 1gone 2x" is those three parts in turn. IntToEnum(3) shows that a number
// without a named value still gives an object equal to another of the same number.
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
        Row{"CompareFillsTheListsAndGivesTheMap",
            "local G = System.Collections.Generic "
            "local d, u = G.List_strings.New(), G.List_strings.New() u:Add({ 'stale' }) "
            "local m = HashUtil.Compare({ 'a,1,x' }, { 'a,1,x', 'gone,1,g' }, { 'a,2,y' }, 'c', d, u) "
            "return u.Count .. u[0][0] .. u[0][2] .. ' ' .. d.Count .. d[0][0] .. ' ' .. m.Count .. "
            "m['a'][2]",
            "1ay 1gone 2x"},
        Row{"CompareNeedsItsLists",
            "HashUtil.Compare({}, {}, {}, 'c', nil, nil)",
            "Object reference not set to an instance of an object.", true},
        Row{"CreateArrNeedsTable",
            "return DramSel.CarvoskRuntime.GroupHelper.CreateArrByLuaFileList('g', 'a')", "",
            true}),
    RowName);

// GetFileList is tried with each kind of argument because several overloads share a count: nil and
// a list object go to the managers' overload, a plain table to the names' one, and a number fits
// neither. UpdaterIsOneInstance sets IsAllowed to false through Inst and reads false through
// New(), then sets it back to true. In VersionParts, "123-1" is 1, 2, 3 and a revision of -1 for
// the part not given, which ToString leaves out. ReadOnlyInstKeepsNil matches 'read%-only' because
// a bare hyphen is a repetition sign in Lua patterns.
INSTANTIATE_TEST_SUITE_P(
    GroupsAndUpdater, UpdateBindingRows,
    ::testing::Values(
        // An instance member: called on no object it fails as with a missing object.
        Row{"LineInfoOnNoObject",
            "return DramSel.CarvoskRuntime.DownloadMgr.CheckLineInfo(nil, 'a,b,c')",
            "Object reference not set to an instance of an object.", true},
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
            "return DramSel.CarvoskRuntime.CarvoskUpdater.Inst:GetFileList(nil).Count", "0"},
        // A table fails the managers' list test, so it reaches the name array's overload.
        Row{"FileListOfTableTakesNames",
            "local U = DramSel.CarvoskRuntime.CarvoskUpdater.Inst "
            "return U:GetFileList({ 'NO_SUCH_GROUP' }).Count", "0"},
        Row{"FileListOfManagersListObject",
            "local l = System.Collections.Generic.List_DramSel_CarvoskRuntime_DownloadMgr.New() "
            "l:Add(nil) return DramSel.CarvoskRuntime.CarvoskUpdater.Inst:GetFileList(l).Count",
            "0"},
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

// A nil passed explicitly still counts as an argument, so FiveToSeven reaches three different
// counts. 9007199254740993 is 2^53 + 1, which a Lua number cannot hold, hence the cdata type. In
// the dictionary row "nil2atruefalse" reads: no dictionary before AddGroup, two entries after a
// direct write of 'h', 'a' as the first file of 'g', the same object on a second read, and an
// error on adding 'h' again. The first NextFileInfo row counts 'm1' as done and hands out the
// second file, leaving none; the other gets nil while 'm1' is in flight, yet still has files.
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
        Row{"UpdateInfoAddGroupShowsInItsDictionary",
            "local i = DramSel.CarvoskRuntime.CarvoskUpdateInfo.New() "
            "local before = tostring(i.groupFileDict) i:AddGroup('g', { 'a' }) "
            "local d = i.groupFileDict d['h'] = { 'b', 'c' } "
            "local ok = pcall(function() i:AddGroup('h', {}) end) "
            "return before .. d.Count .. d['g'][0] .. tostring(d == i.groupFileDict) .. tostring(ok)",
            "nil2atruefalse"},
        Row{"NewTakesAListObject",
            "local l = System.Collections.Generic.List_strings.New() "
            "l:Add({ 'a', '1', '900150983cd24fb0d6963f7d28e17f72' }) "
            "return Velmorant.DownloadTool.DownloadListInfo.New('l', 'u', 'd', l)._totalCount",
            "1"},
        Row{"NextFileInfoFinishesWhatTheSetNames",
            "local G = System.Collections.Generic "
            "local l = Velmorant.DownloadTool.DownloadListInfo.New('l', 'http://127.0.0.1/', 'd', "
            "{ { 'a', '1', 'm1' }, { 'b', '2', 'm2' } }) "
            "local done = G.HashSet_string.New() done:Add('m1') "
            "local f = l:NextFileInfo(done, G.Dictionary_string_Velmorant_DownloadTool_DownloadListInfo.New()) "
            "return type(f) .. l._successCount .. tostring(l:HasFilesToDownload())",
            "userdata1false"},
        Row{"NextFileInfoWaitsForAnMd5InFlight",
            "local G = System.Collections.Generic "
            "local l = Velmorant.DownloadTool.DownloadListInfo.New('l', 'http://127.0.0.1/', 'd', "
            "{ { 'a', '1', 'm1' } }) "
            "local flying = G.Dictionary_string_Velmorant_DownloadTool_DownloadListInfo.New() "
            "flying['m1'] = l "
            "return tostring(l:NextFileInfo(G.HashSet_string.New(), flying)) .. tostring(l:HasFilesToDownload())",
            "niltrue"},
        Row{"UpdateInfoAddGroup",
            "local i = DramSel.CarvoskRuntime.CarvoskUpdateInfo.New() i.infoName = 'n' "
            "i:AddGroup('g', { 'a' }) return i.infoName",
            "n"}),
    RowName);

// The main groups' name list is the helper's own list: a script's change reaches the host.
TEST_F(UpdateBindings, GroupNameListIsTheHostsOwn) {
    auto& names = DramSel::CarvoskRuntime::GroupMainHelper::GroupNameListConfig;
    // `auto` drops the reference, so this is a copy of the static list; it is put back at the end
    // because the list outlives this test's Lua state.
    const auto saved = names;
    // Written through the list the function returns and read back through the variable, so both
    // must lead to one object. Script index 1 is the second element, as in C++.
    const Outcome outcome = Run(
        "local list = DramSel.CarvoskRuntime.GroupMainHelper.GetGroupNameList() "
        "list[1] = 'CHANGED' return DramSel.CarvoskRuntime.GroupMainHelper.GroupNameListConfig[1]");
    EXPECT_TRUE(outcome.ok) << outcome.text;
    EXPECT_EQ(outcome.text, "CHANGED");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1], "CHANGED");
    names = saved;
}

// A group's lists, map and internals are the host's own: a script's change is the group's, and a
// list a script set to nil fails the next host use as a missing object, leaving the group as
// it was.
TEST_F(UpdateBindings, GroupInternalsByReferenceAndSetToNil) {
    using DramSel::CarvoskRuntime::DownloadMgr;
    using DramSel::CarvoskRuntime::DownloadState;
    auto object = engine::SceneObject::Create("DEFAULT_RES");
    auto* group = object->AddComponent<DownloadMgr>();
    group->toUpdate = std::vector<std::vector<std::string>>{{"a", "1", "m1"}, {"b", "2", "m2"}};
    // The map is an optional member, so emplace creates it before the first line goes in. The
    // script later finds that line under 'c', its first field.
    group->cachedHashMap.emplace().Set(std::make_shared<const DramSel::CarvoskRuntime::HashListLine>(
        DramSel::CarvoskRuntime::HashListLine{"c", "3", "m3"}));
    // A known starting state, so that the check after the failed UpdateD can show it was not
    // changed.
    group->state = DownloadState::CheckToUpdate;
    engine::LuaStack<DownloadMgr*>::Push(state.L(), group);
    lua_setglobal(state.L(), "mgr");

    // The expected "a1true3nilnilnilnil" reads: the first file's name, one entry left after
    // RemoveAt(0), two reads of toUpdate giving equal objects, field 1 of the line under 'c', and
    // four members that hold nothing.
    Outcome read = Run(
        "local list = mgr.toUpdate local first = list[0][0] list:RemoveAt(0) "
        "mgr.cachedHashMap['d'] = { 'd', '4', 'm4' } "
        "return first .. list.Count .. tostring(list == mgr.toUpdate) .. mgr.cachedHashMap['c'][1] "
        ".. tostring(mgr.toDelete) .. tostring(mgr.webRequest) .. tostring(mgr._cachedStreamWriter) "
        ".. tostring(mgr.GroupData)");
    EXPECT_TRUE(read.ok) << read.text;
    EXPECT_EQ(read.text, "a1true3nilnilnilnil");
    // The removal must show in the host's own list. The ASSERT lines come first because the
    // optional is dereferenced and indexed right after.
    ASSERT_TRUE(group->toUpdate);
    ASSERT_EQ(group->toUpdate->size(), 1u);
    EXPECT_EQ((*group->toUpdate)[0][0], "b");
    EXPECT_TRUE(group->cachedHashMap->Contains("d"));

    // An entry's first field has to equal the key it is stored under; 'not e' under 'e' is refused
    // with an error.
    const Outcome badEntry = Run("mgr.cachedHashMap['e'] = { 'not e', '1', 'm' }");
    EXPECT_FALSE(badEntry.ok);
    EXPECT_NE(badEntry.text.find("key as path"), std::string::npos) << badEntry.text;

    // Assigning nil leaves the host's optional without a list, which is not the same as an empty
    // list: UpdateD then raises the missing-object error.
    const Outcome cleared = Run("mgr.toUpdate = nil mgr:UpdateD()");
    EXPECT_FALSE(cleared.ok);
    EXPECT_NE(cleared.text.find("Object reference not set to an instance of an object."),
              std::string::npos)
        << cleared.text;
    EXPECT_FALSE(group->toUpdate);
    EXPECT_EQ(group->state, DownloadState::CheckToUpdate);

    // toDelete read as nil above, so this hands over a missing list from a member instead of a
    // literal nil.
    const Outcome rewrite = Run("mgr:RewriteHashFile(mgr.toDelete, nil)");
    EXPECT_FALSE(rewrite.ok);
    EXPECT_NE(rewrite.text.find("Object reference not set"), std::string::npos) << rewrite.text;

    // After being set to nil the member takes a plain Lua table again, and the host sees a new
    // list. SetV's three-part version shows on the host through its last part, build 3.
    EXPECT_TRUE(Run("mgr:SetV(System.Version.New(1, 2, 3), 'e') mgr.toUpdate = { { 'x', '1', 'm' } }").ok);
    ASSERT_TRUE(group->serverVersion);
    EXPECT_EQ(group->serverVersion->build, 3);
    EXPECT_EQ(group->remoteHashFileName, "e");
    ASSERT_TRUE(group->toUpdate);
    EXPECT_EQ((*group->toUpdate)[0][0], "x");
    engine::Object::DestroyImmediate(object.get());
}

// OnError left without its last argument switches the line, so the next base is the next CDN
// address's; of GetFileList's count of two a manager takes the first overload and a name with a
// table the (string, string array) one.
TEST_F(UpdateBindings, GroupDefaultsAndOverloadsOnARealGroup) {
    using DramSel::CarvoskRuntime::DownloadMgr;
    auto object = engine::SceneObject::Create("DEFAULT_RES");
    auto* group = object->AddComponent<DownloadMgr>();
    // Two addresses are needed: the first GetCurrentServer must contain '/a/', and after OnError
    // has moved on the next one must contain '/b/'.
    group->cdnURLArr = std::make_shared<std::vector<std::string>>(
        std::vector<std::string>{"http://127.0.0.1:1/a/", "http://127.0.0.1:1/b/"});
    // Two entries make the manager overload return 2, while the name overload returns 0, so the
    // counts tell the two apart.
    group->toUpdate = std::vector<std::vector<std::string>>{{"x", "1", "m"}, {"y", "2", "n"}};
    engine::LuaStack<DownloadMgr*>::Push(state.L(), group);
    lua_setglobal(state.L(), "mgr");
    // The fourth argument of find asks for plain text, so no character of the address is read as a
    // pattern. "truetrue true 2 0" joins both address checks, OnError's result and the two counts.
    // Clear comes after those counts are stored in `r`, because the updater is a shared instance
    // and should not carry this group on.
    const Outcome outcome = Run(
        "local s1 = mgr:GetCurrentServer() local again = mgr:OnError('k') "
        "local s2 = mgr:GetCurrentServer() local U = DramSel.CarvoskRuntime.CarvoskUpdater.Inst "
        "local r = tostring(s1:find('/a/', 1, true) ~= nil) .. tostring(s2:find('/b/', 1, true) "
        "~= nil) .. ' ' .. tostring(again) .. ' ' .. U:GetFileList(mgr, true).Count .. ' ' .. "
        "U:GetFileList('g', { 'a' }).Count U:Clear() return r");
    EXPECT_TRUE(outcome.ok) << outcome.text;
    EXPECT_EQ(outcome.text, "truetrue true 2 0");
    // The text overload first, then the array one, for the same count.
    const Outcome lines = Run(
        "return tostring(mgr:CheckLineInfo('a,b,c')) .. tostring(mgr:CheckLineInfo({ 'a', 'b', "
        "'c' })) .. tostring(mgr:CheckLineInfo('a,,c')) .. tostring(mgr:CheckLineInfo({ 'a', '' "
        "}))");
    EXPECT_TRUE(lines.ok) << lines.text;
    EXPECT_EQ(lines.text, "truetruefalsefalse");
    engine::Object::DestroyImmediate(object.get());
}

// The routine VerifyResources returns is a task StartCoroutine runs, once; it keeps its group
// alive while it runs.
TEST_F(UpdateBindings, VerifyResourcesTaskRunsToItsUnbrokenCallback) {
    using DramSel::CarvoskRuntime::DownloadMgr;
    KVRS::Rendering::TimerMgr::Initialize();
    // The queue is one shared instance, so it is emptied before the test and again after it;
    // otherwise commands from one test could run in the frames of another.
    KVRS::Rendering::CommandQueue::instance().Clear();
    auto object = engine::SceneObject::Create("DEFAULT_RES");
    auto* group = object->AddComponent<DownloadMgr>();
    engine::LuaStack<DownloadMgr*>::Push(state.L(), group);
    lua_setglobal(state.L(), "mgr");
    // `unbroken` and `task` are globals on purpose, since the later Run calls read them; `H` is
    // needed only here and stays local.
    ASSERT_TRUE(Run("unbroken = false local H = Velmorant.HotfixDllTool.HotfixDllHelper "
                    "task = mgr:VerifyResources({ 'a' }, nil, function() unbroken = true end, "
                    "function(answer, size) end, function(p) end, function() end) "
                    "H.StartCoroutine(task)")
                    .ok);
    // The same task is offered under the other function name and is still refused, so the started
    // mark belongs to the task and not to the way it was started.
    const Outcome again = Run("Velmorant.HotfixDllTool.HotfixDllHelper.StartRoutine(task)");
    EXPECT_FALSE(again.ok);
    EXPECT_NE(again.text.find("started before"), std::string::npos) << again.text;
    // Starting the task must not call back at once: the flag is still false until the frames below
    // have been stepped.
    EXPECT_EQ(Run("return unbroken").text, "false");
    for (int frame = 0; frame < 3; ++frame) {
        engine::FrameLoop::Step(1.0f / 60.0f);
    }
    EXPECT_EQ(Run("return unbroken").text, "true");
    KVRS::Rendering::CommandQueue::instance().Clear();
    engine::Object::DestroyImmediate(object.get());
}

// StartUpdate's overloads, told apart by what each hands the downloader: lists with nothing to
// fetch are logged by name and finished at once, so the record's name shows which overload ran
// and the all-files callback shows that the arguments after the record arrived.
TEST_F(UpdateBindings, StartUpdateTakesTheRecordOrTheListThenCountsTheCallbacks) {
    auto object = engine::SceneObject::Create("downloader");
    object->AddComponent<Velmorant::DownloadTool::MultiFileDownloader>();
    // Five calls with one to four arguments. The first two differ only in the type of their single
    // argument, so the type decides between them; the others differ by count. Only the last two
    // pass a completion callback, and `seen` is created just before the counted calls.
    ASSERT_TRUE(Run("local R = DramSel.CarvoskRuntime local U = R.CarvoskUpdater.Inst "
                    "local info = R.CarvoskUpdateInfo.New() info.infoName = 'record' "
                    "U:StartUpdate(info) "
                    "U:StartUpdate(Velmorant.DownloadTool.DownloadListInfo.New('list', 'u', 'd', {})) "
                    "seen = {} "
                    "U:StartUpdate(info, nil) "
                    "U:StartUpdate(info, nil, function(ok) seen[#seen + 1] = tostring(ok) end) "
                    "U:StartUpdate(info, nil, function(ok) seen[#seen + 1] = tostring(ok) end, "
                    "              function() end)")
                    .ok);
    std::vector<std::string> lists;
    for (const std::string& line : Infos()) {
        if (line.starts_with("multifiledownloader do not add listinfo : ")) {
            // Keeps what follows the first " : ", so a line ending in "listinfo : record" gives
            // "record". The names stay in call order, which the comparison below relies on.
            lists.push_back(line.substr(line.find(" : ") + 3));
        }
    }
    EXPECT_EQ(lists, (std::vector<std::string>{"record", "list", "record", "record", "record"}));
    // Two callbacks, each called with true: they ran during the StartUpdate calls, as no frame is
    // stepped in this test.
    EXPECT_EQ(Run("return table.concat(seen, ' ')").text, "true true");
    engine::Object::DestroyImmediate(object.get());
}

// A module load asked for by a script is queued: it starts on a later frame, not in the call.
TEST_F(UpdateBindings, HotfixLoadFromAScriptRunsOnALaterFrame) {
    KVRS::Rendering::TimerMgr::Initialize();
    KVRS::Rendering::CommandQueue::instance().Clear();
    // The path is pasted between single quotes in the chunk, so it must hold no quote or
    // backslash.
    const std::string dir = temp.path() + "/data/AssetBundles/hotfix";
    ASSERT_TRUE(
        Run("Velmorant.HotfixDllTool.HotfixDllHelper.LoadHotfixDLL('" + dir + "', { 'gone.so' })")
            .ok);
    // Counts afresh on each call, because `messages` grows while frames are stepped. Only the
    // start of the text is compared, so the outcome of the load does not matter.
    auto loads = [&] {
        int count = 0;
        for (const auto& message : messages) {
            count += message.text.rfind("load hotfix dll", 0) == 0 ? 1 : 0;
        }
        return count;
    };
    // Nothing may have been logged inside the script's call itself; this has to be checked before
    // the first step.
    EXPECT_EQ(loads(), 0);
    // Stops at the first frame that logs a load and gives up after four, so the test does not fix
    // the exact frame.
    for (int frame = 0; frame < 4 && loads() == 0; ++frame) {
        engine::FrameLoop::Step(1.0f / 60.0f);
    }
    EXPECT_GT(loads(), 0);
    KVRS::Rendering::CommandQueue::instance().Clear();
}

// A static setter takes its value from position 2, after the class table.
TEST_F(UpdateBindings, StaticSettersReachTheHost) {
    // The values are read back through the host's own accessors, not through the script, so a
    // setter that only stored the value in the class table would be caught.
    EXPECT_TRUE(Run("NetConst.GATEWAY_PORT = 1234 NetConst.INIT_GATEWAY_HOST = '127.0.0.1'").ok);
    EXPECT_EQ(NetConst::GATEWAY_PORT(), 1234);
    EXPECT_EQ(NetConst::INIT_GATEWAY_HOST(), "127.0.0.1");
    EXPECT_TRUE(Run("ServerChooseMgr.SERVER_SAVE_KEY = 'k2'").ok);
    EXPECT_EQ(ServerChooseMgr::SERVER_SAVE_KEY, "k2");
    // Puts the static key back to its usual text, so that later tests do not save under 'k2'.
    ServerChooseMgr::SERVER_SAVE_KEY = server_choose_texts::kServerSaveKey;
}

// The proxy list assigned back holds the host's own entries.
TEST_F(UpdateBindings, ProxyListAssignedBackKeepsEntries) {
    // Read before the script replaces the list, so there is an entry from the old list to compare
    // with.
    const auto first = NetConst::ProxyList().at(0);
    ASSERT_TRUE(Run("local l = NetConst.ProxyList NetConst.ProxyList = { l[0], l[0] }").ok);
    ASSERT_EQ(NetConst::ProxyList().size(), 2u);
    // Index 1 exists only in the new list. Finding the old entry there shows that the script's
    // l[0] came back as that entry in both places.
    EXPECT_EQ(NetConst::ProxyList()[1], first);
    EXPECT_EQ(first->host, "192.0.2.10");
}

// A read-only instance variable keeps the host's value when a script assigns it.
TEST_F(UpdateBindings, AssigningInstChangesNothing) {
    // The assignment raises an error instead of being ignored, and afterwards both sides are
    // checked: the host still has no instance and the script still reads nil.
    EXPECT_FALSE(Run("VersionMgr.Inst = 1").ok);
    EXPECT_EQ(VersionMgr::Inst(), nullptr);
    EXPECT_EQ(Run("return tostring(VersionMgr.Inst)").text, "nil");
}

// The 64-bit byte count reaches the host exactly.
TEST_F(UpdateBindings, ByteCountExactOnTheHost) {
    // `__list` is a global so that the object is still there to fetch once the chunk has ended.
    ASSERT_TRUE(Run("__list = Velmorant.DownloadTool.DownloadListInfo.New('l', 'u', 'd', {}) "
                    "__list._downloadedBytes = 9007199254740993LL")
                    .ok);
    lua_getglobal(state.L(), "__list");
    // The shared pointer taken here keeps the record usable after the pop removes the Lua value
    // from the stack.
    auto list =
        engine::LuaStack<std::shared_ptr<Velmorant::DownloadTool::DownloadListInfo>>::Check(
            state.L(), -1);
    lua_pop(state.L(), 1);
    ASSERT_NE(list, nullptr);
    // 2^53 + 1 is the first whole number a double cannot represent; had the value passed through
    // one, it would arrive as 2^53. The one is shifted as int64_t, since a plain int is too
    // narrow.
    EXPECT_EQ(list->_downloadedBytes, (int64_t{1} << 53) + 1);
}

// A script task given under either name is one command of the queue, resumed once per frame;
// the second waits for the first.
TEST_F(UpdateBindings, ScriptTasksStepOncePerFrameUnderBothNames) {
    KVRS::Rendering::TimerMgr::Initialize();
    KVRS::Rendering::CommandQueue::instance().Clear();
    // Two separate coroutines are made from one function, and each adds three to the same counter,
    // so the total must reach 6.
    ASSERT_TRUE(Run("steps = 0 local H = Velmorant.HotfixDllTool.HotfixDllHelper "
                    "local task = function() for i = 1, 3 do steps = steps + 1 coroutine.yield() end end "
                    "H.StartCoroutine(coroutine.create(task)) H.StartRoutine(coroutine.create(task))")
                    .ok);
    std::vector<int> seen;
    // A coroutine takes four resumes, three that add and yield and one that returns. Two in a row
    // need eight, so twelve frames leave room for starting them.
    for (int frame = 0; frame < 12; ++frame) {
        engine::FrameLoop::Step(1.0f / 60.0f);
        seen.push_back(std::stoi(Run("return steps").text));
    }
    for (size_t i = 1; i < seen.size(); ++i) {
        // If both ran side by side, or one were resumed twice in a frame, some frame would add 2.
        EXPECT_LE(seen[i] - seen[i - 1], 1) << "frame " << i;
    }
    EXPECT_EQ(seen.back(), 6);
    // A plain number is neither a coroutine nor a host task, and the error says that a resumable
    // task is expected.
    const Outcome refused = Run("Velmorant.HotfixDllTool.HotfixDllHelper.StartCoroutine(42)");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.text.find("resumable task"), std::string::npos) << refused.text;
    KVRS::Rendering::CommandQueue::instance().Clear();
}

}  // namespace
