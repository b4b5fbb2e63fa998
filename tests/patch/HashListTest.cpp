// The hash-list line rules: the two ways of splitting, the whole-list rewrite through a
// temporary file, and the per-group append writer.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/patch/hash/GroupHashList.h"
#include "host/patch/hash/HashListAppender.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Errors.h"
#include "tests/assets/TempFolder.h"

namespace {

using namespace DramSel::CarvoskRuntime;
using Lines = std::vector<std::string>;

// Compares exact line vectors and file bytes, so a change in splitting, line ends or order shows
// at once. Entry builds the shared constant records that Rewrite and HashListMap take, while the
// reading tests pass plain text. Each test that touches the disk makes its own TempFolder, so no
// list passes from one test to another. The appender test closes its writer before Rewrite
// replaces the file, and the next Append opens the new one.
HashEntry Entry(std::string path, std::string size, std::string md5) {
    return std::make_shared<const HashListLine>(
        HashListLine{std::move(path), std::move(size), std::move(md5)});
}

TEST(HashListLinesTest, FilesSplitAtEveryLineEndAndServerTextOnlyAtLineFeeds) {
    // Mixes \r\n, a lone \r, an empty line and a last line without an end. Both readers drop the
    // empty line; the server reader keeps the lone \r inside "b,2,m\rc,3,m".
    const std::string text = "a,1,m\r\nb,2,m\rc,3,m\n\nd,4,m";
    EXPECT_EQ(GroupHashList::ReadFileLines(text), (Lines{"a,1,m", "b,2,m", "c,3,m", "d,4,m"}));
    EXPECT_EQ(GroupHashList::ReadServerLines(text), (Lines{"a,1,m", "b,2,m\rc,3,m", "d,4,m"}));
    EXPECT_EQ(GroupHashList::ReadServerLines("x\r\r\r\n"), (Lines{"x"}));
    // The whole run of \r before a line feed goes, not just one, and the split keeps the empty
    // text after the last line feed that ReadServerLines drops.
    EXPECT_EQ(GroupHashList::SplitServerText("x\r\r\r\n"), (Lines{"x", ""}));
    // No line feed follows "\ra\r", so both of its carriage returns stay.
    EXPECT_EQ(GroupHashList::SplitServerText("\r\n\ra\r"), (Lines{"", "\ra\r"}));
    EXPECT_EQ(GroupHashList::ReadServerLines(""), Lines{});
}

TEST(HashListLinesTest, ALongRunOfCarriageReturnsSplitsWithoutACrash) {
    // A matcher that recursed once per character could run out of stack on such a run.
    const std::string text = "a,1,m" + std::string(100000, '\r') + "\nb,2,m";
    EXPECT_EQ(GroupHashList::ReadServerLines(text), (Lines{"a,1,m", "b,2,m"}));
    EXPECT_EQ(GroupHashList::ReadServerLines(std::string(100000, '\r') + "\n"), Lines{});
}

TEST(HashListLinesTest, ACachedFileIsReadWithoutItsByteOrderMark) {
    engine::TempFolder folder;
    // The literal is in two parts because 'a' is a hex digit and would otherwise be read into the
    // \xBF escape.
    const std::string path = folder.Write("hash.txt",
                                          "\xEF\xBB\xBF"
                                          "a,1,m\r\n\r\nb,2,m\r");
    EXPECT_EQ(GroupHashList::ReadFile(path), (Lines{"a,1,m", "b,2,m"}));
    EXPECT_THROW(GroupHashList::ReadFile(folder.path() + "/none.txt"), engine::FileNotFoundError);
}

TEST(HashListRewriteTest, WritesOneLinePerEntryInUtf8WithoutByteOrderMark) {
    engine::TempFolder folder;
    const std::string path = folder.Write("hash.txt", "old,1,m\n");
    HashListMap map;
    // "ui/main" is set first and must be written first, so the order is that of Set, not the
    // alphabet.
    map.Set(Entry("ui/main", "120", "0123456789abcdef0123456789abcdef"));
    map.Set(Entry("char/\xC3\xA9t\xC3\xA9", "7", "fedcba9876543210fedcba9876543210"));
    map.Set(Entry("ui/gone", "1", "m"));
    map.Remove("ui/gone");
    GroupHashList::Rewrite(path, map);
    // Raw bytes, since a text read might hide a byte order mark.
    const std::vector<uint8_t> bytes = engine::ReadFileBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "ui/main,120,0123456789abcdef0123456789abcdef\n"
              "char/\xC3\xA9t\xC3\xA9,7,fedcba9876543210fedcba9876543210\n");
}

TEST(HashListRewriteTest, AFailedRewriteRaisesAndLeavesTheOldListWhole) {
    engine::TempFolder folder;
    const std::string path = folder.Write("hash.txt", "old,1,m\n");
    std::filesystem::create_directory(path + ".tmp");  // the temporary file cannot be made
    EXPECT_THROW(GroupHashList::Rewrite(path, {Entry("new", "2", "n")}), engine::IoError);
    EXPECT_EQ(engine::ReadFileText(path), "old,1,m\n");
}

TEST(HashListAppenderTest, CreatesTheFileAndPutsEveryLineOnDiskAtOnce) {
    engine::TempFolder folder;
    const std::string path = folder.path() + "/hash.txt";
    HashListAppender writer(path);
    // The constructor touches nothing on disk; the first Append creates the file.
    EXPECT_FALSE(writer.isOpen());
    EXPECT_FALSE(engine::IsRegularFile(path));

    writer.Append("a", "1", "m1");
    EXPECT_TRUE(writer.isOpen());
    // Read while the writer is still open, so the line must have left its buffer when Append
    // returns.
    EXPECT_EQ(GroupHashList::ReadFile(path), (Lines{"a,1,m1"}));
    writer.Append("b", "2", "m2");
    EXPECT_EQ(engine::ReadFileText(path), "a,1,m1\nb,2,m2\n");

    writer.Close();
    EXPECT_FALSE(writer.isOpen());
    GroupHashList::Rewrite(path, {Entry("b", "2", "m2")});
    EXPECT_EQ(engine::ReadFileText(path), "b,2,m2\n");
    writer.Append("c", "3", "m3");  // opens again, on the rewritten file
    EXPECT_EQ(engine::ReadFileText(path), "b,2,m2\nc,3,m3\n");
}

TEST(HashListAppenderTest, AppendsToAnExistingListAndRaisesWhenItCannotOpen) {
    engine::TempFolder folder;
    const std::string path = folder.Write("hash.txt", "a,1,m1\n");
    HashListAppender writer(path);
    writer.Append("b", "2", "m2");
    EXPECT_EQ(engine::ReadFileText(path), "a,1,m1\nb,2,m2\n");

    HashListAppender nowhere(folder.path() + "/missing-folder/hash.txt");
    EXPECT_THROW(nowhere.Append("a", "1", "m"), engine::IoError);
    // A failed open leaves the writer closed, not half open.
    EXPECT_FALSE(nowhere.isOpen());
}

}  // namespace
