// The whole-list check hashes the files between two progress reports on the job system's
// workers: with real workers (threads under ThreadSanitizer) every broken file is reported once,
// in line order, and the question carries every broken file's size.
#include <filesystem>

#include "host/patch/groups/VerifyTexts.h"
#include "host/patch/hash/HashUtil.h"
#include "platform/core/FrameLoop.h"
#include "platform/crypto/Md5.h"
#include "platform/jobs/JobSystem.h"
#include "tests/patch/GroupsFixture.h"

namespace groups_test {
namespace {

using DramSel::CarvoskRuntime::HashUtil;
using DramSel::CarvoskRuntime::VirtualPackData;

// The single test builds a 70-line hash list with a known set of changed and missing files, runs
// the whole-list check on it and compares progress, question and log messages with what the loop
// predicted. The expected messages are gathered in list order, so a plain vector comparison also
// catches a report that comes twice or out of order.
class VerifyParallelTest : public GroupsTest {};

TEST_F(VerifyParallelTest, BrokenFilesOfParallelBatchesAreReportedInLineOrder) {
    // In inline mode, or with a single worker, the test could pass without files being hashed side
    // by side, so it stops here instead.
    ASSERT_FALSE(engine::JobSystem::InlineMode());
    ASSERT_GT(engine::JobSystem::WorkerCount(), 1);
    auto object = engine::SceneObject::Create("DEFAULT_RES");
    auto* group = object->AddComponent<DownloadMgr>();
    auto settings = std::make_shared<VirtualPackData>();
    settings->groupName = "DEFAULT_RES";
    settings->packageHashFileName = "hash.txt";
    group->GroupData(settings);

    std::string list;
    std::vector<std::string> broken;
    int64_t brokenBytes = 0;
    for (int i = 0; i < 70; ++i) {
        const std::string path = "bundle/" + std::to_string(i);
        const std::string bytes(1000 + static_cast<size_t>(i) * 37,
                                static_cast<char>('a' + i % 26));
        list += path + "," + std::to_string(bytes.size()) + "," + engine::Md5Hex(bytes) + "\n";
        // 38 fits both conditions and counts as changed, because this one is tested first. That
        // gives ten changed and five missing files.
        if (i % 7 == 3) {
            DataFile("AssetBundles/" + path, bytes + "!");  // changed
            broken.push_back("path:" + path + " recordSize:" + std::to_string(bytes.size()) +
                             " trueSize:" + std::to_string(bytes.size() + 1) + " recordMd5:" +
                             engine::Md5Hex(bytes) + " trueMd5:" + engine::Md5Hex(bytes + "!"));
            // The question is about what must be downloaded, so the size in the list counts, not
            // the size of the broken file on disk.
            brokenBytes += static_cast<int64_t>(bytes.size());
        } else if (i % 11 == 5) {
            broken.push_back("path:" + path);  // missing
            brokenBytes += static_cast<int64_t>(bytes.size());
        } else {
            DataFile("AssetBundles/" + path, bytes);
        }
    }
    DataFile("hash.txt", list);

    std::vector<std::string> events;
    std::optional<callbacks::System_Action_bool> answer;
    auto percent = engine::Callback<void(float)>::FromFunctor(
        [&](float v) { events.push_back(std::to_string(static_cast<int>(v))); }, &events);
    auto none = engine::Callback<void()>::FromFunctor([&] { events.push_back("none"); }, &events);
    auto ask = DownloadMgr::BrokenAction::Base::FromFunctor(
        [&](callbacks::System_Action_bool yes, callbacks::Str size) {
            events.push_back("ask " + size.str());
            answer = yes;
        },
        &events);
    const auto routine =
        group->StartRoutine(group->VerifyResources(percent, none, ask, percent, none));
    // The check waits a frame after each report, so it needs a few steps to reach the question.
    // The bound keeps a stuck check from hanging the test.
    for (int i = 0; i < 10 && !answer; ++i) {
        engine::FrameLoop::Step(0.1f);
    }
    ASSERT_TRUE(answer);
    // Progress is the zero-based line index over the count, cut to a whole number here: 19/70
    // gives 27, 39/70 gives 55 and 59/70 gives 84.
    EXPECT_EQ(events,
              (std::vector<std::string>{"0", "27", "55", "84",
                                        "ask " + HashUtil::BytesToString(brokenBytes + 1024)}));
    std::vector<std::string> reported;
    for (const auto& message : messages) {
        if (message.text.starts_with("path:")) {
            reported.push_back(message.text);
        }
    }
    EXPECT_EQ(reported, broken);
    (*answer)(false);
    engine::FrameLoop::Step(0.1f);
    EXPECT_FALSE(routine.running());
}

}  // namespace
}  // namespace groups_test
