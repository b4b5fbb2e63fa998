// Screen read-back and the screenshot tool: the read into a texture, captures at the end of the
// frame to bytes and to files (every outcome of the save), tasks that end with their component,
// failing callbacks, and the snapshot stub.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "host/sdk/capture/CaptureTexts.h"
#include "host/sdk/capture/DRScreenShoter.h"
#include "host/sdk/capture/SnapshotMgr.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "tests/capture/CaptureFixture.h"

namespace {

using namespace capture_testing;
using DRTool::DRScreenShoter;
using engine::Texture2D;
namespace fs = std::filesystem;

// Drives the screenshot component and ReadPixels against a simulated frame whose pixels the tests
// choose. A data or save request only queues a task, and the next StepFrame carries it out. The
// callbacks made by Take, Save and Data append to `calls`, so one vector shows which of them ran,
// with what result and in what order; Data also keeps the bytes in `shots`. Warnings gather in the
// base fixture's log, which TakeLog empties between checks.
const std::string kReadWarning = std::string("[warning] ") + capture_texts::kCaptureFailed;
const std::string kWriteWarning = std::string("[warning] ") + capture_texts::kWriteFailed;

class ScreenCaptureTest : public CaptureTest {
protected:
    void SetUp() override {
        CaptureTest::SetUp();
        object = engine::SceneObject::Create("Shooter");
        shooter = object->AddComponent<DRScreenShoter>();
        // The process id and the test name keep runs in parallel processes out of each other's
        // files.
        folder = fs::temp_directory_path() /
                 ("capture-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run with the same name may have left files that would upset the existence
        // checks and the file count.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        fs::remove_all(folder);
        CaptureTest::TearDown();
    }

    // The callback captures the fixture, so a queued task must finish or end before the fixture
    // does. The same holds for Save and Data.
    DRScreenShoter::TakeCallback Take() {
        return engine::Callback<void(bool)>::FromFunctor([this](bool ok) {
            calls.push_back(std::string("take(") + (ok ? "true" : "false") + ")");
        });
    }
    DRScreenShoter::SaveCallBack Save() {
        return engine::Callback<void(bool)>::FromFunctor([this](bool ok) {
            calls.push_back(std::string("save(") + (ok ? "true" : "false") + ")");
        });
    }
    DRScreenShoter::DataCallBack Data() {
        return engine::Callback<void(std::shared_ptr<std::vector<uint8_t>>)>::FromFunctor(
            [this](std::shared_ptr<std::vector<uint8_t>> bytes) {
                calls.push_back("data");
                // Copies the bytes, so the tests can examine them after the task has released its
                // buffer.
                shots.push_back(*bytes);
            });
    }

    std::shared_ptr<engine::SceneObject> object;
    DRScreenShoter* shooter = nullptr;
    fs::path folder;
    std::vector<std::string> calls;
    std::vector<std::vector<uint8_t>> shots;
};

// The texture is 4 wide and writing starts at column 1, so only 3 of the 6 requested columns fit.
// Texel (3, 1), index 7, therefore gets screen pixel (4, 1).
TEST_F(ScreenCaptureTest, ReadPixelsCopiesARectangleAndCutsWhatLiesOutside) {
    auto texture = std::make_shared<Texture2D>(4, 3);
    // Screen (2, 1) .. (4, 2) lands at texel (1, 1); the rest of the rectangle falls off the
    // texture's right edge.
    engine::ReadPixels(*texture, engine::Rect(2.0f, 1.0f, 6.0f, 2.0f), 1, 1);
    const std::vector<Color32> texels = texture->GetPixels32();
    // Texels outside the copied area keep the default colour of a new texture.
    EXPECT_EQ(texels[0], Color32());
    EXPECT_EQ(texels[1 * 4 + 1], Pattern(2, 1));
    EXPECT_EQ(texels[1 * 4 + 3], Pattern(4, 1));
    EXPECT_EQ(texels[2 * 4 + 2], Pattern(3, 2));
    EXPECT_EQ(texels[2 * 4 + 0], Color32());
    // A rectangle wholly off the screen changes nothing.
    engine::ReadPixels(*texture, engine::Rect(100.0f, 100.0f, 5.0f, 5.0f), 0, 0);
    EXPECT_EQ(texture->GetPixels32(), texels);

    engine::ScreenFrame::FailNextRead("the frame is gone");
    try {
        engine::ReadPixels(*texture, engine::Rect(0, 0, 4, 3), 0, 0);
        // Reached only if no exception came; FAIL then leaves the test.
        FAIL() << "the read went on";
    } catch (const engine::ScreenReadError& error) {
        EXPECT_STREQ(error.what(), "the frame is gone");
    }
    engine::ReadPixels(*texture, engine::Rect(0, 0, 4, 3), 0, 0);  // only the next read failed
    EXPECT_EQ(texture->GetPixels32()[0], Pattern(0, 0));

    // The false makes the texture unreadable from the start, and ReadPixels refuses it just as the
    // encoders do.
    auto locked = std::make_shared<Texture2D>(4, 3, false);
    EXPECT_THROW(engine::ReadPixels(*locked, engine::Rect(0, 0, 4, 3), 0, 0),
                 engine::InvalidOperationError);
}

TEST_F(ScreenCaptureTest, DirectReadIsTheScreenAtTheMomentOfTheCall) {
    const std::vector<uint8_t> now = DRScreenShoter::TakeScreenShotDirectly();
    // Seed 1 shifts red by 1 and blue by 2. The comparison is exact, so this small change is
    // enough to tell the old frame from the new one.
    engine::ScreenFrame::SetPixels(PatternPixels(kWidth, kHeight, 1));
    EXPECT_TRUE(ShowsPattern(now, kWidth, kHeight, 0));
    EXPECT_TRUE(ShowsPattern(DRScreenShoter::TakeScreenShotDirectly(), kWidth, kHeight, 1));
}

TEST_F(ScreenCaptureTest, DataCaptureReadsTheFinishedFrameAndReportsAfterIt) {
    shooter->TakeScreenShotData(Take(), Data());
    shooter->TakeScreenShotData(Take(), Data());
    EXPECT_TRUE(calls.empty());
    // Drawn after the request, within the same frame: the capture sees it.
    engine::ScreenFrame::SetPixels(PatternPixels(kWidth, kHeight, 2));
    StepFrame();
    // Within a task the data comes before the take report, and the first task finishes before the
    // second starts reporting.
    EXPECT_EQ(calls, (std::vector<std::string>{"data", "take(true)", "data", "take(true)"}));
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0], shots[1]);
    EXPECT_TRUE(ShowsPattern(shots[0], kWidth, kHeight, 2));

    calls.clear();
    // A null callback is skipped without ending the task: the first request still reports, and
    // neither logs anything.
    shooter->TakeScreenShotData(Take(), nullptr);
    shooter->TakeScreenShotData(nullptr, nullptr);
    StepFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"take(true)"}));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ScreenCaptureTest, AFailedReadWarnsTwiceAndReportsFalse) {
    engine::ScreenFrame::FailNextRead("no frame buffer");
    shooter->TakeScreenShotData(Take(), Data());
    StepFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"take(false)"}));
    // The general warning comes first, then the reason given by the failed read. The data callback
    // is not called.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{kReadWarning, "[warning] no frame buffer"}));
}

TEST_F(ScreenCaptureTest, SaveOutcomes) {
    fs::create_directories(folder / "existing");
    const fs::path existing = folder / "existing" / "shot.png";
    std::ofstream(existing) << "old";
    // A regular file where a folder would be needed makes the two "below a regular file" cases
    // fail on writing.
    std::ofstream(folder / "plain") << "a regular file";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        callbacks::NullableText path;
        std::vector<std::string> calls;
        int warnings;
        fs::path written;  // empty: nothing is written
    };
    // The expected calls show the protocol. A failed read reports take(false) alone. A null or
    // empty path skips the save and reports take(true). A finished save reports save(true) before
    // take(true), while a failed write reports save(false) and no take at all.
    const std::vector<Case> cases = {
        {"read fails",
         [] { engine::ScreenFrame::FailNextRead("lost"); },
         (folder / "never.png").string(),
         {"take(false)"},
         2,
         {}},
        {"null path", {}, nullptr, {"take(true)"}, 0, {}},
        {"empty path", {}, std::string(), {"take(true)"}, 0, {}},
        {"new nested folders",
         {},
         (folder / "a" / "b" / "c" / "shot.png").string(),
         {"save(true)", "take(true)"},
         0,
         folder / "a" / "b" / "c" / "shot.png"},
        {"existing file", {}, existing.string(), {"save(true)", "take(true)"}, 0, existing},
        {"below a regular file",
         {},
         (folder / "plain" / "shot.png").string(),
         {"save(false)"},
         2,
         {}},
        {"below a regular file, deeper",
         {},
         (folder / "plain" / "x" / "shot.png").string(),
         {"save(false)"},
         2,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        TakeLog();
        // Most cases need no preparation, and calling an empty std::function would throw.
        if (c.arrange) {
            c.arrange();
        }
        shooter->TakeScreenShotSave(c.path, Take(), Save());
        EXPECT_TRUE(calls.empty());
        StepFrame();
        EXPECT_EQ(calls, c.calls);
        const std::vector<std::string> log = TakeLog();
        // Fatal on a mismatch, because log[0] is read below when two warnings are expected.
        ASSERT_EQ(static_cast<int>(log.size()), c.warnings);
        if (c.warnings == 2) {
            EXPECT_EQ(log[0], c.calls[0] == "take(false)" ? kReadWarning : kWriteWarning);
        }
        if (!c.written.empty()) {
            std::ifstream in(c.written, std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            // For the existing file this also proves that the old text was replaced, since "old"
            // would not decode as a PNG.
            EXPECT_TRUE(ShowsPattern(bytes, kWidth, kHeight));
        }
    }
    EXPECT_FALSE(fs::exists(folder / "never.png"));
    EXPECT_TRUE(fs::is_regular_file(folder / "plain"));
    // Only the files the cases name were made.
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files += entry.is_regular_file() ? 1 : 0;
    }
    // The three are `plain`, the overwritten shot in `existing` and the new one under a/b/c. Any
    // partial file left by a failed save would raise the count.
    EXPECT_EQ(files, 3u);
}

TEST_F(ScreenCaptureTest, TasksEndWithoutCallbacksWhenTheirComponentGoes) {
    shooter->TakeScreenShotData(Take(), Data());
    // The pointer is invalid from here on, so the second half of the test works with a new object.
    engine::Object::DestroyImmediate(shooter);
    StepFrame();

    auto second = engine::SceneObject::Create("Second");
    auto* other = second->AddComponent<DRScreenShoter>();
    other->TakeScreenShotSave((folder / "late.png").string(), Take(), Save());
    // Deactivating the object ends the pending task for good: activating it again and stepping
    // another frame does not resume it.
    second->SetActive(false);
    StepFrame();
    second->SetActive(true);
    StepFrame();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(fs::exists(folder / "late.png"));
}

TEST_F(ScreenCaptureTest, AFailingCallbackEndsItsTaskAndTheEngineLogsIt) {
    DRScreenShoter::DataCallBack failing =
        engine::Callback<void(std::shared_ptr<std::vector<uint8_t>>)>::FromFunctor(
            [](std::shared_ptr<std::vector<uint8_t>>) {
                throw std::runtime_error("handler broke");
            });
    // The data callback runs before the take report, so its exception also keeps this task's
    // take(true) from being sent.
    shooter->TakeScreenShotData(Take(), failing);
    shooter->TakeScreenShotData(Take(), Data());
    StepFrame();
    // The failing task reports nothing more; the other one is untouched.
    EXPECT_EQ(calls, (std::vector<std::string>{"data", "take(true)"}));
    const std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("handler broke"), std::string::npos) << log[0];
}

TEST_F(ScreenCaptureTest, SnapshotStubKeepsTheFirstInstance) {
    auto first = engine::SceneObject::Create("Snap");
    auto* a = first->AddComponent<SnapshotMgr>();
    auto* b = first->AddComponent<SnapshotMgr>();
    // Adding the second component logs a warning but does not replace the first as the shared
    // instance.
    EXPECT_EQ(SnapshotMgr::Inst(), a);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{std::string("[warning] ") +
                                                   capture_texts::kSnapshotSingleton}));
    // The result is 0 for either component, with a target or with null.
    EXPECT_EQ(b->TakeSnapshot(first.get()), 0);
    EXPECT_EQ(a->TakeSnapshot(nullptr), 0);
    engine::Object::DestroyImmediate(a);
    // Destroying the first instance clears the shared pointer; it does not pass to `b`, which
    // still exists.
    EXPECT_EQ(SnapshotMgr::Inst(), nullptr);
}

}  // namespace
