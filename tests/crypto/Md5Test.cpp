// MD5 of bytes, of pieces and of files: the RFC 1321 test suite, a file of many read blocks
// with a short last one, and the failures of a file that is not there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Errors.h"
#include "platform/crypto/Md5.h"
#include "tests/support/Md5Vectors.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using test_support::kMd5RfcVectors;

TEST(Md5Test, RfcVectorsWholeAndInPieces) {
    for (const auto& vector : kMd5RfcVectors) {
        const std::string input = vector.input;
        EXPECT_EQ(Md5Hex(input), vector.md5) << '"' << input << '"';
        EXPECT_EQ(Md5Hex(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(input.data()),
                                                  input.size())),
                  vector.md5);
        // Pieces of 1, 2, 3, ... bytes (an empty piece between them) give the same digest.
        Md5 md5;
        for (size_t at = 0, step = 1; at < input.size(); at += step, ++step) {
            md5.Update(std::string_view(input).substr(at, step));
            md5.Update(std::string_view());
        }
        EXPECT_EQ(md5.FinishHex(), vector.md5) << '"' << input << '"';
    }
}

TEST(Md5Test, AFinishedDigestTakesNoMoreInput) {
    Md5 md5;
    md5.Update("abc");
    EXPECT_EQ(md5.FinishHex(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_THROW(md5.Update("d"), IoError);
    EXPECT_THROW(md5.FinishHex(), IoError);
}

class Md5FileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "gamehost-md5-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    fs::path dir;
};

TEST_F(Md5FileTest, FilesOfManyBlocksAndOfNone) {
    // A million "a" (the well-known vector) spans many read blocks and ends in a short one.
    const fs::path big = dir / "big";
    std::ofstream(big, std::ios::binary) << std::string(1'000'000, 'a');
    const FileMd5 digest = Md5OfFile(big.string());
    EXPECT_EQ(digest.md5, "7707d6ae4e027c70eea2a935c2296f21");
    EXPECT_EQ(digest.size, 1'000'000u);

    const fs::path empty = dir / "empty";
    std::ofstream(empty, std::ios::binary).flush();
    EXPECT_EQ(Md5OfFile(empty.string()).md5, "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5OfFile(empty.string()).size, 0u);
}

TEST_F(Md5FileTest, AMissingFileOrAFolderIsNotFound) {
    EXPECT_THROW(Md5OfFile((dir / "missing").string()), FileNotFoundError);
    EXPECT_THROW(Md5OfFile(dir.string()), FileNotFoundError);
}

}  // namespace
}  // namespace engine
