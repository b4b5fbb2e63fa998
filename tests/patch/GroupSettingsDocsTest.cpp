// The settings examples of docs/formats.md, read from the page itself, so the page cannot drift
// from the readers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/patch/groups/DependenceList.h"
#include "host/patch/groups/SaveData.h"
#include "host/patch/groups/VirtualPackData.h"
#include "platform/assets/TextFile.h"

namespace {

using namespace DramSel::CarvoskRuntime;

nlohmann::json Example(const std::string& name) {
    const std::string page = engine::ReadFileText(GAMEHOST_SOURCE_DIR "/docs/formats.md");
    const std::string open = "```json settings=" + name + "\n";
    const size_t at = page.find(open);
    EXPECT_NE(at, std::string::npos) << name;
    const size_t start = at + open.size();
    return nlohmann::json::parse(page.substr(start, page.find("\n```", start) - start));
}

TEST(GroupSettingsDocsTest, TheExamplesReadAsThePageSays) {
    const SaveData save = SaveData::FromJson(Example("savedata"), "savedata");
    EXPECT_EQ(save.packDataPathArr.size(), 2u);
    EXPECT_EQ(save.packDataPathArr[0], "Assets/Resources/CKCaches/Groups/DEFAULT_RES.asset");
    EXPECT_EQ(save.cdnUrlList.size(), 2u);
    EXPECT_EQ(save.cdnPath, "");

    const auto group = VirtualPackData::FromJson(Example("group"), "group");
    EXPECT_EQ(group->groupName, "PAINTING");
    EXPECT_FALSE(group->isMajorRes);
    EXPECT_EQ(group->prefix, "painting/");
    EXPECT_EQ(group->packageHashFileName, "hashes-painting.csv");
    EXPECT_EQ(group->hashNamePrefix, "$PAINTING");
    EXPECT_EQ(group->checkFileArr, std::vector<std::string>{"painting/index"});
    EXPECT_EQ(group->hashName, "hash");
    EXPECT_EQ(group->archiveVersionFileName, std::nullopt);

    EXPECT_EQ(DependenceList::FromJson(Example("dependencelist"), "deps").dependenceList,
              (std::vector<std::string>{"ui/login", "dependencies"}));
}

}  // namespace
