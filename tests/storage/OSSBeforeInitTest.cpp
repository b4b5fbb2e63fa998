// Object storage before any Init in the process (a program of its own, since the storage manager
// lives for the process): blocking operations raise, the asynchronous upload logs and calls back
// false, a download answers a file already there (force false) and otherwise fails.
#include <gtest/gtest.h>

#include "OSSFixture.h"

namespace {

using namespace storage_test;

class OSSBeforeInitTest : public OSSFixture {};

TEST_F(OSSBeforeInitTest, WithoutAClientOnlyTheLocalFileIsAnswered) {
    const std::string file = folder.Write("f.txt", "local bytes");
    Received done;
    EXPECT_THROW(starter->UpdateLoad("bkt", "k", file, Record(done)), std::runtime_error);
    EXPECT_THROW(starter->DeleteObject("bkt", "k", Record(done)), std::runtime_error);
    EXPECT_EQ(done.calls, 0);

    starter->AsynUpdateLoad("bkt", "k", file, Record(done));
    ASSERT_TRUE(StepUntil([&] { return done.calls == 1; }));
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(log.exceptions(), 1);

    std::vector<std::string> answers;
    auto record = [&answers](bool ok, std::shared_ptr<std::vector<uint8_t>> bytes) {
        answers.push_back(std::string(ok ? "true:" : "false:") +
                          (bytes ? std::string(bytes->begin(), bytes->end()) : "nil"));
    };
    AliOSSMgr::ins()->GetObjectToLocal("bkt", "k", file, false, record);
    AliOSSMgr::ins()->GetObjectToLocal("bkt", "k", file, true, record);
    AliOSSMgr::ins()->GetObjectToLocal("bkt", "k", Path("none.txt").string(), false, record);
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"true:local bytes", "false:nil", "false:nil"}));
    EXPECT_EQ(ReadText(file), "local bytes");
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(AliOSSMgr::isSetThreadCnt());
}

}  // namespace
