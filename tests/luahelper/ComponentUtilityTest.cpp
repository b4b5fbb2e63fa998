// Object and transform helpers over live scene trees.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/shell/utilities/ComponentUtility.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {

using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

// Exercises component lookup, transform paths, name search, local coordinates, parent insertion
// and blend shape lookup on a small live tree. The fixture builds Root, Child and Grand anew for
// each test and registers this empty component under the name "Marker", so that it can be asked
// for both by string and by type. Runtime and component registry are shared by the whole process,
// so they are cleared again after each test.
struct Marker : engine::Component {};

class ComponentUtilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        engine::ComponentRegistry::Register<Marker>("Marker");
        root_ = SceneObject::Create("Root");
        child_ = Child(root_->transform(), "Child");
        grandchild_ = Child(child_, "Grand");
    }
    void TearDown() override {
        // The fixture still holds root_ here; that reference goes only when the fixture itself is
        // destroyed, after the runtime has been reset.
        engine::Runtime::Reset();
        engine::ComponentRegistry::Clear();
    }
    // Returns a raw pointer while its own shared pointer ends with the call. The new object lives
    // on only through what the engine holds, so the pointer must not be used after a runtime
    // reset.
    static Transform* Child(Transform* parent, const std::string& name) {
        auto object = SceneObject::Create(name);
        object->transform()->SetParent(parent, false);
        return object->transform();
    }

    std::shared_ptr<SceneObject> root_;
    Transform* child_ = nullptr;
    Transform* grandchild_ = nullptr;
};

// Whichever overload is used, by name, by type, or through the transform, the component added
// first comes back, and the count of one at the end shows that none of the calls added a second.
TEST_F(ComponentUtilityTest, GetAddReturnsTheExistingComponentAndAddsOnlyWhenMissing) {
    SceneObject* object = root_.get();
    engine::Component* added = ComponentUtility::GetAddComponent(object, "Marker");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ComponentUtility::GetAddComponent(object, "Marker"), added);
    EXPECT_EQ(ComponentUtility::GetAddComponent<Marker>(object), added);
    EXPECT_EQ(ComponentUtility::GetAddComponent<Marker>(object->transform()), added);
    EXPECT_EQ(ComponentUtility::GetOrAddComponent<Marker>(object), added);
    EXPECT_EQ(object->GetComponents<Marker>().size(), 1u);
    // An unknown type name and a null object raise different errors, so a caller can tell them
    // apart.
    EXPECT_THROW(ComponentUtility::GetAddComponent(object, "NoSuchType"), engine::ArgumentError);
    EXPECT_THROW(ComponentUtility::GetAddComponent(nullptr, "Marker"), engine::NullReferenceError);
    EXPECT_THROW(ComponentUtility::GetOrAddComponent<Marker>(nullptr), engine::NullReferenceError);
}

// Paths leave out the root's own name. The round trip holds for descendants only: the root's path
// to itself is "", yet resolving "" gives null, not the root.
TEST_F(ComponentUtilityTest, TransformPathsRoundTrip) {
    Transform* root = root_->transform();
    const std::string path = ComponentUtility::CalculateTransformPath(root, grandchild_);
    EXPECT_EQ(path, "Child/Grand");
    EXPECT_EQ(ComponentUtility::ResolveTransformPath(root, path), grandchild_);
    EXPECT_EQ(ComponentUtility::CalculateTransformPath(root, root), "");
    // Outside the root's subtree: the whole ancestry.
    EXPECT_EQ(ComponentUtility::CalculateTransformPath(child_, root), "Root");
    EXPECT_EQ(ComponentUtility::ResolveTransformPath(root, "Child/Nope"), nullptr);
    // An empty segment is looked up as a child's name, not skipped. Child has no unnamed child
    // here, so this fails; once one is added below, "Child/" finds it.
    EXPECT_EQ(ComponentUtility::ResolveTransformPath(root, "Child//Grand"), nullptr);
    EXPECT_EQ(ComponentUtility::ResolveTransformPath(root, ""), nullptr);
    Transform* unnamed = Child(child_, "");
    EXPECT_EQ(ComponentUtility::ResolveTransformPath(root, "Child/"), unnamed);
    EXPECT_THROW(ComponentUtility::ResolveTransformPath(nullptr, "Child"),
                 engine::NullReferenceError);
}

// The search includes the starting transform, which is why "ROOT" and the empty name both give the
// root. A null start gives null instead of raising.
TEST_F(ComponentUtilityTest, FindInChildrenIgnoresCaseAndSkipsHiddenUnlessAsked) {
    Transform* root = root_->transform();
    EXPECT_EQ(ComponentUtility::FindInChildren(root, "gRAND", false), grandchild_);
    EXPECT_EQ(ComponentUtility::FindInChildren(root, "ROOT", false), root);
    EXPECT_EQ(ComponentUtility::FindInChildren(root, "", false), root);
    EXPECT_EQ(ComponentUtility::FindInChildren(nullptr, "x", false), nullptr);
    EXPECT_EQ(ComponentUtility::FindInChildren(root, "missing", true), nullptr);
    // Only Child is switched off, yet Grand is skipped as well: being hidden is inherited from
    // ancestors.
    child_->sceneObject()->SetActive(false);
    EXPECT_EQ(ComponentUtility::FindInChildren(root, "grand", false), nullptr);
    EXPECT_EQ(ComponentUtility::FindInChildren(root, "grand", true), grandchild_);
}

TEST_F(ComponentUtilityTest, LocalCoordinatesResetAndCopy) {
    child_->set_localPosition(Vector3(1, 2, 3));
    ComponentUtility::SetLocalEulerAngles(child_, Vector3(0, 90, 0));
    // The angle is set through a rotation and read back from it, so it is compared with a
    // tolerance.
    EXPECT_NEAR(ComponentUtility::GetLocalEulerAngles(child_).y, 90.0f, 1e-3f);
    child_->set_localScale(Vector3(2, 2, 2));
    // Copies the local values as they are. Grand sits below Child, so its world placement is not
    // the same as Child's afterwards.
    ComponentUtility::SetLocalCoordsFrom(grandchild_, child_);
    EXPECT_EQ(grandchild_->localPosition(), child_->localPosition());
    EXPECT_EQ(grandchild_->localRotation(), child_->localRotation());
    EXPECT_EQ(grandchild_->localScale(), child_->localScale());
    // The flag decides whether the scale is reset too: with false the scale of 2 survives, with
    // true it returns to 1.
    ComponentUtility::ResetLocalCoords(child_, false);
    EXPECT_EQ(child_->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(child_->localRotation(), engine::Quaternion::identity);
    EXPECT_EQ(child_->localScale(), Vector3(2, 2, 2));
    ComponentUtility::ResetLocalCoords(child_, true);
    EXPECT_EQ(child_->localScale(), Vector3(1, 1, 1));
}

// The new parent takes over Grand's local position (0, 5, 0) and scale 2 under Child. Grand must
// then be left with neutral local values, or its offset and scale would apply twice.
TEST_F(ComponentUtilityTest, InsertedParentTakesThePlaceAndKeepsTheWorldPlacement) {
    child_->set_localPosition(Vector3(1, 0, 0));
    grandchild_->set_localPosition(Vector3(0, 5, 0));
    grandchild_->set_localScale(Vector3(2, 2, 2));
    // Read before the insertion, since the call changes Grand's parent and local values.
    const Vector3 world = grandchild_->position();
    Transform* inserted = ComponentUtility::InsertParentInChain(grandchild_, "Between");
    EXPECT_EQ(inserted->name(), "Between");
    EXPECT_EQ(inserted->parent(), child_);
    EXPECT_EQ(grandchild_->parent(), inserted);
    EXPECT_EQ(inserted->localPosition(), Vector3(0, 5, 0));
    EXPECT_EQ(inserted->localScale(), Vector3(2, 2, 2));
    const Vector3 after = grandchild_->position();
    EXPECT_NEAR(after.x, world.x, 1e-4f);
    EXPECT_NEAR(after.y, world.y, 1e-4f);
    EXPECT_NEAR(after.z, world.z, 1e-4f);
    EXPECT_EQ(ComponentUtility::CalculateTransformPath(root_->transform(), grandchild_),
              "Child/Between/Grand");
}

TEST_F(ComponentUtilityTest, BlendShapesByIndexAndName) {
    auto* renderer = root_->AddComponent<engine::SkinnedMeshRenderer>();
    // No mesh is assigned yet, which counts as having no shapes and is not an error.
    EXPECT_TRUE(ComponentUtility::GetBlendShapeNames(renderer).empty());
    renderer->sharedMesh = std::make_shared<engine::SharedMesh>();
    renderer->sharedMesh->blendShapeNames = {"smile", "blink", "smile"};
    EXPECT_EQ(ComponentUtility::GetBlendShapeNames(renderer),
              (std::vector<std::string>{"smile", "blink", "smile"}));
    // Of two shapes with the same name the lower index wins, so "smile" is 0 and the one at 2
    // can't be reached by name.
    EXPECT_EQ(ComponentUtility::GetBlendShapeIndex(renderer, "smile"), 0);
    EXPECT_EQ(ComponentUtility::GetBlendShapeIndex(renderer, "blink"), 1);
    EXPECT_EQ(ComponentUtility::GetBlendShapeIndex(renderer, "Blink"), -1);
    // A null renderer gives -1 or an empty list, unlike the component helpers, which raise on
    // null.
    EXPECT_EQ(ComponentUtility::GetBlendShapeIndex(nullptr, "smile"), -1);
    EXPECT_TRUE(ComponentUtility::GetBlendShapeNames(nullptr).empty());
}

}  // namespace
