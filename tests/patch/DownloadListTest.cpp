// The concurrent downloader's file and list types on their own: the line rules, the addresses
// and paths of a file, the list's counters and the speed text.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "host/patch/downloads/DownloadListInfo.h"
#include "host/patch/downloads/DownloadTexts.h"
#include "platform/core/Errors.h"

namespace downloader_test {
namespace {

using Velmorant::DownloadTool::BaseFileInfo;
using Velmorant::DownloadTool::DownloadFileInfo;
using Velmorant::DownloadTool::DownloadListInfo;

// Text fields are parsed into file entries, entries are turned into an address and local paths,
// and a list of entries is summed into counters, all without starting a download. Malformed input
// is expected to throw from the constructors, so a list is either built whole or not at all. The
// last test covers the speed text alone.
TEST(BaseFileInfoTest, ALineNeedsExactlyThreeFields) {
    for (const std::string line : {"a,1", "a,1,m,x", "", "a"}) {
        SCOPED_TRACE(line);
        try {
            BaseFileInfo info(line);
            ADD_FAILURE() << "parsed";
        } catch (const engine::ArgumentError& error) {
            // The message carries the whole rejected line, which is how a bad entry can be found
            // in a long list.
            EXPECT_EQ(std::string(error.what()), "Parse baseFileInfo error : " + line);
        }
    }
    const BaseFileInfo info("ui/login,1024,0123abc");
    EXPECT_EQ(info.shortPath, "ui/login");
    EXPECT_EQ(info.size, 1024);
    EXPECT_EQ(info.sizeStr, "1024");
    EXPECT_EQ(info.md5, "0123abc");
    EXPECT_EQ(info.ToString(), "ui/login,1024,0123abc");
    // Five thousand million does not fit in 32 bits, so the size has to stay a 64-bit number.
    EXPECT_EQ(BaseFileInfo("p", int64_t{5000000000}, "m").ToString(), "p,5000000000,m");
    // A number followed by other characters is refused, not read as 12. The next line has twenty
    // digits, more than a signed 64-bit integer can hold.
    EXPECT_THROW(BaseFileInfo("p", std::string("12x"), "m"), engine::ArgumentError);
    EXPECT_THROW(BaseFileInfo("p,99999999999999999999,m"), engine::ArgumentError);
}

TEST(DownloadFileInfoTest, AddressPathsAndConfinement) {
    const DownloadFileInfo plain("http://h/res", "/data/save", "ui/a", "3", "m5");
    // The address is the base and the MD5 and does not contain the path; a slash at the end of the
    // base is not doubled.
    EXPECT_EQ(plain.fullUrl, "http://h/res/m5");
    EXPECT_EQ(DownloadFileInfo("http://h/res/", "/data/save", "ui/a", "3", "m5").fullUrl,
              "http://h/res/m5");
    EXPECT_EQ(plain.fullPath, "/data/save/ui/a");
    EXPECT_EQ(plain.tempPath, "/data/save/ui/a.tmp");
    // Both the folder and the path are normalized: "/data//save/./x/.." becomes "/data/save" and
    // "ui/./a" becomes "ui/a".
    EXPECT_EQ(DownloadFileInfo("http://h", "/data//save/./x/..", "ui/./a", "3", "m").fullPath,
              "/data/save/ui/a");
    EXPECT_EQ(plain.groupName, "");
    const DownloadFileInfo grouped("PAINTING", "http://h", "/d", "p/one,7,m7");
    EXPECT_EQ(grouped.groupName, "PAINTING");
    EXPECT_EQ(grouped.size, 7);
    EXPECT_EQ(grouped.GetTempSize(), 0);

    struct Case {
        std::string path;
        bool inside;
    };
    // "a/../b" is refused although it would resolve to a place inside the folder, and "." and
    // "a/.." because they name the folder itself. The path with a zero byte needs the explicit
    // length 3, or the string would end after "a".
    for (const Case& c : {Case{"ui/a", true}, Case{"a", true}, Case{"../x", false},
                          Case{"/abs", false}, Case{"a/../b", false}, Case{"a/..", false},
                          Case{std::string("a\0b", 3), false}, Case{".", false}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DownloadFileInfo("http://h", "/data/save", c.path, "1", "m").IsInsideSaveDir(),
                  c.inside);
    }
}

// The repeated entry "a" is neither merged nor dropped: it counts again, so the total is 10 + 32 +
// 10 = 52 bytes over three files.
TEST(DownloadListInfoTest, TheConstructorQueuesEveryEntryAndSumsTheSizes) {
    const DownloadListInfo list("L", "http://h", "/d",
                                {{"a", "10", "m1"}, {"b", "32", "m2", "G"}, {"a", "10", "m1"}}, {},
                                {}, {});
    EXPECT_EQ(list.listName, "L");
    EXPECT_EQ(list._totalCount, 3);
    EXPECT_EQ(list._totalBytes, 52);
    EXPECT_EQ(list._downloadQueue.size(), 3u);
    EXPECT_TRUE(list.HasFilesToDownload());
    EXPECT_TRUE(list.HasRemainingDownloads());

    const DownloadListInfo empty("E", "http://h", "/d", {}, {}, {}, {});
    EXPECT_FALSE(empty.HasFilesToDownload());
    EXPECT_FALSE(empty.HasRemainingDownloads());

    EXPECT_THROW(DownloadListInfo("B", "u", "/d", {{"a", "1"}}, {}, {}, {}), engine::ArgumentError);
    EXPECT_THROW(DownloadListInfo("B", "u", "/d", {{"a", "x", "m"}}, {}, {}, {}),
                 engine::ArgumentError);
    // Each size is valid alone, but the first is the largest signed 64-bit value, so adding 1
    // would overflow the sum.
    EXPECT_THROW(DownloadListInfo("B", "u", "/d",
                                  {{"a", "9223372036854775807", "m"}, {"b", "1", "n"}}, {}, {}, {}),
                 engine::ArgumentError);
}

// A unit changes only above its threshold: 1024 stays in bytes, 1536 becomes 1.50 KB, 1048576 is
// still 1024.00 KB and 2097152 becomes 2.00 MB. Zero and negative speeds share one text without
// decimals.
TEST(DownloadListInfoTest, SpeedTextsUseTwoDecimalsAndStrictThresholds) {
    // A locale with a decimal comma must not change the texts.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // If this locale is not installed, the call changes nothing and the cases run in the current
    // one.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    struct Case {
        float value;
        const char* text;
    };
    for (const Case& c :
         {Case{-5.0f, "0B/S"}, Case{0.0f, "0B/S"}, Case{500.0f, "500.00B/S"},
          Case{1024.0f, "1024.00B/S"}, Case{1536.0f, "1.50KB/S"}, Case{1048576.0f, "1024.00KB/S"},
          Case{2097152.0f, "2.00MB/S"}, Case{0.5f, "0.50B/S"}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DownloadListInfo::formatSpeed(c.value), c.text);
    }
    // The locale belongs to the whole process. The checks above do not stop the test when they
    // fail, so this line is still reached.
    std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
}  // namespace downloader_test
