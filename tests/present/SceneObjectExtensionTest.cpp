// The scene-object shortcuts: the shared component list, get-or-add, layers, children, the
// ray-plane test, Euler getters, the culling-mask switch and the screen raycasts.
#include <array>

#include "PresentFixture.h"
#include "host/present/shortcuts/SceneObjectExtension.h"
#include "platform/assets/LayerNames.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

namespace {

using engine::Vector3;
using Ext = Tamber::Framework::Extension::SceneObjectExtension;

// Exercises the static scene-object helpers on small scenes: component lookup, layer changes,
// child creation, pose access, and rays against planes and colliders. The two empty component
// types here give the lookups something to find or to miss. The fixture registers them by name so
// that the string-based calls can resolve them. Layer names are global state that one test
// replaces, so teardown reloads them before the runtime is reset.
class Marker : public engine::Component {};
class OtherMarker : public engine::Component {};

class SceneObjectExtensionTest : public PresentFixture {
protected:
    void SetUp() override {
        PresentFixture::SetUp();
        engine::ComponentRegistry::Register<Marker>("Marker");
        engine::ComponentRegistry::Register<OtherMarker>("OtherMarker");
    }
    void TearDown() override {
        engine::LayerNames::Reload();
        PresentFixture::TearDown();
    }
};

TEST_F(SceneObjectExtensionTest, ComponentLookupsShareOneListAndAddOnlyWhenAsked) {
    engine::SceneObject* object = Make("o");
    auto* first = object->AddComponent<Marker>();
    // A second component of the same type, so the lookups have to pick the first one added.
    object->AddComponent<Marker>();
    EXPECT_EQ(Ext::GetComponentNoAlloc(object, "Marker"), first);
    EXPECT_EQ(Ext::GetComponentNoAlloc<Marker>(object), first);
    // The shared list is emptied again after each lookup and keeps no pointers to components.
    EXPECT_TRUE(Ext::m_ComponentCache().empty());
    EXPECT_EQ(Ext::GetComponentNoAlloc<OtherMarker>(object), nullptr);
    EXPECT_EQ(Ext::GetComponentNoAlloc(object, "OtherMarker"), nullptr);

    // With false as the third argument a missing component is only reported as null; by default
    // the call adds it.
    EXPECT_EQ(Ext::PickComponent(object, "OtherMarker", false), nullptr);
    EXPECT_EQ(object->GetComponents<OtherMarker>().size(), 0u);
    engine::Component* added = Ext::PickComponent(object, "OtherMarker");
    ASSERT_NE(added, nullptr);
    // The component exists now, so picking it again returns the same one and adds no second.
    EXPECT_EQ(Ext::PickComponent(object, "OtherMarker"), added);
    EXPECT_EQ(Ext::TryGetComponent(object, "OtherMarker"), added);
    EXPECT_EQ(Ext::TryGetComponent<OtherMarker>(object), added);
    EXPECT_EQ(Ext::GetOrAddComponent<Marker>(object), first);

    EXPECT_TRUE(Ext::IsNull(static_cast<const void*>(nullptr)));
    EXPECT_FALSE(Ext::IsNull(object));
    engine::Object::DestroyImmediate(added);
    // The C++ pointer itself is not null here; IsNull also reports a destroyed engine object.
    EXPECT_TRUE(Ext::IsNull(added));
    // A null object throws, unlike a missing component, which gives null.
    EXPECT_THROW(Ext::GetComponentNoAlloc(nullptr, "Marker"), engine::NullReferenceError);
}

TEST_F(SceneObjectExtensionTest, LayersSkipInactiveSubtreesAndActiveTransSetsOnChange) {
    engine::SceneObject* root = Make("root");
    engine::SceneObject* on = Make("on", root);
    engine::SceneObject* off = Make("off", root);
    engine::SceneObject* below = Make("below", off);
    off->SetActive(false);
    // The walk stops at the inactive child, so `below` keeps layer 0 too, although its own active
    // flag is set.
    Ext::SetLayerWithChildren(root, 5);
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(on->layer(), 5);
    EXPECT_EQ(off->layer(), 0);
    EXPECT_EQ(below->layer(), 0);

    Ext::ActiveTrans(off, true);
    EXPECT_TRUE(off->activeSelf());
    Ext::ActiveTrans(off, true);
    // Its own flag was never cleared, so it becomes active as soon as its parent does.
    EXPECT_TRUE(below->activeInHierarchy());
}

TEST_F(SceneObjectExtensionTest, AddChildKeepsWorldScaleAndZeroesThePose) {
    engine::SceneObject* parent = Make("parent");
    parent->transform()->set_localScale(Vector3(2, 2, 2));
    parent->transform()->set_position(Vector3(5, 6, 7));
    parent->transform()->set_rotation(engine::Quaternion::Euler(0, 90, 0));
    engine::Transform* child = Ext::AddChild(parent->transform(), "child");
    EXPECT_EQ(child->parent(), parent->transform());
    EXPECT_EQ(child->sceneObject()->name(), "child");
    // The parent is scaled by 2, so a local scale of 0.5 gives the child a world scale of 1.
    EXPECT_NEAR(child->localScale().x, 0.5f, 1e-6f);
    EXPECT_NEAR(child->localScale().y, 0.5f, 1e-6f);
    // The local pose is zero, which places the child at the parent's position and rotation.
    EXPECT_EQ(child->localPosition(), Vector3::zero);
    EXPECT_EQ(child->localRotation(), engine::Quaternion::identity);
    EXPECT_EQ(Ext::ForceFind(parent->transform(), "child"), child);
    // No child has this name, so ForceFind creates one instead of returning null.
    engine::Transform* made = Ext::ForceFind(parent->transform(), "other");
    EXPECT_EQ(made->sceneObject()->name(), "other");
    Ext::Reset(made, nullptr, true);
    EXPECT_EQ(made->localScale(), Vector3(1, 1, 1));
}

TEST_F(SceneObjectExtensionTest, RaycastAgainstTheUpPlane) {
    engine::Transform* plane = Make("plane")->transform();
    plane->set_position(Vector3(0, 2, 0));
    struct Case {
        Vector3 origin, direction;
        bool hit;
        float enter;
    };
    // The plane passes through y = 2 with its normal along +y. In the slanted case the direction
    // is normalised and rises 0.7071 per unit, so covering a height of 2 takes 2 / 0.7071 =
    // 2.828427.
    const Case cases[] = {
        {Vector3(0, 5, 0), Vector3(0, -1, 0), true, 3.0f},     // from above, towards it
        {Vector3(0, 2, 0), Vector3(1, 0, 0), false, 0.0f},     // lying in the plane
        {Vector3(0, 5, 0), Vector3(0, 1, 0), false, -3.0f},    // the plane behind the origin
        {Vector3(0, 0, 0), Vector3(0, 1, 1), true, 2.828427f},  // slanted, from below
    };
    for (const Case& c : cases) {
        // The start value differs from all expected results, which shows that the distance is
        // written on a miss too.
        float enter = 99.0f;
        EXPECT_EQ(Ext::Raycast(plane, engine::Ray(c.origin, c.direction), enter), c.hit)
            << c.origin.ToString() << c.direction.ToString();
        EXPECT_NEAR(enter, c.enter, 1e-5f) << c.origin.ToString() << c.direction.ToString();
    }
}

TEST_F(SceneObjectExtensionTest, PoseGettersUseFloatsAndEulerAnglesComeIntoRange) {
    engine::Transform* t = Make("t")->transform();
    Ext::SetLocalEulerAngles(t, 0, 0, -30);
    float x = 1, y = 1, z = 1;
    Ext::GetLocalEulerAngles(t, x, y, z);
    EXPECT_NEAR(x, 0.0f, 1e-4f);
    EXPECT_NEAR(y, 0.0f, 1e-4f);
    // Angles are read back in the range from 0 to 360, so -30 becomes 330.
    EXPECT_NEAR(z, 330.0f, 1e-3f);
    Ext::SetPosition(t, 3, 4, 0);
    Ext::GetPosition(t, x, y, z);
    EXPECT_EQ(Vector3(x, y, z), Vector3(3, 4, 0));
    EXPECT_FLOAT_EQ(Ext::Distance(t, Make("origin")->transform()), 5.0f);
    Ext::SetScale(t, 2, 3, 4);
    Ext::GetScale(t, x, y, z);
    EXPECT_EQ(Vector3(x, y, z), Vector3(2, 3, 4));
}

TEST_F(SceneObjectExtensionTest, CullingMaskBitsAndScreenRaycastsByLayer) {
    engine::SceneObject* eye = Make("eye");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->set_cullingMask(0);
    // Only the low five bits of the layer number count: 33 becomes 1, which sets bit 1 and gives
    // the mask 2. Clearing layer 1 afterwards removes that same bit.
    Ext::SingleLayerTrans(camera, 33, true);
    EXPECT_EQ(camera->cullingMask(), 2);
    Ext::SingleLayerTrans(camera, 1, false);
    EXPECT_EQ(camera->cullingMask(), 0);

    // Only layers 0 and 8 get a name, so "Nowhere" matches none of them.
    std::array<std::string, engine::LayerNames::kLayerCount> names{};
    names[0] = "Default";
    names[8] = "Ground";
    engine::LayerNames::Set(names);
    // A box 10 units ahead on layer 8, and one on layer 31.
    engine::SceneObject* ground = Make("ground");
    ground->transform()->set_position(Vector3(0, 0, 10));
    ground->set_layer(8);
    ground->AddComponent<engine::BoxCollider>();
    const Vector3 centre(960, 540, 0);
    engine::RaycastHit hit;
    EXPECT_TRUE(Ext::ScreenPointToRaycast(camera, centre, hit));
    EXPECT_TRUE(Ext::ScreenRaycastByLayer(camera, centre, "Ground", hit));
    // The box is one unit deep and centred at z = 10, so its near face lies at 9.5. The ray starts
    // on the near clip plane, which shortens the distance by that much.
    EXPECT_NEAR(hit.distance, 9.5f - camera->nearClipPlane(), 1e-3f);
    EXPECT_FALSE(Ext::ScreenRaycastByLayer(camera, centre, "Default", hit));
    // An unknown name does not raise an error. It misses the box on layer 8 here, but hits the
    // same box once it is moved to layer 31 below.
    EXPECT_FALSE(Ext::ScreenRaycastByLayer(camera, centre, "Nowhere", hit));
    ground->set_layer(31);
    EXPECT_TRUE(Ext::ScreenRaycastByLayer(camera, centre, "Nowhere", hit));
    ground->set_layer(2);  // "Ignore Raycast" is not among the default layers
    EXPECT_FALSE(Ext::ScreenPointToRaycast(camera, centre, hit));

    const engine::Ray ray = Ext::Screen2DPointToRay(camera, Vector3(960, 540, 55));
    EXPECT_NEAR(ray.direction.z, 1.0f, 1e-5f);
}

}  // namespace
