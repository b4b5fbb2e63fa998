// The charge gauge, the lock-on marker, the picture holder and the item list: the gauge's angles
// and fills, the marker's rate table, missing parts as the missing-object error, the holder's
// misses with their log texts and its end, and the template of docs/ui.md.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/ui/gadgets/ChargeArea.h"
#include "host/ui/gadgets/Gadgets.h"
#include "host/ui/gadgets/ItemList.h"
#include "host/ui/gadgets/LockTag.h"
#include "host/ui/gadgets/PicHolder.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/assets/Sprite.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Scene.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "tests/support/DocExamples.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::Image;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Components are checked through their C++ interface: tests build small object trees, set fields,
// run a frame or call a method, then read the images and transforms that should have changed. The
// fixtures build on one another, with GadgetsTest supplying the parts and the later ones adding a
// wired marker, named sprites or the component registry. Gauge values take effect in a frame,
// while the marker's apply as soon as SetRate is called. Rotations are compared by the angle
// between them, so -180 and 180 degrees about one axis count as equal, which a comparison of
// components would not allow.
float AngleBetween(const Quaternion& a, const Quaternion& b) {
    return Quaternion::Angle(a, b);
}

class GadgetsTest : public engine::testing::UiTest {
protected:
    // The local shared_ptr ends with this call, so the returned pointer is good only while the
    // scene keeps the object. Passing false to SetParent keeps the part's local values, so parts
    // start from their own defaults under any parent.
    Transform* Part(const std::string& name, Transform* parent, bool withImage = false) {
        auto object = engine::SceneObject::Create(name);
        if (withImage) {
            // Before the image, so the transform handed out is the one that stays.
            object->AddComponent<engine::RectTransform>();
            object->AddComponent<Image>();
        }
        object->transform()->SetParent(parent, false);
        return object->transform();
    }
    static Image* ImageOf(Transform* part) { return part->GetComponent<Image>(); }
};

TEST_F(GadgetsTest, TheGaugeFillsBothSectorsAndTurnsItsEdgesInTheNextFrame) {
    auto root = engine::SceneObject::Create("Gauge");
    auto* gauge = root->AddComponent<ChargeArea>();
    Transform* upper = Part("Upper", root->transform(), true);
    Transform* lower = Part("Lower", root->transform(), true);
    Transform* upperEdge = Part("UpperEdge", root->transform());
    Transform* lowerEdge = Part("LowerEdge", root->transform());
    gauge->UpperArea = engine::HandleOf(upper);
    gauge->LowerArea = engine::HandleOf(lower);
    gauge->UpperEdge = engine::HandleOf(upperEdge);
    gauge->LowerEdge = engine::HandleOf(lowerEdge);
    gauge->minAngle = 30.0f;
    gauge->maxAngle = 120.0f;
    gauge->rate = 0.5f;
    StepFrame();
    // With angles from 30 to 120 degrees and a rate of 0.5 the sector is 75 degrees, and 75 / 180
    // = 0.41667.
    EXPECT_NEAR(ImageOf(upper)->fillAmount(), 0.41667f, 1e-5f);
    EXPECT_NEAR(ImageOf(lower)->fillAmount(), 0.41667f, 1e-5f);
    // Each edge turns by half the sector, 75 / 2 = 37.5 degrees.
    EXPECT_LT(AngleBetween(upperEdge->localRotation(), Quaternion::Euler(0, 0, 37.5f)), 1e-3f);
    // The lower edge has the same turn about z but is flipped by 180 degrees about x, which
    // mirrors it to the other side.
    EXPECT_LT(AngleBetween(lowerEdge->localRotation(), Quaternion::Euler(180, 0, 37.5f)), 1e-3f);

    gauge->rate = 1.0f;
    EXPECT_NEAR(ImageOf(upper)->fillAmount(), 0.41667f, 1e-5f);  // not before the frame
    StepFrame();
    // At full rate the sector is maxAngle itself, so the fill is 120 / 180 and the edge below
    // stands at 60 degrees.
    EXPECT_NEAR(ImageOf(upper)->fillAmount(), 120.0f / 180.0f, 1e-6f);
    EXPECT_LT(AngleBetween(upperEdge->localRotation(), Quaternion::Euler(0, 0, 60)), 1e-3f);
}

TEST_F(GadgetsTest, AGaugeWithAMissingPartLogsTheMissingObjectErrorEachFrame) {
    auto root = engine::SceneObject::Create("Gauge");
    auto* gauge = root->AddComponent<ChargeArea>();
    // The handle points to a live part that has no Image, while the other three handles stay
    // empty. The update fails at the first thing it cannot reach, so one frame gives one error and
    // not one for each part.
    gauge->UpperArea = engine::HandleOf(Part("NoImage", root->transform()));
    StepFrame();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Object reference not set"), std::string::npos);
    // The frame loop turns the exception into a log line. A direct call lets it through, which is
    // how its type can be checked.
    EXPECT_THROW(gauge->Update(), engine::NullReferenceError);
}

// Builds a complete marker whose pieces start with recognisable positions and colours, so a test
// can tell which values SetRate wrote and which it left alone.
class LockTagTest : public GadgetsTest {
protected:
    void SetUp() override {
        GadgetsTest::SetUp();
        root_ = engine::SceneObject::Create("Lock");
        root_->SetActive(false);  // the layers are set before the marker wakes
        tag = root_->AddComponent<LockTag>();
        for (auto* slot : {&tag->square, &tag->blur_1, &tag->blur_2, &tag->blur_3, &tag->blur_4}) {
            *slot = engine::HandleOf(Part("Layer", root_->transform()));
        }
        int i = 0;
        for (auto* slot :
             {&tag->upperQuarter, &tag->lowerQuarter, &tag->leftQuarter, &tag->rightQuarter}) {
            Transform* piece = Part("Piece", root_->transform(), true);
            // Three different values make an unwanted write visible: a piece may move along one
            // axis only, and the other two must keep these numbers.
            piece->set_localPosition({7.0f, 8.0f, 9.0f});
            // Red grows by 0.1 for each piece in slot order, so the right quarter, the fourth, has
            // 0.4. That shows a fade changes alpha and keeps each piece's own colour.
            ImageOf(piece)->set_color({0.1f * ++i, 0.2f, 0.3f, 1.0f});
            *slot = engine::HandleOf(piece);
        }
        root_->SetActive(true);
    }
    Vector3 At(const engine::Handle<Transform>& piece) const {
        return piece.get()->localPosition();
    }
    float Alpha(const engine::Handle<Transform>& piece) const {
        return ImageOf(piece.get())->color().a;
    }

    std::shared_ptr<engine::SceneObject> root_;
    LockTag* tag = nullptr;
};

TEST_F(LockTagTest, TheRateTurnsScalesMovesAndFadesTheParts) {
    // Waking fills the list with the square first and the four blur layers after it. The index in
    // this list is the layer number that the angle steps below are multiplied by.
    ASSERT_EQ(tag->_blurList.size(), 5u);
    EXPECT_EQ(tag->_blurList[0], tag->square);
    EXPECT_EQ(tag->_blurList[4], tag->blur_4);

    tag->SetRate(0.8f);
    EXPECT_NEAR(At(tag->upperQuarter).y, 36.87f, 1e-4f);
    EXPECT_NEAR(At(tag->lowerQuarter).y, -36.69f, 1e-4f);
    EXPECT_NEAR(At(tag->leftQuarter).x, -36.6f, 1e-4f);
    EXPECT_NEAR(At(tag->rightQuarter).x, 36.82f, 1e-4f);
    EXPECT_EQ(At(tag->upperQuarter).x, 7.0f);
    EXPECT_EQ(At(tag->upperQuarter).z, 9.0f);
    EXPECT_EQ(At(tag->leftQuarter).y, 8.0f);
    // The expected alphas lie on a line that starts at 0.75 with a slope of 10: (0.8 - 0.75) * 10
    // = 0.5, and a rate of 1 gives 2.5. Below 0.75 the alpha is 0.
    EXPECT_NEAR(Alpha(tag->upperQuarter), 0.5f, 1e-6f);
    const engine::Color right = ImageOf(tag->rightQuarter.get())->color();
    EXPECT_FLOAT_EQ(right.r, 0.4f);
    EXPECT_FLOAT_EQ(right.g, 0.2f);
    EXPECT_FLOAT_EQ(right.b, 0.3f);

    // One expected state of the marker at a rate. Layer i is expected at firstAngle + i *
    // angleStep, so the row for rate 0 puts the last layer at 4 * 5 = 20 degrees. The alpha may
    // exceed 1, because the value is not clamped.
    struct Row {
        float rate;
        float firstAngle;
        float angleStep;
        float scale;
        float alpha;
    };
    for (const Row& row : {Row{0.0f, 0.0f, 5.0f, 1.0f, 0.0f}, Row{1.0f, -180.0f, 0.0f, 0.2f, 2.5f},
                           Row{0.74f, 0.0f, 0.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(row.rate);
        tag->SetRate(row.rate);
        EXPECT_NEAR(Alpha(tag->lowerQuarter), row.alpha, 1e-5f);
        // This row checks only the alpha just below the point where the fade starts; its angle and
        // scale fields are fillers. The exact float comparison is sound because both sides come
        // from the same literal.
        if (row.rate == 0.74f) {
            continue;
        }
        for (size_t i = 0; i < 5; ++i) {
            Transform* layer = tag->_blurList[i].get();
            const float angle = row.firstAngle + row.angleStep * static_cast<float>(i);
            EXPECT_LT(AngleBetween(layer->rotation(), Quaternion::Euler(0, 0, angle)), 1e-3f) << i;
            EXPECT_NEAR(layer->localScale().x, row.scale, 1e-6f);
            EXPECT_NEAR(layer->localScale().y, row.scale, 1e-6f);
            // Only x and y are scaled; z keeps 1.
            EXPECT_EQ(layer->localScale().z, 1.0f);
        }
    }

    // The new count takes effect at the next SetRate, so it is read on each call and not fixed at
    // waking. At full rate the scale is a tenth of it: 2 gives 0.2 and 3 gives 0.3.
    tag->count = 3;
    tag->SetRate(1.0f);
    EXPECT_NEAR(tag->_blurList[2].get()->localScale().x, 0.3f, 1e-6f);
}

TEST_F(LockTagTest, LargeScriptSetStepsDoNotOverflowAndAMissingPieceIsTheMissingObjectError) {
    // These are the extremes a script could write. The last layer has index 4, so the sum reaches
    // 8589934588 + 2147483648 = 10737418236, about five times what 32 bits can hold. The check
    // asks only for a finite rotation, not for a particular angle.
    tag->blurRotateDelta = INT32_MAX;
    tag->squareMaxRotate = INT32_MIN;
    tag->SetRate(1.0f);  // 4 x INT32_MAX - INT32_MIN would overflow 32 bits
    EXPECT_TRUE(std::isfinite(tag->blur_4.get()->rotation().z));

    tag->blurRotateDelta = 5;
    tag->squareMaxRotate = -180;
    engine::Object::DestroyImmediate(tag->leftQuarter.get()->sceneObject());
    EXPECT_THROW(tag->SetRate(0.8f), engine::NullReferenceError);
    // The pieces are handled in order and nothing is rolled back, so an error at the left quarter
    // leaves the upper and lower ones already moved.
    EXPECT_NEAR(At(tag->lowerQuarter).y, -36.69f, 1e-4f);  // set before the missing one
}

class PicHolderTest : public GadgetsTest {
protected:
    // Makes a sprite on a tiny texture of its own. Two calls with one name therefore give two
    // distinct objects, which the test for duplicate names needs.
    static engine::Handle<engine::Sprite> Named(const std::string& name) {
        auto sprite = engine::Sprite::Of(std::make_shared<engine::Texture2D>(2, 2));
        sprite->set_name(name);
        return engine::Handle<engine::Sprite>(sprite);
    }
};

TEST_F(PicHolderTest, MissesLogTheirTextAndGiveNone) {
    auto object = engine::SceneObject::Create("Pics");
    auto* holder = object->AddComponent<PicHolder>();
    const auto a = Named("a");
    const auto b = Named("b");
    const auto b2 = Named("b");
    *holder->pics() = {a, engine::Handle<engine::Sprite>(), b, b2};

    EXPECT_EQ(holder->GetSpriteByIndex(0), a.get());
    // The search has to pass the empty slot at index 1 without failing, and with two sprites named
    // "b" it returns the first.
    EXPECT_EQ(holder->GetSpriteByName("b"), b.get());
    EXPECT_TRUE(errors.empty());
    // The indices are one below the range, one past the end of the four slots, and one inside it
    // whose slot is empty. All three count as misses and log the same form of text.
    for (int index : {-1, 4, 1}) {
        EXPECT_EQ(holder->GetSpriteByIndex(index), nullptr);
    }
    EXPECT_EQ(holder->GetSpriteByName("x"), nullptr);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "[error] 未找到index为-1的图片", "[error] 未找到index为4的图片",
                          "[error] 未找到index为1的图片", "[error] 未找到name为x的图片"}));

    // The list is taken before the destroy because pics() gives null afterwards. The entries that
    // held sprites are then empty too, so the holder's end reaches the contents of the list and
    // not only its own pointer to it.
    const auto list = holder->pics();
    engine::Object::DestroyImmediate(object.get());
    EXPECT_EQ(holder->pics(), nullptr);
    EXPECT_FALSE((*list)[0]);
    EXPECT_FALSE((*list)[2]);
}

// The template of docs/ui.md: every component of this area loads its fields and references.
class GadgetTemplateTest : public GadgetsTest {
protected:
    void SetUp() override {
        GadgetsTest::SetUp();
        // The template names its components by type, so both the UI set and this area's set have
        // to be registered before the tree is built.
        engine::UiToolkit::RegisterComponents();
        gadgets::RegisterComponents();
    }
    void TearDown() override {
        GadgetsTest::TearDown();
        // The registry is static state, so it is emptied for the tests that follow, and only after
        // the base teardown is done.
        engine::ComponentRegistry::Clear();
    }
};

TEST_F(GadgetTemplateTest, TheTemplateOfTheDocsBuildsEveryComponent) {
    const auto blocks =
        test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/ui.md",
                                   "json example=gadgets-template", "Small interface components");
    ASSERT_EQ(blocks.size(), 1u);
    auto tree = engine::BuildObjectTree(nlohmann::json::parse(blocks[0]), "gadgets template");
    auto scene = engine::SceneManager::GetActiveScene();
    // The fixture may leave no active scene, so one is made when needed. The tree has to belong to
    // a scene before a frame can update it and Find can reach it by path.
    if (!scene) {
        scene = engine::SceneManager::CreateScene("Main");
    }
    scene->Adopt(tree);
    StepFrame();

    auto* gauge = engine::SceneObject::Find("Hud/Gauge")->GetComponent<ChargeArea>();
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->maxAngle, 120.0f);
    ASSERT_NE(gauge->UpperArea.get(), nullptr);
    EXPECT_NEAR(ImageOf(gauge->UpperArea.get())->fillAmount(), 0.41667f, 1e-5f);

    auto* lock = engine::SceneObject::Find("Hud/Lock")->GetComponent<LockTag>();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->count, 2u);
    ASSERT_EQ(lock->_blurList.size(), 5u);
    // The last layer is checked because the list is built at waking. A live entry here shows that
    // references were resolved before the component woke.
    EXPECT_NE(lock->_blurList[4].get(), nullptr);
    // No value is checked here. The call passes if no reference it uses is missing, since a
    // missing one would throw.
    lock->SetRate(0.5f);

    auto* items = engine::SceneObject::Find("Hud")->GetComponent<ItemList>();
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->prefabItem.size(), 2u);
    EXPECT_EQ(items->prefabItem[0].get()->name(), "Gauge");
    EXPECT_EQ(items->prefabItem[1].get(), nullptr);

    auto* holder = engine::SceneObject::Find("Hud")->GetComponent<PicHolder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->pics()->size(), 1u);  // a null slot

    // A copy carries the references over.
    auto copy = engine::SceneObject::Instantiate(*engine::SceneObject::Find("Hud"));
    EXPECT_EQ(copy->GetComponent<ItemList>()->prefabItem.size(), 2u);

    // A fresh parse leaves the good template untouched. The root's first component takes an array
    // in this field, so a plain number has to stop the build with an exception and not be ignored.
    nlohmann::json bad = nlohmann::json::parse(blocks[0]);
    bad["components"][0]["fields"]["prefabItem"] = 3;
    EXPECT_THROW(engine::BuildObjectTree(bad, "bad template"), std::exception);
}

}  // namespace
