// Version values and group version files: the padding before the parse, the parse's errors,
// ordering and equality with undefined parts, the text, and the written file.
#include <gtest/gtest.h>

#include <ostream>

#include "host/patch/hash/GroupVersionFile.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Errors.h"
#include "tests/assets/TempFolder.h"

namespace System {
// Checks how version texts become Version values, and how those values compare, print and reach a
// file. The parsing tests go through GroupVersionFile::ReadText, which accepts texts with fewer
// than three parts, while the value tests call Version::Parse, which refuses a text of one part.
// The file test writes into a temporary folder and reads the result back both raw and parsed. This
// printer sits in System because gtest finds it by the argument's namespace; with it a failed
// comparison shows the version's text.
void PrintTo(const Version& version, std::ostream* out) {
    *out << version.ToString();
}
}  // namespace System

namespace {

using DramSel::CarvoskRuntime::GroupVersionFile;
using System::Version;

TEST(VersionFileTest, ReadsTextsPaddedInFront) {
    struct Case {
        const char* text;
        Version version;
    };
    // Missing parts are filled from the front, so "5" means 0.0.5 and not 5.0.0. Blanks around a
    // number, a leading plus and a line end are accepted.
    const Case cases[] = {
        {"5", Version(0, 0, 5)},
        {"1.2", Version(0, 1, 2)},
        {"1.2.3\n", Version(1, 2, 3)},
        {"1.2.3.4", Version(1, 2, 3, 4)},
        {" +1 . 2 . 3 ", Version(1, 2, 3)},
        {"0.0.7", Version(0, 0, 7)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GroupVersionFile::ReadText(c.text), c.version) << '"' << c.text << '"';
    }
    EXPECT_GT(GroupVersionFile::ReadText("1.2.3.4"), GroupVersionFile::ReadText("1.2.3"));
    // An empty text is padded like a text of one part, which leaves nothing after the last dot.
    EXPECT_EQ(GroupVersionFile::FixVersion(""), "0.0.");
    EXPECT_EQ(GroupVersionFile::FixVersion("1.2.3.4"), "1.2.3.4");
}

TEST(VersionFileTest, TextsThatDoNotParseAreErrors) {
    // The cases cover missing digits, a fifth part, a blank inside a number and 2147483648, one
    // more than a 32-bit int holds; the largest value that fits is accepted below.
    for (const char* text : {"", "-1.2.3", "1..3", "a.b.c", "1.2.3.4.5", "2147483648.0.0", "1.2.3x",
                             "1.+", "1. 2 3.4"}) {
        EXPECT_THROW(GroupVersionFile::ReadText(text), engine::ArgumentError) << '"' << text << '"';
    }
    EXPECT_EQ(GroupVersionFile::ReadText("2147483647.0.0"), Version(2147483647, 0, 0));
}

TEST(VersionValueTest, AnUndefinedPartRanksBelowEveryDefinedOneAndMatchesOnlyItself) {
    const Version twoParts = Version::Parse("1.2");
    const Version threeParts = Version::Parse("1.2.0");
    // A part left out is stored as -1, which is why 1.2 sorts before 1.2.0.
    EXPECT_EQ(twoParts.build, -1);
    EXPECT_LT(twoParts, threeParts);
    EXPECT_NE(twoParts, threeParts);
    EXPECT_EQ(threeParts, Version::Parse("1.2.0"));
    EXPECT_LT(Version::Parse("1.2.9"), Version::Parse("1.3"));
    EXPECT_LT(Version::Parse("1.2.3"), Version::Parse("1.2.3.0"));
    EXPECT_EQ(twoParts.ToString(), "1.2");
    EXPECT_EQ(Version::Parse("1.2.3.4").ToString(), "1.2.3.4");
    EXPECT_THROW(Version::Parse("1"), engine::ArgumentError);
    EXPECT_THROW(Version(1, -2), engine::ArgumentError);
}

TEST(VersionFileTest, WritesTheTextWithoutALineEndAndReadsItBack) {
    engine::TempFolder folder;
    const std::string defaultGroup = folder.path() + "/version.txt";
    const std::string otherGroup = folder.path() + "/version_cv.txt";
    GroupVersionFile::Write(defaultGroup, Version(1, 0, 5));
    GroupVersionFile::Write(otherGroup, Version(0, 0, 7));
    // The raw text is compared here, since a parse would also accept a trailing line end and hide
    // it.
    EXPECT_EQ(engine::ReadFileText(defaultGroup), "1.0.5");
    EXPECT_EQ(engine::ReadFileText(otherGroup), "0.0.7");
    EXPECT_EQ(GroupVersionFile::Read(otherGroup), Version(0, 0, 7));

    folder.Write("empty.txt", "");
    EXPECT_THROW(GroupVersionFile::Read(folder.path() + "/empty.txt"), engine::ArgumentError);
    EXPECT_THROW(GroupVersionFile::Read(folder.path() + "/missing.txt"), engine::FileNotFoundError);
}

}  // namespace
