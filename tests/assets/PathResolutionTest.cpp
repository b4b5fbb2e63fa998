/*
 * Checks how asset requests become file paths and bytes on a simulated device that has a package
 * folder and a data folder. Bundle names are looked up in the data folder first and then among the
 * packaged files, and the other tests cover the way back to short names, reading, platform texts,
 * the record of requested paths, the PathMgr component and the asset pack archive. The path
 * classes keep process-wide state, so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include "host/shell/paths/FileRecordMgr.h"
#include "host/shell/paths/PathAssetPackUtil.h"
#include "host/shell/paths/PathMgr.h"
#include "host/shell/paths/PathTexts.h"
#include "host/shell/paths/PathUtil.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "tests/assets/AssetTestSupport.h"
#include "tests/assets/ZipFixture.h"

using DramSel::CarvoskRuntime::PathError;
using DramSel::CarvoskRuntime::PathUtil;

namespace engine {
namespace {

// A package and a data folder below a temporary folder, set as the device's folders.
class ShellFolders : public AssetTest {
protected:
    ShellFolders() {
        DeviceProfile profile;
        profile.SetFolders(temp.path() + "/pkg", temp.path() + "/data");
        DeviceProfile::SetCurrent(profile);
        streaming = profile.streamingAssetsPath;
        persistent = profile.persistentDataPath;
        // The resets follow the profile change, so whatever these classes work out from the device
        // folders belongs to this test.
        PathUtil::ResetInstance();
        FileRecordMgr::ResetInstance();
        PathAssetPackUtil::Reset();
    }
    // This runs before the base class destructor. The provider is static, so one installed by a
    // test would otherwise decide the script bundle name in later tests.
    ~ShellFolders() override {
        PathUtil::ResetInstance();
        PathUtil::SetUseLua32Provider({});
        FileRecordMgr::ResetInstance();
        PathAssetPackUtil::Reset();
        DeviceProfile::SetCurrent(DeviceProfile{});
    }
    void Packaged(const std::string& relative, const std::string& text = "p") {
        temp.Write("pkg/assets/" + relative, text);
    }
    void Persistent(const std::string& relative, const std::string& text = "d") {
        temp.Write("data/files/" + relative, text);
    }
    // Both paths are taken from the profile and not rebuilt here, so the expected values follow
    // its own folder rules.
    std::string streaming;
    std::string persistent;
};

using PathResolution = ShellFolders;

TEST_F(PathResolution, PersistentCopyFirstThenPackagedWithTheSuffixRule) {
    Packaged("AssetBundles/char/abc.dr");
    Packaged("AssetBundles/ui/main");
    Packaged("AssetBundles/both.dr");
    Persistent("AssetBundles/both");
    // Packaged files are written before the first lookup because their index is built once; only
    // files in the data folder may appear later.
    PathUtil& paths = PathUtil::GetInstance();
    struct Row {
        const char* bundlePath;
        std::string expected;
    };
    // "Char/Abc" is lower-cased, is not in the data folder, and is found in the package as
    // char/abc.dr. A name found nowhere still gives the plain packaged path, not an error.
    const Row rows[] = {
        {"", streaming + "/AssetBundles/"},
        {"Char/Abc", streaming + "/AssetBundles/char/abc.dr"},
        {"ui/main", streaming + "/AssetBundles/ui/main"},        // no suffixed name listed
        {"ui/missing", streaming + "/AssetBundles/ui/missing"},  // exists nowhere
        {"both", persistent + "/AssetBundles/both"},             // the download wins over ".dr"
    };
    for (const auto& row : rows) {
        EXPECT_EQ(paths.GetAssetBundle(row.bundlePath), row.expected) << row.bundlePath;
    }
    // A file downloaded later is found at once; the packaged index is not rebuilt.
    Persistent("AssetBundles/char/abc");
    EXPECT_EQ(paths.GetAssetBundle("Char/Abc"), persistent + "/AssetBundles/char/abc");
    // Unlike a bundle name, this name keeps its letter case, and the path is returned although no
    // such file was written.
    EXPECT_EQ(paths.GetStreamingAsset("ClientConfig"), streaming + "/ClientConfig");
    EXPECT_TRUE(paths.IsExistCacheByShortPath("AssetBundles/both"));
}

TEST_F(PathResolution, ShortBundlePathsFromEitherRoot) {
    PathUtil& paths = PathUtil::GetInstance();
    // None of these files exist: the short name is worked out from the text of the path alone.
    EXPECT_EQ(paths.GetShortAssetBundle(persistent + "/AssetBundles/char/abc"), "char/abc");
    EXPECT_EQ(paths.GetShortAssetBundle(streaming + "/AssetBundles/char/abc.dr"), "char/abc");
    // Only the trailing packaged-name suffix is removed.
    EXPECT_EQ(paths.GetShortAssetBundle(streaming + "/AssetBundles/ui/x.dress.dr"), "ui/x.dress");
    // The way back does not lower-case, so a mixed-case path stays mixed.
    EXPECT_EQ(paths.GetShortAssetBundle(streaming + "/AssetBundles/Mixed/Case"), "Mixed/Case");
    // The first path lies outside both roots; the second is below the packaged root but not in
    // AssetBundles. Both must throw with the path at the end of the message.
    for (const std::string& wrong : {std::string("/elsewhere/AssetBundles/a"), streaming + "/x"}) {
        try {
            paths.GetShortAssetBundle(wrong);
            ADD_FAILURE() << wrong;
        } catch (const PathError& error) {
            EXPECT_EQ(error.what(), path_texts::kWrongShortPath + wrong);
        }
    }
}

TEST_F(PathResolution, ReadsRealFilesAndIndexedPackagedFilesOnly) {
    Packaged("ServerInfo",
             "\xEF\xBB\xBF"
             "a,1\r\nb,2\n");
    Persistent("Local", "x");
    PathUtil& paths = PathUtil::GetInstance();
    EXPECT_EQ(paths.ReadAllLines(streaming + "/ServerInfo"),
              (std::vector<std::string>{"a,1", "b,2"}));
    // A file in the data folder is read without an index, so it may be written at any time.
    EXPECT_EQ(paths.ReadAllText(persistent + "/Local"), "x");
    EXPECT_TRUE(paths.FileExists(streaming + "/ServerInfo"));
    EXPECT_FALSE(paths.FileExists(streaming + "/serverinfo"));
    EXPECT_FALSE(paths.FileExists(""));
    EXPECT_THROW(paths.ReadAllText(streaming + "/serverinfo"), FileNotFoundError);  // case counts
    EXPECT_THROW(paths.ReadAllBytes(streaming + "/Nothing"), FileNotFoundError);
    EXPECT_EQ(paths.GetPackagedPathByAbsPath(streaming + "/ServerInfo"), "ServerInfo");
    // A path outside the packaged root gives an empty text here and does not throw.
    EXPECT_EQ(paths.GetPackagedPathByAbsPath("/other/ServerInfo"), "");
    // A file that is no packaged one is named as asked for, not as an empty packaged path.
    const std::string bundle = streaming + "/AssetBundles/scripts64";
    try {
        paths.ReadAllBytes(bundle);
        FAIL() << "a missing bundle was read";
    } catch (const FileNotFoundError& error) {
        EXPECT_NE(std::string(error.what()).find("\"" + bundle + "\""), std::string::npos)
            << error.what();
    }
}

TEST_F(PathResolution, PlatformOsVersionAndScriptBundleName) {
    PathUtil& paths = PathUtil::GetInstance();
    EXPECT_EQ(paths.GetPlatformName(), "android");
    const std::pair<RuntimePlatform, const char*> words[] = {
        {RuntimePlatform::OSXPlayer, "osx"},
        {RuntimePlatform::WindowsPlayer, "win"},
        {RuntimePlatform::IPhonePlayer, "ios"},
        {RuntimePlatform::Android, "android"}};
    for (const auto& [platform, word] : words) {
        EXPECT_EQ(paths.GetPlatformName(platform), word);
    }
    // A platform without a word of its own throws instead of falling back to another platform's
    // word.
    try {
        paths.GetPlatformName(RuntimePlatform::LinuxPlayer);
        ADD_FAILURE();
    } catch (const PathError& error) {
        EXPECT_STREQ(error.what(), "Do not support this platform.");
    }
    using DramSel::CarvoskRuntime::ParseAndroidMajorVersion;
    // The number straight after "Android OS" counts, so the result is 9 and not the 28 or 11
    // further on.
    EXPECT_EQ(ParseAndroidMajorVersion("Android OS 9 / API-28 (PKQ1/V11)"), 9);
    EXPECT_EQ(ParseAndroidMajorVersion("iOS 16.2"), 0);
    // With no number in that place the result is 0; the API level is not used instead. A number
    // too large for an int also gives 0.
    EXPECT_EQ(ParseAndroidMajorVersion("Android OS / API-28"), 0);
    EXPECT_EQ(ParseAndroidMajorVersion("Android OS 99999999999 / API-28"), 0);
    EXPECT_EQ(paths.GetOSVersionNum(), 13);  // the simulated phone's text

    EXPECT_FALSE(paths.Is32Bit());
    EXPECT_EQ(paths.GetLuaName(), "scripts64");
    // The name was already asked for once as scripts64, so this also shows that the provider is
    // consulted on later calls.
    PathUtil::SetUseLua32Provider([] { return true; });
    EXPECT_EQ(paths.GetLuaName(), "scripts32");  // also in a 64-bit process
    // No such bundle was written, so the lookup falls back to the plain packaged path.
    EXPECT_EQ(paths.GetLuaBundle(), streaming + "/AssetBundles/scripts32");
}

using FileRecording = ShellFolders;

std::string RecordText(const FileRecordMgr& recorder) {
    // The marker tells a record file that was never created from one that is empty.
    return IsRegularFile(recorder.recordFilePath()) ? ReadFileText(recorder.recordFilePath())
                                                    : "<none>";
}

TEST_F(FileRecording, RecordsEachLowerCasePathOnce) {
    FileRecordMgr& recorder = FileRecordMgr::Inst();
    // Before Init nothing is recorded, and no file is created either.
    recorder.CollectRes("off/while/closed");
    EXPECT_EQ(RecordText(recorder), "<none>");
    recorder.Init(FileRecordMgr::RecordType::Append);
    // This and the next path are the same once lower-cased, so they produce one line.
    recorder.CollectRes("Char/Abc");
    recorder.CollectRes("char/abc");
    recorder.CollectRes("ui/main");
    EXPECT_EQ(RecordText(recorder), "char/abc\nui/main\n");

    // Rewrite: an empty file, and paths recorded before are not written again.
    recorder.Init(FileRecordMgr::RecordType::Rewrite);
    // The switch from Append to Rewrite empties the file but keeps the list of seen paths, so
    // char/abc counts as already recorded and only new/one reaches the file.
    recorder.CollectRes("char/abc");
    recorder.CollectRes("new/one");
    EXPECT_EQ(RecordText(recorder), "new/one\n");

    // Close clears the list: after Append the old paths are written again.
    recorder.Init(FileRecordMgr::RecordType::Close);
    recorder.CollectRes("ignored");
    recorder.Init(FileRecordMgr::RecordType::Append);
    recorder.CollectRes("char/abc");
    // new/one is still there because Append keeps the file's content; char/abc returns because
    // Close made the recorder forget it.
    EXPECT_EQ(RecordText(recorder), "new/one\nchar/abc\n");
    recorder.Init(7);  // outside the table: nothing
    // The unknown value leaves the mode at Append, so recording stays on.
    EXPECT_TRUE(recorder.IsRecord());
}

using PathManager = ShellFolders;

TEST_F(PathManager, RecordsRequestsAndKeepsTheFirstInstance) {
    Packaged("AssetBundles/char/abc.dr");
    FileRecordMgr::Inst().Init(FileRecordMgr::RecordType::Rewrite);
    EXPECT_EQ(PathMgr::getAssetBundle("Char/Abc"), streaming + "/AssetBundles/char/abc.dr");
    // The record holds the lower-cased name that was requested, not the resolved path with its
    // suffix.
    EXPECT_EQ(RecordText(FileRecordMgr::Inst()), "char/abc\n");
    EXPECT_EQ(PathMgr::getShortAssetBundle(PathMgr::getAssetBundle("char/abc")), "char/abc");
    EXPECT_EQ(PathMgr::EncryptSuffix, "_enc");

    EXPECT_EQ(PathMgr::Inst(), nullptr);  // the static operations work before it wakes
    SceneManager::CreateScene("Start");
    auto first = SceneObject::Create("Main");
    auto* mgr = first->AddComponent<PathMgr>();
    EXPECT_EQ(PathMgr::Inst(), mgr);
    // The capture starts after the first component was added, so the message can only come from
    // the second.
    LogCapture log;
    auto second = SceneObject::Create("Other");
    second->AddComponent<PathMgr>();
    EXPECT_TRUE(log.Contains("PathMgr is singleton."));
    EXPECT_EQ(PathMgr::Inst(), mgr);
    SceneManager::Reset();
    // Destroying the scene must clear the instance, even though the local handles to both objects
    // are still in scope.
    EXPECT_EQ(PathMgr::Inst(), nullptr);
}

using AssetPack = ShellFolders;

TEST_F(AssetPack, IndexesAnArchiveMadeByPythonZipfile) {
    // The entries mix a directory, deflated and stored data, and one file outside assets/, so each
    // kind passes through the index.
    WritePythonZip(temp, temp.path() + "/pkg/split_InstallTimeAssetPack.apk",
                   {{"assets/", "dir", ""},
                    {"assets/AssetBundles/Char/Abc.dr", "deflated", "bundle bytes"},
                    {"assets/ui/x.dress.dr", "stored", "dress"},
                    {"assets/Config/ServerInfo", "deflated", "a\r\n\r\nb\n\nc"},
                    {"lib/arm64/libgame.so", "stored", "elf"}});
    // Init looks for the archive when it is called, so the file must already be in the package
    // folder.
    PathAssetPackUtil::Init();
    ASSERT_TRUE(PathAssetPackUtil::IsAssetPackMode());
    PathAssetPackUtil* pack = PathAssetPackUtil::Inst();
    ASSERT_NE(pack, nullptr);
    // Index names lose the leading assets/ and are lower-cased. A request without the suffix finds
    // the .dr entry, while a name stored without a suffix, such as config/serverinfo below, is
    // returned unchanged.
    EXPECT_EQ(PathAssetPackUtil::getRealNameInZip("assetbundles/char/abc"),
              "assetbundles/char/abc.dr");
    EXPECT_EQ(PathAssetPackUtil::getRealNameInZip("ui/x.dress"), "ui/x.dress.dr");
    EXPECT_EQ(PathAssetPackUtil::getRealNameInZip("config/serverinfo"), "config/serverinfo");
    EXPECT_TRUE(pack->FileExists(streaming + "/AssetBundles/Char/Abc"));
    EXPECT_TRUE(pack->FileExists("ui/x.dress"));
    // Entries outside assets/ are not indexed, even though the archive holds them.
    EXPECT_FALSE(pack->FileExists("lib/arm64/libgame.so"));
    EXPECT_FALSE(pack->FileExists(""));  // the directory entry is not indexed
    // The packaged root is cut off and the rest lower-cased; the file need not exist. The form
    // with "!/assets/" after the data path below is treated the same way.
    EXPECT_EQ(pack->transAbsPathToAssetPackApkPath(streaming + "/A/B"), "a/b");
    EXPECT_EQ(
        pack->transAbsPathToAssetPackApkPath(DeviceProfile::current().dataPath + "!/assets/Q/R"),
        "q/r");
    // With neither prefix only the leading slash goes, and the letter case stays.
    EXPECT_EQ(pack->transAbsPathToAssetPackApkPath("/Keep/Case"), "Keep/Case");
    // Empty lines are dropped here, so five lines become three; PackagedAssetStore keeps them.
    EXPECT_EQ(*pack->ReadAllLines(streaming + "/Config/ServerInfo"),
              (std::vector<std::string>{"a", "b", "c"}));
    const auto bytes = pack->ReadAllBytes(streaming + "/AssetBundles/Char/Abc");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "bundle bytes");
    EXPECT_EQ(*pack->ReadAllText("ui/x.dress"), "dress");
    // A missing file gives an empty result and not an exception, so callers must test the result
    // before using it.
    EXPECT_FALSE(pack->ReadAllText("nothing"));

    // A second Init says so and reads the pack anew.
    LogCapture log;
    PathAssetPackUtil::Init();
    EXPECT_TRUE(log.Contains("PathAssetPackUtil Already Exist!"));
    // The same object is filled again, so pointers obtained before the second Init stay valid.
    EXPECT_EQ(PathAssetPackUtil::Inst(), pack);
    EXPECT_TRUE(pack->FileExists("ui/x.dress"));
}

TEST_F(AssetPack, NoPackNoModeAndABrokenPackFails) {
    // A missing archive is a normal case: Init returns quietly and creates no instance.
    PathAssetPackUtil::Init();
    EXPECT_FALSE(PathAssetPackUtil::IsAssetPackMode());
    EXPECT_EQ(PathAssetPackUtil::Inst(), nullptr);
    temp.Write("pkg/split_InstallTimeAssetPack.apk", "not a zip");
    // A file that is there but cannot be read as a zip must throw, so it is not mistaken for a
    // device without a pack.
    EXPECT_THROW(PathAssetPackUtil::Init(), IoError);
}

}  // namespace
}  // namespace engine
