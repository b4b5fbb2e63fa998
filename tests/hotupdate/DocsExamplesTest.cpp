// The examples of docs/modules.md: the module there is the test module built from
// modules/GreeterModule.cpp and loads as described; the refusal texts are the code's.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/patch/hotupdate/HotUpdateTexts.h"
#include "host/patch/hotupdate/LoadDll.h"
#include "tests/hotupdate/HotUpdateFixture.h"

namespace hotupdate_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A file that can't be opened gives an empty text and no error; the searches in the tests then
// fail on it.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DocsExamplesTest : public HotUpdateTest {};

TEST_F(DocsExamplesTest, TheDocumentedModuleIsTheOneThatLoads) {
    const std::string docs = ReadText(std::string(GAMEHOST_SOURCE_DIR) + "/docs/modules.md");
    const size_t start = docs.find("```cpp\n");
    ASSERT_NE(start, std::string::npos);
    // The opening fence with its newline is 7 characters, so the search starts behind it and can't
    // find the opening fence again. With start at 100 and end at 400, the block is the 293
    // characters from 107 to 399.
    const size_t end = docs.find("```", start + 7);
    const std::string block = docs.substr(start + 7, end - start - 7);
    // A substring match lets the source file hold more than the documented block, but the block
    // itself must match to the character.
    EXPECT_THAT(
        ReadText(std::string(GAMEHOST_SOURCE_DIR) + "/tests/hotupdate/modules/GreeterModule.cpp"),
        HasSubstr(block));

    KVRS::HotUpdate::LoadDll::LoadRuntime(ModuleBytes("greeter"));
    EXPECT_THAT(Infos(), ElementsAre("Greeter loaded"));
}

TEST_F(DocsExamplesTest, TheDocumentedRefusalsUseTheCodesTexts) {
    const std::string docs = ReadText(std::string(GAMEHOST_SOURCE_DIR) + "/docs/modules.md");
    for (const char* text :
         {KVRS::HotUpdate::texts::kRefusedSource, KVRS::HotUpdate::texts::kOutsideBundles,
          KVRS::HotUpdate::texts::kNoHashLine, KVRS::HotUpdate::texts::kMd5Mismatch}) {
        // The prefix and the refusal are joined before the search, so the docs must show them as
        // one unbroken text.
        EXPECT_THAT(docs, HasSubstr(std::string(KVRS::HotUpdate::texts::kHotfixErr) + text));
    }
}

}  // namespace
}  // namespace hotupdate_test
