// gamehost-pack hashlist, version and cdn, run as the program. The hash list is compared with a
// reference that md5sum, stat and a byte-order sort make of the same folder; the content folder
// is checked file by file against its own names and against hashlist's output.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <vector>

#include "platform/crypto/Md5.h"
#include "tests/pack/PackTestSupport.h"
#include "tools/pack/ContentFolder.h"
#include "tools/pack/HashListMaker.h"

namespace pack_test {
namespace {

// Both entries contain dollar signs, which a shell would expand, so the commands below pass them
// through Quote. Each also serves as a file name under android/hash.
constexpr const char* kDefaultEntry = "$DEFAULT_RES$1$0$5";
constexpr const char* kPaintingEntry = "$PAINTING$0$0$3";

// Nested folders, an empty file, a file of many read blocks, two files with the same bytes, and
// a prefix in the middle of a path, and names whose byte order differs from a walk folder by folder
// ("a-x" < "a/b" < "a0") or that hold non-ASCII lower-case letters.
class ContentCommandsTest : public PackTest {
protected:
    // Writes eleven files. Counts in the tests below rest on this set: three lie under char/,
    // three begin with "a", and two share their bytes, which leaves ten distinct contents.
    ContentCommandsTest() {
        bundles = dir / "bundles";
        Write(bundles / "dependencies", "manifest");
        Write(bundles / "ui/login", "login bundle");
        Write(bundles / "ui/empty", "");
        Write(bundles / "char/l2d/hero", std::string(300'000, 'h'));
        Write(bundles / "char/ship", "ship");
        Write(bundles / "char/ship-copy", "ship");
        // Has "char/" in the middle of its path, so it catches a prefix test that searches the
        // whole path instead of its start.
        Write(bundles / "ui/char/icon", "icon");
        Write(bundles / "a/b", "ab");
        Write(bundles / "a-x", "ax");
        Write(bundles / "a0", "a0");
        // Its first byte, 0xC3, is above the ASCII range, so a sort by unsigned bytes puts it
        // last.
        Write(bundles / "\xC3\xA9t\xC3\xA9/x", "summer");
    }

    // Runs hashlist over the bundles and returns the file it wrote. The check is an EXPECT because
    // ASSERT cannot be used in a function that returns a value; after a failed run the read still
    // happens.
    std::string HashList(const std::string& options, const fs::path& out) {
        std::string output;
        EXPECT_EQ(Pack("hashlist " + Quote(bundles) + " " + options + " -o " + Quote(out), &output),
                  0)
            << output;
        return Read(out);
    }

    // The first field of every line.
    static std::vector<std::string> Paths(const std::string& list) {
        std::vector<std::string> paths;
        // Relies on the newline that closes each line, since end + 1 is where the next one starts.
        // Cutting at the first comma is enough because hashlist refuses paths that contain one:
        // "ui/empty,0,..." gives "ui/empty".
        for (size_t at = 0; at < list.size();) {
            const size_t end = list.find('\n', at);
            paths.push_back(list.substr(at, list.find(',', at) - at));
            at = end + 1;
        }
        return paths;
    }

    fs::path bundles;
};

TEST_F(ContentCommandsTest, HashListEqualsTheMd5sumReference) {
    const std::string list = HashList("", dir / "hash.txt");
    std::string reference;
    // LC_ALL=C makes sort compare bytes, where another locale could order letters and punctuation
    // differently. %P prints paths without the leading "./", and feeding md5sum from standard
    // input keeps the file name out of its output, so the first 32 characters are the hash.
    ASSERT_EQ(Shell("cd " + Quote(bundles) +
                        " && find . -type f -printf '%P\\n' | LC_ALL=C sort | while IFS= read -r f;"
                        " do printf '%s,%s,%s\\n' \"$f\" \"$(stat -c %s \"$f\")\""
                        " \"$(md5sum < \"$f\" | cut -c1-32)\"; done",
                    &reference),
              0)
        << reference;
    EXPECT_EQ(list, reference);
    EXPECT_EQ(Paths(list).size(), 11u);
    // The hash is the MD5 of no bytes: an empty file is listed like the others, with size 0.
    EXPECT_NE(list.find("ui/empty,0,d41d8cd98f00b204e9800998ecf8427e\n"), std::string::npos);
    EXPECT_FALSE(list.starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(list.find('\r'), std::string::npos);
    EXPECT_TRUE(list.ends_with("\n"));
    // '-' is 0x2D, '/' is 0x2F and '0' is 0x30, so "a/b" falls between the two plain names. A walk
    // that finished a folder's files before entering its subfolders would not give this order.
    EXPECT_EQ(Paths(list)[0], "a-x");
    EXPECT_EQ(Paths(list)[1], "a/b");
    EXPECT_EQ(Paths(list)[2], "a0");
}

TEST_F(ContentCommandsTest, PrefixesSelectAsAGroupsPrefixDoes) {
    struct Case {
        const char* options;
        std::vector<std::string> paths;
    };
    // Several --prefix options add up, and --exclude-prefix takes away from what they select, or
    // from the whole folder when none is given. Prefixes are plain text and need not end at a
    // slash: "a" drops a-x, a/b and a0 together. Selecting nothing is a success with an empty
    // list.
    const Case cases[] = {
        {"--prefix char/", {"char/l2d/hero", "char/ship", "char/ship-copy"}},
        {"--prefix char/l2d/ --prefix ui/",
         {"char/l2d/hero", "ui/char/icon", "ui/empty", "ui/login"}},
        {"--prefix char/ --exclude-prefix char/l2d/", {"char/ship", "char/ship-copy"}},
        {"--exclude-prefix char/ --exclude-prefix a",
         {"dependencies", "ui/char/icon", "ui/empty", "ui/login", "\xC3\xA9t\xC3\xA9/x"}},
        {"--prefix nothing/", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Paths(HashList(c.options, dir / "hash.txt")), c.paths) << c.options;
    }
}

TEST_F(ContentCommandsTest, PathsTheListCannotHoldAreRefusedByName) {
    struct Case {
        const char* file;
        const char* shown;  // in the message
    };
    // A comma would split the path field, a line break would end the line early, and upper-case
    // letters are refused as well. For the line break only the part before it is looked for in the
    // message.
    const Case cases[] = {{"ui/a,b", "ui/a,b"}, {"Ui/x", "Ui/x"}, {"ui/line\nbreak", "ui/line"}};
    for (const auto& c : cases) {
        Write(bundles / c.file, "x");
        const fs::path out = dir / "refused.txt";
        std::string output;
        EXPECT_NE(Pack("hashlist " + Quote(bundles) + " -o " + Quote(out), &output), 0) << c.file;
        EXPECT_NE(output.find(c.shown), std::string::npos) << output;
        // A refusal must not leave a partial or empty list behind.
        EXPECT_FALSE(fs::exists(out)) << c.file;
        // A group that does not select the file is not stopped by it.
        EXPECT_EQ(Paths(HashList("--prefix char/", out)).size(), 3u) << c.file;
        // Both removals prepare the next round: a leftover bad file would cause the next refusal,
        // and the list just written to the same path would fail the check that no output exists.
        fs::remove(bundles / c.file);
        fs::remove(out);
    }
}

TEST_F(ContentCommandsTest, VersionFilesHoldTheTextWithNoLineEnd) {
    // Two to four numbers are accepted, each up to 2147483647, the largest 32-bit signed int. The
    // text is stored as given, without filling up "1.2" to three parts.
    for (const char* text : {"1.0.5", "0.0.7", "1.2", "1.2.3.4", "2147483647.0.0"}) {
        const fs::path out = dir / "version.txt";
        std::string output;
        ASSERT_EQ(Pack(std::string("version ") + text + " -o " + Quote(out), &output), 0) << output;
        EXPECT_EQ(Read(out), text);
    }
    // Covers too few and too many parts, empty parts, signs, and space or line break around the
    // text. 2147483648 is one past the limit; 4294967296 is 2^32, which would pass as 0 if it were
    // cut to 32 bits.
    for (const char* text : {"1.x", "1", "1.2.3.4.5", "1..2", "1.2.", "-1.0", "+1.0",
                             "2147483648.0", "4294967296.0", " 1.2", "1.2\n", ""}) {
        const fs::path out = dir / "refused.txt";
        std::string output;
        // Quoting matters here, as the space, the line break and the empty text must reach the
        // program as one argument.
        EXPECT_NE(Pack("version " + Quote(std::string(text)) + " -o " + Quote(out), &output), 0)
            << '"' << text << '"';
        EXPECT_FALSE(fs::exists(out)) << '"' << text << '"';
    }
}

class CdnCommandTest : public ContentCommandsTest {
protected:
    // Returns the exit code without judging it, so the refusal tests can use the same command line
    // as the successful ones.
    int Cdn(const std::string& entry, const std::string& options, std::string* output) {
        return Pack("cdn --platform android --entry " + Quote(entry) + " " + options + " " +
                        Quote(bundles) + " -o " + Quote(content),
                    output);
    }
    // The ASSERT leaves only this helper; the calling test goes on after a failed run.
    void ExpectCdn(const std::string& entry, const std::string& options) {
        std::string output;
        ASSERT_EQ(Cdn(entry, options, &output), 0) << output;
    }
    std::vector<pack::ContentGroup> Index() { return pack::ReadContentIndex(content); }

    // Can be built from dir because base class members are initialised first. It is not const, as
    // one test moves it inside the bundles.
    fs::path content = dir / "cdn";
};

TEST_F(CdnCommandTest, ResourcesAreNamedByTheirMd5AndTheHashListIsHashlistsOutput) {
    ExpectCdn(kDefaultEntry, "");
    // The stored hash list must equal hashlist's output for the same options byte for byte, so a
    // change to one command's format has to reach the other.
    EXPECT_EQ(Read(content / "android/hash" / kDefaultEntry), HashList("", dir / "hash.txt"));

    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(content / "android/resource")) {
        const std::string name = entry.path().filename().string();
        // The name must match a hash taken from the stored file itself, which proves both the
        // naming and that the copy is complete.
        EXPECT_EQ(engine::Md5OfFile(entry.path().string()).md5, name);
        names.insert(name);
    }
    // Eleven files, two with the same bytes: one copy per MD5.
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(Index(), (std::vector<pack::ContentGroup>{{"android", kDefaultEntry}}));
}

TEST_F(CdnCommandTest, TwoGroupsShareAFolderAndItsIndexListsBoth) {
    ExpectCdn(kDefaultEntry, "--exclude-prefix char/");
    ExpectCdn(kPaintingEntry, "--prefix char/");
    const std::vector<pack::ContentGroup> both = {{"android", kDefaultEntry},
                                                  {"android", kPaintingEntry}};
    EXPECT_EQ(Index(), both);
    EXPECT_EQ(Read(content / "android/hash" / kDefaultEntry),
              HashList("--exclude-prefix char/", dir / "default.txt"));
    EXPECT_EQ(Read(content / "android/hash" / kPaintingEntry),
              HashList("--prefix char/", dir / "painting.txt"));
    size_t resources = 0;
    for ([[maybe_unused]] const auto& entry :
         fs::directory_iterator(content / "android/resource")) {
        ++resources;
    }
    // The two runs add to one resource folder: eight files outside char/ with distinct contents,
    // plus two distinct contents among the three inside it.
    EXPECT_EQ(resources, 10u);

    // The same group again replaces its hash list in place; a new file joins the resources.
    Write(bundles / "ui/new", "new bundle");
    ExpectCdn(kDefaultEntry, "--exclude-prefix char/");
    // The repeated group is neither listed twice nor moved behind the other.
    EXPECT_EQ(Index(), both);
    // Eight files lay outside char/ before, and ui/new makes nine.
    EXPECT_EQ(Paths(Read(content / "android/hash" / kDefaultEntry)).size(), 9u);
    EXPECT_TRUE(fs::exists(content / "android/resource" / engine::Md5Hex("new bundle")));
}

TEST_F(CdnCommandTest, NamesThatAreNoSingleFileAreRefused) {
    // The entry is used as a file name inside the content folder. A slash or a dot name would lead
    // to another place, and an empty one names no file.
    for (const char* entry : {"a/b", "/abs", ".", "..", ""}) {
        std::string output;
        EXPECT_NE(Cdn(entry, "", &output), 0) << '"' << entry << '"';
        EXPECT_NE(output.find("cannot name a file"), std::string::npos) << output;
        // The name has to be checked before anything is created, so not even the content folder
        // may exist.
        EXPECT_FALSE(fs::exists(content)) << '"' << entry << '"';
    }
    std::string output;
    // The platform names a folder below the content folder, so ".." must be refused there too.
    EXPECT_NE(
        Pack("cdn --platform .. --entry x " + Quote(bundles) + " -o " + Quote(content), &output),
        0);
    EXPECT_FALSE(fs::exists(content));
    // No command line carries a NUL, so the check itself is asked.
    EXPECT_THROW(pack::CheckFolderName("entry", std::string("a\0b", 3)), std::runtime_error);
    EXPECT_NO_THROW(pack::CheckFolderName("entry", kDefaultEntry));
}

TEST_F(CdnCommandTest, AForeignIndexIsLeftAlone) {
    // Valid JSON, but with a format number the tool does not take. The index has to be checked
    // before the first write: it must keep its exact bytes, and no android folder may appear.
    Write(content / "index.json", R"({"format": 2, "groups": []})");
    std::string output;
    EXPECT_NE(Cdn(kDefaultEntry, "", &output), 0);
    EXPECT_NE(output.find("not a content index"), std::string::npos) << output;
    EXPECT_EQ(Read(content / "index.json"), R"({"format": 2, "groups": []})");
    EXPECT_FALSE(fs::exists(content / "android"));
}

// A content folder inside the listed folder is not listed into itself; nor is hashlist's output.
TEST_F(CdnCommandTest, TheToolsOwnOutputStaysOutOfTheList) {
    content = bundles / "cdn";
    ExpectCdn(kDefaultEntry, "");
    // The second run is the one that matters: by then the first run's resources, hash list and
    // index lie inside the bundles, and the count must still be eleven.
    ExpectCdn(kDefaultEntry, "");
    EXPECT_EQ(Paths(Read(content / "android/hash" / kDefaultEntry)).size(), 11u);
    // The separate hashlist command is given only its own output path, so the content folder has
    // to go before the count of eleven can hold for it.
    fs::remove_all(content);
    // Puts hash.txt into the listed folder first, so that the run below finds its own output
    // already there and has to leave it out.
    HashList("", bundles / "hash.txt");
    EXPECT_EQ(Paths(HashList("", bundles / "hash.txt")).size(), 11u);
}

}  // namespace
}  // namespace pack_test
