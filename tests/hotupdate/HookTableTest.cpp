// The render runtime's hook table beyond the asset hooks: the blur, screen-shooter and
// floor-tile slots, the bundle-folder path, the screen-shooter entry and the type lookup.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "host/render/AOTInterface.h"
#include "host/render/hotupdate/RenderHotUpdateTexts.h"
#include "host/render/hotupdate/ScreenShooterPass.h"
#include "host/render/hotupdate/TypeUtils.h"
#include "platform/core/Object.h"
#include "tests/hotupdate/HotUpdateFixture.h"

namespace hotupdate_test {
namespace {

using KVRS::Rendering::AOTInterface;
using KVRS::Rendering::TypeUtils;
using KVRS::Rendering::HotUpdate::ScreenShooterPass;
using ::testing::ElementsAre;

class HookTableTest : public HotUpdateTest {
protected:
    // The slot is static and the handlers stored below hold references to a test's local vector,
    // so it is emptied once the test body is over.
    ~HookTableTest() override { AOTInterface::ScreenShooter = {}; }
};

// Because the slots are shared by the whole process, this also fails when an earlier test in the
// same run leaves a handler behind.
TEST_F(HookTableTest, EverySlotStartsEmpty) {
    EXPECT_TRUE(AOTInterface::FloorTileRendererOnEnable.empty());
    EXPECT_TRUE(AOTInterface::FloorTileRendererOnDisable.empty());
    EXPECT_TRUE(AOTInterface::FloorTileRendererSetTexture.empty());
    EXPECT_TRUE(AOTInterface::FloorTileRendererRemoveTexture.empty());
    EXPECT_TRUE(AOTInterface::loadAssetBundleDel.empty());
    EXPECT_TRUE(AOTInterface::releaseAssetBundleDel.empty());
    EXPECT_TRUE(AOTInterface::loadObjectDel.empty());
    EXPECT_TRUE(AOTInterface::releaseObjectDel.empty());
    EXPECT_TRUE(AOTInterface::DoUIBlur.empty());
    EXPECT_TRUE(AOTInterface::RemoveUIBlur.empty());
    EXPECT_TRUE(AOTInterface::ScreenShooter.empty());
}

TEST_F(HookTableTest, TakePhotoWithAnEmptySlotNeverCallsBack) {
    int calls = 0;
    ScreenShooterPass::TakePhoto(
        nullptr,
        AssetCallback::FromFunctor([&calls](std::shared_ptr<engine::Object>) { ++calls; }));
    // Running three frames gives a callback that was put off to a later frame the chance to show
    // up before the count is checked.
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(HookTableTest, StoringASecondHandlerReplacesTheFirst) {
    std::vector<std::string> calls;
    // The name is captured by value because the inner function is called after this one has
    // returned; the call list is captured by reference so both handlers record into the same
    // vector.
    const auto handler = [&calls](const std::string& name) {
        return KVRS::Rendering::ScreenShooterDelegate::FromFunctor(
            [&calls, name](std::shared_ptr<engine::Camera>, AssetCallback callback) {
                calls.push_back(name);
                callback.Invoke(std::make_shared<engine::Object>(name + " photo"));
            },
            &calls);
    };
    AOTInterface::ScreenShooter = handler("first");
    // Plain assignment must leave one handler. If the slot collected them, calls would hold
    // "first" as well and two photos would arrive.
    AOTInterface::ScreenShooter = handler("second");
    std::vector<std::string> photos;
    ScreenShooterPass::TakePhoto(
        nullptr, AssetCallback::FromFunctor([&photos](std::shared_ptr<engine::Object> photo) {
            photos.push_back(photo->name());
        }));
    // No frame runs between the request and these checks, so the handler and its callback must
    // both finish inside TakePhoto.
    EXPECT_THAT(calls, ElementsAre("second"));
    EXPECT_THAT(photos, ElementsAre("second photo"));
}

TEST_F(HookTableTest, SetStreamingPathStoresTheBundleFolder) {
    // The path is static too, so the old value is saved and put back. The check between is an
    // EXPECT, which lets the restore run even on a mismatch.
    const std::string before = AOTInterface::assetBundlePath;
    AOTInterface::SetStreamingPath(data + "/AssetBundles/");
    EXPECT_EQ(AOTInterface::assetBundlePath, data + "/AssetBundles/");
    AOTInterface::SetStreamingPath(before);
}

TEST_F(HookTableTest, TypeLookupOfAMissingTypeLogsAndGivesNone) {
    // A failed lookup gives null and doesn't throw; the exact list below also demands that it logs
    // one error and no second.
    EXPECT_EQ(TypeUtils::Get("KVRS.Rendering.Runtime.Missing"), nullptr);
    EXPECT_THAT(Logged(engine::LogType::Error),
                ElementsAre("cannot find type KVRS.Rendering.Runtime.Missing in "
                            "Dramsel.RUZE.Runtime.dll"));
}

}  // namespace
}  // namespace hotupdate_test
