// The update screen's background switcher over picture bundles in the data folder: the seeded
// start picture, presses stepping through the list (from the loaded pictures or by asynchronous
// loads), presses while loading, missing or broken bundles, and a switcher gone before its load.
#include <gtest/gtest.h>

#include "platform/assets/LoadScheduler.h"
#include "platform/assets/Sprite.h"
#include "platform/codec/ImageCodec.h"
#include "platform/core/Random.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Image.h"
#include "tests/choices/ChoicesFixture.h"

namespace choices_test {
namespace {

using Fit = engine::AspectRatioFitter::AspectMode;

// Encodes a 4 by 2 picture in one opaque colour; the vector must hold 4 * 2 = 8 pixels to fill it.
// The bytes go into the string by iterator range, so zero bytes inside the PNG are kept.
std::string Png() {
    engine::Texture2D texture(4, 2);
    texture.SetPixels32(std::vector<engine::Color32>(8, engine::Color32(10, 20, 30, 255)));
    const std::vector<uint8_t> png = engine::EncodeToPNG(texture);
    return std::string(png.begin(), png.end());
}

// A seed whose first pick among `count` pictures is `index`.
uint32_t SeedFor(int index, int count) {
    // The loop has no upper bound: it ends only if a draw can give the index, so callers pass one
    // below count.
    for (uint32_t seed = 1;; ++seed) {
        // Each try moves the shared random state, so the caller has to seed again with the
        // returned value, as Start does.
        engine::Random::InitState(seed);
        if (engine::Random::Range(0, count) == index) {
            return seed;
        }
    }
}

// The constructor prepares only the panel and its picture. The switcher is added later, in Start,
// so that a test can first write the list and the bundles it is to find.
class UpdateBgTest : public ChoicesTest {
protected:
    UpdateBgTest() {
        BuildOverlay();
        StartManager();
        panel = Under(*uiMain, "UpdatePanel")->sceneObject();
        bg = Find<engine::Image>(*panel, "bg");
        bg->sceneObject()->AddComponent<engine::Button>();
        fitter = bg->sceneObject()->AddComponent<engine::AspectRatioFitter>();
        // The pictures are 4 / 2 = 2 wide to high, so a ratio still at 1.5 later shows that
        // showing one left it alone.
        fitter->set_aspectRatio(1.5f);
    }

    // Names listed here without a matching Picture call are the missing bundles of the tests.
    void List(const std::vector<std::string>& names) {
        nlohmann::json list = {{"bgList", names}};
        WriteBundle("updatebg/bginfolist", {}, {{"BgInfoList", "settings", list.dump()}});
        ResetPaths();
    }
    // The bundle path and the sprite share the name, so Shown can be compared with the list entry.
    void Picture(const std::string& name) {
        WriteBundle("updatebg/" + name, {}, {{name, "sprite", Png()}});
        ResetPaths();
    }
    // Wakes the switcher with the start pick seeded, and runs its start.
    HotUpdateBgSwitcher* Start(int startIndex, int count) {
        // SeedFor vouches only for the first draw after seeding, so nothing may draw between this
        // line and the switcher's own pick. The count has to match the length of the list.
        engine::Random::InitState(SeedFor(startIndex, count));
        switcher = panel->AddComponent<HotUpdateBgSwitcher>();
        NextFrame();
        return switcher;
    }
    std::string Shown() const { return bg->sprite() ? bg->sprite()->name() : std::string(); }
    void Press() { Click(*switcher->changeBtn); }
    // Gives an asynchronous load time to end; without these frames the state after a press is
    // still LOADING.
    void Frames(int count = 3) {
        for (int i = 0; i < count; ++i)
            NextFrame();
    }

    engine::SceneObject* panel = nullptr;
    engine::Image* bg = nullptr;
    engine::AspectRatioFitter* fitter = nullptr;
    HotUpdateBgSwitcher* switcher = nullptr;
};

TEST_F(UpdateBgTest, PressesStepFromTheSeededStartThroughTheList) {
    List({"a", "b", "c"});
    for (const char* name : {"a", "b", "c"})
        Picture(name);
    Start(1, 3);
    EXPECT_EQ(switcher->bgIndex(), 1);
    EXPECT_EQ(Shown(), "b");
    EXPECT_EQ(fitter->aspectMode(), Fit::FitInParent);
    EXPECT_FLOAT_EQ(fitter->aspectRatio(), 1.5f);

    Press();
    EXPECT_EQ(switcher->loadState, BgUpdateState::LOADING);
    Press();  // ignored while loading
    // One step from 1 gives 2; had the second press counted too, the list of three would have
    // wrapped to 0.
    EXPECT_EQ(switcher->bgIndex(), 2);
    Frames();
    EXPECT_EQ(Shown(), "c");
    EXPECT_EQ(switcher->loadState, BgUpdateState::IDLE);
    // From index 2, the last, the step wraps round to 0.
    Press();
    Frames();
    EXPECT_EQ(Shown(), "a");
    // "b" was loaded at the start: shown again at once.
    Press();
    // No frame has run since the press, so the sprite can only come from the loaded ones.
    EXPECT_EQ(Shown(), "b");
    EXPECT_EQ(switcher->loadState, BgUpdateState::IDLE);
    EXPECT_EQ(switcher->sprites.size(), 3u);
}

TEST_F(UpdateBgTest, OnePictureIsShownAgainFromTheLoadedOnes) {
    List({"only"});
    Picture("only");
    Start(0, 1);
    EXPECT_EQ(Shown(), "only");
    const auto* first = bg->sprite();
    // With new loads held, a load started by the press would stay pending and show up in the count
    // below.
    engine::LoadScheduler::SetHoldNewLoads(true);
    Press();
    EXPECT_EQ(engine::LoadScheduler::PendingCount(), 0u);
    // Compares addresses: a second sprite of the same name would fail here.
    EXPECT_EQ(bg->sprite(), first);
    EXPECT_EQ(switcher->loadState, BgUpdateState::IDLE);
}

TEST_F(UpdateBgTest, WithoutTheListNothingIsShownAndPressesDoNothing) {
    Picture("a");
    Start(0, 1);
    EXPECT_FALSE(switcher->bgInfoList.has_value());
    EXPECT_EQ(Shown(), "");
    // Without a list no handler is attached to the button, so there is nothing for a press to run.
    EXPECT_TRUE(switcher->changeBtn->onClick()->empty());
    EXPECT_EQ(fitter->aspectMode(), Fit::None);
}

TEST_F(UpdateBgTest, AMissingStartBundleShowsNothing) {
    List({"a", "b"});
    Picture("b");
    Start(0, 2);
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(Texts("warning").empty());
    // The failed start leaves the switcher idle, so this press is accepted and steps from 0 to 1.
    Press();
    Frames();
    EXPECT_EQ(Shown(), "b");
}

TEST_F(UpdateBgTest, APressWhosePictureCannotLoadReturnsToIdle) {
    List({"a", "b"});
    Picture("a");
    Start(0, 2);
    Press();
    Frames();
    // If a failed load left the state at LOADING, every later press would be ignored.
    EXPECT_EQ(switcher->loadState, BgUpdateState::IDLE);
    EXPECT_EQ(Shown(), "a");
    Press();
    // The index had moved to 1 although "b" could not load, so this press wraps to 0, where "a" is
    // already loaded.
    EXPECT_EQ(switcher->bgIndex(), 0);
    EXPECT_EQ(Shown(), "a");
}

TEST_F(UpdateBgTest, ASwitcherGoneBeforeItsLoadShowsNothing) {
    List({"a", "b"});
    Picture("a");
    Picture("b");
    Start(0, 2);
    // The hold has to be set before the press, so that the load is still pending when the switcher
    // is destroyed.
    engine::LoadScheduler::SetHoldNewLoads(true);
    Press();
    engine::Object::DestroyImmediate(switcher);
    engine::LoadScheduler::SetHoldNewLoads(false);
    engine::LoadScheduler::ReleaseAll();
    Frames();
    EXPECT_EQ(Shown(), "a");
}

TEST_F(UpdateBgTest, AStartPictureThatFailsIsLoggedAndAWarningFollows) {
    List({"a"});
    // The bundle exists but its entry is text, so it opens and yields no sprite. A bundle that is
    // missing altogether logs no warning at the start.
    WriteBundle("updatebg/a", {}, {{"a", "text", "no picture"}});
    ResetPaths();
    Start(0, 1);
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(Has("info", "set update bg failed"));
    ASSERT_FALSE(Texts("warning").empty());
    EXPECT_NE(Texts("warning").back().find("updatebg/a"), std::string::npos);
}

TEST_F(UpdateBgTest, TheIndexFallsBackToTheStartOfTheList) {
    List({"a", "b"});
    Start(0, 2);
    switcher->set_bgIndex(1);
    EXPECT_EQ(switcher->bgIndex(), 1);
    // 2 equals the list's length, one past the last index.
    switcher->set_bgIndex(2);
    EXPECT_EQ(switcher->bgIndex(), 0);
    // With no list even 1, accepted above, falls back to 0.
    switcher->bgInfoList.reset();
    switcher->set_bgIndex(1);
    EXPECT_EQ(switcher->bgIndex(), 0);
}

}  // namespace
}  // namespace choices_test
