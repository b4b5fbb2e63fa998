// The generic collections after the registry pass, in real LuaJIT: each kind's members, their
// errors, the walks, and the by-reference rule (a script's change is the host's and back).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RegistryFixture.h"
#include "platform/core/Collections.h"
#include "platform/lua/LuaStack.h"

namespace {

namespace gen = System::Collections::Generic;

// One script case. On success the whole result must equal expected; on failure a part is enough,
// because Lua puts the chunk's position in front of an error message.
struct Row {
    const char* name;
    const char* body;      // a function body; its result is compared as text
    const char* expected;  // that text, or a part of the error's text
    bool error = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Row.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.body;
}

// Adds protected script calls and typed access to globals on top of the bound state.
class Collections : public RegistryFixture {
protected:
    struct Outcome {
        bool ok;
        std::string text;
    };
    // The body is spliced into a function under pcall, so a runtime error comes back as text
    // instead of leaving DoString. It needs its own return to give a value; without one the text
    // is "nil", and of several results only the first is kept. A syntax error is not caught, as
    // the chunk then never starts. Locals end with the call, but globals stay for later calls on
    // the same state.
    Outcome Try(const std::string& body) {
        state.DoString("local G = System.Collections.Generic "
                       "__ok, __out = pcall(function() " + body + " end) __out = tostring(__out)");
        lua_getglobal(state.L(), "__ok");
        const bool ok = lua_toboolean(state.L(), -1);
        lua_getglobal(state.L(), "__out");
        // Copied before the pop, because Lua guarantees the characters only while the value is on
        // the stack.
        std::string text = lua_tostring(state.L(), -1);
        lua_pop(state.L(), 2);
        return {ok, text};
    }
    // Setting the global pops the pushed value, so the stack ends as it began.
    template <class C>
    void SetGlobal(const char* name, const std::shared_ptr<C>& collection) {
        engine::LuaStack<std::shared_ptr<C>>::Push(state.L(), collection);
        lua_setglobal(state.L(), name);
    }
    // The returned shared pointer holds the collection itself, so it stays valid after the pop and
    // even if the script drops the global.
    template <class C>
    std::shared_ptr<C> GetGlobal(const char* name) {
        lua_getglobal(state.L(), name);
        auto collection = engine::LuaStack<std::shared_ptr<C>>::Check(state.L(), -1);
        lua_pop(state.L(), 1);
        return collection;
    }
};

// Shared by the three instantiations below, so lists, dictionaries and sets run through one test
// body.
class CollectionRows : public Collections, public ::testing::WithParamInterface<Row> {};

// GoogleTest builds a new fixture for each row, so no row sees globals or collections left by
// another.
TEST_P(CollectionRows, GiveTheirResultOrError) {
    const Row& row = GetParam();
    const Outcome outcome = Try(row.body);
    // The text is streamed so that an unexpected script error shows its message, not just a
    // mismatch of two booleans.
    EXPECT_EQ(outcome.ok, !row.error) << outcome.text;
    if (row.error) {
        EXPECT_NE(outcome.text.find(row.expected), std::string::npos) << outcome.text;
    } else {
        EXPECT_EQ(outcome.text, row.expected);
    }
}

// GoogleTest accepts only letters, digits and underscores here, and names must be unique within
// one instantiation.
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

// Indexes start at zero. In RemoveContainsClear the list a, b, a loses only its first a, leaving
// b, a; RemoveAt(0) then leaves one a, hence "1a" before the final 0. In ArrayElementsCopied the
// array read from the list is a copy: writing q into it leaves p in the list, and Contains
// compares arrays by content.
INSTANTIATE_TEST_SUITE_P(
    Lists, CollectionRows,
    ::testing::Values(
        Row{"AddCountIndexFromZero",
            "local l = G.List_string.New() l:Add('a') l:Add('b') l[1] = 'c' "
            "return l.Count .. #l .. l[0] .. l[1]",
            "22ac"},
        Row{"RemoveContainsClear",
            "local l = G.List_string.New() l:Add('a') l:Add('b') l:Add('a') "
            "local r = tostring(l:Remove('a')) .. tostring(l:Remove('x')) .. l[0] .. l[1] "
            "r = r .. tostring(l:Contains('a')) .. tostring(l:Contains('b')) "
            "l:RemoveAt(0) r = r .. l.Count .. l[0] l:Clear() return r .. l.Count",
            "truefalsebatruetrue1a0"},
        Row{"ReadPastTheEnd", "local l = G.List_string.New() l:Add('a') return l[1]",
            "list index 1 is out of range", true},
        Row{"WriteAtNegative", "local l = G.List_string.New() l:Add('a') l[-1] = 'b'",
            "list index -1 is out of range", true},
        Row{"FractionalIndex", "local l = G.List_string.New() l:Add('a') return l[0.5]",
            "list index 0.5 is out of range", true},
        Row{"RemoveAtPastTheEnd", "G.List_string.New():RemoveAt(0)",
            "list index 0 is out of range", true},
        Row{"ElementOfAnotherType", "G.List_string.New():Add({})", "string expected", true},
        Row{"CountIsReadOnly", "G.List_string.New().Count = 3", "Count is read-only", true},
        Row{"UnknownMemberWrite", "G.List_string.New().size = 3", "has no field or property",
            true},
        Row{"ArrayElementsCopied",
            "local l = G.List_strings.New() l:Add({ 'p', '1', 'm' }) local e = l[0] e[0] = 'q' "
            "return l[0][0] .. l[0].Length .. tostring(l:Contains({ 'p', '1', 'm' }))",
            "p3true"},
        Row{"ManagersTakeNilAndRefuseOthers",
            "local l = G.List_DramSel_CarvoskRuntime_DownloadMgr.New() l:Add(nil) "
            "local ok = pcall(function() l:Add('x') end) return l.Count .. tostring(ok)",
            "1false"},
        Row{"WalkGivesIndexAndValue",
            "local l = G.List_string.New() l:Add('a') l:Add('b') local t = '' "
            "for i, v in l:GetEnumerator() do t = t .. i .. v end return t",
            "0a1b"},
        Row{"WalkSeesAddsDuringIt",
            "local l = G.List_string.New() l:Add('a') local t = '' "
            "for i, v in l:GetEnumerator() do t = t .. v if i == 0 then l:Add('b') end end return t",
            "ab"},
        Row{"ObjectOfAnotherKindRefused",
            "local l = G.List_string.New() local s = G.HashSet_string.New() "
            "return G.List_string.Contains(s, 'a')",
            "List_string expected", true}),
    RowName);

// In SetAddLookupKeysValues the digits are Count 2, length 2 and d['b'][1], which is 3 because
// arrays count from zero; keys a and b, two values and the first value's 1 follow. A member name
// hides an equal key, so d['Count'] is the number and only TryGetValue reaches the stored array.
// In the last row the walk over a, b, c removes b at its first step and so goes on to c.
INSTANTIATE_TEST_SUITE_P(
    Dictionaries, CollectionRows,
    ::testing::Values(
        Row{"SetAddLookupKeysValues",
            "local d = G.Dictionary_string_strings.New() d['a'] = { '1' } d:Add('b', { '2', '3' }) "
            "return d.Count .. #d .. d['b'][1] .. d.Keys[0] .. d.Keys[1] .. d.Values.Length .. "
            "d.Values[0][0]",
            "223ab21"},
        Row{"AddRefusesPresentKey",
            "local d = G.Dictionary_string_strings.New() d:Add('a', {}) d:Add('a', {})",
            "the key a is already in the dictionary", true},
        Row{"MissingKeyIsNilAndNilRemoves",
            "local d = G.Dictionary_string_strings.New() d['a'] = { '1' } "
            "local r = tostring(d['x']) .. tostring(d:ContainsKey('a')) d['a'] = nil "
            "return r .. tostring(d:ContainsKey('a')) .. d.Count",
            "niltruefalse0"},
        Row{"RemoveAndClear",
            "local d = G.Dictionary_string_strings.New() d['a'] = {} d['b'] = {} d['c'] = {} "
            "local r = tostring(d:Remove('b')) .. tostring(d:Remove('b')) .. d.Keys[1] "
            "d:Clear() return r .. d.Count",
            "truefalsec0"},
        Row{"MemberNamesWinTryGetValueReachesTheKey",
            "local d = G.Dictionary_string_strings.New() d:Add('Count', { 'x' }) "
            "return type(d['Count']) .. d:TryGetValue('Count')[0] .. tostring(d:TryGetValue('y'))",
            "numberxnil"},
        Row{"ValuesOfManagerLists",
            "local d = G.Dictionary_string_Velmorant_DownloadTool_DownloadListInfo.New() "
            "d['l'] = Velmorant.DownloadTool.DownloadListInfo.New('l', 'u', 'd', {}) "
            "return d['l'].listName .. tostring(d['l'] == d:TryGetValue('l'))",
            "ltrue"},
        Row{"WalkSkipsKeysRemovedDuringIt",
            "local d = G.Dictionary_string_strings.New() d['a'] = { '1' } d['b'] = { '2' } "
            "d['c'] = { '3' } local t = '' "
            "for k, v in d:GetEnumerator() do t = t .. k .. v[0] d['b'] = nil end return t",
            "a1c3"}),
    RowName);

// The second Add of a returns false and leaves the count alone, so adding b makes it 2.
// WalkInOrder adds b before a yet expects a first: the walk follows sorted order, not insertion
// order. Indexing a set gives nil rather than an error.
INSTANTIATE_TEST_SUITE_P(
    Sets, CollectionRows,
    ::testing::Values(
        Row{"AddOnceRemoveContains",
            "local s = G.HashSet_string.New() local r = tostring(s:Add('a')) .. tostring(s:Add('a')) "
            "s:Add('b') r = r .. s.Count .. tostring(s:Contains('b')) .. tostring(s:Remove('b')) "
            "return r .. tostring(s:Contains('b')) .. #s",
            "truefalse2truetruefalse1"},
        Row{"WalkInOrder",
            "local s = G.HashSet_string.New() s:Add('b') s:Add('a') local t = '' "
            "for v in s:GetEnumerator() do t = t .. v end s:Clear() return t .. s.Count",
            "ab0"},
        Row{"NoIndexedAccess", "local s = G.HashSet_string.New() s:Add('a') return tostring(s[0])",
            "nil"}),
    RowName);

// The script's object is the host's collection: changes on either side show on the other, the
// same collection is one script value, and the script keeps it alive on its own.
TEST_F(Collections, HeldByReference) {
    auto list = std::make_shared<gen::List<std::string>>();
    list->push_back("a");
    // The same pointer is pushed twice under two names, so the later comparison in the script
    // shows whether both pushes give one value.
    SetGlobal("hostList", list);
    SetGlobal("sameList", list);
    ASSERT_TRUE(Try("hostList:Add('b') hostList[0] = 'z'").ok);
    EXPECT_EQ(*list, (std::vector<std::string>{"z", "b"}));
    // Added from the host after the script already holds the list; the script reads it further
    // down as index 2.
    list->push_back("c");
    EXPECT_EQ(Try("return hostList.Count .. tostring(hostList == sameList)").text, "3true");
    // The pointer fetched here is a temporary that ends with the statement, so it does not keep
    // the list alive for the expiry check.
    EXPECT_EQ(GetGlobal<gen::List<std::string>>("hostList").get(), list.get());

    auto dict = std::make_shared<gen::Dictionary<std::string, std::vector<std::string>>>();
    SetGlobal("hostDict", dict);
    ASSERT_TRUE(Try("hostDict['k'] = { 'v' }").ok);
    // Find gives a null pointer for an absent key, so this must stop the test before the next line
    // dereferences it.
    ASSERT_NE(dict->Find("k"), nullptr);
    EXPECT_EQ(*dict->Find("k"), std::vector<std::string>{"v"});

    auto set = std::make_shared<gen::HashSet<std::string>>();
    SetGlobal("hostSet", set);
    ASSERT_TRUE(Try("hostSet:Add('m')").ok);
    EXPECT_TRUE(set->contains("m"));

    // A weak pointer observes the list without owning it. After the reset only the script's value
    // keeps the list alive.
    const std::weak_ptr<gen::List<std::string>> watch = list;
    list.reset();
    EXPECT_EQ(Try("return hostList[2]").text, "c");
    // Both globals must go, since either one alone would still hold the list.
    ASSERT_TRUE(Try("hostList = nil sameList = nil").ok);
    // A full collection runs the finalizer that releases the script's share; without it the moment
    // of release would be up to the collector.
    lua_gc(state.L(), LUA_GCCOLLECT, 0);
    EXPECT_TRUE(watch.expired());
}

// A script table for a collection parameter gives a new collection of its elements.
TEST_F(Collections, TableArgumentIsANewCollection) {
    // Stored in a global because Try hands back only text, while the host needs the table itself.
    ASSERT_TRUE(Try("__t = { 'a', 'b' } __made = __t").ok);
    lua_getglobal(state.L(), "__made");
    // Check converts the table into a list, whereas Test further down refuses the same table.
    auto made = engine::LuaStack<std::shared_ptr<gen::List<std::string>>>::Check(state.L(), -1);
    lua_pop(state.L(), 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(*made, (std::vector<std::string>{"a", "b"}));
    lua_getglobal(state.L(), "__made");
    EXPECT_FALSE(engine::LuaStack<std::shared_ptr<gen::List<std::string>>>::Test(state.L(), -1))
        << "a table does not pass the type test of overload choice";
    lua_pop(state.L(), 1);
}

}  // namespace
