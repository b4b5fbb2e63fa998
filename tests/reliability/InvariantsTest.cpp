// The invariant checker itself: it reports a torn file at a final path, a torn cached line and a
// version file that does not parse (I1), a load of a bundle that mismatches its line (I2), and
// a folder that differs from the reference (I4); and none of these for a sound folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/crypto/Md5.h"
#include "tests/assets/TempFolder.h"
#include "tests/reliability/Invariants.h"

namespace {

using reliability::DataFolder;

// Each test starts from a sound folder built by the constructor, breaks one part of it and counts
// the violations, so an exact count also shows that the untouched parts raise none.
class InvariantsTest : public ::testing::Test {
protected:
    // `folder` takes its path from `temp`, so `temp` must stay declared before it: members are
    // initialised in declaration order.
    InvariantsTest() : folder{temp.path() + "/files", {"DEFAULT_RES_hash.txt"}, {"DEFAULT_RES_version.txt"}} {
        whole = Line("ui/a.ab", kBytes);
        temp.Write("files/AssetBundles/ui/a.ab", kBytes);
        temp.Write("files/DEFAULT_RES_hash.txt", whole + "\n");
        temp.Write("files/DEFAULT_RES_version.txt", "1.0.5");
    }
    // Builds a list line from the given bytes, not from a file on disk; for the 27 bytes of
    // `kBytes` it gives "ui/a.ab,27," and their MD5.
    static std::string Line(const std::string& path, const std::string& bytes) {
        return path + "," + std::to_string(bytes.size()) + "," + engine::Md5Hex(bytes);
    }
    // Hashes the file as it is at the time of the call, so a line taken before a test rewrites the
    // bundle keeps the old MD5.
    std::string Loaded(const std::string& bundle) const {
        const std::string path = folder.files + "/AssetBundles/" + bundle;
        return engine::Md5OfFile(path).md5 + "  " + path + "\n";
    }

    static constexpr const char* kBytes = "the bytes of a whole bundle";
    engine::TempFolder temp;
    DataFolder folder;
    std::string whole;
};

TEST_F(InvariantsTest, ASoundFolderHoldsEveryInvariant) {
    temp.Write("files/AssetBundles/ui/b.ab.tmp", "a torn temporary file");
    EXPECT_TRUE(reliability::CheckNothingTorn(folder, {whole}).empty());
    // The second load has no cached line, but its path lies outside the data folder, so I2 does
    // not apply to it.
    EXPECT_TRUE(reliability::CheckLoadsMatchTheirLines(
                    folder, Loaded("ui/a.ab") + engine::Md5Hex("x") + "  /package/x.ab\n")
                    .empty());
    const auto state = reliability::ReadFolderState(folder, {"DEFAULT_RES_version.txt"});
    EXPECT_TRUE(reliability::CompareFolders(state, state).empty());
}

TEST_F(InvariantsTest, ATornFileAtAFinalPathBreaksI1) {
    // Keeps "the bytes", 9 of the 27 bytes, under the final name.
    temp.Write("files/AssetBundles/ui/a.ab", std::string(kBytes).substr(0, 9));
    const auto violations = reliability::CheckNothingTorn(folder, {whole});
    // Stops the test on a wrong count, since `violations[0]` below needs an element.
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_NE(violations[0].find("I1: ui/a.ab"), std::string::npos) << violations[0];
    // A file that no list names is unverified as well.
    temp.Write("files/AssetBundles/ui/a.ab", kBytes);
    // With `ui/a.ab` whole again, the stray file alone accounts for the one violation.
    temp.Write("files/AssetBundles/stray.ab", "stray");
    EXPECT_EQ(reliability::CheckNothingTorn(folder, {whole}).size(), 1u);
}

TEST_F(InvariantsTest, TornCachedLinesAndUnreadableVersionFilesBreakI1) {
    // The hash "0123" has 4 digits instead of 32 and the size "x2" is not decimal; with the
    // version "1.x" that makes three violations.
    temp.Write("files/DEFAULT_RES_hash.txt", whole + "\nui/b.ab,12,0123\nui/c.ab,x2," +
                                                 engine::Md5Hex("c") + "\n");
    temp.Write("files/DEFAULT_RES_version.txt", "1.x");
    EXPECT_EQ(reliability::CheckNothingTorn(folder, {whole}).size(), 3u);
}

TEST_F(InvariantsTest, ALoadOfABundleThatMismatchesItsLineBreaksI2) {
    const std::string log = Loaded("ui/a.ab");
    temp.Write("files/AssetBundles/ui/a.ab", "other bytes");
    // Two loads of one path: the first carries the new MD5 and mismatches the cached line, the
    // second carries the old one and still matches.
    const auto violations = reliability::CheckLoadsMatchTheirLines(folder, Loaded("ui/a.ab") + log);
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_NE(violations[0].find("I2: ui/a.ab was loaded with the MD5 " + engine::Md5Hex("other bytes")),
              std::string::npos)
        << violations[0];
    // A bundle in the data folder without any cached line is a violation too.
    temp.Write("files/AssetBundles/ui/new.ab", "new");
    EXPECT_EQ(reliability::CheckLoadsMatchTheirLines(folder, Loaded("ui/new.ab")).size(), 1u);
}

TEST_F(InvariantsTest, AFolderThatDiffersFromTheReferenceBreaksI4) {
    // `version-s.txt` does not exist yet and reads as "<missing>", so writing it later counts as a
    // difference.
    const auto reference = reliability::ReadFolderState(folder, {"DEFAULT_RES_version.txt", "version-s.txt"});
    temp.Write("files/AssetBundles/ui/a.ab", "changed");
    temp.Write("files/version-s.txt", "0");
    const auto differences = reliability::CompareFolders(
        reference, reliability::ReadFolderState(folder, {"DEFAULT_RES_version.txt", "version-s.txt"}));
    // One for the bundle's MD5 and one for `version-s.txt`; the cached line and the other version
    // file are unchanged.
    EXPECT_EQ(differences.size(), 2u);
}

}  // namespace
