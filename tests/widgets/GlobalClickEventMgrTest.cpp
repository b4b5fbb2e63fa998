// The application-wide touch watcher over injected touches on the virtual clock: a timeline of
// frames with the callbacks each frame runs, the state without callbacks, a second instance,
// a state written from outside and a failing callback.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/ui/GlobalClickEventMgr.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::Input;
using engine::Vector2;

// Touches are injected, one frame is stepped, and the callbacks that ran are compared as short
// texts, together with the pinch flag left behind. One timeline serves two tests, once with
// recording callbacks and once with none, so the state is shown not to depend on anyone listening.
// Listen connects a watcher to a list of texts, and the lists show order as well as content. The
// injected coordinates are whole numbers, so the cast to int loses nothing.
std::string Text(Vector2 v) {
    return std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y));
}

// One step of the timeline. The calls must match exactly and in order, so an empty list means that
// nothing may run, and isPinch is the flag expected after the frame. The steps depend on each
// other, since fingers stay down until a later step lifts them.
struct Frame {
    const char* what;
    std::function<void()> input;
    std::vector<std::string> calls;
    bool isPinch;
};

// A timeline of frames; each frame's input is injected before it runs.
std::vector<Frame> Timeline() {
    return {
        {"one finger down",
         [] {
             Input::BeginTouch(0, {100, 100});
         },
         {"down 100,100"},
         false},
        {"one finger held", [] {}, {}, false},
        {"a second finger",
         [] {
             // A new finger is reported before the pinch it starts, and the first pinch call comes
             // in the same frame as the begin call.
             Input::BeginTouch(1, {300, 300});
         },
         {"down 300,300", "begin 100,100 300,300", "pinch 100,100 300,300"},
         true},
        {"a move",
         [] {
             // The pinch call runs in every frame with two fingers in a pinch, moved or not, as
             // the next step shows.
             Input::MoveTouch(1, {320, 300});
         },
         {"pinch 100,100 320,300"},
         true},
        {"both held", [] {}, {"pinch 100,100 320,300"}, true},
        {"one finger lifts", [] { Input::EndTouch(0); }, {"end"}, false},
        {"one finger left", [] {}, {}, false},
        {"a new second finger",
         [] {
             // Finger 1 is still down at 320,300 from its earlier move, so it comes first in the
             // pair and the new finger second.
             Input::BeginTouch(2, {500, 100});
         },
         {"down 500,100", "begin 320,300 500,100", "pinch 320,300 500,100"},
         true},
        {"a third finger",
         [] {
             // A pinch needs exactly two fingers, so the third one ends it. Lifting that finger
             // later does not bring the pinch back, because neither of the two left is new.
             Input::BeginTouch(3, {50, 50});
         },
         {"down 50,50", "end"},
         false},
        {"the third lifts", [] { Input::EndTouch(3); }, {}, false},
        {"two old fingers", [] {}, {}, false},
        {"one old finger lifts", [] { Input::EndTouch(2); }, {}, false},
        {"a new finger",
         [] {
             // Finger 1 alone was left, and this touch is new, so a pinch begins where the two old
             // fingers could not start one.
             Input::BeginTouch(4, {600, 600});
         },
         {"down 600,600", "begin 320,300 600,600", "pinch 320,300 600,600"},
         true},
        {"a cancelled finger", [] { Input::CancelTouch(4); }, {"end"}, false},
    };
}

class GlobalClickEventMgrTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        object_ = engine::SceneObject::Create("GameMain");
        mgr_ = object_->AddComponent<GlobalClickEventMgr>();
    }

    // The callbacks keep references to both arguments, so the list and the watcher have to outlive
    // the connection. The begin and end callbacks also check the flag from inside, because code
    // called there may read it and must see the new state.
    void Listen(GlobalClickEventMgr& mgr, std::vector<std::string>& into) {
        mgr.AddPointerDownFunc(GlobalClickEventMgr_PointCall::FromFunctor(
            [&into](Vector2 p) { into.push_back("down " + Text(p)); }));
        mgr.AddBeginPinchFunc(
            GlobalClickEventMgr_PinchCall::FromFunctor([&into, &mgr](Vector2 a, Vector2 b) {
                EXPECT_TRUE(mgr.IsPinch) << "set before the callback runs";
                into.push_back("begin " + Text(a) + " " + Text(b));
            }));
        mgr.AddPinchFunc(GlobalClickEventMgr_PinchCall::FromFunctor(
            [&into](Vector2 a, Vector2 b) { into.push_back("pinch " + Text(a) + " " + Text(b)); }));
        mgr.AddEndPinchFunc(GlobalClickEventMgr_EndCall::FromFunctor([&into, &mgr] {
            EXPECT_FALSE(mgr.IsPinch);
            into.push_back("end");
        }));
    }

    std::shared_ptr<engine::SceneObject> object_;
    GlobalClickEventMgr* mgr_ = nullptr;
    std::vector<std::string> calls;
};

TEST_F(GlobalClickEventMgrTest, PinchTimeline) {
    EXPECT_EQ(GlobalClickEventMgr::Inst(), mgr_);
    Listen(*mgr_, calls);
    for (const Frame& frame : Timeline()) {
        // Cleared for each step, so a late call from one frame cannot pass as a call of the next.
        calls.clear();
        frame.input();
        StepFrame();
        EXPECT_EQ(calls, frame.calls) << frame.what;
        EXPECT_EQ(mgr_->IsPinch, frame.isPinch) << frame.what;
    }
}

TEST_F(GlobalClickEventMgrTest, WithoutCallbacksTheStateStillFollowsTheFingers) {
    for (const Frame& frame : Timeline()) {
        frame.input();
        StepFrame();
        EXPECT_EQ(mgr_->IsPinch, frame.isPinch) << frame.what;
    }
    Input::EndTouch(1);  // the last finger of the timeline
    StepFrame();
    Listen(*mgr_, calls);
    mgr_->ClearAllFuncs();
    // Both fingers arrive in one frame with ids the timeline never used. That is enough to start a
    // pinch, and the cleared callbacks must stay silent while the flag still changes.
    Input::BeginTouch(7, {1, 1});
    Input::BeginTouch(8, {2, 2});
    StepFrame();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(mgr_->IsPinch);
}

TEST_F(GlobalClickEventMgrTest, ASecondInstanceLeavesInstButRunsItsOwnStep) {
    auto other = engine::SceneObject::Create("Other");
    auto* second = other->AddComponent<GlobalClickEventMgr>();
    EXPECT_EQ(GlobalClickEventMgr::Inst(), mgr_);
    std::vector<std::string> secondCalls;
    Listen(*second, secondCalls);
    // Both watchers read the same input. The second one reports the touch although Inst points to
    // the first.
    Input::BeginTouch(0, {10, 20});
    StepFrame();
    EXPECT_EQ(secondCalls, std::vector<std::string>{"down 10,20"});
    EXPECT_TRUE(errors.empty());

    engine::Object::DestroyImmediate(object_.get());
    // The surviving second watcher does not move up when the first is destroyed. Inst stays null
    // until another one is created.
    EXPECT_EQ(GlobalClickEventMgr::Inst(), nullptr);
    auto third = engine::SceneObject::Create("Third");
    auto* next = third->AddComponent<GlobalClickEventMgr>();
    EXPECT_EQ(GlobalClickEventMgr::Inst(), next);
    EXPECT_TRUE(secondCalls.size() == 1u);
    // The callbacks refer to the local secondCalls, so they have to be gone before that list is.
    // The object is still held by other, which allows the look at the component afterwards.
    engine::Object::DestroyImmediate(other.get());
    EXPECT_TRUE(second->onPointerDown.empty()) << "destroying clears the callbacks";
}

TEST_F(GlobalClickEventMgrTest, AWrittenStateIsHonoured) {
    Listen(*mgr_, calls);
    Input::BeginTouch(0, {1, 1});
    StepFrame();
    calls.clear();
    mgr_->IsPinch = true;  // with one finger: the next step ends that pinch
    StepFrame();
    EXPECT_EQ(calls, std::vector<std::string>{"end"});
    EXPECT_FALSE(mgr_->IsPinch);
}

TEST_F(GlobalClickEventMgrTest, AFailingCallbackEndsThatFramesStep) {
    Listen(*mgr_, calls);
    // Calls stays empty after the frame, so the recorder from Listen does not get to add its
    // "down" text either.
    mgr_->AddPointerDownFunc(GlobalClickEventMgr_PointCall::FromFunctor(
        [](Vector2) { throw std::runtime_error("down failed"); }));
    Input::BeginTouch(0, {1, 1});
    Input::BeginTouch(1, {2, 2});
    StepFrame();
    EXPECT_TRUE(calls.empty()) << "no pinch began in the failing frame";
    // Two fingers are down, yet the flag is still false: the exception leaves the step before the
    // pinch logic is reached.
    EXPECT_FALSE(mgr_->IsPinch);
    // The exception does not escape StepFrame. It ends as one logged error that carries its text.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("down failed"), std::string::npos) << errors[0];
}

}  // namespace
