// The pipeline's hot-update half end to end on the frame loop: the module "Dramsel.RUZE.Runtime"
// from the data directory's "AssetBundles" folder, checked against its group's cached line,
// loaded through the scripts' facade; it fills the hooks, binds the asset hooks to the resource
// manager and reaches a real bundle through them.
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/patch/hotupdate/HotfixDllHelper.h"
#include "host/render/AOTInterface.h"
#include "host/render/hotupdate/IBaseUIBlur.h"
#include "host/render/hotupdate/ScreenShooterPass.h"
#include "host/render/hotupdate/TypeUtils.h"
#include "host/shell/paths/FileRecordMgr.h"
#include "host/shell/resources/AssetLoaderUtils.h"
#include "host/shell/resources/ResourceMgr.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundlePacker.h"
#include "platform/assets/LoadScheduler.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Errors.h"
#include "platform/lua/LuaLog.h"
#include "platform/modules/ModuleType.h"
#include "tests/hotupdate/HotUpdateFixture.h"
#include "tests/hotupdate/modules/PipelineProbe.h"

namespace hotupdate_test {
namespace {

using KVRS::Rendering::AOTInterface;
using KVRS::Rendering::TypeUtils;
using KVRS::Rendering::HotUpdate::AssetLoaderUtils;
using KVRS::Rendering::HotUpdate::ScreenShooterPass;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using Velmorant::HotfixDllTool::HotfixDllHelper;

// A UI blur component as the pipeline reads it.
class TestBlur : public engine::Object, public KVRS::Rendering::IBaseUIBlur {
public:
    // The name "Blur" matters: the module's hooks log the object's name, and the first test
    // compares those log lines word for word.
    TestBlur() : engine::Object("Blur") {}
    int32_t BlurIteration() const override { return 3; }
    int32_t Downsample() const override { return 1; }
    float BlurSize() const override { return 1.0f; }
    std::shared_ptr<engine::Shader> BlurShader() const override { return nullptr; }
    bool IsGlobal() const override { return false; }
    std::shared_ptr<engine::Camera> BaseBlurCam() const override { return nullptr; }
    int32_t BaseBlurType() const override { return 0; }
    bool BaseStaticBlur() const override { return false; }
    bool Initialized() const override { return true; }
    int32_t CullingMask() const override { return cullingMask; }
    void CullingMask(int32_t value) override { cullingMask = value; }

    // The one setting that can be written. It starts at 0, so the 32 (1 << 5) stored by the
    // module's blur hook shows up as a change.
    int32_t cullingMask = 0;
};

// Every test starts with a ready resource manager over two real bundles and with empty hooks.
// Loading the module is left to the test body, so a test can load good bytes, changed bytes or
// nothing.
class PipelineModuleTest : public HotUpdateTest {
protected:
    // Script log lines are collected because the manager's bundle dump is read back through them.
    // The writer captures this fixture, so it must be replaced before the fixture is gone.
    PipelineModuleTest() {
        engine::LuaLog::SetWriter(
            [this](engine::LuaLogLevel, std::string_view text) { scriptLines.emplace_back(text); });
    }
    // The hooks are static and outlive a test, so each one is emptied here. The refused-module
    // test expects empty hooks and would otherwise see those filled by a test that ran before it
    // in the same process.
    ~PipelineModuleTest() override {
        engine::Runtime::Reset();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        engine::LoadScheduler::Clear();
        engine::LoadedAssets::Sweep();
        FileRecordMgr::ResetInstance();
        // Replaces the writer that captured this fixture; a later log line would otherwise append
        // to a destroyed vector.
        engine::LuaLog::SetWriter({});
        AOTInterface::loadAssetBundleDel = {};
        AOTInterface::releaseAssetBundleDel = {};
        AOTInterface::loadObjectDel = {};
        AOTInterface::releaseObjectDel = {};
        AOTInterface::DoUIBlur = {};
        AOTInterface::RemoveUIBlur = {};
        AOTInterface::ScreenShooter = {};
    }

    void SetUp() override {
        TwoGroups();
        // "hotupdate/pipeline" (assets "Settings", "Notes") depends on "hotupdate/shared".
        WriteBundle("hotupdate/shared", {}, {{"Glyphs", "shared glyphs"}});
        WriteBundle("hotupdate/pipeline", {"hotupdate/shared"},
                    {{"Settings", "pipeline settings"}, {"Notes", "notes"}});
        // Has to follow both WriteBundle calls, because the manifest is built from the file paths
        // they collected in bundleFiles.
        engine::WriteManifestBundle(data + "/AssetBundles/dependencies", bundleFiles);
        auto object = engine::SceneObject::Create("ResourceMgr");
        manager = object->AddComponent<ResourceMgr>();
        bool ready = false;
        // Init reports through a callback, so frames are stepped until it has run. The limit of
        // ten turns a manager that never becomes ready into a failed assertion instead of an
        // endless loop.
        manager->Init(ActionCallback::FromFunctor([&ready] { ready = true; }));
        for (int frame = 0; frame < 10 && !ready; ++frame) {
            Frame();
        }
        ASSERT_TRUE(ready);
    }

    // Writes one bundle of text assets, given as pairs of asset name and content, and remembers
    // its path for the manifest.
    void WriteBundle(const std::string& name, std::vector<std::string> dependencies,
                     const std::vector<std::pair<std::string, std::string>>& assets) {
        engine::BundleListing listing;
        listing.name = name;
        listing.dependencies = std::move(dependencies);
        std::vector<std::vector<uint8_t>> contents;
        for (size_t i = 0; i < assets.size(); ++i) {
            // Listing and contents are filled in the same order, so entry i describes content i.
            // For "hotupdate/pipeline", "Settings" becomes entry0 and "Notes" becomes entry1.
            listing.assets.push_back({assets[i].first, "text", "entry" + std::to_string(i), {}});
            contents.emplace_back(assets[i].second.begin(), assets[i].second.end());
        }
        const std::string file = data + "/AssetBundles/" + name;
        // Bundle names contain a slash, so "hotupdate/shared" needs its "hotupdate" folder to
        // exist before the file is written.
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        engine::WriteBundle(file, listing, contents);
        bundleFiles.push_back(file);
    }

    // The module under "pipe/" with its line in that group's cached list; loaded through the
    // facade, frames stepped until the finish callback has run.
    void LoadPipeline(const std::vector<uint8_t>& bytes) {
        Place("pipe/Dramsel.RUZE.Runtime.dll", bytes);
        // The line is made from the unmodified module, not from the bytes argument. Passing
        // changed bytes therefore produces a file that disagrees with its line.
        Line("pipe.csv", "pipe/Dramsel.RUZE.Runtime.dll", ModuleBytes("pipeline"));
        bool finished = false;
        HotfixDllHelper::LoadHotfixDLL(data + "/AssetBundles/pipe", {"Dramsel.RUZE.Runtime.dll"});
        // The callback captures a local by reference and is expected to run within the four frames
        // below. It runs for a refused module too, so a finished load says nothing about success;
        // the tests check Failures() for that.
        HotfixDllHelper::SetFinishCallback(
            engine::Callback<void()>::FromFunctor([&finished] { finished = true; }));
        for (int frame = 0; frame < 4 && !finished; ++frame) {
            Frame();
        }
        ASSERT_TRUE(finished);
    }

    // Clears the lines collected so far, so the result holds just what this dump wrote, one line
    // for each listed bundle.
    std::vector<std::string> Dump() {
        scriptLines.clear();
        manager->dumpAssetBundles();
        return scriptLines;
    }
    // Gives the path under which the manager lists a bundle, as the dump prints paths and not the
    // short names.
    static std::string Bundle(const std::string& name) {
        return DramSel::CarvoskRuntime::PathUtil::GetInstance().GetAssetBundle(name);
    }
    // The condition is checked before each frame, so nothing is stepped if it already holds. A
    // failed ASSERT leaves only this helper and the calling test goes on, which is why callers
    // assert what they received before using it.
    void StepUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 10 && !done(); ++frame) {
            Frame();
        }
        ASSERT_TRUE(done());
    }

    // Not owned: the component lives with its scene object and the pointer dangles after
    // engine::Runtime::Reset().
    ResourceMgr* manager = nullptr;
    std::vector<std::string> bundleFiles;
    std::vector<std::string> scriptLines;
};

TEST_F(PipelineModuleTest, TheModuleFillsTheHooksAndReachesBundlesThroughTheResourceManager) {
    LoadPipeline(ModuleBytes("pipeline"));
    EXPECT_TRUE(Logs("pipeline: installed"));
    EXPECT_THAT(Failures(), IsEmpty());
    EXPECT_FALSE(AOTInterface::loadAssetBundleDel.empty()) << "the module called AssetLoaderUtils";

    std::vector<std::string> photos;
    // The module's shooter ignores the camera, so null will do, and it invokes the callback within
    // the call. The photo is therefore expected without stepping a frame.
    ScreenShooterPass::TakePhoto(
        nullptr, AssetCallback::FromFunctor([&photos](std::shared_ptr<engine::Object> photo) {
            photos.push_back(photo ? photo->name() : "none");
        }));
    EXPECT_THAT(photos, ElementsAre("ModulePhoto"));
    const auto blur = std::make_shared<TestBlur>();
    AOTInterface::DoUIBlur.Invoke(blur, nullptr);
    AOTInterface::RemoveUIBlur.Invoke(blur, nullptr);
    // Compares the complete list in order, so a hook that logged twice or ran out of turn would
    // fail here.
    EXPECT_THAT(InfosFrom("pipeline: "),
                ElementsAre("pipeline: installed", "pipeline: DoUIBlur Blur iterations 3",
                            "pipeline: RemoveUIBlur Blur"));
    EXPECT_EQ(blur->cullingMask, 1 << 5) << "the module wrote the mask slot";

    // The name is the one the module registers for its Probe. The cast below works across the
    // module boundary because both sides share the PipelineProbe type defined in the test program.
    const engine::ModuleType* type = TypeUtils::Get("KVRS.Rendering.Runtime.Probe");
    ASSERT_NE(type, nullptr);
    auto probe = std::dynamic_pointer_cast<PipelineProbe>(type->CreateInstance());
    ASSERT_TRUE(probe);

    probe->LoadBundle("hotupdate/pipeline");
    StepUntil([&] { return probe->deliveries() == 1; });
    ASSERT_TRUE(probe->bundle());
    EXPECT_EQ(probe->bundle()->name(), "hotupdate/pipeline");
    const std::string manifest = Bundle("dependencies") + " ref: 0";
    // Nobody asked for the shared bundle by name; its one reference comes from being a dependency
    // of "hotupdate/pipeline". The manifest is listed as well, with no references.
    EXPECT_THAT(Dump(), UnorderedElementsAre(manifest, Bundle("hotupdate/shared") + " ref: 1",
                                             Bundle("hotupdate/pipeline") + " ref: 1"));

    probe->LoadObject("hotupdate/pipeline", "Settings", true);
    // The counter covers bundles and objects together and is not reset, so the object is the
    // second delivery.
    StepUntil([&] { return probe->deliveries() == 2; });
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(probe->object());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "pipeline settings");
    Frame();  // the dependencies' references of the load go back a frame after delivery
    EXPECT_THAT(Dump(), UnorderedElementsAre(manifest, Bundle("hotupdate/shared") + " ref: 1",
                                             Bundle("hotupdate/pipeline") + " ref: 1"))
        << "clearRef gave the load's own reference back";

    // Gives back the reference taken by LoadBundle. The shared bundle drops to 0 along with it,
    // and both stay listed with 0 references.
    probe->ReleaseBundle("hotupdate/pipeline");
    EXPECT_THAT(Dump(), UnorderedElementsAre(manifest, Bundle("hotupdate/shared") + " ref: 0",
                                             Bundle("hotupdate/pipeline") + " ref: 0"));
}

TEST_F(PipelineModuleTest, TheModuleWithOneByteChangedIsRefusedAndFillsNothing) {
    auto bytes = ModuleBytes("pipeline");
    // Flips a single bit in one byte. The length stays the same, so the refusal has to come from
    // the content hash.
    bytes[bytes.size() / 3] ^= 0x20;
    LoadPipeline(bytes);
    EXPECT_THAT(Failures(),
                ElementsAre("load hotfix dll err:the module's MD5 differs from its line in its "
                            "group's cached hash list: " +
                            data + "/AssetBundles/pipe/Dramsel.RUZE.Runtime.dll"));
    // Empty hooks and the absent log line together show that the module's OnDllLoaded never ran,
    // not merely that the load reported an error.
    EXPECT_TRUE(AOTInterface::ScreenShooter.empty());
    EXPECT_TRUE(AOTInterface::DoUIBlur.empty());
    EXPECT_TRUE(AOTInterface::RemoveUIBlur.empty());
    EXPECT_TRUE(AOTInterface::loadAssetBundleDel.empty());
    EXPECT_FALSE(Logs("pipeline: installed"));
}

TEST_F(PipelineModuleTest, TheAssetHooksCannotBeBoundWithoutAManager) {
    // SetUp has already made a manager, so it has to be removed first.
    engine::Runtime::Reset();  // the manager goes with its object
    EXPECT_THROW(AssetLoaderUtils::Init(), engine::NullReferenceError);
}

}  // namespace
}  // namespace hotupdate_test
