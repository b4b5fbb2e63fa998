// Notice pictures: downloads into the per-version folders, answers from disk, stops, failures,
// cache clearing, and names from server data that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "host/shell/web/BulletinBoardMgr.h"
#include "host/shell/web/WebTexts.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/net/testing/LoopbackHttpServer.h"
#include "platform/render/Texture2D.h"
#include "tests/assets/ImageFixtures.h"
#include "tests/web/WebTestSupport.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::LoopbackHttpResponse;
using testing::LoopbackHttpServer;

// A 3 x 2 picture, so a texture's size tells it apart from the blank 8 x 8 one.
std::vector<uint8_t> Picture() {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 6; ++i) {
        // Red runs 0, 40, ... 200 over the six pixels, so no two are alike and a swapped or
        // flipped pixel would show when pixels are compared. The largest value, 40 * 5 = 200,
        // still fits a byte.
        rgba.insert(rgba.end(), {static_cast<uint8_t>(40 * i), 10, 200, 255});
    }
    return EncodePng(3, 2, rgba);
}

// Copies by iterators, so zero bytes inside a PNG survive; building the string from a plain char
// pointer would cut it at the first one.
std::string Text(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Counts deliveries and keeps the last texture or sprite.
struct Received {
    int calls = 0;
    std::shared_ptr<Texture2D> texture;
    std::shared_ptr<Sprite> sprite;

    // The action captures `this`, so the Received must outlive each load it is handed to. `calls`
    // is shared with ForSprite and goes up for null results too, which lets a test tell "answered
    // with nothing" from "not answered".
    TextureAction ForTexture() {
        return TextureAction::FromFunctor(
            [this](std::shared_ptr<Texture2D> t) {
                ++calls;
                texture = std::move(t);
            },
            this);
    }
    SpriteAction ForSprite() {
        return SpriteAction::FromFunctor(
            [this](std::shared_ptr<engine::Sprite> s) {
                ++calls;
                sprite = std::move(s);
            },
            this);
    }
};

class BulletinBoardMgrTest : public WebTest {
protected:
    // The WebTest constructor has already run here, so the data folder and the HTTP backend are in
    // place before the manager wakes and makes its cache folder.
    BulletinBoardMgrTest() {
        // The handle returned by Create is dropped at once; the raw pointer stays usable because
        // the scene keeps the object.
        manager = SceneObject::Create("Entry")->AddComponent<BulletinBoardMgr>();
        picture = Picture();
        // The default answer for every test; a test that needs a failure or a held reply sets
        // another response for the same path before it calls the manager.
        server.SetResponse("/pics/pic.png", {200, "OK", {}, Text(picture)});
    }

    std::string Cache() const { return persistent + "/imgCache"; }
    // `folder` is "notice_<key>_<version>", so key "a" with version "1" gives
    // imgCache/notice_a_1/pic.png.
    std::string PicturePath(const std::string& folder) const {
        return Cache() + "/" + folder + "/pic.png";
    }
    // Sub-folders of the cache folder, sorted.
    std::vector<std::string> CacheFolders() const {
        // Directory iteration has no fixed order, hence the sort before comparing. Loose files are
        // skipped, and the iterator throws if the cache folder itself is missing.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Cache())) {
            if (entry.is_directory()) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    LoopbackHttpServer server;
    BulletinBoardMgr* manager = nullptr;
    std::vector<uint8_t> picture;
    Received got;
};

TEST_F(BulletinBoardMgrTest, WakingRegistersTheFirstManagerAndMakesTheCacheFolder) {
    EXPECT_EQ(BulletinBoardMgr::Inst(), manager);
    EXPECT_EQ(manager->cacheFilePath(), Cache());
    EXPECT_TRUE(fs::is_directory(Cache()));
    EXPECT_TRUE(WasLogged(LogType::Log, web_texts::kCacheFile + Cache()));
    // A second manager leaves the registration alone and stays silent, unlike a second WWWLoader,
    // which logs a warning.
    SceneObject::Create("Other")->AddComponent<BulletinBoardMgr>();
    EXPECT_EQ(BulletinBoardMgr::Inst(), manager);
    EXPECT_TRUE(Logged(LogType::Warning).empty());  // no warning for a second one
}

TEST_F(BulletinBoardMgrTest, TheFirstCallDownloadsTheSecondAnswersFromDiskInsideTheCall) {
    const std::string url = server.Url("/pics/pic.png");
    manager->GetTexture("a", "1", url, got.ForTexture());
    // No frame has been stepped yet, so a download can only be pending; its loader must already be
    // findable under the full URL.
    EXPECT_EQ(got.calls, 0);
    ASSERT_NE(manager->FindLoader(url), nullptr);
    ASSERT_TRUE(StepUntil([&] { return got.calls == 1; }));
    ASSERT_NE(got.texture, nullptr);
    EXPECT_EQ(got.texture->width(), 3);
    EXPECT_EQ(got.texture->height(), 2);
    // The file holds the downloaded bytes unchanged, not a re-encoded picture.
    EXPECT_EQ(ReadFileBytes(PicturePath("notice_a_1")), picture);
    EXPECT_EQ(CacheFolders(), (std::vector<std::string>{"notice_a_1"}));
    EXPECT_EQ(fs::directory_iterator(Cache() + "/notice_a_1")->path().filename(), "pic.png");
    // A successful load removes its own loader and logs the unload line, while a failed one stays
    // registered until it is stopped or replaced.
    EXPECT_EQ(manager->FindLoader(url), nullptr);
    EXPECT_TRUE(WasLogged(LogType::Log, web_texts::kUnloadPic + url));

    // The pixels are taken before the first texture is let go, so the copy read from disk can be
    // compared with the downloaded one.
    const auto pixels = got.texture->GetPixels32();
    got.texture.reset();
    manager->GetTexture("a", "1", url, got.ForTexture());
    // No frame runs between the call and this check, so a count of 2 proves the answer came inside
    // the call.
    ASSERT_EQ(got.calls, 2);
    ASSERT_NE(got.texture, nullptr);
    EXPECT_EQ(got.texture->GetPixels32(), pixels);
    EXPECT_EQ(server.RequestCount("/pics/pic.png"), 1u);
}

// The query is not part of the cached file name: ?v=1 and ?v=2 both map to notice_a_1/pic.png. The
// second URL therefore gets the first one's picture, and only a new key or version leads to a new
// download.
TEST_F(BulletinBoardMgrTest, UrlsThatDifferAfterTheQueryShareOneFile) {
    manager->GetTexture("a", "1", server.Url("/pics/pic.png?v=1"), got.ForTexture());
    ASSERT_TRUE(StepUntil([&] { return got.calls == 1; }));
    manager->GetTexture("a", "1", server.Url("/pics/pic.png?v=2"), got.ForTexture());
    EXPECT_EQ(got.calls, 2);
    ASSERT_NE(got.texture, nullptr);
    EXPECT_EQ(got.texture->width(), 3);
    EXPECT_EQ(server.RequestCount("/pics/pic.png"), 1u);
}

TEST_F(BulletinBoardMgrTest, ANewVersionDownloadsAgainIntoItsOwnFolder) {
    const std::string url = server.Url("/pics/pic.png");
    manager->GetTexture("a", "1", url, got.ForTexture());
    ASSERT_TRUE(StepUntil([&] { return got.calls == 1; }));
    manager->GetTexture("a", "2", url, got.ForTexture());
    // The picture of version 1 is on disk, but version 2 looks in its own folder, so nothing is
    // delivered inside the call.
    EXPECT_EQ(got.calls, 1);
    ASSERT_TRUE(StepUntil([&] { return got.calls == 2; }));
    EXPECT_EQ(server.RequestCount("/pics/pic.png"), 2u);
    // Downloading a new version does not remove the old folder; that is left to ClearCache.
    EXPECT_EQ(CacheFolders(), (std::vector<std::string>{"notice_a_1", "notice_a_2"}));
    EXPECT_EQ(ReadFileBytes(PicturePath("notice_a_2")), picture);
}

TEST_F(BulletinBoardMgrTest, StopLoaderDuringADownloadGivesNoCallbackAndNoFile) {
    LoopbackHttpResponse held{200, "OK", {}, Text(picture)};
    // Holding the reply keeps the download unfinished until Release, so the stop below is certain
    // to land in the middle of it.
    held.hold = true;
    held.heldAfter = 10;
    server.SetResponse("/pics/pic.png", held);
    const std::string url = server.Url("/pics/pic.png");
    manager->GetTexture("a", "1", url, got.ForTexture());
    // The request arrives on the server's side in real time, not on the virtual clock. Without
    // this wait the stop could come before anything was sent.
    ASSERT_TRUE(server.WaitForRequests(1));
    NextFrame();
    manager->StopLoader(url);
    EXPECT_EQ(manager->FindLoader(url), nullptr);
    EXPECT_TRUE(WasLogged(LogType::Log, web_texts::kUnloadPic + url));
    // Released only after the stop, so the rest of the reply is free to arrive while the frames
    // below run; it must cause neither a delivery nor a file.
    server.Release("/pics/pic.png");
    for (int i = 0; i < 10; ++i) {  // a second of polls
        NextFrame();
    }
    EXPECT_EQ(got.calls, 0);
    // The version folder is made before the download ends and outlives the stop; only its content
    // must be absent.
    EXPECT_TRUE(fs::is_empty(Cache() + "/notice_a_1"));
    // Stopping a URL with no loader must do nothing, so callers need not check FindLoader first.
    manager->StopLoader(url);  // nothing left to stop
}

TEST_F(BulletinBoardMgrTest, AServerErrorGivesNoTextureAndNoFile) {
    server.SetResponse("/pics/pic.png", {500, "Internal Server Error", {}, "oops"});
    const std::string url = server.Url("/pics/pic.png");
    manager->GetTexture("a", "1", url, got.ForTexture());
    ASSERT_TRUE(StepUntil([&] { return got.calls == 1; }));
    // A failure still answers exactly once, with a null texture, and the body "oops" is not saved
    // as a picture. A saved error page would be served from disk by later calls.
    EXPECT_EQ(got.texture, nullptr);
    EXPECT_FALSE(fs::exists(PicturePath("notice_a_1")));
    EXPECT_TRUE(fs::is_empty(Cache() + "/notice_a_1"));  // no temporary file either
    EXPECT_TRUE(WasLogged(LogType::Log, web_texts::kDownloadError + url));
    // The failed loader stays until it is stopped or replaced.
    EXPECT_NE(manager->FindLoader(url), nullptr);
    manager->StopLoader(url);
    EXPECT_EQ(manager->FindLoader(url), nullptr);
}

TEST_F(BulletinBoardMgrTest, AFailedWriteLogsTheFileAndLeavesWhatStandsInItsPlace) {
    // A folder where the picture would go: not a picture file, so it is downloaded, and the
    // write cannot replace it.
    fs::create_directories(PicturePath("notice_a_1"));
    const std::string url = server.Url("/pics/pic.png");
    manager->GetTexture("a", "1", url, got.ForTexture());
    ASSERT_TRUE(StepUntil([&] { return got.calls == 1; }));
    EXPECT_EQ(got.texture, nullptr);
    EXPECT_TRUE(fs::is_directory(PicturePath("notice_a_1")));
    const auto infos = Logged(LogType::Log);
    const std::string head =
        web_texts::kWriteFailedHead + PicturePath("notice_a_1") + web_texts::kWriteFailedTail;
    // Only the head of the line is compared, because the text after it gives the cause and is not
    // fixed by this test.
    EXPECT_TRUE(std::any_of(infos.begin(), infos.end(),
                            [&](const std::string& line) { return line.starts_with(head); }));
}

TEST_F(BulletinBoardMgrTest, AnUndecodableFileOnDiskIsDeliveredAsTheBlankTexture) {
    // data/files under the temp folder is what `persistent` points to, so this is the file the
    // manager looks up for key "a", version "1".
    temp.Write("data/files/imgCache/notice_a_1/pic.png", "not a picture");
    manager->GetTexture("a", "1", server.Url("/pics/pic.png"), got.ForTexture());
    ASSERT_EQ(got.calls, 1);
    ASSERT_NE(got.texture, nullptr);
    EXPECT_EQ(got.texture->width(), 8);
    EXPECT_EQ(got.texture->height(), 8);
    // A file's presence alone decides that the disk answers. A damaged picture is not fetched
    // again: it gives the 8 x 8 blank texture, not null, until its folder is cleared.
    EXPECT_EQ(server.RequestCount("/pics/pic.png"), 0u);
}

TEST_F(BulletinBoardMgrTest, SpritesCoverTheWholePictureFromTheBottomLeft) {
    const std::string url = server.Url("/pics/pic.png?v=3");
    manager->GetSprite("a", "1", url, got.ForSprite());
    ASSERT_TRUE(StepUntil([&] { return got.calls == 1; }));
    ASSERT_NE(got.sprite, nullptr);
    EXPECT_EQ(got.sprite->rect(), Rect(0, 0, 3, 2));
    EXPECT_EQ(got.sprite->pivot(), Vector2(0, 0));
    EXPECT_EQ(got.sprite->pixelsPerUnit(), 100.0f);
    // The sprite is named after the whole URL, query included, although the file on disk is plain
    // pic.png.
    EXPECT_EQ(got.sprite->name(), url);
    // No picture, no sprite.
    manager->GetSprite("a", "1", server.Url("/pics/"), got.ForSprite());
    EXPECT_EQ(got.calls, 2);
    EXPECT_EQ(got.sprite, nullptr);
    // The picture is on disk by now, so an empty callback is rejected even when the answer would
    // be immediate.
    EXPECT_THROW(manager->GetSprite("a", "1", url, {}), NullReferenceError);
    EXPECT_THROW(manager->GetTexture("a", "1", url, {}), NullReferenceError);
}

// Keys and versions are paired by index. `kept` must be in sorted order, since it is compared with
// CacheFolders().
struct ClearCase {
    std::vector<std::string> keys;
    std::vector<std::string> versions;
    std::vector<std::string> kept;
};

void PrintTo(const ClearCase& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.keys) << " / " << ::testing::PrintToString(row.versions);
}

class ClearCacheTest : public BulletinBoardMgrTest,
                       public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearCacheTest, KeepsOnlyTheFoldersOfTheListedPairs) {
    for (const char* folder : {"notice_a_0", "notice_a_1", "notice_b_1", "notice__1", "other"}) {
        // The content does not matter, as clearing goes by folder names alone. Folders without the
        // notice_ prefix, such as "other", are deleted as well, but loose files stay.
        temp.Write(std::string("data/files/imgCache/") + folder + "/pic.png", "x");
    }
    temp.Write("data/files/imgCache/loose.txt", "a file, not a notice folder");
    manager->ClearCache(GetParam().keys, GetParam().versions);
    EXPECT_EQ(CacheFolders(), GetParam().kept);
    EXPECT_TRUE(fs::exists(Cache() + "/loose.txt"));
    // One log line per deleted folder, plus the one written when the manager woke: keeping 1 of
    // the 5 folders means 4 deletions and 5 lines.
    const size_t deleted = 5 - GetParam().kept.size();
    EXPECT_EQ(Logged(LogType::Log).size(), deleted + 1);  // after "cache file: "
    // Compares two truths: the deletion of notice_b_1 is logged exactly when that folder is not in
    // the kept list.
    EXPECT_TRUE(WasLogged(LogType::Log, web_texts::kClearCacheFile + Cache() + "/notice_b_1") ==
                (std::find(GetParam().kept.begin(), GetParam().kept.end(), "notice_b_1") ==
                 GetParam().kept.end()));
}

// In the third row the pairs are b/1, a/0 and ""/1, and the surplus version "extra" is ignored.
// With no keys nothing is kept, whether or not versions are given.
INSTANTIATE_TEST_SUITE_P(Pairs, ClearCacheTest,
                         ::testing::Values(ClearCase{{"a"}, {"1"}, {"notice_a_1"}},
                                           ClearCase{{}, {}, {}},
                                           ClearCase{{"b", "a", ""},
                                                     {"1", "0", "1", "extra"},
                                                     {"notice__1", "notice_a_0", "notice_b_1"}},
                                           ClearCase{{}, {"1"}, {}}));

TEST_F(BulletinBoardMgrTest, ClearCacheRefusesAShortVersionListBeforeDeletingAnything) {
    temp.Write("data/files/imgCache/notice_a_0/pic.png", "x");
    // Key "b" has no version. The folder notice_a_0 belongs to neither key's listed pair, so it
    // would be gone if deleting had begun before the lengths were compared.
    EXPECT_THROW(manager->ClearCache({"a", "b"}, {"1"}), ArgumentError);
    EXPECT_EQ(CacheFolders(), (std::vector<std::string>{"notice_a_0"}));
}

struct UnsafeCase {
    std::string key;
    std::string version;
    std::string path;  // appended to the server's URL
};

void PrintTo(const UnsafeCase& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.key) << " / " << ::testing::PrintToString(row.version)
         << " / " << ::testing::PrintToString(row.path);
}

class UnsafeNameTest : public BulletinBoardMgrTest,
                       public ::testing::WithParamInterface<UnsafeCase> {};

TEST_P(UnsafeNameTest, IsRefusedBeforeAnythingIsReadWrittenOrRequested) {
    // What a traversal would reach, so a read there would answer from it.
    temp.Write("data/files/AssetBundles/y/pic.png", Text(picture));
    const std::string url = server.Url(GetParam().path);
    manager->GetTexture(GetParam().key, GetParam().version, url, got.ForTexture());
    // A refusal answers at once with a null texture, so the caller is not left waiting, and logs a
    // single error.
    ASSERT_EQ(got.calls, 1);  // inside the call
    EXPECT_EQ(got.texture, nullptr);
    const auto errors = Logged(LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with(web_texts::kUnsafePicturePath));
    // Gives a wrongly queued request a few frames to show itself before the server's list is
    // checked.
    for (int i = 0; i < 3; ++i) {
        NextFrame();
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(CacheFolders().empty());
    EXPECT_EQ(manager->FindLoader(url), nullptr);
    EXPECT_EQ(Text(ReadFileBytes(persistent + "/AssetBundles/y/pic.png")), Text(picture));
    // Lists the whole data folder, so a file or folder created anywhere in it would show up, not
    // just one in the cache.
    std::vector<std::string> underData;
    for (const auto& entry : fs::recursive_directory_iterator(persistent)) {
        underData.push_back(fs::relative(entry.path(), persistent).string());
    }
    std::sort(underData.begin(), underData.end());
    EXPECT_EQ(underData, (std::vector<std::string>{"AssetBundles", "AssetBundles/y",
                                                   "AssetBundles/y/pic.png", "imgCache"}));
}

// The rows cover both kinds of slash, a colon, a zero byte, and dot names in keys and URLs. The
// zero-byte key passes its length 3, since the literal alone would end at "a" and be an accepted
// key. The key ".." is refused although "notice_.._1" would be a single folder name.
INSTANTIATE_TEST_SUITE_P(Names, UnsafeNameTest,
                         ::testing::Values(UnsafeCase{"x/../../AssetBundles/y", "1",
                                                      "/pics/pic.png"},
                                           UnsafeCase{"a", "../../AssetBundles/y", "/pics/pic.png"},
                                           UnsafeCase{"a\\b", "1", "/pics/pic.png"},
                                           UnsafeCase{"a", "c:1", "/pics/pic.png"},
                                           UnsafeCase{std::string("a\0b", 3), "1", "/pics/pic.png"},
                                           UnsafeCase{"..", "1", "/pics/pic.png"},
                                           UnsafeCase{"a", "1", "/pics/"},    // no file name
                                           UnsafeCase{"a", "1", "/pics/.."},  // the parent folder
                                           UnsafeCase{"a", "1", "/pics/."},   // the folder itself
                                           UnsafeCase{"a", "1", "/pics/x\\..\\y"}));

TEST_F(BulletinBoardMgrTest, EmptyKeysAndVersionsAreAccepted) {
    manager->GetTexture("", "1", server.Url("/pics/pic.png"), got.ForTexture());
    manager->GetTexture("a", "", server.Url("/pics/pic.png"), got.ForTexture());
    // Both calls use one URL but different folders, and each gets its own delivery. An empty part
    // simply leaves its place blank, which keeps "notice__1" and "notice_a_" distinct.
    ASSERT_TRUE(StepUntil([&] { return got.calls == 2; }));
    EXPECT_EQ(CacheFolders(), (std::vector<std::string>{"notice__1", "notice_a_"}));
}

}  // namespace
}  // namespace engine
