// The movie file: what the writer makes reads back; every header field and frame length is
// checked against the bytes, so a bad file is refused before anything is read past its end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/middleware/media/MovieFile.h"
#include "tests/media/MovieFixtures.h"

namespace {

using middleware::media::MovieFormatError;
using middleware::media::ReadMovieHeader;
using middleware::media::ReadMovieLayout;

// Builds small movies in memory, spoils one place at a time and checks that the reader gives the
// right reason. Fixture movies go through WriteMovie and back through ReadMovieLayout, whose
// offsets and lengths are then compared with the raw bytes. PutU32 spoils a field by storing the
// low byte first, so 16385 becomes 01 40 00 00; it checks no bounds, so four bytes must exist from
// the given offset on. Each parameterised case starts from a fresh two-frame movie.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

TEST(MovieFileTest, WrittenMovieReadsBackFrameByFrame) {
    const std::vector<uint8_t> bytes = movie_testing::MakeMovie(3, 24000, 1001, 5, 3);
    const auto layout = ReadMovieLayout(bytes);
    EXPECT_EQ(layout.header.width, 5u);
    EXPECT_EQ(layout.header.height, 3u);
    EXPECT_EQ(layout.header.frameCount, 3u);
    EXPECT_EQ(layout.header.framerateN, 24000u);
    EXPECT_EQ(layout.header.framerateD, 1001u);
    ASSERT_EQ(layout.frames.size(), 3u);
    // Three frames need a table of three 4-byte lengths behind the 24-byte header, so the first
    // picture starts at 36.
    EXPECT_EQ(layout.frames[0].offset, 24u + 3 * 4);
    const auto second = movie_testing::FramePicture(5, 3, 1);
    // Being fatal, this check keeps memcmp from reading beyond either picture when the lengths
    // differ.
    ASSERT_EQ(layout.frames[1].length, second.size());
    EXPECT_EQ(std::memcmp(&bytes[layout.frames[1].offset], second.data(), second.size()), 0);
    EXPECT_EQ(layout.frames[2].offset + layout.frames[2].length, bytes.size());
}

struct BadCase {
    const char* what;
    size_t at;  // where a u32 is written (or the size to cut to, for cuts)
    // Ignored for cuts and for offset 0, where the test overwrites one magic byte instead.
    uint32_t value;
    bool cut;  // cut the file to `at` bytes instead
    const char* message;
};

class MovieFileBadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(MovieFileBadTest, IsRefusedWithItsReason) {
    std::vector<uint8_t> bytes = movie_testing::MakeMovie(2);
    const BadCase& bad = GetParam();
    if (bad.cut) {
        bytes.resize(bad.at);
    } else if (bad.at == 0) {
        bytes[0] = 'X';
    } else {
        PutU32(bytes, bad.at, bad.value);
    }
    try {
        ReadMovieLayout(bytes);
        FAIL() << bad.what << " was read";
    } catch (const MovieFormatError& error) {
        // The refusals all share one exception type, so the message fragment is what shows which
        // check fired.
        EXPECT_NE(std::string(error.what()).find(bad.message), std::string::npos)
            << bad.what << ": " << error.what();
    }
}

// With two frames the length table fills bytes 24 to 31 and pictures start at 32, so a cut at 26
// splits the table and a cut at 40 leaves eight picture bytes. The huge frame count also catches
// 32-bit sums: 24 + 4 x 0xFFFFFFFF would wrap to 20 and seem to fit.
INSTANTIATE_TEST_SUITE_P(
    Fields, MovieFileBadTest,
    ::testing::Values(BadCase{"magic", 0, 0, false, "bad magic"},
                      BadCase{"width 0", 4, 0, false, "out of range"},
                      BadCase{"height over the limit", 8, 16385, false, "out of range"},
                      BadCase{"no frames", 12, 0, false, "no frames"},
                      BadCase{"frame count beyond the table", 12, 0xFFFFFFFFu, false,
                              "frame table"},
                      BadCase{"rate numerator 0", 16, 0, false, "frame rate"},
                      BadCase{"rate denominator 0", 20, 0, false, "frame rate"},
                      BadCase{"empty frame", 24, 0, false, "is empty"},
                      BadCase{"frame length past the end", 28, 0x7FFFFFFFu, false, "past the end"},
                      BadCase{"header cut", 10, 0, true, "cut short"},
                      BadCase{"table cut", 26, 0, true, "frame table"},
                      BadCase{"last frame cut", 40, 0, true, "past the end"}));

TEST(MovieFileTest, BytesAfterTheLastFrameAreRefused) {
    std::vector<uint8_t> bytes = movie_testing::MakeMovie(1);
    bytes.push_back(0);
    EXPECT_THROW(ReadMovieLayout(bytes), MovieFormatError);
    EXPECT_NO_THROW(ReadMovieHeader(bytes));  // the header alone is fine
}

TEST(MovieFileTest, WriterRefusesWhatTheReaderWould) {
    middleware::media::MovieHeader header{4, 2, 0, 30, 1};
    EXPECT_THROW(middleware::media::WriteMovie(header, {}), MovieFormatError);
    EXPECT_THROW(middleware::media::WriteMovie(header, {{}}), MovieFormatError);
    header.framerateD = 0;
    EXPECT_THROW(middleware::media::WriteMovie(header, {{1}}), MovieFormatError);
}

}  // namespace
