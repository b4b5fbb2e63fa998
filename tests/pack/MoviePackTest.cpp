// gamehost-pack movie, run as the program: docs/movies.md's two commands make a movie that reads
// back frame by frame and an archive of movies by file name; pictures of two sizes and a folder
// without pictures are refused.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/assets/ZipArchive.h"
#include "platform/codec/ImageCodec.h"
#include "platform/middleware/media/MovieFile.h"
#include "tests/pack/PackTestSupport.h"
#include "tests/support/DocExamples.h"

namespace pack_test {
namespace {

// Gives an opaque PNG of one grey shade as raw bytes. The frame check below compares a stored
// frame with a second call, Picture(6, 4, 50), so equal arguments have to give equal bytes.
std::string Picture(int width, int height, uint8_t shade) {
    engine::Texture2D texture(width, height);
    texture.SetPixels32(std::vector<engine::Color32>(static_cast<size_t>(width * height),
                                                     engine::Color32(shade, shade, shade, 255)));
    const auto png = engine::EncodeToPNG(texture);
    return std::string(png.begin(), png.end());
}

class MoviePackTest : public PackTest {};

TEST_F(MoviePackTest, TheDocsCommandsMakeAMovieAndAnArchive) {
    for (int i = 0; i < 3; ++i) {
        // The shade is i * 50, so f0, f1 and f2 hold 0, 50 and 100, and frame 1 can be told from
        // its neighbours.
        Write(dir / "frames" / ("f" + std::to_string(i) + ".png"),
              Picture(6, 4, static_cast<uint8_t>(i * 50)));
    }
    // The folder now holds four files, yet the frame count below must stay 3.
    Write(dir / "frames" / "notes.txt", "not a picture");
    const auto blocks =
        test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/movies.md", "sh", "The movie file");
    ASSERT_EQ(blocks.size(), 1u);
    std::istringstream lines(blocks[0]);
    std::string line;
    std::string output;
    ASSERT_TRUE(std::getline(lines, line));
    ASSERT_EQ(line.rfind("gamehost-pack ", 0), 0u);
    // "gamehost-pack" is 13 characters long, so substr(13) keeps the space and the arguments, and
    // the built program's path takes the place of the name. The page's commands use relative
    // names, hence the change to the temporary folder first.
    ASSERT_EQ(Shell("cd " + Quote(dir) + " && " + GAMEHOST_PACK + line.substr(13), &output), 0)
        << output;
    const std::string movie = Read(dir / "intro.mv");
    const auto layout = middleware::media::ReadMovieLayout(
        std::span(reinterpret_cast<const uint8_t*>(movie.data()), movie.size()));
    EXPECT_EQ(layout.header.frameCount, 3u);
    EXPECT_EQ(layout.header.width, 6u);
    EXPECT_EQ(layout.header.framerateN, 30u);
    // Offsets count from the start of the movie file, and a frame is stored as the unchanged bytes
    // of its PNG.
    EXPECT_EQ(movie.substr(layout.frames[1].offset, layout.frames[1].length), Picture(6, 4, 50));

    // The archive is expected to hold two movies, so the first one's bytes serve again under a
    // second name.
    Write(dir / "outro.mv", movie);
    ASSERT_TRUE(std::getline(lines, line));
    ASSERT_EQ(Shell("cd " + Quote(dir) + " && " + GAMEHOST_PACK + line.substr(13), &output), 0)
        << output;
    const auto archive = engine::ZipArchive::OpenFile((dir / "movies.zip").string());
    ASSERT_TRUE(archive.Find("intro.mv").has_value());
    const auto outro = archive.Read(*archive.Find("outro.mv"));
    EXPECT_EQ(std::string(outro.begin(), outro.end()), movie);
}

TEST_F(MoviePackTest, MixedSizesAndEmptyFoldersAreRefused) {
    Write(dir / "mixed/a.png", Picture(6, 4, 0));
    Write(dir / "mixed/b.png", Picture(5, 4, 0));
    std::string output;
    // Exit code 1 goes with input that is there but cannot be used, 2 with a folder that has no
    // pictures. The mixed folder and the bad movie must also leave no output file behind.
    EXPECT_EQ(Pack("movie " + Quote(dir / "mixed") + " " + Quote(dir / "m.mv"), &output), 1);
    EXPECT_NE(output.find("the first frame 6x4"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir / "m.mv"));
    fs::create_directories(dir / "empty");
    EXPECT_EQ(Pack("movie " + Quote(dir / "empty") + " " + Quote(dir / "m.mv"), &output), 2);
    Write(dir / "bad.mv", "GHMV");
    EXPECT_EQ(
        Pack("movie --archive " + Quote(dir / "x.zip") + " " + Quote(dir / "bad.mv"), &output), 1);
    EXPECT_FALSE(fs::exists(dir / "x.zip"));
}

}  // namespace
}  // namespace pack_test
