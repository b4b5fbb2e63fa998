// Transform placement: local and world values through parents, reparenting rules, Euler
// angles, directions, point conversions, sibling order, field loading and derived transforms.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "tests/core/EngineFixture.h"

namespace engine::testing {
namespace {

// Places, turns, scales and reparents transforms, then compares what they read back with values
// worked out by hand. Comparison is per axis with a margin of 1e-4, because rotations leave small
// rounding errors; a NaN fails it. The fixture supplies a detached parent and child that are not
// yet linked, so each test chooses how to join them. The later tests go on to saved fields, to
// what a component sees as it goes live, and to swapping the transform object itself.
MATCHER_P(Near, expected, "") {
    const Vector3& v = arg;
    return std::fabs(v.x - expected.x) < 1e-4f && std::fabs(v.y - expected.y) < 1e-4f &&
           std::fabs(v.z - expected.z) < 1e-4f;
}

class TransformTest : public EngineTest {
protected:
    // The two objects must be declared before the references below, since members are initialised
    // in declaration order and the references point into these objects.
    std::shared_ptr<SceneObject> parent = SceneObject::CreateDetached("parent");
    std::shared_ptr<SceneObject> child = SceneObject::CreateDetached("child");
    Transform& p = *parent->transform();
    Transform& c = *child->transform();
};

TEST_F(TransformTest, WorldValuesComeThroughTheParent) {
    p.set_localPosition({10, 0, 0});
    p.set_localRotation(Quaternion::Euler(0, 90, 0));
    p.set_localScale({2, 2, 2});
    c.SetParent(&p, false);
    c.set_localPosition({0, 0, 1});

    // Forward of a parent turned 90 degrees about y is +x; the parent scale doubles the offset.
    EXPECT_THAT(c.position(), Near(Vector3(12, 0, 0)));
    EXPECT_THAT(c.forward(), Near(Vector3(1, 0, 0)));
    EXPECT_THAT(c.lossyScale(), Near(Vector3(2, 2, 2)));
    EXPECT_THAT(c.localToWorldMatrix().MultiplyPoint3x4(Vector3::zero), Near(c.position()));
    EXPECT_THAT(c.InverseTransformPoint(c.TransformPoint({1, 2, 3})), Near(Vector3(1, 2, 3)));
    // A vector is turned and scaled but not moved, giving length 2; a direction is only turned and
    // keeps length 1.
    EXPECT_THAT(c.TransformVector({0, 0, 1}), Near(Vector3(2, 0, 0)));
    EXPECT_THAT(c.TransformDirection({0, 0, 1}), Near(Vector3(1, 0, 0)));

    // The world offset from the parent is (0, 0, 4). The parent's quarter turn maps local +x to
    // world -z, so the offset is -4 along local x, and the parent scale of 2 halves it to -2.
    c.set_position({10, 0, 4});
    EXPECT_THAT(c.localPosition(), Near(Vector3(-2, 0, 0)));
}

TEST_F(TransformTest, ReparentingKeepsWorldOrLocalPlacement) {
    p.set_localPosition({5, 0, 0});
    c.set_localPosition({1, 1, 1});
    // Keeping the world position under a parent at x = 5 needs a local x of 1 - 5 = -4.
    c.SetParent(&p, true);
    EXPECT_THAT(c.position(), Near(Vector3(1, 1, 1)));
    EXPECT_THAT(c.localPosition(), Near(Vector3(-4, 1, 1)));

    // With false the local values stay and the world position follows: (-4, 1, 1) without a
    // parent, and x = 5 - 4 = 1 again once c is back under p.
    c.SetParent(nullptr, false);
    EXPECT_THAT(c.position(), Near(Vector3(-4, 1, 1)));
    c.SetParent(&p, false);
    EXPECT_THAT(c.position(), Near(Vector3(1, 1, 1)));
    EXPECT_EQ(c.parent(), &p);
    EXPECT_EQ(p.childCount(), 1);
    EXPECT_EQ(c.root(), &p);
    EXPECT_TRUE(c.IsChildOf(p));
    EXPECT_THROW(p.GetChild(1), IndexOutOfRangeError);
}

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360) {
    // Negative angles and angles past a full turn come back in range: -90 reads as 270, and 450 as
    // 450 - 360 = 90.
    c.set_localEulerAngles({-90, 0, 0});
    EXPECT_THAT(c.localEulerAngles(), Near(Vector3(270, 0, 0)));
    c.set_eulerAngles({0, 450, 0});
    EXPECT_THAT(c.eulerAngles(), Near(Vector3(0, 90, 0)));
    EXPECT_THAT(c.right(), Near(Vector3(0, 0, -1)));
    EXPECT_THAT(c.up(), Near(Vector3(0, 1, 0)));
    // Undoes the quarter turn left by the previous step, so forward is +z again.
    c.Rotate({0, -90, 0});
    EXPECT_THAT(c.forward(), Near(Vector3(0, 0, 1)));
    c.LookAt(Vector3(0, 0, -5));
    EXPECT_THAT(c.forward(), Near(Vector3(0, 0, -1)));
}

TEST_F(TransformTest, SiblingOrder) {
    auto b = SceneObject::CreateDetached("b");
    auto d = SceneObject::CreateDetached("d");
    c.SetParent(&p, false);
    b->transform()->SetParent(&p, false);
    d->transform()->SetParent(&p, false);
    // The order goes from c, b, d to d, c, b, which puts c at index 1. SetAsLastSibling then makes
    // it d, b, c.
    d->transform()->SetAsFirstSibling();
    EXPECT_EQ(p.GetChild(0), d->transform());
    EXPECT_EQ(c.GetSiblingIndex(), 1);
    c.SetAsLastSibling();
    EXPECT_EQ(p.GetChild(2), &c);
    // A negative index is taken as the front, not refused, giving c, d, b.
    c.SetSiblingIndex(-3);
    EXPECT_EQ(p.GetChild(0), &c);
    p.DetachChildren();
    EXPECT_EQ(p.childCount(), 0);
}

TEST_F(TransformTest, FieldsRoundTripAndBadFieldsChangeNothing) {
    c.set_localPosition({1, 2, 3});
    c.set_localRotation(Quaternion::Euler(10, 20, 30));
    c.set_localScale({1, 2, 1});
    auto other = SceneObject::CreateDetached();
    other->transform()->LoadFields(c.SaveFields());
    EXPECT_THAT(other->transform()->localPosition(), Near(Vector3(1, 2, 3)));
    EXPECT_THAT(other->transform()->localEulerAngles(), Near(c.localEulerAngles()));
    EXPECT_THAT(other->transform()->localScale(), Near(Vector3(1, 2, 1)));

    // Covers a non-object, a short list, a string element, an infinity, a number that fits a
    // double but overflows a float, and a quaternion of zeros, which is no rotation. The last case
    // pairs a good position with bad angles: the position must not be applied either, so fields
    // are checked before any is written.
    const nlohmann::json bad[] = {
        nlohmann::json::array(),
        {{"localPosition", {1, 2}}},
        {{"localPosition", {1, "2", 3}}},
        {{"localScale", {1, 2, std::numeric_limits<double>::infinity()}}},
        {{"localPosition", {1, 2, 1e300}}},
        {{"localRotation", {0, 0, 0, 0}}},
        {{"localPosition", {9, 9, 9}}, {"localEulerAngles", "up"}},
    };
    for (const auto& fields : bad) {
        EXPECT_THROW(c.LoadFields(fields), ArgumentError) << fields.dump();
        EXPECT_THAT(c.localPosition(), Near(Vector3(1, 2, 3))) << fields.dump();
    }
}

TEST_F(TransformTest, GoingLiveCallsSeeTheFinalPlacement) {
    class PlacementProbe : public Component {
    public:
        // Notes the world x at the moment of the call, so a placement settled only afterwards
        // would show up as a wrong number.
        void OnEnable() override { Note("x=" + std::to_string(transform()->position().x)); }
    };
    auto live = SceneObject::Create("live");
    live->transform()->set_position({10, 0, 0});
    c.set_localPosition({3, 0, 0});
    child->AddComponent<PlacementProbe>();
    // Joining a live parent makes the child live. The world x must already read 3; a call made
    // with the local x still at 3 under the parent would have noted 13.
    c.SetParent(live->transform(), true);
    EXPECT_EQ(Take(), Lines{"x=3.000000"});

    auto prefab = SceneObject::CreateDetached("prefab");
    prefab->transform()->set_localPosition({3, 0, 0});
    prefab->AddComponent<PlacementProbe>();
    // Here the local x of 3 is kept, so the world x is 10 + 3 = 13. A copy enabled before it was
    // parented would have noted 3.
    SceneObject::Instantiate(*prefab, live->transform(), false);
    EXPECT_EQ(Take(), Lines{"x=13.000000"});
}

// A derived transform as an interface toolkit would make one.
class BoxTransform : public Transform {
public:
    // Counts the calls to OnPlacementChanged.
    int changes = 0;

protected:
    void OnPlacementChanged() override { ++changes; }
};

TEST_F(TransformTest, DerivedTransformReplacesTheTransformInPlace) {
    c.SetParent(&p, false);
    c.set_localPosition({3, 0, 0});
    auto grandchild = SceneObject::CreateDetached("g");
    grandchild->transform()->SetParent(&c, false);
    // Watches the old transform without keeping it alive, so the test can see it destroyed.
    Handle<Transform> old = HandleOf(child->transform());

    // Adding a transform type replaces the existing one and takes over its placement, parent and
    // children. The fixture's reference c points at the destroyed transform from here on, so the
    // checks below go through box.
    BoxTransform* box = child->AddComponent<BoxTransform>();
    EXPECT_EQ(child->transform(), box);
    EXPECT_FALSE(old.alive());
    EXPECT_THAT(box->localPosition(), Near(Vector3(3, 0, 0)));
    EXPECT_EQ(box->parent(), &p);
    EXPECT_EQ(box->childCount(), 1);
    EXPECT_EQ(child->GetComponent<Transform>(), box);
    box->set_localPosition({4, 0, 0});
    // Exactly one: taking over the old placement did not count as a change, only the set call
    // above did.
    EXPECT_EQ(box->changes, 1);
    EXPECT_TRUE(box->hasChanged);
}

}  // namespace
}  // namespace engine::testing
