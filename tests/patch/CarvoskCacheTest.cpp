// The update system's cached files in a temporary data folder: moving a group's lines out of
// the default group's cached hash list when the instance wakes, the debug wipe of the
// downloaded bundles (also through the debug console's slot), and deleting the version files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "host/patch/groups/GroupHelper.h"
#include "host/patch/groups/GroupTexts.h"
#include "tests/patch/GroupsFixture.h"

namespace groups_test {
namespace {

namespace fs = std::filesystem;
using DramSel::CarvoskRuntime::GroupHelper;

// Adds to the group fixture a three-group settings text and a filter that cuts one group's move
// out of the info log.
class CarvoskCacheTest : public GroupsTest {
protected:
    // The default group, "PAINTING" ("painting/") and "MANGA" ("manga/"), each with its list.
    void ThreeGroups() {
        Settings({{"DEFAULT_RES", Group("DEFAULT_RES", R"("packageHashFileName": "hashes.csv",
                                                          "versionFileName": "version.txt")")},
                  {"PAINTING", Group("PAINTING", R"("prefix": "painting/",
                                                      "packageHashFileName": "painting.csv",
                                                      "versionFileName": "painting.txt")")},
                  {"MANGA", Group("MANGA", R"("prefix": "manga/",
                                                "packageHashFileName": "manga.csv")")}});
    }
    // Returns the info lines of one group's move, from its start line through its last line, both
    // included. Lines before the start and after the end are dropped, so another group's move does
    // not mix in. A group that logged no start line gives an empty list.
    std::vector<std::string> MoveLog(const std::string& group) const {
        std::vector<std::string> lines;
        bool in = false;
        // Once the start line is seen the flag stays true for the rest of the loop, and the start
        // line itself is collected too.
        for (const auto& text : Infos()) {
            in = in || text == group_texts::kStartMove + group;
            if (in) {
                lines.push_back(text);
            }
            // A move skipped because the group's list exists logs no end line, so that message has
            // to end the cut as well. It carries no group name, which is why it counts only after
            // this group's start line.
            if (in && (text == group_texts::kEndMove + group || text == group_texts::kHashExists)) {
                break;
            }
        }
        return lines;
    }
};

// One row: the two lists as they lie on disk before the wake, and what must be there after it. An
// empty optional stands for a missing file, which is a different case from a file without lines.
struct MoveCase {
    const char* what;
    std::optional<std::string> defaultList;  // none: no file
    std::optional<std::string> paintingList;
    std::optional<std::string> expectDefault;  // none: no file
    std::optional<std::string> expectPainting;
    std::vector<std::string> log;  // between "start move hash:" and "end move hash:"
};

// Runs each row through a real wake and compares both files and the exact log, so a changed order
// of steps shows up even where the files come out the same.
TEST_F(CarvoskCacheTest, WakingMovesTheGroupsLinesOutOfTheDefaultList) {
    const std::string defaultPath = DataPath("hashes.csv");
    const std::string paintingPath = DataPath("painting.csv");
    // The first line ends in CR LF and the second in LF. The painting list expected from it has LF
    // only, so moved lines are written with new line ends.
    const std::string paintingOnly = "painting/a,1,m1\r\npainting/b,2,m2\n";
    // The blank line and the missing last line end are both evened out: the default list becomes
    // the two lines ui/x and char/y, the painting list gets painting/a and painting/b, and each
    // written line ends in LF.
    const std::string mixed = "ui/x,1,m1\npainting/a,2,m2\n\nchar/y,3,m3\npainting/b,4,m4";
    // Two rows are easy to misread. When every line belongs to the group, the default count is 0
    // and the default list is not rewritten, so it keeps its old text, CR LF included, and the
    // lines stand in both lists. When no line belongs to the group, no painting list is made, yet
    // the default list is still rewritten with its one line.
    const MoveCase cases[] = {
        {"no default list",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {"default hash path:" + defaultPath, "default hash file not exist,skip move."}},
        {"only the group's lines",
         paintingOnly,
         std::nullopt,
         paintingOnly,
         "painting/a,1,m1\npainting/b,2,m2\n",
         {"default hash path:" + defaultPath, "find line count:2",
          "create and write finish:" + paintingPath, "default line count:0"}},
        {"a mixed list",
         mixed,
         std::nullopt,
         "ui/x,1,m1\nchar/y,3,m3\n",
         "painting/a,2,m2\npainting/b,4,m4\n",
         {"default hash path:" + defaultPath, "find line count:2",
          "create and write finish:" + paintingPath, "default line count:2",
          "rewrite finish:" + defaultPath}},
        {"no line of the group",
         "ui/x,1,m1\n",
         std::nullopt,
         "ui/x,1,m1\n",
         std::nullopt,
         {"default hash path:" + defaultPath, "find line count:0", "default line count:1",
          "rewrite finish:" + defaultPath}},
        {"the group's list exists",
         mixed,
         "painting/old,1,m\n",
         mixed,
         "painting/old,1,m\n",
         {"hash already exist, skip move."}},
    };
    // No "MANGA" group: its move only warns, so the default list is what PAINTING's move left.
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES", R"("packageHashFileName": "hashes.csv")")},
              {"PAINTING", Group("PAINTING", R"("prefix": "painting/",
                                                  "packageHashFileName": "painting.csv")")}});
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The move runs on waking, so each row needs a new runtime and an empty data folder. A
        // painting.csv left by the row before would turn the next move into a skip.
        engine::Runtime::Reset();
        Fresh();
        fs::remove_all(data);
        fs::create_directories(data);
        if (c.defaultList) {
            DataFile("hashes.csv", *c.defaultList);
        }
        if (c.paintingList) {
            DataFile("painting.csv", *c.paintingList);
        }
        // MoveLog cuts from the first start line it finds, so lines of earlier rows have to be
        // gone before the wake.
        messages.clear();
        ASSERT_NE(Wake(), nullptr);
        ASSERT_NE(Carvosk::Inst(), nullptr);
        EXPECT_EQ(Exists(defaultPath), c.expectDefault.has_value());
        if (c.expectDefault) {
            EXPECT_EQ(Read(defaultPath), *c.expectDefault);
        }
        EXPECT_EQ(Exists(paintingPath), c.expectPainting.has_value());
        if (c.expectPainting) {
            EXPECT_EQ(Read(paintingPath), *c.expectPainting);
        }
        std::vector<std::string> expected{"start move hash:PAINTING"};
        expected.insert(expected.end(), c.log.begin(), c.log.end());
        // Only the skip for an existing group list ends without an end line. The skip for a
        // missing default list still logs one.
        if (c.log.back() != "hash already exist, skip move.") {
            expected.push_back("end move hash:PAINTING");
        }
        EXPECT_EQ(MoveLog("PAINTING"), expected);
    }
}

// The manga line stands first in the default list, so the order comes from the moves and not from
// the lines. PAINTING's move leaves manga/1 and ui/1, then MANGA's move leaves ui/1 alone.
TEST_F(CarvoskCacheTest, PaintingMovesBeforeManga) {
    ThreeGroups();
    DataFile("hashes.csv", "manga/1,1,m\npainting/1,1,m\nui/1,1,m\n");
    Wake();
    EXPECT_EQ(Read(DataPath("painting.csv")), "painting/1,1,m\n");
    EXPECT_EQ(Read(DataPath("manga.csv")), "manga/1,1,m\n");
    EXPECT_EQ(Read(DataPath("hashes.csv")), "ui/1,1,m\n");
    EXPECT_LT(IndexOf("end move hash:PAINTING"), IndexOf("start move hash:MANGA"));

    // Once both groups have their lists, a later start moves nothing more.
    engine::Runtime::Reset();
    Fresh();
    DataFile("hashes.csv", "painting/2,1,m\n");
    messages.clear();
    Wake();
    EXPECT_EQ(MoveLog("PAINTING"), (std::vector<std::string>{"start move hash:PAINTING",
                                                             "hash already exist, skip move."}));
    // The new line painting/2 was not added: an existing group list stops the move before any line
    // is merged.
    EXPECT_EQ(Read(DataPath("painting.csv")), "painting/1,1,m\n");
}

TEST_F(CarvoskCacheTest, AMoveOfAGroupTheSettingsLackOnlyWarns) {
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES", R"("packageHashFileName": "hashes.csv")")}});
    DataFile("hashes.csv", "painting/1,1,m\n");
    Wake();
    const auto warnings = Logged(engine::LogType::Warning);
    // One warning for each of the two groups that wake tries to move, PAINTING first, and the
    // default list keeps its painting line.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("PAINTING"), std::string::npos);
    EXPECT_NE(warnings[1].find("MANGA"), std::string::npos);
    EXPECT_FALSE(Logs("start move hash:PAINTING"));
    EXPECT_EQ(Read(DataPath("hashes.csv")), "painting/1,1,m\n");

    // Without a default group nothing moves either.
    engine::Runtime::Reset();
    Fresh();
    Settings({{"PAINTING", Group("PAINTING", R"("prefix": "painting/",
                                                "packageHashFileName": "painting.csv")")}});
    messages.clear();
    Wake();
    EXPECT_FALSE(Logs("start move hash:PAINTING"));
    EXPECT_NE(Logged(engine::LogType::Warning).at(0).find("DEFAULT_RES"), std::string::npos);
}

// The wipe's tree: kept files are those whose path below "AssetBundles" holds a prefix.
class CarvoskWipeTest : public CarvoskCacheTest {
protected:
    // Lays out the whole tree, then wakes the instance. If the wipe looked for prefixes in the
    // full path, "files/" would match every bundle and nothing would be deleted. The file x/char/y
    // has its prefix in the middle of the path, and n/m/c lies two folders deep.
    void SetUp() override {
        // "files/" is part of the data folder's own path (<data>/files/AssetBundles).
        Settings(
            {{"DEFAULT_RES", Group("DEFAULT_RES", R"("packageHashFileName": "hashes.csv",
                                                          "versionFileName": "version.txt")")},
             {"CHAR", Group("CHAR", R"("prefix": "char/", "packageHashFileName": "char.csv",
                                              "versionFileName": "char.txt")")},
             {"FILES", Group("FILES", R"("prefix": "files/", "versionFileName": "folder.txt")")},
             {"NONE", Group("NONE")}});
        for (const char* file :
             {"AssetBundles/char/a", "AssetBundles/x/char/y", "AssetBundles/ui/b",
              "AssetBundles/top", "AssetBundles/n/m/c", "AssetBundles/char/deep/d", "hashes.csv",
              "version.txt", "char.csv", "char.txt"}) {
            DataFile(file, "1");
        }
        // Two kinds of empty folder: one directly below AssetBundles, and one inside a folder that
        // holds nothing else.
        fs::create_directories(DataPath("AssetBundles/empty"));
        fs::create_directories(DataPath("AssetBundles/shell/inner"));
        updater = Wake();
        ASSERT_NE(updater, nullptr);
    }
    // A plain pointer to a component of a scene object. It must not be used once that object is
    // destroyed.
    Carvosk* updater = nullptr;
};

// A prefix counts anywhere below AssetBundles, so x/char/y stays. The default group loses its list
// and version file, while CHAR keeps both along with its bundles. Emptied or empty folders
// directly below AssetBundles go, such as ui and empty; shell/inner and n/m stay although they
// hold no file.
TEST_F(CarvoskWipeTest, FilesWithoutAPrefixAndEmptySubfoldersGo) {
    updater->DeleteCacheFiles();
    for (const char* kept :
         {"AssetBundles/char/a", "AssetBundles/x/char/y", "AssetBundles/char/deep/d",
          "AssetBundles/shell/inner", "char.csv", "char.txt"}) {
        EXPECT_TRUE(Exists(DataPath(kept))) << kept;
    }
    for (const char* gone : {"AssetBundles/ui", "AssetBundles/top", "AssetBundles/n/m/c",
                             "AssetBundles/empty", "hashes.csv", "version.txt"}) {
        EXPECT_FALSE(Exists(DataPath(gone))) << gone;
    }
    // A folder that only lost its files keeps its own subfolders, so it stays.
    EXPECT_TRUE(Exists(DataPath("AssetBundles/n/m")));
    EXPECT_TRUE(Logged(engine::LogType::Error).empty());
}

TEST_F(CarvoskWipeTest, TheConsolesSlotRunsTheWipeWhileTheInstanceLives) {
    ASSERT_TRUE(DebugMgrCacheWipe::HasSlot());
    DebugMgrCacheWipe::DeleteCacheFiles();
    EXPECT_FALSE(Exists(DataPath("AssetBundles/top")));
    EXPECT_EQ(DebugMgrCacheWipe::runs(), 1);

    // The file is put back so that the second call would have something to delete if the slot
    // still ran.
    DataFile("AssetBundles/top", "1");
    engine::Object::DestroyImmediate(updater->sceneObject());
    EXPECT_EQ(Carvosk::Inst(), nullptr);
    EXPECT_FALSE(DebugMgrCacheWipe::HasSlot());
    DebugMgrCacheWipe::DeleteCacheFiles();
    EXPECT_TRUE(Exists(DataPath("AssetBundles/top"))) << "nothing to run";
    // The counter goes up for each call, also for one that found no slot, so it does not tell how
    // many wipes took place.
    EXPECT_EQ(DebugMgrCacheWipe::runs(), 2);
}

// Makes a file that even root cannot delete (immutable); false where the file system or the
// rights do not allow it.
bool MakeUndeletable(const std::string& path, bool undeletable) {
    // Root ignores permission bits, so this way is for other users only. Deleting a file needs
    // write permission on its folder, not on the file, so the folder loses it. That locks every
    // other entry of the folder too until the call is repeated with false.
    if (::geteuid() != 0) {
        const auto parent = fs::path(path).parent_path();
        std::error_code error;
        fs::permissions(
            parent,
            undeletable ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all,
            error);
        return !error;
    }
    // Read-only access is enough for the flag calls, and an immutable file could not be opened for
    // writing when the flag has to be cleared again.
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    // Setting flags replaces the whole set, so the present flags are read first and only the
    // immutable bit is changed.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = undeletable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

TEST_F(CarvoskWipeTest, AFileThatCannotGoStopsTheWipeAndIsLogged) {
    const std::string stuck = DataPath("AssetBundles/ui/b");
    if (!MakeUndeletable(stuck, true)) {
        GTEST_SKIP() << "cannot make a file undeletable here";
    }
    updater->DeleteCacheFiles();  // returns normally
    // Undone before the checks, because a failed ASSERT leaves the test at once and the file would
    // stay locked in the temporary folder.
    MakeUndeletable(stuck, false);
    EXPECT_TRUE(Exists(stuck));
    const auto errors = Logged(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(stuck), std::string::npos) << errors[0];
    // Bundles are wiped before the groups' lists, so a failure among the bundles leaves hashes.csv
    // in place.
    EXPECT_TRUE(Exists(DataPath("hashes.csv"))) << "the wipe stopped before the first group's list";
}

TEST_F(CarvoskWipeTest, DeletingTheVersionFilesLogsEveryPath) {
    // A folder under FILES' version file name: its path is logged like the others, but the folder
    // is not removed.
    fs::create_directories(DataPath("folder.txt"));
    messages.clear();
    updater->DeleteCacheVersion();
    // The lines follow the order of the settings. The line is logged for a path whether or not a
    // file is deleted there.
    EXPECT_EQ(Infos(), (std::vector<std::string>{"del var file : " + DataPath("version.txt"),
                                                 "del var file : " + DataPath("char.txt"),
                                                 "del var file : " + DataPath("folder.txt")}))
        << "a group without a version file name is passed over";
    EXPECT_TRUE(Exists(DataPath("folder.txt"))) << "a folder is no version file";
    EXPECT_FALSE(Exists(DataPath("version.txt")));
    EXPECT_FALSE(Exists(DataPath("char.txt")));
    EXPECT_TRUE(Exists(DataPath("hashes.csv")));
    updater->DeleteCacheVersion();  // nothing left to delete: no error
}

// Unlike the wipe, which logs the failure and returns, this call lets the IoError through. For a
// user other than root the whole data folder is locked, so version.txt, first in order, already
// fails; for root it is char.txt itself.
TEST_F(CarvoskWipeTest, AVersionFileThatCannotGoReachesTheCaller) {
    const std::string stuck = DataPath("char.txt");
    if (!MakeUndeletable(stuck, true)) {
        GTEST_SKIP() << "cannot make a file undeletable here";
    }
    EXPECT_THROW(updater->DeleteCacheVersion(), engine::IoError);
    MakeUndeletable(stuck, false);
}

}  // namespace
}  // namespace groups_test
