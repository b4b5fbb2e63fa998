// Object storage through the component and the storage manager, against the loopback storage
// server: uploads blocking and asynchronous, downloads with and without force, failures and
// their logs, one download at a time, textures and sprites, credentials from a credential
// address, and what never reaches the log.
#include <gtest/gtest.h>

#include "OSSFixture.h"
#include "platform/core/ThreadPool.h"

namespace {

using namespace storage_test;

struct Download {
    int calls = 0;
    bool ok = false;
    std::shared_ptr<std::vector<uint8_t>> bytes;
    std::thread::id thread;
    std::string text() const { return bytes ? std::string(bytes->begin(), bytes->end()) : ""; }
};

class OSSTest : public OSSFixture {
protected:
    OSSTest() { InitMarkers(); }

    void Get(const std::string& key, const std::filesystem::path& savePath, bool force,
             Download& into) {
        AliOSSMgr::ins()->GetObjectToLocal(
            "bkt", key, savePath.string(), force,
            [&into](bool ok, std::shared_ptr<std::vector<uint8_t>> bytes) {
                ++into.calls;
                into.ok = ok;
                into.bytes = std::move(bytes);
                into.thread = std::this_thread::get_id();
            });
    }
    bool GetAndWait(const std::string& key, const std::filesystem::path& savePath, bool force,
                    Download& into) {
        Get(key, savePath, force, into);
        return StepUntil([&] { return into.calls == 1; });
    }
};

TEST_F(OSSTest, TheFirstInitSetsThePoolToFiveAndFive) {
    EXPECT_TRUE(AliOSSMgr::isSetThreadCnt());
    int workers = 0;
    int completion = 0;
    engine::ThreadPool::GetMaxThreads(workers, completion);
    EXPECT_EQ(workers, 5);
    EXPECT_EQ(completion, 5);
}

TEST_F(OSSTest, ABlockingUploadThenADownloadGivesTheFileBack) {
    const std::string bytes = Pattern(5000);
    Received done;
    starter->UpdateLoad("bkt", "dir/a b+\xC3\xBC.bin", folder.Write("up.bin", bytes), Record(done));
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(server.Object("bkt", "dir/a b+\xC3\xBC.bin"), bytes);

    Download got;
    ASSERT_TRUE(GetAndWait("dir/a b+\xC3\xBC.bin", Path("down.bin"), true, got));
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.text(), bytes);
    EXPECT_EQ(got.thread, std::this_thread::get_id());
    EXPECT_EQ(ReadText(Path("down.bin")), bytes);
    EXPECT_TRUE(log.Contains("bucketName:bkt - objectName:dir/a b+\xC3\xBC.bin - uploadFilePath:"));
}

TEST_F(OSSTest, AnAsynchronousUploadCallsBackTrueOnTheMainThreadWithItsLength) {
    const std::string bytes = Pattern(70000);
    Received done;
    starter->AsynUpdateLoad("bkt", "x.bin", folder.Write("x.bin", bytes), Record(done));
    ASSERT_TRUE(StepUntil([&] { return done.calls == 1; }));
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(done.thread, std::this_thread::get_id());
    EXPECT_EQ(server.Object("bkt", "x.bin"), bytes);
    const auto entries = server.log();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].method, "PUT");
    EXPECT_EQ(entries[0].contentLength, 70000u);
}

TEST_F(OSSTest, AMissingObjectAnswersFalseAndLeavesTheFileThere) {
    folder.Write("keep.bin", "old bytes");
    Download got;
    ASSERT_TRUE(GetAndWait("missing", Path("keep.bin"), true, got));
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.bytes, nullptr);
    EXPECT_EQ(ReadText(Path("keep.bin")), "old bytes");
}

TEST_F(OSSTest, ForceFalseAnswersTheFileWithoutAskingAndForceTrueReplacesIt) {
    server.PutObject("bkt", "k", "new bytes");
    folder.Write("k.bin", "old bytes");
    Download local;
    ASSERT_TRUE(GetAndWait("k", Path("k.bin"), false, local));
    EXPECT_TRUE(local.ok);
    EXPECT_EQ(local.text(), "old bytes");
    EXPECT_EQ(server.requestCount(), 0u);

    Download fresh;
    ASSERT_TRUE(GetAndWait("k", Path("k.bin"), true, fresh));
    EXPECT_TRUE(fresh.ok);
    EXPECT_EQ(fresh.text(), "new bytes");
    EXPECT_EQ(ReadText(Path("k.bin")), "new bytes");
    EXPECT_FALSE(std::filesystem::exists(Path("k.bin.part")));
}

TEST_F(OSSTest, ABodyCutShortLeavesNoPartialFileAndTheOldOne) {
    server.PutObject("bkt", "cut", Pattern(5000));
    folder.Write("cut.bin", "old bytes");
    // Every request of the path: the HEAD has no body to cut, the GET is cut after 1,000 bytes.
    server.AddFault({std::nullopt, "/bkt/cut", loopback::CdnFault::Parse("truncate 1000"),
                     std::nullopt});
    Download cut;
    ASSERT_TRUE(GetAndWait("cut", Path("cut.bin"), true, cut));
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.bytes, nullptr);
    EXPECT_EQ(ReadText(Path("cut.bin")), "old bytes");
    EXPECT_FALSE(std::filesystem::exists(Path("cut.bin.part")));
    EXPECT_EQ(log.exceptions(), 1);
    const auto entries = server.log();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].method, "GET");
    EXPECT_EQ(entries[1].fault, "truncate 1000");
}

TEST_F(OSSTest, TwoDownloadsRunOneAfterTheOtherAndCallBackInOrder) {
    server.PutObject("bkt", "one", Pattern(6000));
    server.PutObject("bkt", "two", Pattern(7000));
    server.AddFault({std::nullopt, "", loopback::CdnFault::Parse("slow 40000"), std::nullopt});
    std::vector<std::string> order;
    for (const char* key : {"one", "two"}) {
        AliOSSMgr::ins()->GetObjectToLocal(
            "bkt", key, Path(key).string(), true,
            [&order, key](bool ok, std::shared_ptr<std::vector<uint8_t>>) {
                order.push_back(std::string(key) + (ok ? ":true" : ":false"));
            });
    }
    ASSERT_TRUE(StepUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"one:true", "two:true"}));
    EXPECT_EQ(server.peakInFlight(), 1u);
    EXPECT_EQ(server.requestCount(), 4u);  // HEAD and GET of each
}

TEST_F(OSSTest, TwoLargeAsynchronousUploadsOnASlowServerBothComplete) {
    const std::string first = Pattern(8 << 20);
    const std::string second = Pattern((8 << 20) + 1);
    server.AddFault({std::nullopt, "", loopback::CdnFault::Parse("slow 33554432"), std::nullopt});
    Received a;
    Received b;
    starter->AsynUpdateLoad("bkt", "a.bin", folder.Write("a.bin", first), Record(a));
    starter->AsynUpdateLoad("bkt", "b.bin", folder.Write("b.bin", second), Record(b));
    ASSERT_TRUE(StepUntil([&] { return a.calls == 1 && b.calls == 1; }));
    EXPECT_TRUE(a.ok);
    EXPECT_TRUE(b.ok);
    EXPECT_EQ(server.Object("bkt", "a.bin"), first);
    EXPECT_EQ(server.Object("bkt", "b.bin"), second);
}

TEST_F(OSSTest, WrongCredentialsMakeTheBlockingUploadLogAndCallBackFalse) {
    const std::string file = folder.Write("f.txt", "x");
    struct Case {
        const char* keyId;
        const char* secret;
        const char* token;
        const char* code;
    };
    const Case cases[] = {
        {"OTHERID", kSecret, kToken, "InvalidAccessKeyId"},
        {kKeyId, "OTHERSECRET", kToken, "SignatureDoesNotMatch"},
        {kKeyId, kSecret, "OTHERTOKEN", "InvalidToken"},
    };
    for (const Case& c : cases) {
        starter->InitWithArgs(server.endpoint(), c.keyId, c.secret, c.token);
        const int before = log.exceptions();
        Received done;
        starter->UpdateLoad("bkt", "k", file, Record(done));
        EXPECT_EQ(done.calls, 1) << c.code;
        EXPECT_FALSE(done.ok) << c.code;
        EXPECT_EQ(log.exceptions(), before + 1) << c.code;
        EXPECT_TRUE(log.Contains(c.code)) << log.text();
    }
    EXPECT_EQ(server.objectCount(), 0u);
}

TEST_F(OSSTest, DeleteCallsBackTrueForAnObjectAndForAMissingOne) {
    server.PutObject("bkt", "gone", "x");
    for (const char* key : {"gone", "never"}) {
        Received done;
        starter->DeleteObject("bkt", key, Record(done));
        EXPECT_EQ(done.calls, 1);
        EXPECT_TRUE(done.ok);
    }
    EXPECT_FALSE(server.Object("bkt", "gone"));
    EXPECT_TRUE(log.Contains("bucketName:bkt - objectName:gone "));
}

TEST_F(OSSTest, SpritesTakeThePictureSizeAndBytesThatAreNoImageFail) {
    server.PutObject("bkt", "pic.png", PngOf(256, 128));
    server.PutObject("bkt", "text.txt", "no picture");
    int calls = 0;
    std::shared_ptr<engine::Sprite> sprite;
    starter->GetSprite("bkt", "pic.png", Path("pic.png").string(), true, 3, 5,
                       callbacks::System_Action_bool_engine_Sprite(
                           callbacks::System_Action_bool_engine_Sprite::Base::FromFunctor(
                               [&](bool ok, std::shared_ptr<engine::Sprite> made) {
                                   ++calls;
                                   EXPECT_TRUE(ok);
                                   sprite = std::move(made);
                               })));
    ASSERT_TRUE(StepUntil([&] { return calls == 1; }));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect().width, 256.0f);
    EXPECT_EQ(sprite->rect().height, 128.0f);
    EXPECT_EQ(sprite->pivot().x, 0.0f);
    EXPECT_EQ(sprite->pivot().y, 0.0f);
    EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
    EXPECT_EQ(ReadText(Path("pic.png")), PngOf(256, 128));

    int textureCalls = 0;
    bool textureOk = true;
    std::shared_ptr<engine::Texture2D> texture = std::make_shared<engine::Texture2D>(1, 1);
    starter->GetTexture("bkt", "text.txt", Path("text.txt").string(), true, 4, 4,
                        callbacks::System_Action_bool_engine_Texture2D(
                            callbacks::System_Action_bool_engine_Texture2D::Base::FromFunctor(
                                [&](bool ok, std::shared_ptr<engine::Texture2D> made) {
                                    ++textureCalls;
                                    textureOk = ok;
                                    texture = std::move(made);
                                })));
    ASSERT_TRUE(StepUntil([&] { return textureCalls == 1; }));
    EXPECT_FALSE(textureOk);
    EXPECT_EQ(texture, nullptr);
    EXPECT_TRUE(log.Contains("does not decode")) << log.text();
}

TEST_F(OSSTest, CredentialsFromTheAddressAndNoSecretInAnyLogLine) {
    const std::string url = server.credentialUrl("?ticket=QUERYMARKER#FRAGMENTMARKER");
    starter->InitWithArgs(server.endpoint(), url);
    Received done;
    starter->UpdateLoad("bkt", "c.txt", folder.Write("c.txt", "c"), Record(done));
    EXPECT_TRUE(done.ok);
    EXPECT_TRUE(log.Contains("endpoint:" + server.endpoint() + " - url:" + server.credentialUrl()))
        << log.text();

    starter->InitWithArgs(server.endpoint(), kKeyId, kSecret, kToken);
    EXPECT_TRUE(log.Contains("endpoint:" + server.endpoint())) << log.text();
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("MARKER"), std::string::npos) << line;
    }
}

TEST_F(OSSTest, BadCredentialRepliesFailAndKeepTheEarlierClient) {
    struct Case {
        int status;
        const char* body;
    };
    const Case cases[] = {
        {200, R"({"AccessKeyId": "A", "AccessKeySecret": "B"})"},
        {200, "no json at all"},
        {500, "{}"},
    };
    for (const Case& c : cases) {
        server.SetCredentialReply(c.status, c.body);
        EXPECT_ANY_THROW(starter->InitWithArgs(server.endpoint(), server.credentialUrl())) << c.body;
    }
    EXPECT_ANY_THROW(starter->InitWithArgs(server.endpoint(), "http://127.0.0.1:1/none"));
    Received done;
    starter->UpdateLoad("bkt", "still.txt", folder.Write("s.txt", "s"), Record(done));
    EXPECT_TRUE(done.ok);
}

}  // namespace
