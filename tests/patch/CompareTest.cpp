// The compares of shipped, cached and server hash lists: every row of the three-way compare's
// first pass, its second pass over the cached files, the line rules it applies, CompareNew's two
// differences, and the two-list compare of both classes.
#include <gtest/gtest.h>

#include <optional>

#include "host/patch/hash/HashUtil.h"
#include "platform/core/Errors.h"
#include "tests/assets/TempFolder.h"

namespace {

using DramSel::CarvoskRuntime::HashEntries;
using DramSel::CarvoskRuntime::HashEntry;
using DramSel::CarvoskRuntime::HashListMap;
using UpdateHashUtil = DramSel::CarvoskRuntime::HashUtil;
using Lines = std::vector<std::string>;

// Small hash lists are fed to the compares, and the tests check which entries land in the delete,
// update and delete-and-update lists, and in the returned map where it matters. The fixture owns a
// temporary cache folder and the three output lists. A test first creates the cached files it
// wants to exist, then passes shipped, cached and server lines to a compare. Entries are checked
// either as text, through this helper, or by pointer where it matters that the very same entry is
// handed on. The last two tests cover the two-list compare, which treats short and repeated lines
// differently.
std::vector<std::string> Texts(const HashEntries& entries) {
    std::vector<std::string> texts;
    for (const HashEntry& entry : entries) {
        texts.push_back(entry->ToText());
    }
    return texts;
}

struct CompareFixture : ::testing::Test {
    // Must stay declared before the cache path, whose initializer reads the folder's path.
    engine::TempFolder folder;
    std::string cachePath = folder.path() + "/AssetBundles";
    // Shared by all calls within a test. Several tests compare repeatedly without clearing these,
    // so they rely on each compare starting its output lists afresh.
    HashEntries toDelete, toUpdate, toDelAndUpdate;

    // The content is the same for every file and has nothing to do with the MD5s in the lists: the
    // cases depend on whether a file exists, not on its hash.
    void Cache(const std::string& path) { folder.Write("AssetBundles/" + path, "bytes"); }

    HashListMap New2(const Lines& local, const Lines& cached, const Lines& server) {
        return UpdateHashUtil::CompareNew2(local, cached, server, cachePath, toDelete, toUpdate,
                                           toDelAndUpdate);
    }
    HashListMap New(const Lines& local, const Lines& cached, const Lines& server) {
        return UpdateHashUtil::CompareNew(local, cached, server, cachePath, toDelete, toUpdate,
                                          toDelAndUpdate);
    }
};

// One server entry "p" (MD5 "m1") against a shipped and a cached copy; the cached file exists,
// so only the first pass decides.
struct PassOneRow {
    const char* name;
    std::optional<std::string> shipped;  // the shipped copy's MD5
    std::optional<std::string> cached;   // the cached copy's MD5
    // The three flags stand for the three output lists: toDelete, toUpdate and toDelAndUpdate, in
    // that order.
    bool deletesCached;
    bool updates;
    bool replacesLocal;
};

// The server's MD5 is m1 in every row. With "both differ", shipped m0 and cached m2 both miss m1,
// so the cached copy is deleted, the server entry is queued and it is also noted as replacing a
// local copy. With "shipped differs, cached equals", the good cached copy is enough and nothing
// happens.
const PassOneRow kPassOneRows[] = {
    {"neither copy", std::nullopt, std::nullopt, false, true, false},
    {"cached differs", std::nullopt, "m0", true, true, true},
    {"cached equals", std::nullopt, "m1", false, false, false},
    {"shipped differs", "m0", std::nullopt, false, true, true},
    {"shipped equals", "m1", std::nullopt, false, false, false},
    {"shipped equals, cached too", "m1", "m1", true, false, false},
    {"both differ", "m0", "m2", true, true, true},
    {"shipped differs, cached equals", "m0", "m1", false, false, false},
};

TEST_F(CompareFixture, CompareNew2FirstPassTakesTheFirstMatchingRow) {
    Cache("p");
    for (const PassOneRow& row : kPassOneRows) {
        SCOPED_TRACE(row.name);
        const Lines local = row.shipped ? Lines{"p,10," + *row.shipped} : Lines{};
        const Lines cached = row.cached ? Lines{"p,10," + *row.cached} : Lines{};
        // The server's size is 11 against 10 in the local lines, yet the "equals" rows queue
        // nothing: only the MD5 decides.
        const HashListMap map = New2(local, cached, {"p,11,m1"});

        const HashEntry c = map.Find("p");
        // The returned map is built from the cached lines, so it has no entry for a path that is
        // only shipped or only on the server.
        ASSERT_EQ(c != nullptr, row.cached.has_value());
        // The sizes are asserted before the lists are indexed, so a wrong result ends the test
        // instead of reading past the end.
        ASSERT_EQ(toDelete.size(), row.deletesCached ? 1u : 0u);
        if (row.deletesCached) {
            EXPECT_EQ(toDelete[0], c);  // the map's own entry
        }
        ASSERT_EQ(toUpdate.size(), row.updates ? 1u : 0u);
        if (row.updates) {
            EXPECT_EQ(toUpdate[0]->ToText(), "p,11,m1");
        }
        ASSERT_EQ(toDelAndUpdate.size(), row.replacesLocal ? 1u : 0u);
        if (row.replacesLocal) {
            EXPECT_EQ(toDelAndUpdate[0], toUpdate[0]);  // the same server entry
        }
    }
}

// Both differences from CompareNew2 show here: that one deletes a cached copy when the shipped one
// already matches, and lists a differing shipped-only file in toDelAndUpdate too.
TEST_F(CompareFixture, CompareNewKeepsAnEqualCachedCopyAndDoesNotCountAShippedOnlyFile) {
    Cache("p");
    New({"p,10,m1"}, {"p,10,m1"}, {"p,11,m1"});
    EXPECT_TRUE(toDelete.empty());
    EXPECT_TRUE(toUpdate.empty());

    New({"p,10,m0"}, {}, {"p,11,m1"});
    EXPECT_EQ(Texts(toUpdate), (Lines{"p,11,m1"}));
    EXPECT_TRUE(toDelAndUpdate.empty());

    New({"p,10,m1"}, {"p,10,m0"}, {"p,11,m1"});  // a differing cached copy still goes
    EXPECT_EQ(Texts(toDelete), (Lines{"p,10,m0"}));
}

// "lost" has the server's MD5, so the first pass leaves it alone; the second pass finds no file on
// disk, drops the entry and queues the download. "gone" has a file but no server entry, so it is
// only deleted.
TEST_F(CompareFixture, SecondPassDeletesWhatTheServerLacksAndQueuesMissingFilesAgain) {
    Cache("kept");
    Cache("gone");
    const HashListMap map =
        New2({}, {"gone,1,g", "kept,1,k", "lost,1,l"}, {"kept,1,k", "lost,1,l"});
    EXPECT_EQ(toDelete, (HashEntries{map.Find("gone"), map.Find("lost")}));
    EXPECT_EQ(Texts(toUpdate), (Lines{"lost,1,l"}));
    EXPECT_TRUE(toDelAndUpdate.empty());
}

// The first pass deletes the entry because old differs from new, and the second deletes it again
// because the file is missing. The download is already queued by then and is not added twice.
TEST_F(CompareFixture, AMissingCachedFileWithAnOlderMd5IsDeletedTwiceAndFetchedOnce) {
    const HashListMap map = New2({}, {"p,1,old"}, {"p,2,new"});
    EXPECT_EQ(toDelete, (HashEntries{map.Find("p"), map.Find("p")}));
    EXPECT_EQ(Texts(toUpdate), (Lines{"p,2,new"}));
    EXPECT_EQ(toDelAndUpdate, toUpdate);
}

TEST_F(CompareFixture, EmptyListsAndEqualLists) {
    const Lines server = {"a,1,ma", "b,2,mb"};
    New2(server, {}, server);
    EXPECT_TRUE(toDelete.empty() && toUpdate.empty() && toDelAndUpdate.empty());

    New2({}, {}, server);
    EXPECT_TRUE(toDelete.empty());
    // With nothing shipped or cached, the whole server list is queued in its own order.
    EXPECT_EQ(Texts(toUpdate), server);
    EXPECT_TRUE(toDelAndUpdate.empty());

    New2({"", "a,1,ma"}, {"", ""}, {"", "a,1,ma", ""});  // empty lines are skipped
    EXPECT_TRUE(toDelete.empty() && toUpdate.empty() && toDelAndUpdate.empty());
}

// Server and shipped lines with two fields throw, while a shipped line with a fourth field is
// still read: its MD5 m matches the server, so "a" is not queued. Cached lines of the wrong length
// are skipped without an error.
TEST_F(CompareFixture, LinesOfTheWrongFieldCount) {
    EXPECT_THROW(New2({}, {}, {"a,1"}), engine::ArgumentError);
    EXPECT_THROW(New2({"a,1"}, {}, {"a,1,m"}), engine::ArgumentError);

    Cache("a");
    const HashListMap map = New2({"a,1,m,extra"}, {"a,1", "b,1,m,extra"}, {"a,1,m"});
    EXPECT_TRUE(map.empty());  // the cached lines need exactly three fields
    EXPECT_TRUE(toDelete.empty() && toUpdate.empty() && toDelAndUpdate.empty());
}

// For server lines "a,1,x", "b,2,y", "a,3,z", the third replaces the first in its slot, so "a"
// still comes before "b". Cached lines follow the same rule, and the four-field line "c" never
// enters the map.
TEST_F(CompareFixture, ALaterLineOfAPathWinsAtTheEarlierLinesPlace) {
    New2({}, {}, {"a,1,x", "b,2,y", "a,3,z"});
    EXPECT_EQ(Texts(toUpdate), (Lines{"a,3,z", "b,2,y"}));

    Cache("a");
    Cache("b");
    const Lines cached = {"a,1,x", "b,2,y", "a,3,z", "c,1,m,more"};
    const HashListMap map = New2({}, cached, {"a,3,z", "b,2,y"});
    EXPECT_EQ(Texts(map.Entries()), (Lines{"a,3,z", "b,2,y"}));  // unchanged by the compare
    EXPECT_TRUE(toDelete.empty() && toUpdate.empty());
}

TEST_F(CompareFixture, TwoListCompareSkipsShortLinesOnlyInTheScriptsClass) {
    const Lines withShort = {"a,1,m", "", "b,2"};
    EXPECT_NO_THROW(
        ::HashUtil::Compare(withShort, withShort, withShort, cachePath, toDelete, toUpdate));
    EXPECT_THROW(
        UpdateHashUtil::Compare({"a,1,m"}, {}, {"a,1,m", ""}, cachePath, toDelete, toUpdate),
        engine::ArgumentError);
    EXPECT_THROW(UpdateHashUtil::Compare({"b,2"}, {}, {"a,1,m"}, cachePath, toDelete, toUpdate),
                 engine::ArgumentError);
    // A repeated path is an error here, even when both lines are identical, unlike in CompareNew2,
    // where the later line wins.
    const Lines twice = {"a,1,m", "a,1,m"};
    EXPECT_THROW(::HashUtil::Compare({}, twice, {}, cachePath, toDelete, toUpdate),
                 engine::ArgumentError);
    EXPECT_THROW(UpdateHashUtil::Compare({}, {}, twice, cachePath, toDelete, toUpdate),
                 engine::ArgumentError);
}

// Only the first two paths have a file on disk, which is what separates "changed-here" from
// "changed-gone".
TEST_F(CompareFixture, TwoListCompareSortsEachCachedEntryIntoOneCase) {
    Cache("redundant");
    Cache("changed-here");
    const Lines local = {"redundant,1,s", "changed-here,1,l", "changed-gone,1,l", "same-old,1,c"};
    const Lines cached = {"unknown,1,u",      "redundant,1,old", "changed-here,1,c",
                          "changed-gone,1,c", "same-old,1,c",    "local-less,1,c"};
    const Lines server = {"redundant,2,s", "changed-here,2,s", "changed-gone,2,s",
                          "same-old,2,s",  "local-less,2,s",   "new,2,s"};
    const HashListMap map =
        ::HashUtil::Compare(local, cached, server, cachePath, toDelete, toUpdate);
    // The server lacks "unknown"; "redundant" is served by the shipped copy, so its cached
    // file goes and the map takes the server's entry; "changed-gone" and "local-less" have no
    // file and leave the map; "same-old" matches the shipped copy and is not noted.
    EXPECT_EQ(Texts(toDelete), (Lines{"unknown,1,u", "redundant,1,old"}));
    // "changed-here" is queued for download but keeps its cached entry, as its file is still
    // there. "new" has no cached line and so appears only in the update list.
    EXPECT_EQ(Texts(map.Entries()),
              (Lines{"unknown,1,u", "redundant,2,s", "changed-here,1,c", "same-old,1,c"}));
    // The order is that of the server list, with only "redundant" left out.
    EXPECT_EQ(Texts(toUpdate), (Lines{"changed-here,2,s", "changed-gone,2,s", "same-old,2,s",
                                      "local-less,2,s", "new,2,s"}));
}

}  // namespace
