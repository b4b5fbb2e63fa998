/*
 * Writes zip archives to a temporary folder and reads them back from a file, from memory and as a
 * stream, then damages them to see where the fault is noticed. A writer must commit before its
 * archive is read. The remaining tests cover helpers for paths and text: which relative paths stay
 * below a root, and how text is decoded and split into lines.
 */
#include "platform/assets/ZipArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/RelativePath.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Errors.h"
#include "tests/assets/TempFolder.h"

namespace engine {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(ZipArchive, WritesAndReadsStoredDeflatedAndDirectoryEntries) {
    TempFolder temp;
    const std::string path = temp.path() + "/a.zip";
    // One repeated letter, so that deflating has plenty to shrink.
    std::string big(100000, 'x');
    {
        // The inner scope ends the writer's life before the file is opened for reading.
        ZipWriter writer(path);
        writer.Add("stored.txt", Bytes("hello"), ZipCompression::Store);
        writer.AddDirectory("dir/");
        writer.Add("dir/big.txt", Bytes(big), ZipCompression::Deflate);
        writer.Commit();
    }
    // Both ways of opening must give the same entries, in the order they were added.
    for (bool fromMemory : {false, true}) {
        ZipArchive zip =
            fromMemory ? ZipArchive::OpenMemory(ReadFileBytes(path)) : ZipArchive::OpenFile(path);
        ASSERT_EQ(zip.entries().size(), 3u);
        EXPECT_EQ(zip.entries()[0].name, "stored.txt");
        EXPECT_FALSE(zip.entries()[0].compressed);
        EXPECT_FALSE(zip.entries()[1].isFile);
        EXPECT_TRUE(zip.entries()[2].compressed);
        // The size is that of the content before compression, 100000.
        EXPECT_EQ(zip.entries()[2].size, big.size());
        EXPECT_EQ(zip.Read(*zip.Find("stored.txt")), Bytes("hello"));
        EXPECT_EQ(zip.Read(*zip.Find("dir/big.txt")), Bytes(big));
        EXPECT_FALSE(zip.Find("Stored.txt").has_value());  // names compare exactly
        // The valid indices are 0 to 2.
        EXPECT_THROW(zip.Read(7), IoError);
    }
}

TEST(ZipArchive, CorruptOrTruncatedArchivesFailWithIoError) {
    TempFolder temp;
    const std::string path = temp.path() + "/a.zip";
    {
        ZipWriter writer(path);
        writer.Add("a.txt", Bytes(std::string(5000, 'q')), ZipCompression::Deflate);
        writer.Commit();
    }
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    // A zip's directory stands at its end, so the first half has lost it and opening already
    // fails.
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + bytes.size() / 2);
    EXPECT_THROW(ZipArchive::OpenMemory(truncated), IoError);
    EXPECT_THROW(ZipArchive::OpenMemory(Bytes("not a zip at all")), IoError);
    EXPECT_THROW(ZipArchive::OpenFile(temp.path() + "/missing.zip"), IoError);

    // Flip a byte of the compressed data: the directory still reads, the entry does not.
    std::vector<uint8_t> damaged = bytes;
    // The local header takes 30 bytes and the name "a.txt" 5, so without an extra field the data
    // starts at offset 35 and this is its third byte.
    damaged[37] ^= 0xFF;
    ZipArchive zip = ZipArchive::OpenMemory(damaged);
    EXPECT_THROW(zip.Read(0), IoError);
}

TEST(ZipArchive, StreamReadsInPieces) {
    TempFolder temp;
    const std::string path = temp.path() + "/a.zip";
    {
        ZipWriter writer(path);
        writer.Add("a.txt", Bytes("abcdefghij"));
        writer.Commit();
    }
    ZipArchive zip = ZipArchive::OpenFile(path);
    ZipEntryStream stream = zip.OpenStream(0);
    uint8_t piece[4];
    // Fills the 4-byte buffer with "abcd"; reading to the end then carries on from there with the
    // other 6 bytes.
    EXPECT_EQ(stream.Read(piece), 4u);
    EXPECT_EQ(stream.ReadToEnd(), Bytes("efghij"));
}

struct ConfinedCase {
    const char* path;
    bool confined;
};

class RelativePathTest : public testing::TestWithParam<ConfinedCase> {};

TEST_P(RelativePathTest, Confinement) {
    EXPECT_EQ(IsConfinedRelativePath(GetParam().path), GetParam().confined) << GetParam().path;
}

// Two dots are refused only as a whole path part, so "a..b/c" passes. A backslash counts as a
// separator, and a leading separator or a drive letter is refused, as is an empty path.
INSTANTIATE_TEST_SUITE_P(Paths, RelativePathTest,
                         testing::Values(ConfinedCase{"a/b.txt", true},
                                         ConfinedCase{"a..b/c", true}, ConfinedCase{"", false},
                                         ConfinedCase{"/etc/passwd", false},
                                         ConfinedCase{"\\x", false},
                                         ConfinedCase{"a/../../b", false},
                                         ConfinedCase{"..", false}, ConfinedCase{"a\\..\\b", false},
                                         ConfinedCase{"C:/x", false}));

TEST(RelativePath, NulInsideIsRefused) {
    // The length is given because a view made from the bare literal would stop at the zero byte
    // and hold only "a".
    EXPECT_FALSE(IsConfinedRelativePath(std::string_view("a\0b", 3)));
    // Joining throws where the check returns false; below, a root that ends in a slash does not
    // get a second one.
    EXPECT_THROW(JoinConfined("/root", "../x"), ArgumentError);
    EXPECT_EQ(JoinConfined("/root/", "x/y"), "/root/x/y");
}

TEST(TextFile, SplitsLinesAtEveryLineEnd) {
    // "\r\n" counts as one line end, and the final "\n" does not add an empty line.
    EXPECT_EQ(SplitLines("a\nb\r\nc\rd\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitLines("").empty());
    // The first three bytes are the UTF-8 byte order mark, which decoding drops.
    const uint8_t bom[] = {0xEF, 0xBB, 0xBF, 'h', 'i'};
    EXPECT_EQ(DecodeUtf8(bom), "hi");
}

}  // namespace
}  // namespace engine
