// Scene-object, transform, rect and toggle functions over live scene trees.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/shell/utilities/LuaHelper.h"
#include "host/ui/EventTriggerListener.h"
#include "platform/core/Callback.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaLog.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

namespace {

using engine::SceneObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// Runs LuaHelper's scene functions on a small live tree that is rebuilt for each test: a root at
// (10, 0, 0) and a child at local (1, 2, 3), so the child starts at world (11, 2, 3). Tests reach
// the objects through raw pointers and read the results back from transforms, events and captured
// log lines. The runtime, the component registry and the log writers are process-wide, so whatever
// a test installs there has to be taken out again before the next one. Marker is an empty
// component that exists to be found by its registered name.
struct Marker : engine::Component {};

// Compares with a tolerance because world positions and Euler angles are computed through the
// parent chain and rotations. Values that are stored as given are compared exactly with EXPECT_EQ
// instead.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class LuaHelperObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, so the objects created below belong to the fresh runtime.
        engine::Runtime::Reset();
        engine::ComponentRegistry::Register<Marker>("Marker");
        root_ = SceneObject::Create("Root");
        root_->transform()->set_position(Vector3(10, 0, 0));
        child_ = SceneObject::Create("Child");
        // With false the child keeps its local values rather than its world ones; the next line
        // then sets the local position, giving a world x of 10 + 1 = 11.
        child_->transform()->SetParent(root_->transform(), false);
        child_->transform()->set_localPosition(Vector3(1, 2, 3));
    }
    void TearDown() override {
        // Writers installed by tests capture local vectors by reference, so the writer must not
        // stay in place once a test body has returned.
        engine::Log::SetWriter({});
        engine::Runtime::Reset();
        engine::ComponentRegistry::Clear();
    }
    std::shared_ptr<SceneObject> root_;
    std::shared_ptr<SceneObject> child_;
};

TEST_F(LuaHelperObjectsTest, ObjectOrComponentArgumentsStandForTheObject) {
    // The first call goes through the transform and adds the component; the second goes through
    // the object and must return that same one, which is why the count stays at 1.
    engine::Component* added = LuaHelper::GetOrAddComponentForLua(child_->transform(), "Marker");
    EXPECT_EQ(LuaHelper::GetOrAddComponentForLua(child_.get(), "Marker"), added);
    EXPECT_EQ(child_->GetComponents<Marker>().size(), 1u);
    LuaHelper::SetActiveForLua(added, false);
    EXPECT_FALSE(child_->activeSelf());
    LuaHelper::SetActiveForLua(child_.get(), true);
    EXPECT_TRUE(child_->activeSelf());
    // A null parent detaches the child, and true keeps its world position: local (1, 2, 3) under a
    // root at x = 10 becomes (11, 2, 3) at the top level.
    LuaHelper::SetParentForLua(child_->transform(), nullptr, true);
    EXPECT_EQ(child_->transform()->parent(), nullptr);
    ExpectNear(child_->transform()->position(), Vector3(11, 2, 3));
    // False keeps the local numbers, so (11, 2, 3) is now relative to the root and the child moves
    // in the world.
    LuaHelper::SetParentForLua(child_.get(), root_->transform(), false);
    EXPECT_EQ(child_->transform()->parent(), root_->transform());
    ExpectNear(child_->transform()->localPosition(), Vector3(11, 2, 3));
    EXPECT_THROW(LuaHelper::SetActiveForLua(nullptr, true), engine::NullReferenceError);
    // Unlike SetParentForLua, where null means no parent, the object-to-object form treats a null
    // parent object as an error.
    EXPECT_THROW(LuaHelper::SetGOParentGO(child_.get(), nullptr, true), engine::NullReferenceError);
}

TEST_F(LuaHelperObjectsTest, CloneSitsAtTheOriginOfTheSceneRoot) {
    // The source is turned and sits away from the origin, so the checks below can tell a reset
    // placement from a copied one.
    child_->transform()->set_localEulerAngles(Vector3(0, 45, 0));
    SceneObject* clone = LuaHelper::CloneOb(child_.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name(), "Child(Clone)");
    EXPECT_EQ(clone->transform()->parent(), nullptr);
    ExpectNear(clone->transform()->position(), Vector3(0, 0, 0));
    EXPECT_EQ(clone->transform()->rotation(), engine::Quaternion::identity);
}

TEST_F(LuaHelperObjectsTest, PlacementShortcuts) {
    auto other = SceneObject::Create("Other");
    // The odd scale shows that the copy takes over parent, position and rotation but leaves the
    // target's own scale alone.
    other->transform()->set_localScale(Vector3(3, 3, 3));
    // Turning the root makes local and world values differ, so a mix-up between the two would
    // show.
    root_->transform()->set_eulerAngles(Vector3(0, 90, 0));
    LuaHelper::CopyTransformInfoGO(other.get(), child_.get());
    Transform* copy = other->transform();
    EXPECT_EQ(copy->parent(), root_->transform());
    EXPECT_EQ(copy->localPosition(), child_->transform()->localPosition());
    ExpectNear(copy->eulerAngles(), child_->transform()->eulerAngles());
    EXPECT_EQ(copy->localScale(), Vector3(3, 3, 3));

    LuaHelper::SetTransformPos(copy, 1, 2, 3);
    ExpectNear(copy->position(), Vector3(1, 2, 3));
    LuaHelper::SetTransformLocalPos(copy, 4, 5, 6);
    EXPECT_EQ(copy->localPosition(), Vector3(4, 5, 6));
    // The vector is an offset, not a target: (4, 5, 6) + (1, 1, 1) gives (5, 6, 7), which is also
    // the return value.
    EXPECT_EQ(LuaHelper::UpdateTFLocalPos(copy, Vector3(1, 1, 1)), Vector3(5, 6, 7));
    LuaHelper::SetTransformAngle(copy, 0, 30, 0);
    EXPECT_NEAR(copy->eulerAngles().y, 30.0f, 1e-3f);
    LuaHelper::SetTransformLocalAngle(copy, 0, 0, 20);
    EXPECT_NEAR(copy->localEulerAngles().z, 20.0f, 1e-3f);
    // The reset works on local values: the scale goes from 3 to 1 and the local angles to zero,
    // although the parent is still turned by 90 degrees.
    LuaHelper::ResetTF(copy);
    EXPECT_EQ(copy->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(copy->localScale(), Vector3(1, 1, 1));
    ExpectNear(copy->localEulerAngles(), Vector3(0, 0, 0));
}

TEST_F(LuaHelperObjectsTest, ChildActiveByPath) {
    auto grand = SceneObject::Create("Grand");
    grand->transform()->SetParent(child_->transform(), false);
    // The path is walked from the given transform and only its last object is switched, so Child
    // itself stays active.
    LuaHelper::SetTFChildActive(root_->transform(), "Child/Grand", false);
    EXPECT_FALSE(grand->activeSelf());
    EXPECT_TRUE(child_->activeSelf());
    EXPECT_THROW(LuaHelper::SetTFChildActive(root_->transform(), "Child/None", true),
                 engine::NullReferenceError);
}

TEST_F(LuaHelperObjectsTest, ScreenPointsProjectOntoTheRectPlane) {
    auto canvas = SceneObject::Create("Rect");
    auto* rect = canvas->AddComponent<engine::RectTransform>();
    rect->set_position(Vector3(100, 50, 0));
    // Without a camera the ray runs along +z from the screen point.
    EXPECT_EQ(LuaHelper::ScreenToLocal(rect, Vector2(130, 40), nullptr), Vector2(30, -10));
    // The rect's plane is z = 0 here, so the ray meets it at the screen point itself; relative to
    // the rect at (100, 50) the same point is (30, -10).
    EXPECT_EQ(LuaHelper::ScreenToWorld(rect, Vector2(130, 40), nullptr), Vector2(130, 40));
    EXPECT_EQ(LuaHelper::GetWorldCorners(rect), rect->GetWorldCorners());
    // A plane seen edge-on is missed: (0, 0).
    rect->set_eulerAngles(Vector3(0, 90, 0));
    EXPECT_EQ(LuaHelper::ScreenToLocal(rect, Vector2(130, 40), nullptr), Vector2(0, 0));
    EXPECT_EQ(LuaHelper::ScreenToWorld(rect, Vector2(130, 40), nullptr), Vector2(0, 0));
}

TEST_F(LuaHelperObjectsTest, ToggleChangesSilentlyAndKeepsItsEvent) {
    auto object = SceneObject::Create("Check");
    auto* toggle = object->AddComponent<engine::Toggle>();
    int calls = 0;
    toggle->onValueChanged()->AddListener(
        engine::Callback<void(bool)>::FromFunctor([&calls](bool) { ++calls; }));
    // Kept so that the later checks can tell the toggle's own event object from any other put in
    // its place.
    const auto own = toggle->onValueChanged();
    std::vector<std::string> lines;
    engine::Log::SetWriter(
        [&](engine::LogType, std::string_view line) { lines.emplace_back(line); });
    LuaHelper::ChangeToggleValueWithoutNotify(toggle, true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(toggle->onValueChanged(), own);
    // The silent change still writes one log line, and that line names the toggle's object.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Check"), std::string::npos);
    // An ordinary change reaches the listener once, which proves the original event is connected
    // again and not merely equal.
    toggle->set_isOn(false);
    EXPECT_EQ(calls, 1);
    // A listener on the stand-in event that throws still leaves the toggle's own event in place.
    LuaHelper::EmptyEvent->AddListener(
        engine::Callback<void(bool)>::FromFunctor([](bool) { throw std::runtime_error("boom"); }));
    // The toggle is off at this point, so setting it to true is a real change and the throwing
    // listener runs.
    EXPECT_ANY_THROW(LuaHelper::ChangeToggleValueWithoutNotify(toggle, true));
    EXPECT_EQ(toggle->onValueChanged(), own);
    // EmptyEvent is shared by all silent changes, so a throwing listener left on it would break
    // later ones.
    LuaHelper::EmptyEvent->RemoveAllListeners();
}

}  // namespace

namespace {

TEST_F(LuaHelperObjectsTest, EndDragReachesTheListenersCallbackWithItsObject) {
    auto* listener = child_->AddComponent<EventTriggerListener>();
    std::vector<SceneObject*> seen;
    listener->AddDragEndFunc(EventTriggerListener_PointerCall::FromFunctor(
        [&seen](std::shared_ptr<SceneObject> object,
                std::shared_ptr<engine::PointerEventData> data) {
            // A failed ASSERT here leaves only the lambda; `seen` then stays empty and the
            // comparison after the trigger fails too.
            ASSERT_NE(data, nullptr);
            seen.push_back(object.get());
        }));
    LuaHelper::triggerEndDrag(listener);
    EXPECT_EQ(seen, (std::vector<SceneObject*>{child_.get()}));
    // The relay's failures are warnings of the script runtime's logger.
    std::vector<std::string> lines;
    engine::LuaLog::SetWriter(
        [&](engine::LuaLogLevel, std::string_view line) { lines.emplace_back(line); });
    listener->AddDragEndFunc(EventTriggerListener_PointerCall::FromFunctor(
        [](std::shared_ptr<SceneObject>, std::shared_ptr<engine::PointerEventData>) {
            throw std::runtime_error("drag failed");
        }));
    EXPECT_NO_THROW(LuaHelper::triggerEndDrag(listener));
    // Removed before the assertions, because a failing ASSERT returns at once and TearDown clears
    // only engine::Log, not this separate writer.
    engine::LuaLog::SetWriter({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "OnEndDrag:drag failed");
    // With no callback left the trigger does nothing, whereas a null listener is an error of the
    // caller and throws.
    listener->RemoveDragEndFunc();
    EXPECT_NO_THROW(LuaHelper::triggerEndDrag(listener));
    EXPECT_THROW(LuaHelper::triggerEndDrag(nullptr), engine::NullReferenceError);
}

}  // namespace
