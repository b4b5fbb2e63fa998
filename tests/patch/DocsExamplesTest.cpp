// The examples of docs/hashlists.md, read from the page itself, so the page cannot drift from
// the readers and the compare.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "host/patch/hash/GroupHashList.h"
#include "host/patch/hash/GroupVersionFile.h"
#include "host/patch/hash/HashUtil.h"
#include "platform/assets/TextFile.h"
#include "tests/assets/TempFolder.h"

namespace {

using namespace DramSel::CarvoskRuntime;
using UpdateHashUtil = DramSel::CarvoskRuntime::HashUtil;

// Blocks opened by "```text example=<name>", by name.
std::map<std::string, std::string> Examples() {
    const std::string page = engine::ReadFileText(GAMEHOST_SOURCE_DIR "/docs/hashlists.md");
    std::map<std::string, std::string> examples;
    const std::string open = "```text example=";
    // Each search resumes at the position the body left in "at", the closing fence of the block
    // just read, so no block is found twice.
    for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        const size_t nameEnd = page.find('\n', at);
        const std::string name = page.substr(at + open.size(), nameEnd - at - open.size());
        // The search starts on the newline that ends the opening line, so a block with no lines is
        // found too and gives an empty text.
        const size_t close = page.find("\n```", nameEnd);
        // The length takes in the newline before the closing fence. For a block holding only "x",
        // that newline is two places after nameEnd, so two characters are copied: "x" and the
        // newline.
        examples[name] = page.substr(nameEnd + 1, close - nameEnd);
        at = close;
    }
    return examples;
}

// An empty list gives just the name and a colon, with no trailing space, so the page must write it
// that way as well.
std::string Names(const char* list, const HashEntries& entries) {
    std::string text = list;
    text += ":";
    for (const HashEntry& entry : entries) {
        text += " " + entry->path;
    }
    return text + "\n";
}

TEST(HashListDocsTest, TheCompareExampleGivesItsResult) {
    auto examples = Examples();
    // Looking up an absent name in the map would quietly give an empty text, so the count is
    // checked first.
    ASSERT_EQ(examples.size(), 5u);
    engine::TempFolder folder;
    const std::vector<std::string> cached = GroupHashList::ReadFileLines(examples["cached"]);
    // Every cached path gets a file, so the compare's second pass finds none missing and only the
    // lists decide the result.
    for (const std::string& line : cached) {
        folder.Write("AssetBundles/" + line.substr(0, line.find(',')), "x");
    }
    HashEntries toDelete, toUpdate, toDelAndUpdate;
    UpdateHashUtil::CompareNew2(GroupHashList::ReadFileLines(examples["shipped"]), cached,
                                GroupHashList::ReadServerLines(examples["server"]),
                                folder.path() + "/AssetBundles", toDelete, toUpdate,
                                toDelAndUpdate);
    EXPECT_EQ(Names("toDelete", toDelete) + Names("toUpdate", toUpdate) +
                  Names("toDelAndUpdate", toDelAndUpdate),
              examples["result"]);
}

TEST(HashListDocsTest, TheVersionExamplesReadAsShown) {
    std::istringstream lines(Examples()["versions"]);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        // The separator is four characters long, hence the 4 added below: in "x -> y" the arrow is
        // at 1 and the expected text starts at 5.
        const size_t arrow = line.find(" -> ");
        ASSERT_NE(arrow, std::string::npos) << line;
        EXPECT_EQ(GroupVersionFile::ReadText(line.substr(0, arrow)).ToString(),
                  line.substr(arrow + 4))
            << line;
    }
    // Without this count, an empty or renamed block would pass with no line read.
    EXPECT_EQ(count, 5);
}

}  // namespace
