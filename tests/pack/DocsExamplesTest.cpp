// The examples of docs/content.md, read from the page itself: the hash list is what hashlist
// makes of the files the page describes, and the index is one the cdn command reads.
#include <gtest/gtest.h>

#include <map>

#include "tests/pack/PackTestSupport.h"
#include "tools/pack/ContentFolder.h"

namespace pack_test {
namespace {

// Blocks opened by "```<language> example=<name>", by name.
std::map<std::string, std::string> Examples() {
    std::ifstream in(GAMEHOST_SOURCE_DIR "/docs/content.md", std::ios::binary);
    const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::map<std::string, std::string> examples;
    const std::string open = " example=";
    for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        const size_t nameEnd = page.find('\n', at);
        const std::string name = page.substr(at + open.size(), nameEnd - at - open.size());
        const size_t close = page.find("\n```", nameEnd);
        examples[name] = page.substr(nameEnd + 1, close - nameEnd);  // with the last line end
        at = close;
    }
    return examples;
}

class DocsExamplesTest : public PackTest {};

TEST_F(DocsExamplesTest, ThePagesExamplesAreWhatTheToolMakesAndReads) {
    const auto examples = Examples();
    ASSERT_EQ(examples.size(), 2u);

    Write(dir / "bundles/ui/login", "login bundle");
    Write(dir / "bundles/ui/empty", "");
    std::string output;
    ASSERT_EQ(
        Pack("hashlist " + Quote(dir / "bundles") + " -o " + Quote(dir / "hash.txt"), &output), 0)
        << output;
    EXPECT_EQ(Read(dir / "hash.txt"), examples.at("hashlist"));

    Write(dir / "cdn/index.json", examples.at("index"));
    EXPECT_EQ(pack::ReadContentIndex(dir / "cdn"),
              (std::vector<pack::ContentGroup>{{"android", "$DEFAULT_RES$1$0$5"},
                                               {"android", "$PAINTING$0$0$3"}}));
}

}  // namespace
}  // namespace pack_test
