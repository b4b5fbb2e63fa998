// Input: touch phases across frames, per-frame key and button flags, injection errors.
#include <gtest/gtest.h>

#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/Input.h"

namespace engine {
namespace {

// Drives the simulated input through its injection calls and reads it back as a game would. Input
// is one process-wide state, so the fixture resets it before and after each test. EndFrame marks
// the frame boundary: it moves touches on to their next phase, drops finished ones and clears the
// flags for down and up. Most tests call it by hand, while the last one lets FrameLoop do so.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, TouchGoesThroughItsPhasesFrameByFrame) {
    Input::BeginTouch(7, Vector2(10, 10));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::MoveTouch(7, Vector2(15, 10));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);  // still its first frame
    Input::EndFrame();

    // The move made during the first frame does not carry over: the finger now rests, with no
    // delta.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::zero);
    Input::MoveTouch(7, Vector2(20, 12));
    // Moves within one frame add up. From (15, 10), where the last frame ended, to (25, 14) makes
    // a delta of (10, 4), while rawPosition keeps the starting point.
    Input::MoveTouch(7, Vector2(25, 14));
    Touch moved = Input::GetTouch(0);
    EXPECT_EQ(moved.phase, TouchPhase::Moved);
    EXPECT_EQ(moved.deltaPosition, Vector2(10, 4));
    EXPECT_EQ(moved.position, Vector2(25, 14));
    EXPECT_EQ(moved.rawPosition, Vector2(10, 10));
    EXPECT_EQ(moved.fingerId, 7);
    Input::EndFrame();

    Input::EndTouch(7);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);  // still reported this frame
    Input::EndFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameIsSeenBeganThenEnded) {
    Input::BeginTouch(0, Vector2(1, 1));
    // The end arrives in the same frame as the start. It is held back for one frame so that a game
    // polling once per frame sees both phases.
    Input::EndTouch(0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::EndFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::EndFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TouchesKeepTheirOrderAndFingerIdsAreUnique) {
    Input::BeginTouch(1, Vector2(1, 0));
    Input::BeginTouch(2, Vector2(2, 0));
    Input::BeginTouch(3, Vector2(3, 0));
    // Finger 2 is still down, and a second touch with its id could not be told apart from the
    // first.
    EXPECT_THROW(Input::BeginTouch(2, Vector2(9, 9)), ArgumentError);
    Input::EndFrame();
    Input::CancelTouch(1);
    EXPECT_EQ(Input::touches().at(0).phase, TouchPhase::Canceled);
    // The cancelled touch was still listed during its last frame. Now it goes, and the others move
    // up: index 0 becomes finger 2.
    Input::EndFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
    EXPECT_THROW(Input::GetTouch(2), IndexOutOfRangeError);
    EXPECT_THROW(Input::GetTouch(-1), IndexOutOfRangeError);
    Input::MoveTouch(42, Vector2(0, 0));  // unknown finger: nothing happens
    EXPECT_EQ(Input::touchCount(), 2);
}

TEST_F(InputTest, KeyDownAndUpLastOneFrame) {
    Input::PressKey(KeyCode::Escape);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    Input::EndFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::PressKey(KeyCode::Escape);  // already held: no second press
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    Input::ReleaseKey(KeyCode::Escape);
    // Up and held are separate flags: in the frame of the release the key is already not held.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    Input::EndFrame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, MouseButtonsAndTheirKeyCodes) {
    Input::SetMousePosition(Vector3(100, 50, 0));
    Input::PressMouseButton(0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    // Asking about a button that does not exist gives false, while pressing one, as with 3 below,
    // throws.
    EXPECT_FALSE(Input::GetMouseButton(7));
    Input::EndFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // The button and its key code share one state, so releasing the key also counts as releasing
    // button 0.
    Input::ReleaseKey(KeyCode::Mouse0);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 50, 0));
    EXPECT_THROW(Input::PressMouseButton(3), ArgumentError);
    // Touches do not drive the mouse.
    Input::BeginTouch(0, Vector2(5, 5));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, AxesAndAcceleration) {
    // An axis that has not been set reads as 0 and does not throw.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    Input::SetAxis("Horizontal", -0.5f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -0.5f);
    // At rest the phone reports gravity alone, one unit along negative z.
    EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));
    Input::SetAcceleration(Vector3(0.1f, 0, -0.9f));
    EXPECT_EQ(Input::acceleration(), Vector3(0.1f, 0, -0.9f));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Checks the hook that ends the input frame from FrameLoop. A second installation must not add a
// second system, since ending the frame twice in one step would hurry touches through their
// phases. This test has no fixture, so it resets both the loop and the input itself, at the start
// and at the end.
TEST(InputInFrameLoop, KeyDownLastsOneFrameOnceInstalledAndInstallingTwiceChangesNothing) {
    FrameLoop::Reset();
    Input::Reset();
    Input::InstallInFrameLoop();
    Input::InstallInFrameLoop();
    int systems = 0;
    // Systems sit one level below the phases, so both levels are walked to count the entries.
    for (const auto& phase : FrameLoop::GetCurrentLoop().subSystems) {
        for (const auto& system : phase.subSystems) {
            systems += system.typeName == "InputEndFrame" ? 1 : 0;
        }
    }
    EXPECT_EQ(systems, 1);

    Input::PressKey(KeyCode::Escape);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // One step runs the installed system, which has to do what EndFrame does in the tests above:
    // down goes, held stays.
    FrameLoop::Step(0.02f);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    FrameLoop::Reset();
    Input::Reset();
}

}  // namespace
}  // namespace engine
