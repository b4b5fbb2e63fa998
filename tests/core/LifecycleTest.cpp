// Component lifecycle order under adding, frames, SetActive, enable flags and destruction.
#include <gmock/gmock.h>

#include "platform/core/ApplicationEvents.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "tests/core/EngineFixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Puts recorders on scene objects and compares the journal with the exact order of lifecycle
// calls. Awake and OnEnable come at once when a component lands on a live, active object, while
// Start and the updates come from FrameLoop::Step. Objects end either at the close of the frame,
// through Destroy, or on the spot, through DestroyImmediate. Take empties the journal, so an
// expectation covers just what happened since the one before it.
class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, FullOrderAcrossFramesAndDeferredDestroy) {
    auto object = SceneObject::Create("hero");
    AddRecorder(*object, "a");
    EXPECT_THAT(Take(), ElementsAre("a.Awake", "a.OnEnable"));

    FrameLoop::Step(0.02f);  // exactly one fixed step
    EXPECT_THAT(Take(), ElementsAre("a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"));

    FrameLoop::Step(0.005f);  // no fixed step yet; Start never again
    EXPECT_THAT(Take(), ElementsAre("a.Update", "a.LateUpdate"));

    Handle<SceneObject> handle(object);
    const int32_t id = object->GetInstanceID();
    // Destroy only schedules the end: the next frame still updates the component once, then
    // disables and destroys it.
    Object::Destroy(object.get());
    EXPECT_TRUE(handle.alive()) << "destruction waits for the end of the frame";
    EXPECT_THAT(Take(), IsEmpty());

    FrameLoop::Step(0.005f);
    EXPECT_THAT(Take(), ElementsAre("a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"));
    // The local pointer still holds the object here, so a handle goes dead through destruction and
    // not through the release of the last owner.
    EXPECT_FALSE(handle.alive());
    EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
    EXPECT_EQ(SceneObject::Find("hero"), nullptr);

    // The clock moves from 0.03 to 0.05 and passes the fixed step due at 0.04, so neither a fixed
    // nor a normal update may reach the destroyed component.
    FrameLoop::Step(0.02f);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(LifecycleTest, InstanceIdsAreNonZeroUniqueAndFindOnlyLiveObjects) {
    auto a = SceneObject::Create("a");
    auto b = SceneObject::CreateDetached("b");
    const int32_t ids[] = {a->GetInstanceID(), a->transform()->GetInstanceID(), b->GetInstanceID()};
    for (int32_t id : ids) {
        EXPECT_NE(id, 0);
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    // A detached object is found by its id as well, until it is destroyed.
    EXPECT_EQ(Object::FindByInstanceID(ids[2]).get(), b.get());
    Object::DestroyImmediate(b.get());
    EXPECT_EQ(Object::FindByInstanceID(ids[2]), nullptr);
    EXPECT_EQ(Object::FindByInstanceID(0), nullptr);
}

// Adds a second recorder from inside its own Awake.
class Spawner : public Recorder {
public:
    // Replaces the base note with a begin and end pair, so the journal shows what happens in
    // between. The label is set just before AddComponent because the new recorder copies it on
    // construction, and is put back for later recorders.
    void Awake() override {
        Note(label + ".Awake begin");
        NextLabel() = "inner";
        sceneObject()->AddComponent<Recorder>();
        NextLabel() = "r";
        Note(label + ".Awake end");
    }
};

TEST_F(LifecycleTest, ComponentAddedInsideAwakeWakesAtOnce) {
    auto object = SceneObject::Create();
    AddRecorder<Spawner>(*object, "outer");
    EXPECT_THAT(Take(), ElementsAre("outer.Awake begin", "inner.Awake", "inner.OnEnable",
                                    "outer.Awake end", "outer.OnEnable"));
    // The outer component woke first, but its OnEnable had to wait for its Awake to return, so the
    // inner one was enabled first. The two orders therefore differ.
    FrameLoop::Step(0.01f);
    // Starts follow the enable order, updates the wake order.
    EXPECT_THAT(Take(), ElementsAre("inner.Start", "outer.Start", "outer.Update", "inner.Update",
                                    "outer.LateUpdate", "inner.LateUpdate"));
}

TEST_F(LifecycleTest, SetActiveDrivesWakeEnableAndDisableDownTheTree) {
    auto parent = SceneObject::Create("parent");
    auto child = SceneObject::CreateDetached("child");
    child->transform()->SetParent(parent->transform(), false);
    // The parent is switched off before the recorders are added, so nothing wakes. The child keeps
    // its own flag and is inactive only through its parent.
    parent->SetActive(false);
    AddRecorder(*parent, "p");
    AddRecorder(*child, "c");
    EXPECT_THAT(Take(), IsEmpty()) << "no wake on an inactive object";
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    // Activation goes from the parent down and finishes Awake and OnEnable on one object before it
    // turns to the next.
    parent->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"));
    FrameLoop::Step(0.01f);
    Take();

    parent->SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("p.OnDisable", "c.OnDisable"));
    FrameLoop::Step(0.01f);
    EXPECT_THAT(Take(), IsEmpty());

    parent->SetActive(true);  // no second Awake or Start
    FrameLoop::Step(0.01f);
    EXPECT_THAT(Take(), ElementsAre("p.OnEnable", "c.OnEnable", "p.Update", "c.Update",
                                    "p.LateUpdate", "c.LateUpdate"));

    // With its own flag off, the child no longer follows the parent: the toggles below bring it
    // neither a second OnDisable nor an OnEnable.
    child->SetActive(false);
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("c.OnDisable", "p.OnDisable", "p.OnEnable"));
}

TEST_F(LifecycleTest, DisabledComponentWaitsForStartAndGetsNoUpdates) {
    auto object = SceneObject::Create();
    Recorder* recorder = AddRecorder(*object, "a");
    // Awake and OnEnable have already run inside AddRecorder, so this adds just OnDisable. Start
    // stays owed until a frame finds the component enabled.
    recorder->set_enabled(false);
    EXPECT_THAT(Take(), ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable"));
    FrameLoop::Step(0.02f);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_FALSE(recorder->isActiveAndEnabled());

    recorder->set_enabled(true);
    // The clock goes from 0.02 to 0.03, short of the fixed step at 0.04, so no FixedUpdate is
    // expected.
    FrameLoop::Step(0.01f);
    EXPECT_THAT(Take(), ElementsAre("a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"));
}

TEST_F(LifecycleTest, DestroyImmediateOfComponentAndObject) {
    auto object = SceneObject::Create();
    Recorder* a = AddRecorder(*object, "a");
    AddRecorder(*object, "b");
    Take();
    Handle<Recorder> handle = HandleOf(a);
    Object::DestroyImmediate(a);
    EXPECT_THAT(Take(), ElementsAre("a.OnDisable", "a.OnDestroy"));
    EXPECT_FALSE(handle.alive());
    EXPECT_EQ(handle.raw()->label, "a") << "a handle keeps the memory of a destroyed component";
    // A destroyed component leaves its object's list at once, so destroying the object below calls
    // only b.
    EXPECT_EQ(object->GetComponents<Recorder>().size(), 1u);

    Object::DestroyImmediate(object.get());
    EXPECT_THAT(Take(), ElementsAre("b.OnDisable", "b.OnDestroy"));
    EXPECT_TRUE(object->IsDestroyed());
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0);
}

TEST_F(LifecycleTest, DestroyingAParentDisablesAllBeforeDestroyingAny) {
    auto parent = SceneObject::Create("p");
    AddRecorder(*parent, "p");
    auto child = SceneObject::Create("c");
    child->transform()->SetParent(parent->transform());
    AddRecorder(*child, "c");
    Take();
    Handle<SceneObject> child_handle(child);
    // Gives up the test's own ownership, so the child's end comes through its parent.
    child.reset();
    // Destruction takes two passes over the tree, OnDisable for all and then OnDestroy for all, so
    // code in OnDisable still finds its relatives undestroyed.
    Object::DestroyImmediate(parent.get());
    EXPECT_THAT(Take(), ElementsAre("p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"));
    EXPECT_FALSE(child_handle.alive());
}

TEST_F(LifecycleTest, TransformCannotBeDestroyedAlone) {
    auto object = SceneObject::Create();
    // The request is refused with one error line, as the object's transform must stay usable while
    // the object lives.
    Object::DestroyImmediate(object->transform());
    EXPECT_FALSE(object->transform()->IsDestroyed());
    EXPECT_EQ(errors.size(), 1u);
}

// Fails in Awake and Update without a note; the other calls are still recorded by the base class.
class Thrower : public Recorder {
public:
    void Awake() override { throw std::runtime_error("awake failed"); }
    void Update() override { throw std::runtime_error("update failed"); }
};

TEST_F(LifecycleTest, ThrowingLifecycleCallsAreLoggedAndOthersGoOn) {
    auto object = SceneObject::Create();
    AddRecorder<Thrower>(*object, "t");
    AddRecorder(*object, "a");
    FrameLoop::Step(0.01f);
    // A failed Awake holds back neither OnEnable nor Start of the same component, and a failed
    // Update does not cost it LateUpdate. The neighbour gets its full set of calls.
    EXPECT_THAT(Take(), ElementsAre("t.OnEnable", "a.Awake", "a.OnEnable", "t.Start", "a.Start",
                                    "a.Update", "t.LateUpdate", "a.LateUpdate"));
    EXPECT_THAT(errors, ElementsAre("[exception] awake failed", "[exception] update failed"));
}

TEST_F(LifecycleTest, DetachedTreeGetsNoCallsUntilAdopted) {
    auto root = SceneObject::CreateDetached("root");
    auto child = SceneObject::CreateDetached("child");
    auto hidden = SceneObject::CreateDetached("hidden");
    child->transform()->SetParent(root->transform(), false);
    hidden->transform()->SetParent(root->transform(), false);
    // Its own flag is off, so adopting the root later wakes root and child but leaves this one
    // asleep.
    hidden->SetActive(false);
    AddRecorder(*root, "root");
    AddRecorder(*child, "child");
    AddRecorder(*hidden, "hidden");
    FrameLoop::Step(0.02f);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_FALSE(root->isLive());
    // An object outside a scene counts as inactive in the hierarchy although nobody cleared its
    // own flag.
    EXPECT_FALSE(root->activeInHierarchy());

    auto scene = SceneManager::CreateScene("level");
    scene->Adopt(root);
    EXPECT_TRUE(child->isLive());
    EXPECT_EQ(child->scene(), scene.get());
    EXPECT_THAT(Take(),
                ElementsAre("root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"));
    // The root already belongs to a scene, and even that same scene refuses to take it again.
    EXPECT_THROW(scene->Adopt(root), ArgumentError);
}

TEST_F(LifecycleTest, ParentingADetachedTreeUnderALiveObjectTakesItLive) {
    auto live = SceneObject::Create("live");
    auto prefab = SceneObject::CreateDetached("prefab");
    AddRecorder(*prefab, "prefab");
    EXPECT_THAT(Take(), IsEmpty());
    // Linking the tree under a live parent is enough to wake it; no Adopt call is needed.
    prefab->transform()->SetParent(live->transform(), false);
    EXPECT_THAT(Take(), ElementsAre("prefab.Awake", "prefab.OnEnable"));
    EXPECT_TRUE(prefab->isLive());
}

TEST_F(LifecycleTest, ApplicationNotificationsReachEveryLiveComponent) {
    auto one = SceneObject::Create("one");
    AddRecorder(*one, "one");
    auto two = SceneObject::Create("two");
    // A disabled component still receives application notifications. An inactive object and a
    // detached one, set up below, do not.
    AddRecorder(*two, "two")->set_enabled(false);
    auto off = SceneObject::Create("off");
    AddRecorder(*off, "off");
    off->SetActive(false);
    auto detached = SceneObject::CreateDetached("detached");
    AddRecorder(*detached, "detached");
    Take();

    ApplicationEvents::SendPause(true);
    ApplicationEvents::SendFocus(false);
    ApplicationEvents::SendQuit();
    EXPECT_THAT(Take(), ElementsAre("one.Pause(true)", "two.Pause(true)", "one.Focus(false)",
                                    "two.Focus(false)", "one.Quit", "two.Quit"));
}

TEST_F(LifecycleTest, ObjectsActivatedDuringUpdateStartBeforeTheirFirstUpdate) {
    auto later = SceneObject::Create("later");
    later->SetActive(false);
    AddRecorder(*later, "later");

    class Activator : public Component {
    public:
        Handle<SceneObject> target;
        void Update() override { target->SetActive(true); }
    };
    auto host = SceneObject::Create("host");
    host->AddComponent<Activator>()->target = Handle<SceneObject>(later);
    // The target wakes in the middle of this frame's update pass. It still gets Start and
    // LateUpdate in the same frame but no Update, so its first Update can come only after Start.
    FrameLoop::Step(0.01f);
    EXPECT_THAT(Take(),
                ElementsAre("later.Awake", "later.OnEnable", "later.Start", "later.LateUpdate"));
}

}  // namespace
}  // namespace engine::testing
